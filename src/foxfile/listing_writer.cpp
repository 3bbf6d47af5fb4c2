#include "foxfile/listing_writer.h"

#include <memory>

namespace kavex {
namespace {

bool Failed(const SourceWriterOptions& options) {
  if (options.Message) options.Message(kWriteErrorText);
  return false;
}

// The listing of a line and the line end, as one piece after the line.
void AppendListingEnd(std::string& end, std::string_view listing) {
  end.clear();
  if (HasCodeListing(listing)) {
    end += ' ';
    end += kListingMark;
    end += listing;
    end += kListingMark;
  }
  end += "\r\n";
}

// Lines go into the buffered sink's block with their ends, one copy each.
bool WriteListedLines(BufferedSink& out, LineProvider& lines, CodeListProvider* code,
                      LineSpan span, std::uint32_t count, const SourceWriterOptions& options) {
  std::string text;
  std::string end;
  for (std::uint32_t i = span.First; i < span.Last; ++i) {
    if (options.ProgressUpdate) options.ProgressUpdate(i, count);
    if (!code) {
      if (!out.WriteLine(lines.Line(i), "\r\n")) return Failed(options);
      continue;
    }
    // The line is copied before the listing is asked for: both providers
    // may share the loaded procedure and their buffers.
    text.assign(lines.Line(i));
    AppendListingEnd(end, code->Listing(i));
    if (!out.WriteLine(text, end)) return Failed(options);
  }
  return true;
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
  // A sink that buffers takes the lines into its own block.
  auto* buffered = dynamic_cast<BufferedSink*>(&out);
  std::unique_ptr<BufferedSink> own;
  if (!buffered) {
    own = std::make_unique<BufferedSink>(out);
    buffered = own.get();
  }
  if (!WriteListedLines(*buffered, lines, code, span, count, options)) return false;
  if (own && !own->Flush()) return Failed(options);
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
