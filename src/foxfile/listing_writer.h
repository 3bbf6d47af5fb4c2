// Decompiled source with the object code of every line beside it: each
// line as the installed LineProvider gives it, then, when the line has a
// code listing, a blank, the byte 0xFE, the listing and another 0xFE, then
// CR LF. This is the line form of the code comparison dump, kept with the
// indentation, and the output of the batch sub-mode -RL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foxfile/decompile_file.h"
#include "foxfile/fox_file.h"
#include "foxfile/source_writer.h"
#include "startup/line_provider.h"

namespace kavex {

inline constexpr char kListingMark = '\xFE';

// A listing carries object code unless it is empty or begins with the byte
// 0xFF (procedure and class headers) or '*' (end records, separators).
bool HasCodeListing(std::string_view listing);
// " \xFE" + listing + "\xFE" when the listing carries object code, else "".
std::string ListingSuffix(std::string_view listing);

// Writes lines 0 .. count - 1 (or the LineRange) of `lines`, each followed
// by the suffix of its listing from `code` (no listings when code is null)
// and CR LF. Lines are written whole: a continuation break would cut the
// listing away from its line. Returns false after a short write, told
// through Message as "write error!  disk full?".
bool WriteListedSource(SourceSink& out, LineProvider& lines, CodeListProvider* code,
                       std::string_view title, std::uint32_t count,
                       const SourceWriterOptions& options);

// DecompileFile with listings (batch -RL): every program component of
// `input`, in directory order, into `output` ('+' at its end appends),
// each line followed by the listing of the component's CodeListProvider.
// Generations whose analysis installs no listing (FoxBASE+, FoxPro 1)
// are written as plain lines. The results are those of DecompileFile,
// kNoProgram included.
DecompileResult DecompileFileWithListing(FoxFileContext& fox, const std::string& input,
                                         const std::string& output,
                                         const SourceWriterOptions& options);

}  // namespace kavex
