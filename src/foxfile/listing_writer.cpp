#include "foxfile/listing_writer.h"

#include <fcntl.h>
#include <unistd.h>

namespace kavex {
namespace {

// The output descriptor: '+' at the end opens the existing file for
// appending (creating it when it is missing); otherwise the file is created
// or truncated.
int OpenOutput(const std::string& output) {
  if (!output.empty() && output.back() == '+') {
    std::string path = output.substr(0, output.size() - 1);
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) ::lseek(fd, 0, SEEK_END);
    return fd;
  }
  return ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

void Tell(const FoxFileContext& fox, std::string_view text) {
  if (fox.Hooks.TopLine) fox.Hooks.TopLine(text);
}

bool Put(SourceSink& out, std::string_view bytes, const SourceWriterOptions& options) {
  if (out.Write(bytes) == bytes.size()) return true;
  if (options.Message) options.Message(kWriteErrorText);
  return false;
}

// One program component: its header block when due, then its lines.
bool WriteComponent(FoxFileContext& fox, SourceSink& sink, bool header, std::uint8_t kind,
                    const std::string& title, const SourceWriterOptions& options) {
  if (header && !Put(sink, ComponentHeaderBlock(fox.Current.ComponentLongName), options))
    return false;
  SourceWriterOptions writer = options;
  writer.ComponentKind = kind;
  return WriteListedSource(sink, *fox.Lines, fox.CodeList.get(), title, fox.Lines->LineCount(),
                           writer);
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
  std::unique_ptr<FoxFileInfo> record = OpenFoxFile(fox, input, OpenMode::kReadWrite);
  if (!record) return DecompileResult::kNotOpened;
  const int count = fox.Current.ComponentCount;
  const bool container = count > 1;
  if (container) {
    if (fox.Current.Version == kVersionUnknown) {
      CloseFoxFile(fox, std::move(record));
      return DecompileResult::kNotFox;
    }
    const int main = fox.Current.MainIndex;
    if (main < static_cast<int>(fox.Current.Directory.size()) &&
        fox.Current.Directory[main].Kind == kKindProgram)
      AnalyseComponent(fox, *record, main, kNoLineLimit);
  }
  Tell(fox, DescribeFile(fox));

  int fd = OpenOutput(output);
  if (fd < 0) {
    CloseFoxFile(fox, std::move(record));
    return DecompileResult::kNoOutput;
  }
  FdSink sink(fd);
  DecompileResult result = DecompileResult::kWritten;
  int programs = 0;
  for (int i = 0; i < count && result == DecompileResult::kWritten; ++i) {
    if (fox.Hooks.EscapePressed && fox.Hooks.EscapePressed()) break;
    SelectComponent(fox, i);
    if (container && fox.Current.Kind != kKindProgram) continue;
    const std::uint8_t kind = fox.Current.Directory[i].Kind;
    bool header = container || fox.Current.ComponentLongName != fox.Current.ComponentShortName;
    AnalyseOutcome outcome = AnalyseOutcome::kProgram;
    if (fox.Current.AnalysedIndex != i) outcome = AnalyseComponent(fox, *record, i, kNoLineLimit);
    Tell(fox, DescribeFile(fox));
    if (outcome == AnalyseOutcome::kProgram && fox.Lines) {
      ++programs;
      if (!WriteComponent(fox, sink, header, kind, output, options))
        result = DecompileResult::kWriteError;
    }
    Tell(fox, {});
    if (fox.Hooks.ProgressClose) fox.Hooks.ProgressClose();
  }
  ::close(fd);
  CloseFoxFile(fox, std::move(record));
  // As with DecompileFile: an input without readable code is a failure, and
  // a new output file is removed again (an appended one keeps what it had).
  if (programs == 0 && result == DecompileResult::kWritten) {
    if (output.empty() || output.back() != '+') ::unlink(output.c_str());
    result = DecompileResult::kNoProgram;
  }
  return result;
}

}  // namespace kavex
