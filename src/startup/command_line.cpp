/*
 * Sorts raw arguments into switches and positionals, and works out from them where a run reads and
 * writes. ParseCommandLine asks IsSwitch about each argument and lets TakeSwitch record the
 * switches in a CommandLine. DeriveDirectories then combines that record with the current
 * directory and the configured defaults, resolving paths in steps so that a later source builds on
 * or replaces an earlier one.
 */
#include "startup/command_line.h"

#include <cctype>

#include "startup/file_layer.h"

namespace kavex {
namespace {

// A '~' is a mark that UsageText drops, and a trailing '\n' asks it for one more line feed after
// the line.
constexpr std::string_view kUsageLines[] = {
    "",
    "VFP Kavex 8.0   ",
    "============== ",
    "",
    "use: ",
    "",
    "Kavex [file [-sw1 [-sw2 ...]]] ",
    "        switch \n",
    "               T        ... no ~Title screen ",
    "               R        ... ~Kavex decompile ",
    "               S[O]     ... ~Split[~only] ",
    "               C[T]     ... ~Compare[~text] ",
    "               X        ... Create Kave~x Info File .LST",
    "               O=out    ... ~Output = D:\\dir_1\\...\\dir_n\\ ",
    "               D        ... ~Default directories from KAVEX.INI \n",
    " Examples:",
    "          Kavex  DEMO.APP ",
    "          Kavex  *.fxp -R ",
};

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

void TakeSwitch(const std::string& arg, CommandLine& line) {
  char letter = arg.size() > 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1]))) : 0;
  char third = arg.size() > 2 ? Lower(arg[2]) : 0;
  switch (letter) {
    case 'T':
      line.NoTitle = true;
      break;
    case 'G':
      line.ShowPicture = line.NoTitle = true;
      break;
    case 'R':
      line.Mode = RunMode::kDecompile;
      // Each mode switch also resets SubMode, so "-SO -C" ends as a plain compare without the 'o'
      // of the split.
      line.SubMode = third == 'l' ? 'l' : 0;
      break;
    case 'S':
      line.Mode = RunMode::kSplit;
      line.SubMode = third == 'o' ? 'o' : 0;
      break;
    case 'C':
      line.Mode = RunMode::kCompare;
      line.SubMode = third == 't' ? 't' : 0;
      break;
    case 'X':
      line.ListFile = true;
      break;
    case 'O':
      line.OutputOption = arg.size() > 3 ? arg.substr(3, 98) : std::string();
      break;
    case 'D':
      line.DefaultDirs = true;
      break;
    case '#':
      // The '#' is kept and counts towards the 15 characters: "-#10-20" stores "#10-20".
      line.LineRange = arg.substr(1, 15);
      break;
    default:
      line.UsageError = true;
      if (line.BadSwitch.empty()) line.BadSwitch = arg;
  }
}

}  // namespace

bool IsSwitch(std::string_view arg) {
  if (arg.size() >= 2 && arg[0] == '-') return true;
  if (arg.size() < 2 || arg[0] != '/') return false;
  // An absolute output path therefore needs the '-' form: "-O=/x" is a switch, "/O=/x" a
  // positional argument.
  if (arg.substr(1).find('/') != std::string_view::npos) return false;
  if (arg[1] == '#') return true;
  if ((arg[1] == 'O' || arg[1] == 'o') && arg.size() > 2 && arg[2] == '=') return true;
  // Longer texts such as "/home" stay paths; "/SO" goes on to the letter test.
  if (arg.size() > 4) return false;
  for (char c : arg.substr(1)) {
    if (!IsLetter(c)) return false;
  }
  return true;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (const std::string& arg : args) {
    if (IsSwitch(arg)) {
      TakeSwitch(arg, line);
    } else {
      line.Positional.push_back(arg);
    }
  }
  return line;
}

std::string UsageText() {
  std::string out;
  for (std::string_view text : kUsageLines) {
    bool extra = !text.empty() && text.back() == '\n';
    if (extra) text.remove_suffix(1);
    for (char c : text) {
      if (c != '~') out.push_back(c);
    }
    out += extra ? "\r\n\n" : "\r\n";
  }
  return out;
}

RunDirectories DeriveDirectories(const CommandLine& line, const std::string& cwd,
                                 const std::string& defaultInput, const std::string& defaultOutput,
                                 bool (*isDirectory)(const std::string&)) {
  RunDirectories dirs;
  dirs.InputDir = cwd;
  dirs.OutputDir = cwd;
  if (line.DefaultDirs) {
    if (!defaultInput.empty()) dirs.InputDir = AddSeparator(ResolvePath(cwd, defaultInput));
    if (!defaultOutput.empty()) dirs.OutputDir = AddSeparator(ResolvePath(cwd, defaultOutput));
  }
  // The second positional argument wins over O=. Either is relative to the output directory set so
  // far: with cwd "/w/", a default "out" under D and O=x, the result is "/w/out/x/".
  std::string outputPath = line.OutputOption;
  if (line.Positional.size() >= 2) outputPath = line.Positional[1];
  if (!outputPath.empty()) dirs.OutputDir = AddSeparator(ResolvePath(dirs.OutputDir, outputPath));

  if (!line.Positional.empty()) {
    const std::string& input = line.Positional[0];
    std::size_t slash = input.rfind('/');
    std::string last = slash == std::string::npos ? input : input.substr(slash + 1);
    std::string directory;
    // Tested first, since a directory name may hold a dot and would otherwise be read as a file
    // pattern.
    if (isDirectory && isDirectory(ResolvePath(dirs.InputDir, input))) {
      directory = input;  // an existing directory named without a trailing '/'
    } else if (slash == std::string::npos) {
      dirs.InputPattern = input;
    } else if (last.find('.') != std::string::npos || last.find_first_of("*?") != std::string::npos) {
      dirs.InputPattern = last;
      directory = input.substr(0, slash + 1);
    } else {
      // No dot or wildcard in the last part: taken as a directory even if it does not exist.
      directory = input;
    }
    if (!directory.empty()) dirs.InputDir = ResolvePath(dirs.InputDir, directory);
    if (dirs.InputPattern.empty()) dirs.InputPattern = "*.*";
  }
  dirs.InputDir = AddSeparator(dirs.InputDir);
  dirs.OutputDir = AddSeparator(dirs.OutputDir);
  return dirs;
}

}  // namespace kavex
