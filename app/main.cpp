// The kavex entry: start-up in its fixed order, the batch run or the
// interactive run, and shutdown.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "operations.h"
#include "program_files.h"
#include "session.h"
#include "startup/batch_run.h"
#include "startup/file_layer.h"
#include "tui/term/key_wait.h"

namespace kavex {
namespace {

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates the output directory and its parents when missing.
bool EnsureDirectory(const std::string& dir) {
  // Each prefix that ends at a slash or at the end of the string is made in turn: "/a/b" gives
  // "/a" at 2 and "/a/b" at 4. Starting at 1 skips the root, and an empty path runs no step and
  // fails the final check.
  for (std::size_t at = 1; at <= dir.size(); ++at) {
    if (at != dir.size() && dir[at] != '/') continue;
    std::string part = dir.substr(0, at);
    if (part.empty() || IsDirectory(part)) continue;
    // EEXIST is tolerated because the name may have appeared since the check; if it is not a
    // directory, a later mkdir or the last IsDirectory call fails.
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return IsDirectory(dir);
}

int ShowUsage() {
  std::string text = UsageText();
  std::string plain;
  for (char c : text) {
    if (c != '\r') plain.push_back(c);
  }
  std::cout << plain << std::flush;
  WaitForKeyIfTerminal();
  return kExitUsage;
}

int RunBatchMode(Session& s) {
  // Compare mode goes ahead without an output directory, so none is created for it.
  if (s.Line.Mode != RunMode::kCompare && !EnsureDirectory(s.Dirs.OutputDir)) {
    std::cout << "\ncre- " << s.Dirs.OutputDir << " ... err:" << errno << "=" << std::strerror(errno)
              << "\n";
    return kExitFailure;
  }
  SetFileErrorSink([](std::string_view line) { std::cout << "\n" << line; });
  BatchResult result = RunBatch(s.Line, s.Dirs, MakeBatchOperations(s), std::cout);
  return result.ExitStatus();
}

// The allocator's one-line dialog. Without a terminal nobody can answer, so
// the running analysis is abandoned (as with Esc) and the batch goes on.
MemoryFailureAnswer MemoryDialog(const MemoryFailure& failure) {
  std::cout << "\n" << NamedMemory::FailureText(failure) << "   <Esc> == Ignore\n" << std::flush;
  int key = WaitForKeyIfTerminal();
  return (key < 0 || key == 27) ? MemoryFailureAnswer::kIgnore : MemoryFailureAnswer::kEnd;
}

// Both branches end with the usage status; the terminal test, which needs input and output alike,
// only picks the message.
int RunInteractive() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::cerr << "kavex: the full-screen interface needs a terminal; for batch work give a mode "
                 "switch (-R, -S, -C).\n";
  } else {
    std::cerr << "kavex: the full-screen interface is not part of this build yet; give a mode "
                 "switch (-R decompile, -S split, -C compare).\n";
  }
  return kExitUsage;
}

// The order matters: a usage error leaves before the settings file is opened, and the interactive
// mode before any work area is taken. Only a run that gets past the work areas reaches the list
// file's Finish and the settings Write at the end.
int Run(int argc, char** argv) {
  Session s;
  s.ProgramPath = ProgramPath(argc > 0 ? argv[0] : nullptr);
  s.ProgramFilesDir = ProgramFilesDir(s.ProgramPath);
  s.Line = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (s.Line.UsageError) return ShowUsage();

  std::string settingsPath = SettingsPathFor(s.ProgramFilesDir + "kavex");
  // A settings file that cannot be opened is reported but does not stop the run, which continues
  // with s.Config as it stands.
  if (!s.ConfigFile.Open(settingsPath, s.Config)) {
    std::cerr << "kavex: cannot open the settings file " << settingsPath << ": "
              << std::strerror(errno) << "\n";
  }
  // The default directories come from the settings, so this has to follow the opening of the
  // settings file.
  s.Dirs = DeriveDirectories(s.Line, CurrentDirectory(), s.Config.DefaultInputDir,
                             s.Config.DefaultOutputDir, IsDirectory);
  if (s.Line.Mode == RunMode::kInteractive) return RunInteractive();

  // Set before TakeWorkAreas, whose fixed blocks are already taken from this memory.
  s.Memory.SetFailureDialog(MemoryDialog);
  if (!s.TakeWorkAreas()) return kExitFailure;
  s.WireDecompilers();
  if (s.Line.ListFile && !s.List.Open(std::string(kListFileName))) {
    std::cerr << "kavex: cannot create " << kListFileName << ": " << std::strerror(errno) << "\n";
  }
  s.Words.LoadKeywordTables(s.ProgramFilesDir + "kavex", [](std::string_view line) {
    std::string text(line);
    std::erase(text, '\r');
    std::cout << text << std::flush;
    WaitForKeyIfTerminal();
  });
  int status = kExitFailure;
  // Caught here while the session is still alive, so its heap report can be read and the list and
  // settings files are still completed; status keeps its initial failure value.
  try {
    status = RunBatchMode(s);
  } catch (const MemoryErrorExit&) {
    std::string report = s.Memory.HeapReport();
    std::erase(report, '\r');
    std::cout << "\n" << report << "\n...memory allocation error\n";
  }
  s.List.Finish();
  s.ConfigFile.Write(s.Config);
  return status;
}

}  // namespace
}  // namespace kavex

int main(int argc, char** argv) {
  // Catches a memory exit thrown in Run outside its own try block, such as during start-up. The
  // session has been destroyed by then, so no heap report can be given.
  try {
    return kavex::Run(argc, argv);
  } catch (const kavex::MemoryErrorExit&) {
    std::cout << "\n...memory allocation error\n";
    return 1;
  }
}
