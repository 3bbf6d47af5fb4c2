// Splitting a container into its components: every component becomes a file
// of its own in the output directory (program components as one-component
// containers that open again like any container, everything else byte for
// byte), with a ".lfn" list of the components and, when a name had to be
// changed to be a valid file name, a ".bat" rename file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foxfile/fox_file.h"

namespace kavex {

enum class SplitStatus : std::uint8_t {
  kDone,            // every component was written
  kNotOpened,       // the input could not be opened
  kNotFoxFile,      // VersionCode 0xFF: nothing to split
  kNothingToSplit,  // a single module not carried by an executable
  kEncrypted,       // encrypted: the components cannot be told apart
  kStopped,         // Esc stopped the loop; the files written stay
  kOutputFailed,    // the output directory or at least one file could not be written
};

struct SplitOptions {
  bool Decompile = false;  // decompile the written program components afterwards
  // DecompileFile(input, output): decompiles every program component of input
  // into output. False when nothing could be written.
  std::function<bool(FoxFileContext&, const std::string&, const std::string&)> DecompileFile;
  // OutputExtension: the output extension (".prg", ".spr", ...) for an input
  // extension (from the '.').
  std::function<std::string(std::string_view)> OutputExtension;
  // RestoreSourceMemos for a written component of kind 2, 8 or 9 (Visual
  // FoxPro tables with compiled memos), given the written file's path. Empty:
  // those components are left as written.
  std::function<void(FoxFileContext&, const std::string&)> RestoreSourceMemos;
};

struct SplitResult {
  SplitStatus Status = SplitStatus::kDone;
  int Written = 0;     // component files written
  int Failed = 0;      // component files that could not be created or written
  int Skipped = 0;     // kind 255 or names that are empty or dots only
  int Decompiled = 0;  // program components decompiled
};

// The one-line text of a status for a batch run ("encrypted, cannot be
// decompiled", ...); empty for kDone.
std::string_view SplitStatusText(SplitStatus status);
// True when a batch run counts the file as handled (exit status 0).
bool SplitSucceeded(SplitStatus status);

// Splits inputPath into outputDir (created files never leave it, never
// follow a symbolic link and never replace the input). Prints the component
// names, "*" at the end and, for any status but kDone, its text through
// fox.Hooks.PrintLine. Restores the caller's current file state.
SplitResult SplitContainer(FoxFileContext& fox, const std::string& inputPath,
                           const std::string& outputDir, const SplitOptions& options);

}  // namespace kavex
