// The batch loop: expands the input pattern into a file list and runs one
// operation per file, writing one progress line per file.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "startup/command_line.h"

namespace kavex {

enum class FileOutcome {
  kDone,         // handled
  kFailed,       // input could not be opened or output not written
  kUnavailable,  // the operation is not part of this build
};

// The per-file operations, wired by the program; an empty one is reported
// as not available. Each may write its own messages to `out`.
struct BatchOperations {
  std::function<FileOutcome(const std::string& input, const std::string& output,
                            std::ostream& out)>
      Decompile;
  std::function<FileOutcome(const std::string& input, const std::string& outputDir,
                            bool decompile, std::ostream& out)>
      Split;
  std::function<FileOutcome(const std::string& input, const std::string& other, bool byCode,
                            std::ostream& out)>
      Compare;
  // The source extension for an input name (".prg" for ".fxp" and the like).
  std::function<std::string(const std::string& name)> OutputExtension;
};

struct BatchResult {
  std::size_t Files = 0;
  std::size_t Failed = 0;
  bool NoFileFound = false;
  int ExitStatus() const { return (Failed > 0 || NoFileFound) ? 1 : 0; }
};

// The names matching dirs.InputDir + dirs.InputPattern: ordinary files only
// (no directories, hidden or special files), sorted by name.
std::vector<std::string> CollectInputFiles(const RunDirectories& dirs);

// The name with its extension replaced by `extension` (appended when the
// name has none).
std::string ReplaceExtension(const std::string& name, const std::string& extension);

BatchResult RunBatch(const CommandLine& line, const RunDirectories& dirs,
                     const BatchOperations& ops, std::ostream& out);

}  // namespace kavex
