#include "foxfile/listing_writer.h"

namespace kavex {
namespace {

bool Put(SourceSink& out, std::string_view bytes, const SourceWriterOptions& options) {
  if (out.Write(bytes) == bytes.size()) return true;
  if (options.Message) options.Message(kWriteErrorText);
  return false;
}

}  // namespace

bool HasCodeListing(std::string_view listing) {
  return !listing.empty() && listing[0] != '\xFF' && listing[0] != '*';
}

std::string ListingSuffix(std::string_view listing) {
  if (!HasCodeListing(listing)) return {};
  std::string suffix = " ";
  suffix += kListingMark;
  suffix += listing;
  suffix += kListingMark;
  return suffix;
}

bool WriteListedSource(SourceSink& out, LineProvider& lines, CodeListProvider* code,
                       std::string_view title, std::uint32_t count,
                       const SourceWriterOptions& options) {
  LineSpan span = ParseLineRange(options.LineRange, count);
  if (options.ProgressOpen) options.ProgressOpen(title);
  for (std::uint32_t i = span.First; i < span.Last; ++i) {
    if (options.ProgressUpdate) options.ProgressUpdate(i, count);
    // The line is copied before the listing is asked for: both providers
    // may share the loaded procedure and their buffers.
    std::string text(lines.Line(i));
    if (code) text += ListingSuffix(code->Listing(i));
    text += "\r\n";
    if (!Put(out, text, options)) return false;
  }
  if (options.ProgressUpdate) options.ProgressUpdate(count, count);
  return true;
}

DecompileResult DecompileFileWithListing(FoxFileContext& fox, const std::string& input,
                                         const std::string& output,
                                         const SourceWriterOptions& options) {
  return DecompileComponents(
      fox, input, output, options,
      [](FoxFileContext& f, SourceSink& sink, std::string_view title,
         const SourceWriterOptions& writer) {
        return WriteListedSource(sink, *f.Lines, f.CodeList.get(), title, f.Lines->LineCount(),
                                 writer);
      });
}

}  // namespace kavex
