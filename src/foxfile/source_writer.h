// Writing rebuilt source: the output extension, and WriteSource, which asks
// the installed LineProvider for each line and writes it with CR LF, breaking
// lines of 80 characters or more into " ;" continuation lines when asked to.
// TEXT ... ENDTEXT blocks, ON and SET lines, macro lines and lines starting
// with '\' are never broken; quoted strings and key labels such as CTRL+F10
// are never split.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "options/settings.h"
#include "startup/line_provider.h"
#include "startup/page_block.h"
#include "startup/short_moves.h"

namespace kavex {

inline constexpr std::string_view kWriteErrorText = "write error!  disk full?";
inline constexpr std::size_t kBreakColumn = 80;  // lines this long or longer are broken

// The output extension for an input extension (from its '.', compared
// case-blind over 4 characters): .FXP/.FOX .prg, .MPX .mpr, .QPX .qpr,
// .SPX .spr, .PRX .fmt, anything else .ref.
std::string_view OutputExtension(std::string_view extension);
// A file name with its extension replaced by OutputExtension (".ref"
// appended to a name without one).
std::string OutputNameFor(std::string_view fileName);

// Where WriteSource writes. Write returns how many bytes were written.
class BufferedSink;

class SourceSink {
 public:
  virtual ~SourceSink() = default;
  virtual std::size_t Write(std::string_view bytes) = 0;
  // The sink as a BufferedSink, whose block a writer may fill itself; null
  // for any other sink.
  virtual BufferedSink* AsBuffered() { return nullptr; }
};

// A sink over an open file descriptor (write(2), retried on EINTR).
class FdSink final : public SourceSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  std::size_t Write(std::string_view bytes) override;

 private:
  int fd_;
};

// Collects writes and passes them to another sink in blocks of exactly
// `capacity` bytes, the last one shorter: a write may end inside a line. A
// file then takes whole pages at every write but the last; a write that
// ends inside a page costs the kernel that page's handling twice. A short
// write of the sink below is reported by the Write that caused it (or by
// Flush) as fewer bytes written than asked.
class BufferedSink final : public SourceSink {
 public:
  explicit BufferedSink(SourceSink& next, std::size_t capacity = 65536)
      : next_(next),
        capacity_(std::max<std::size_t>(capacity, 1)),
        buffer_(MakePageBlock<char>(capacity_)) {}
  ~BufferedSink() override { Flush(); }
  std::size_t Write(std::string_view bytes) override;
  BufferedSink* AsBuffered() override { return this; }
  // A line and its end; when both do not fit behind what is held, they go
  // through Write one after the other. False after a short write. Inline,
  // as the source writer calls it for every line.
  bool WriteLine(std::string_view text, std::string_view end) {
    const std::size_t n = text.size() + end.size();
    if (failed_ || n > capacity_ - used_) return WriteLineAcrossBlocks(text, end);
    char* to = buffer_.get() + used_;
    CopyShort(to, text.data(), text.size());
    CopyShort(to + text.size(), end.data(), end.size());
    used_ += n;
    return true;
  }
  // Hands on what is held; false after a short write.
  bool Flush();

  // The free part of the block, for a writer that copies lines into it
  // itself: up to Room() bytes go to Tail() and onwards, and Commit(n) then
  // holds the first n of them. No room after a short write.
  char* Tail() const { return buffer_.get() + used_; }
  std::size_t Room() const { return failed_ ? 0 : capacity_ - used_; }
  void Commit(std::size_t n) { used_ += n; }

 private:
  bool WriteLineAcrossBlocks(std::string_view text, std::string_view end);

  SourceSink& next_;
  std::size_t capacity_;
  // Page-aligned, as the file's writes of whole blocks start on a page.
  PageBlockOf<char> buffer_;  // capacity_ bytes, the first used_ held
  std::size_t used_ = 0;
  bool failed_ = false;
};

struct SourceWriterOptions {
  const OutputStyle* Style = nullptr;             // ContinuationLines, IndentWidth
  std::string LineRange;                          // "#first-last" (1-based) or empty
  std::uint8_t ComponentKind = 0;                 // 0 program code
  std::function<void(std::string_view)> Message;  // PutInf
  std::function<void(std::string_view)> ProgressOpen;
  std::function<void(std::uint64_t, std::uint64_t)> ProgressUpdate;
};

// The lines [first, last) a LineRange selects out of count lines.
struct LineSpan {
  std::uint32_t First = 0;
  std::uint32_t Last = 0;
};
LineSpan ParseLineRange(std::string_view range, std::uint32_t count);

// Writes lines 0 .. count - 1 (or the LineRange) of `lines`, in blocks of
// 64 KiB and the rest before it returns: into a BufferedSink the lines go
// straight into its block, which it then holds and hands on; any other sink
// gets a block of the writer's own. Returns false after a short write, which
// is told through Message as "write error!  disk full?"; what was written
// stays.
bool WriteSource(SourceSink& out, LineProvider& lines, std::string_view title, std::uint32_t count,
                 const SourceWriterOptions& options);

// Character classes of the line breaking.
bool IsBreakChar(char c);
bool IsNameChar(char c);

}  // namespace kavex
