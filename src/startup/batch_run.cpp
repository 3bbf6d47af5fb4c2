/*
 * Turns one parsed command line into a run over files, one at a time. RunBatch prints a header,
 * gets the sorted names from CollectInputFiles and passes each to RunOne, which builds the paths
 * and calls the operation wired for the mode. The outcome feeds the counters in BatchResult, from
 * which the exit status follows. Names travel without a directory, so the same name can be joined
 * to the input and to the output directory.
 */
#include "startup/batch_run.h"

#include <algorithm>
#include <cstdio>

#include "startup/file_layer.h"
#include "startup/list_file.h"

namespace kavex {
namespace {

char ModeLetter(RunMode mode) {
  switch (mode) {
    case RunMode::kDecompile: return 'R';
    case RunMode::kSplit: return 'S';
    case RunMode::kCompare: return 'C';
    default: return '?';
  }
}

// Continues the progress line of the current file, hence no newline here; RunBatch ends the line.
FileOutcome NotAvailable(const char* what, std::ostream& out) {
  out << "  " << what << " is not available in this build";
  return FileOutcome::kUnavailable;
}

FileOutcome RunOne(const CommandLine& line, const RunDirectories& dirs,
                   const BatchOperations& ops, const std::string& name, std::ostream& out) {
  std::string input = dirs.InputDir + name;
  switch (line.Mode) {
    case RunMode::kDecompile: {
      std::string ext = ops.OutputExtension ? ops.OutputExtension(name) : ".prg";
      std::string output = dirs.OutputDir + ReplaceExtension(name, ext);
      out << " -> " << output;
      if (!ops.Decompile) return NotAvailable("decompiling", out);
      return ops.Decompile(input, output, out);
    }
    case RunMode::kSplit:
      out << " -> " << dirs.OutputDir;
      if (!ops.Split) return NotAvailable("splitting", out);
      return ops.Split(input, dirs.OutputDir, line.SubMode != 'o', out);
    case RunMode::kCompare:
      if (!ops.Compare) return NotAvailable("comparing", out);
      // The other file is the one of the same name in the output directory.
      return ops.Compare(input, dirs.OutputDir + name, line.SubMode != 't', out);
    default:
      return FileOutcome::kDone;
  }
}

}  // namespace

std::string ReplaceExtension(const std::string& name, const std::string& extension) {
  std::size_t dot = name.rfind('.');
  // A leading dot does not start an extension: with ".prg", "a.b.fxp" gives "a.b.prg" and ".rc"
  // gives ".rc.prg".
  if (dot == std::string::npos || dot == 0) return name + extension;
  return name.substr(0, dot) + extension;
}

std::vector<std::string> CollectInputFiles(const RunDirectories& dirs) {
  std::vector<std::string> names;
  DirWalk walk;
  DirEntry entry;
  for (int rc = walk.FindFirst(dirs.InputDir + dirs.InputPattern, kOrdinaryFiles, entry);
       rc == 0; rc = walk.FindNext(entry)) {
    names.push_back(entry.LongName);
  }
  // Linux directories have no meaningful order; sort for repeatable runs.
  std::sort(names.begin(), names.end());
  return names;
}

BatchResult RunBatch(const CommandLine& line, const RunDirectories& dirs,
                     const BatchOperations& ops, std::ostream& out) {
  BatchResult result;
  out << "\nMod:" << ModeLetter(line.Mode);
  // Zero means no sub-mode, and streaming it would put a NUL byte in the output.
  if (line.SubMode) out << line.SubMode;
  out << "\nInp:" << dirs.InputDir << dirs.InputPattern << "\nOut:" << dirs.OutputDir << "\n";

  std::vector<std::string> names = CollectInputFiles(dirs);
  if (names.empty()) {
    out << "No File Found ...\n";
    result.NoFileFound = true;
  }
  for (const std::string& name : names) {
    char padded[300];
    std::snprintf(padded, sizeof padded, "%-13s", name.c_str());
    out << padded;
    FileOutcome outcome = RunOne(line, dirs, ops, name, out);
    ++result.Files;
    // An unavailable operation counts as failed too, so it makes the exit status 1.
    if (outcome != FileOutcome::kDone) ++result.Failed;
    out << "\n" << std::flush;
  }
  out << "\nKavex " << kVersionText << "- " << result.Files << " file(s), " << result.Failed
      << " failed\n";
  return result;
}

}  // namespace kavex
