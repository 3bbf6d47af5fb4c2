// Runs the built kavex binary as a user would: in a given directory, with
// standard input from /dev/null, capturing standard output and error.
#pragma once

#include <string>
#include <vector>

namespace kavex::test {

struct RunResult {
  int Status = -1;  // exit status, or -1 when it did not exit normally
  std::string Out;
  std::string Err;
};

RunResult RunProgram(const std::string& binary, const std::vector<std::string>& args,
                     const std::string& workingDir);

}  // namespace kavex::test
