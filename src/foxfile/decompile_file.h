// DecompileFile: every program component of an input into one source file,
// in directory order, each through the pre-pass of its generation and
// WriteSource. An output path ending in '+' appends to an existing file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "foxfile/fox_file.h"
#include "foxfile/source_writer.h"

namespace kavex {

struct DecompileContext;

enum class DecompileResult : std::uint8_t {
  kWritten,     // the output was written (perhaps with nothing in it)
  kNotOpened,   // the input could not be opened: nothing happened
  kNotFox,      // a container of no known generation: nothing written
  kNoOutput,    // the output file could not be created or opened
  kWriteError,  // a short write ("write error!  disk full?")
  kNoProgram,   // no program component could be decompiled (data, unknown or
                // encrypted code): a new output file is removed again
};

// Writes the lines of the analysed current component (fox.Lines, and
// fox.CodeList when it wants listings) to the sink; false after a short write.
using ComponentLineWriter = std::function<bool(FoxFileContext& fox, SourceSink& sink,
                                               std::string_view title,
                                               const SourceWriterOptions& options)>;

// The component loop behind DecompileFile and its listed form: every program
// component of `input`, in directory order, with its header block when due,
// through `writeLines`.
DecompileResult DecompileComponents(FoxFileContext& fox, const std::string& input,
                                    const std::string& output, const SourceWriterOptions& options,
                                    const ComponentLineWriter& writeLines);

// Decompiles `input` into `output`. Components whose analysis is not a
// program pre-pass (data, encrypted code, abandoned analyses) add nothing.
DecompileResult DecompileFile(FoxFileContext& fox, const std::string& input,
                              const std::string& output, const SourceWriterOptions& options);

// What every analyser hands its decompiler before the pre-pass: the file's
// LineIndex, unit file and memory where it has them, the component's
// version and version byte, and the file's LineLimit.
void LendComponentContext(const FoxFileContext& fox, DecompileContext& context,
                          std::uint8_t version, std::uint8_t versionByte);

// The FoxPro 2 entry of the analyser table: runs PrepareFp2 over the current
// component with the file's generation, version byte and LineLimit, writes
// the debug flag and the source time stamp back into the file record, and
// installs the module as the file's LineProvider and its code listing as
// the CodeListProvider. `context` supplies the vocabulary, style, list file
// and viewer flags and must outlive every analysis; its LineIndex and unit
// file are taken from `fox` when set.
ComponentAnalyser MakeFp2Analyser(DecompileContext& context);

}  // namespace kavex
