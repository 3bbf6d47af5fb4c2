/*
 * Runs a program in a forked child whose output goes to files in a scratch directory, then reads
 * them back after the child ends.
 */
#include "support/run_kavex.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "support/corpus.h"

namespace kavex::test {
namespace {

std::string Slurp(const std::string& path) {
  auto bytes = ReadWholeFile(path);
  return {bytes.begin(), bytes.end()};
}

}  // namespace

RunResult RunProgram(const std::string& binary, const std::vector<std::string>& args,
                     const std::string& workingDir) {
  ScratchDir capture;
  std::string outPath = capture / "stdout", errPath = capture / "stderr";
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failed setup step ends the child with 127, as a failed execv does. The directory changes
    // before execv, so a relative binary path is resolved from workingDir.
    if (in < 0 || out < 0 || err < 0 || ::chdir(workingDir.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  RunResult result;
  int status = 0;
  // A failed fork or a child ended by a signal skips this and leaves Status at -1.
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.Status = WEXITSTATUS(status);
  }
  result.Out = Slurp(outPath);
  result.Err = Slurp(errPath);
  return result;
}

}  // namespace kavex::test
