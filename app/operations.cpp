#include "operations.h"

#include <ostream>

#include "foxfile/decompile_file.h"
#include "foxfile/listing_writer.h"
#include "foxfile/restore_memos.h"
#include "foxfile/source_writer.h"
#include "foxfile/split_container.h"

namespace kavex {
namespace {

std::string_view DecompileResultText(DecompileResult result) {
  switch (result) {
    case DecompileResult::kWritten: return {};
    case DecompileResult::kNotOpened: return "cannot be opened";
    case DecompileResult::kNotFox: return "not a FoxPro file: nothing written";
    case DecompileResult::kNoOutput: return "output cannot be written";
    case DecompileResult::kWriteError: return kWriteErrorText;
    case DecompileResult::kNoProgram:
      return "no program code that can be decompiled: nothing written";
  }
  return {};
}

// The options point at the session's style and the message callback refers to the stream, so both
// must last as long as the options are in use.
SourceWriterOptions WriterOptions(Session& s, std::ostream& out) {
  SourceWriterOptions options;
  options.Style = &s.Config.Style;
  options.LineRange = s.Line.LineRange;
  options.Message = [&out](std::string_view text) { out << "  " << text; };
  return options;
}

// The file layer's plain lines go to the batch output for the current file.
void RouteMessages(Session& s, std::ostream& out) {
  // These hooks stay in the session's file context after the operation ends and still refer to its
  // stream, so each operation has to set them again before using the file layer.
  s.Fox.Hooks.Interactive = false;
  // PrintLine starts a new output line, while Message continues the current one.
  s.Fox.Hooks.PrintLine = [&out](std::string_view line) { out << "\n  " << line; };
  s.Fox.Hooks.Message = [&out](std::string_view line) { out << "  " << line; };
}

RestoreMemoOptions MemoOptions(Session& s) {
  RestoreMemoOptions options;
  // This file is opened by TakeWorkAreas; before that call the pointer is null.
  options.Spare = s.TempFileFor(TempFile::kSpareMemo);
  options.Style = &s.Config.Style;
  options.Table.DateStyle = s.Config.Style.DateStyle;
  return options;
}

// Forms, class libraries, reports, labels and databases: copied with their
// memo file into the output directory, where their source memos are
// restored; the input is never written.
FileOutcome RestoreTable(Session& s, const std::string& input, std::ostream& out) {
  TableRestoreResult r = RestoreTableSources(s.Fox, input, s.Dirs.OutputDir, MemoOptions(s));
  for (const std::string& line : r.Lines) out << "\n  " << line;
  return r.Succeeded ? FileOutcome::kDone : FileOutcome::kFailed;
}

FileOutcome Decompile(Session& s, const std::string& input, const std::string& output,
                      std::ostream& out) {
  RouteMessages(s, out);
  if (IsSourceMemoTable(input)) return RestoreTable(s, input, out);
  // -RL: each line followed by its code listing.
  DecompileResult result = s.Line.SubMode == 'l'
                               ? DecompileFileWithListing(s.Fox, input, output, WriterOptions(s, out))
                               : DecompileFile(s.Fox, input, output, WriterOptions(s, out));
  if (result == DecompileResult::kWritten) return FileOutcome::kDone;
  out << "  " << DecompileResultText(result);
  return FileOutcome::kFailed;
}

FileOutcome Split(Session& s, const std::string& input, const std::string& outputDir,
                  bool decompile, std::ostream& out) {
  RouteMessages(s, out);
  SplitOptions options;
  options.Decompile = decompile;
  options.DecompileFile = [&s, &out](FoxFileContext& fox, const std::string& in,
                                     const std::string& target) {
    return DecompileFile(fox, in, target, WriterOptions(s, out)) == DecompileResult::kWritten;
  };
  options.OutputExtension = [](std::string_view ext) { return std::string(OutputExtension(ext)); };
  if (decompile) options.RestoreSourceMemos = MakeSplitMemoRestorer(MemoOptions(s));
  SplitResult result = SplitContainer(s.Fox, input, outputDir, options);
  return SplitSucceeded(result.Status) ? FileOutcome::kDone : FileOutcome::kFailed;
}

}  // namespace

BatchOperations MakeBatchOperations(Session& session) {
  BatchOperations ops;
  ops.Decompile = [&session](const std::string& in, const std::string& outPath, std::ostream& out) {
    return Decompile(session, in, outPath, out);
  };
  ops.Split = [&session](const std::string& in, const std::string& dir, bool decompile,
                         std::ostream& out) { return Split(session, in, dir, decompile, out); };
  ops.OutputExtension = [](const std::string& name) {
    // The last dot counts, so "A.B.PRG" is looked up as ".PRG"; a name without a dot is looked up
    // with an empty extension.
    std::size_t dot = name.rfind('.');
    // A table with source memos is written as a copy under its own name.
    if (IsSourceMemoTable(name) && dot != std::string::npos) return name.substr(dot);
    return std::string(OutputExtension(dot == std::string::npos ? std::string_view() :
                                                                  std::string_view(name).substr(dot)));
  };
  return ops;
}

}  // namespace kavex
