#include "foxfile/source_writer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kavex {
namespace {

constexpr std::uint8_t kBreak = 1;
constexpr std::uint8_t kName = 2;
constexpr std::uint8_t kQuote = 4;  // opens a quoted text: ' " [ {

// The character classes as one table: the line breaking asks for every
// character of a long line.
constexpr std::array<std::uint8_t, 256> kClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (char c : std::string_view(" ,+-*/$<>#!=")) classes[static_cast<unsigned char>(c)] |= kBreak;
  for (char c : std::string_view("'\"[{")) classes[static_cast<unsigned char>(c)] |= kQuote;
  for (int c = 0; c < 256; ++c) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (alnum || c >= 0x80 || c == '_' || c == '.' || c == '@' || c == '?' || c == '\\')
      classes[static_cast<std::size_t>(c)] |= kName;
  }
  return classes;
}();

constexpr std::size_t kSearchLeftFrom = 73;
constexpr std::size_t kSearchRightFrom = 74;
constexpr std::size_t kMaxCut = 40;

// toupper of the "C" locale, the only one the program runs in, without a
// library call per character.
char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (UpperAscii(text[i]) != word[i]) return false;
  return true;
}

bool EqualsNoCase(std::string_view text, std::string_view word) {
  return text.size() == word.size() && StartsWithNoCase(text, word);
}

constexpr std::string_view kKeyLabels[] = {"ALT", "CTRL", "SHIFT"};

// A '+' that joins a key label (ALT+, CTRL+, SHIFT+) is no break point.
// Every label ends in T or L: any other letter before the '+' (most plus
// signs join operands) needs no look at the labels.
bool IsKeyLabelBefore(std::string_view line, std::size_t at) {
  if (at == 0) return false;
  const char before = UpperAscii(line[at - 1]);
  if (before != 'T' && before != 'L') return false;
  for (std::string_view label : kKeyLabels) {
    if (at >= label.size() && StartsWithNoCase(line.substr(at - label.size()), label)) return true;
  }
  return false;
}

// Inline, as the break search asks it for every break character it meets.
inline bool IsKeyLabelPlus(std::string_view line, std::size_t at) {
  return line[at] == '+' && IsKeyLabelBefore(line, at);
}

// A word of up to four characters at the start of a text, compared in one
// load of the text's first four characters: clearing bit 5 upper-cases a
// letter and makes no other byte a capital letter, so the word's letters
// are compared case-blind and its other characters exactly.
struct HeadWord {
  std::uint32_t Mask;
  std::uint32_t Value;
};

consteval HeadWord MakeHeadWord(std::string_view word) {
  std::array<unsigned char, 4> mask{};
  std::array<unsigned char, 4> value{};
  for (std::size_t i = 0; i < word.size(); ++i) {
    const bool letter = word[i] >= 'A' && word[i] <= 'Z';
    mask[i] = letter ? 0xDF : 0xFF;
    value[i] = static_cast<unsigned char>(word[i]);
  }
  return {std::bit_cast<std::uint32_t>(mask), std::bit_cast<std::uint32_t>(value)};
}

constexpr HeadWord kTextWord = MakeHeadWord("TEXT");
constexpr HeadWord kEndTextWord = MakeHeadWord("ENDT");
constexpr HeadWord kOnWord = MakeHeadWord("ON ");
constexpr HeadWord kSetWord = MakeHeadWord("SET ");

// The first four characters of a text as one word, zeros for those it
// lacks: a text shorter than a word then fails the comparison, as no word
// holds a zero byte.
std::uint32_t Head4(std::string_view text) {
  std::array<char, 4> head{};
  if (text.size() >= 4)
    std::memcpy(head.data(), text.data(), 4);
  else
    for (std::size_t i = 0; i < text.size(); ++i) head[i] = text[i];
  return std::bit_cast<std::uint32_t>(head);
}

bool StartsWith(std::uint32_t head, HeadWord word) {
  return (head & word.Mask) == word.Value;
}

char ClosingOf(char open) {
  if (open == '[') return ']';
  if (open == '{') return '}';
  return open;
}

// The first position at or after `from` and before `end` whose character
// `match` picks, or `end`, in a text of `size` characters (at least 16, so
// that any 16 of them can be read as one block). `match` takes the address
// of 16 characters and gives one bit per character, the first in bit 0.
// The blocks are read from `from` on; the last, shorter piece is read as
// the block that ends with the text (or starts at `from`) with the bits
// outside the piece cleared: no character is looked at one by one and
// nothing past the text is read.
template <class Match>
[[gnu::always_inline]] inline std::size_t FindInBlocks(const char* text, std::size_t size,
                                                       std::size_t from, std::size_t end,
                                                       Match match) {
  for (; from + 16 <= end; from += 16) {
    if (const unsigned bits = match(text + from)) return from + std::countr_zero(bits);
  }
  if (from >= end) return end;
  const std::size_t base = std::min(from, size - 16);
  const unsigned piece = (1u << (end - from)) - 1;
  const unsigned bits = (match(text + base) >> (from - base)) & piece;
  return bits ? from + std::countr_zero(bits) : end;
}

#if defined(__SSE2__)
__m128i Load16(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
unsigned Bits(__m128i hits) {
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

// The first character at or after `from` and before `end` that opens a
// quoted text, or `end`; '[' | 0x20 is '{', so one comparison finds both
// brackets. Inline: the break search asks for it once or twice per line.
[[gnu::always_inline]] inline std::size_t FindQuoteOpening(std::string_view line, std::size_t from, std::size_t end) {
  return FindInBlocks(line.data(), line.size(), from, end, [](const char* at) {
    const __m128i chars = Load16(at);
    return Bits(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chars, _mm_set1_epi8('\'')),
                                  _mm_cmpeq_epi8(chars, _mm_set1_epi8('"'))),
                     _mm_cmpeq_epi8(_mm_or_si128(chars, _mm_set1_epi8(0x20)), _mm_set1_epi8('{'))));
  });
}

// The first `c` at or after `from`, or the line's size (the line has 16
// characters or more).
std::size_t FindChar(std::string_view line, std::size_t from, char c) {
  if (from >= line.size()) return line.size();
  return FindInBlocks(line.data(), line.size(), from, line.size(), [c](const char* at) {
    return Bits(_mm_cmpeq_epi8(Load16(at), _mm_set1_epi8(c)));
  });
}

// The width of a line's indent: its first character that is not a space,
// or its size. Indents of the Visual FoxPro renderers run to dozens of
// spaces.
std::size_t IndentOf(std::string_view line) {
  if (line.size() < 16) {
    std::size_t p = 0;
    while (p < line.size() && line[p] == ' ') ++p;
    return p;
  }
  return FindInBlocks(line.data(), line.size(), 0, line.size(), [](const char* at) {
    return Bits(_mm_cmpeq_epi8(Load16(at), _mm_set1_epi8(' '))) ^ 0xFFFFu;
  });
}
#else
bool IsQuoteOpening(char c) {
  return (kClasses[static_cast<unsigned char>(c)] & kQuote) != 0;
}

std::size_t FindQuoteOpening(std::string_view line, std::size_t from, std::size_t end) {
  while (from < end && !IsQuoteOpening(line[from])) ++from;
  return from;
}

std::size_t FindChar(std::string_view line, std::size_t from, char c) {
  const std::size_t at = line.find(c, from);
  return at == std::string_view::npos ? line.size() : at;
}

std::size_t IndentOf(std::string_view line) {
  const std::size_t p = line.find_first_not_of(' ');
  return p == std::string_view::npos ? line.size() : p;
}
#endif

// Moves the break point off a quoted text that it would split. The line
// has 80 characters or more.
std::size_t KeepQuotesWhole(std::string_view line, std::size_t brk, std::size_t cut) {
  const std::size_t end = std::min(brk, line.size());
  const char* text = line.data();
  for (std::size_t i = FindQuoteOpening(line, 0, end); i < end;
       i = FindQuoteOpening(line, i + 1, end)) {
    char c = text[i];
    if (i > 0 && IsNameChar(text[i - 1])) continue;
    const std::size_t close = FindChar(line, i + 1, ClosingOf(c));
    if (close >= brk) return i > cut ? i : close + 1;
    i = close;
  }
  return brk;
}

// The break point of a line of 80 characters or more, or npos to write it
// unbroken.
std::size_t FindBreak(std::string_view line, std::size_t cut) {
  std::size_t brk = kSearchLeftFrom;
  while (brk > cut && !IsBreakChar(line[brk])) --brk;
  if (brk <= cut || !IsBreakChar(line[brk]) || IsKeyLabelPlus(line, brk)) {
    brk = kSearchRightFrom;
    while (brk < line.size() && (!IsBreakChar(line[brk]) || IsKeyLabelPlus(line, brk))) ++brk;
  }
  if (brk >= line.size()) return std::string_view::npos;
  brk = KeepQuotesWhole(line, brk, cut);
  // A quote that opens at the start and never closes leaves no break point.
  if (brk >= line.size()) return std::string_view::npos;
  if (!(line[brk] == '(' && brk > 0 && line[brk - 1] == ' '))
    while (brk < line.size() && IsBreakChar(line[brk])) ++brk;
  // A break at or left of the continuation indent would not shorten the
  // line; such a line is written whole.
  if (brk >= line.size() || brk <= cut) return std::string_view::npos;
  return brk;
}

// Lines are collected into blocks of kWriteBlock bytes before they reach a
// sink that is not buffered itself: one virtual call per block instead of
// two per line.
constexpr std::size_t kWriteBlock = 65536;

class LineWriter {
 public:
  // `block` is the buffered sink the lines are copied into: `out` itself, or
  // one over it that the caller flushes.
  LineWriter(BufferedSink& block, const SourceWriterOptions& options)
      : block_(block),
        options_(options),
        breaking_(options.Style && options.Style->ContinuationLines != 0) {}

  bool Put(std::string_view text, std::string_view end) {
    if (block_.WriteLine(text, end)) return true;
    return Failed();
  }
  // Told once, by whichever write found the sink short.
  bool Failed() const {
    if (options_.Message) options_.Message(kWriteErrorText);
    return false;
  }

  // Most lines are short and no TEXT line: written whole without a look at
  // their indent or their words.
  bool Plain(std::string_view text) const {
    if (scanned_) return text.size() < kBreakColumn && !EndsWithText(text);
    return !breaking_;
  }
  bool Line(std::string_view text) { return Plain(text) ? Put(text, "\r\n") : CheckedLine(text); }
  // Plain for the lines of 4 to 79 characters between TEXT blocks, most of
  // them: one comparison of the size, no test of the state for lines that
  // are not broken.
  bool ShortPlain(std::string_view text) const {
    return scanned_ && text.size() - 4 < kBreakColumn - 4 && !LastFourSpellText(text);
  }

 private:
  // The last four characters spell TEXT in any case (the line may be the
  // TEXT that opens a block).
  // Clearing bit 5 of each of the four bytes upper-cases a letter; the
  // comparison of all four is one of two words, in either byte order.
  static bool EndsWithText(std::string_view text) {
    return text.size() >= 4 && LastFourSpellText(text);
  }
  // EndsWithText for a text of 4 characters or more.
  static bool LastFourSpellText(std::string_view text) {
    std::uint32_t tail;
    std::uint32_t word;
    std::memcpy(&tail, text.data() + text.size() - 4, 4);
    std::memcpy(&word, "TEXT", 4);
    return (tail & 0xDFDFDFDFu) == word;
  }
  bool CheckedLine(std::string_view text);
  static bool WrittenWhole(std::string_view text, std::size_t p, std::uint32_t head);
  bool PutIndented(std::size_t indent, std::string_view text);
  std::size_t Cut(std::string_view line, std::size_t p) const;

  BufferedSink& block_;
  const SourceWriterOptions& options_;
  // Set for the whole run: continuation lines are asked for.
  const bool breaking_;
  bool inText_ = false;
  // breaking_ and not inText_, the state of most lines: Plain then asks
  // one flag instead of two.
  bool scanned_ = breaking_;
  // The copy of a line being broken, kept between lines so that its storage
  // is reused.
  std::string line_;
};

// p: the line's first character that is not a space (its size when there
// is none), so also the width of its indent.
std::size_t LineWriter::Cut(std::string_view line, std::size_t p) const {
  const std::size_t ind = p;
  if (options_.ComponentKind == 0) {
    while (p < line.size() && IsNameChar(line[p])) ++p;
    while (p < line.size() && IsBreakChar(line[p])) ++p;
  } else {
    int width = options_.Style ? options_.Style->IndentWidth : 0;
    p += static_cast<std::size_t>(width > 0 ? width : 0);
  }
  return p > kMaxCut ? ind + 1 : p;
}

// A line of 80 characters or more that is never broken: one starting with
// '\\', starting with ON or SET, or holding a macro ('&'). p is its indent,
// head its first four characters after the indent. The search for the '&'
// comes last and goes to the library, which reads more characters at a time
// than FindInBlocks.
bool LineWriter::WrittenWhole(std::string_view text, std::size_t p, std::uint32_t head) {
  return (p < text.size() && text[p] == '\\') || StartsWith(head, kOnWord) ||
         StartsWith(head, kSetWord) || text.find('&', p) != std::string_view::npos;
}

// Lines written whole (most of them) go straight from the renderer's text
// into the block. A line that is broken is written piece by piece: the
// first piece from the text itself; a continuation line is the rest after
// the break point under an indent of `cut` spaces. One that is short (most
// are) goes into the block as spaces and rest; one that is to be broken
// again is built once in line_, and each later continuation is the rest
// with the spaces written over the end of the piece just written (a break
// point lies right of the indent), so no piece copies the rest of the line.
bool LineWriter::CheckedLine(std::string_view text) {
  const std::size_t p = IndentOf(text);
  const std::string_view rest = text.substr(p);
  const std::uint32_t head = Head4(rest);
  if (rest.size() == 4 && StartsWith(head, kTextWord))
    inText_ = true;
  else if (inText_ && rest.size() < 8 && StartsWith(head, kEndTextWord))
    inText_ = false;
  scanned_ = breaking_ && !inText_;
  if (inText_ || text.size() < kBreakColumn || WrittenWhole(text, p, head))
    return Put(text, "\r\n");
  const std::size_t cut = Cut(text, p);
  const std::size_t first = FindBreak(text, cut);
  if (first == std::string_view::npos) return Put(text, "\r\n");
  if (!Put(text.substr(0, first), " ;\r\n")) return false;
  const std::string_view tail = text.substr(first);
  if (cut + tail.size() < kBreakColumn) return PutIndented(cut, tail);
  line_.assign(cut, ' ').append(tail);
  std::string_view line = line_;
  while (line.size() >= kBreakColumn) {
    std::size_t brk = FindBreak(line, cut);
    if (brk == std::string_view::npos) break;
    if (!Put(line.substr(0, brk), " ;\r\n")) return false;
    line.remove_prefix(brk - cut);
    std::memset(line_.data() + (line.data() - line_.data()), ' ', cut);
  }
  return Put(line, "\r\n");
}

// A line of fewer than kBreakColumn characters: `indent` spaces and text.
bool LineWriter::PutIndented(std::size_t indent, std::string_view text) {
  static constexpr std::string_view kSpaces =
      "                                                                                ";
  static_assert(kSpaces.size() >= kBreakColumn);
  const std::size_t n = indent + text.size() + 2;
  if (n > block_.Room()) {
    line_.assign(indent, ' ').append(text);
    return Put(line_, "\r\n");
  }
  char* to = block_.Tail();
  CopyShort(to, kSpaces.data(), indent);
  CopyShort(to + indent, text.data(), text.size());
  std::memcpy(to + indent + text.size(), "\r\n", 2);
  block_.Commit(n);
  return true;
}

}  // namespace

std::string_view OutputExtension(std::string_view extension) {
  struct Pair {
    std::string_view In, Out;
  };
  static constexpr Pair kMap[] = {
      {".FXP", ".prg"}, {".FOX", ".prg"}, {".MPX", ".mpr"},
      {".QPX", ".qpr"}, {".SPX", ".spr"}, {".PRX", ".fmt"},
  };
  std::string_view head = extension.substr(0, 4);
  for (const Pair& p : kMap)
    if (EqualsNoCase(head, p.In)) return p.Out;
  return ".ref";
}

std::string OutputNameFor(std::string_view fileName) {
  std::size_t slash = fileName.find_last_of('/');
  std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ||
      dot == (slash == std::string_view::npos ? 0 : slash + 1))
    return std::string(fileName) + ".ref";
  return std::string(fileName.substr(0, dot)) + std::string(OutputExtension(fileName.substr(dot)));
}

std::size_t FdSink::Write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t BufferedSink::Write(std::string_view bytes) {
  if (failed_ || bytes.empty()) return 0;  // an empty view may have no pointer for memcpy
  std::string_view rest = bytes;
  // What fits fills the held block; bytes of a block or more that find it
  // empty go on without the copy.
  if (used_ > 0 || rest.size() < capacity_) {
    const std::size_t n = std::min(rest.size(), capacity_ - used_);
    std::memcpy(buffer_.get() + used_, rest.data(), n);
    used_ += n;
    rest.remove_prefix(n);
    if (rest.empty()) return bytes.size();
    if (!Flush()) return 0;
  }
  const std::size_t whole = rest.size() - rest.size() % capacity_;
  if (whole > 0) {
    const std::size_t put = next_.Write(rest.substr(0, whole));
    if (put < whole) {
      failed_ = true;
      return bytes.size() - rest.size() + put;
    }
    rest.remove_prefix(whole);
  }
  if (!rest.empty()) std::memcpy(buffer_.get(), rest.data(), rest.size());
  used_ = rest.size();
  return bytes.size();
}

bool BufferedSink::WriteLineAcrossBlocks(std::string_view text, std::string_view end) {
  if (failed_) return false;
  const std::size_t n = text.size() + end.size();
  if (n > capacity_) return Write(text) == text.size() && Write(end) == end.size();
  // The pair fills the block where it ends, which goes on, and the rest of
  // the pair starts the next one.
  const std::size_t room = capacity_ - used_;
  char* to = buffer_.get() + used_;
  // CopyShort, not memcpy: an empty line may come without a pointer.
  const std::size_t head = std::min(room, text.size());
  CopyShort(to, text.data(), head);
  CopyShort(to + head, end.data(), room - head);
  used_ = capacity_;
  if (!Flush()) return false;
  const std::size_t textRest = text.size() - head;
  CopyShort(buffer_.get(), text.data() + head, textRest);
  CopyShort(buffer_.get() + textRest, end.data() + (room - head), n - room - textRest);
  used_ = n - room;
  return true;
}

bool BufferedSink::Flush() {
  if (failed_) return false;
  if (used_ == 0) return true;
  failed_ = next_.Write(std::string_view(buffer_.get(), used_)) < used_;
  used_ = 0;
  return !failed_;
}

bool IsBreakChar(char c) {
  return (kClasses[static_cast<unsigned char>(c)] & kBreak) != 0;
}

bool IsNameChar(char c) {
  return (kClasses[static_cast<unsigned char>(c)] & kName) != 0;
}

LineSpan ParseLineRange(std::string_view range, std::uint32_t count) {
  LineSpan span{0, count};
  if (range.empty() || range[0] != '#') return span;
  std::string text(range);
  long first = 0, last = 0;
  int got = std::sscanf(text.c_str(), "#%li-%li", &first, &last);
  if (got < 1) return span;
  span.First = first - 1 > 0 ? static_cast<std::uint32_t>(std::min<long>(first - 1, count)) : 0;
  if (got == 2) span.Last = last < 0 ? 0 : static_cast<std::uint32_t>(std::min<long>(last, count));
  if (span.Last < span.First) span.Last = span.First;
  return span;
}

namespace {

// The lines written whole are copied straight into the block's free part,
// with the block's position kept here rather than in the sink, so that a
// line costs its copy and one comparison for room; any other line, and one
// that does not fit, goes through the writer with the block brought up to
// date.
template <bool kProgress>
bool WriteLines(LineWriter& writer, BufferedSink& block, LineProvider& lines, LineSpan span,
                std::uint32_t count, const SourceWriterOptions& options) {
  char* start = block.Tail();
  char* at = start;
  char* limit = at + block.Room();
  auto copy = [&at](std::string_view text) {
    const std::size_t n = text.size();
    CopyShortFirst(at, text.data(), n);
    std::memcpy(at + n, "\r\n", 2);
    at += n + 2;
  };
  for (std::uint32_t i = span.First; i < span.Last; ++i) {
    if constexpr (kProgress) options.ProgressUpdate(i, count);
    const std::string_view text = lines.Line(i);
    // A short plain line fits any room of kBreakColumn + 1 bytes.
    if (writer.ShortPlain(text) && static_cast<std::size_t>(limit - at) > kBreakColumn) {
      copy(text);
      continue;
    }
    if (writer.Plain(text) && text.size() + 2 <= static_cast<std::size_t>(limit - at)) {
      copy(text);
      continue;
    }
    block.Commit(static_cast<std::size_t>(at - start));
    if (!writer.Line(text)) return false;
    start = at = block.Tail();
    limit = at + block.Room();
  }
  block.Commit(static_cast<std::size_t>(at - start));
  return true;
}

}  // namespace

bool WriteSource(SourceSink& out, LineProvider& lines, std::string_view title, std::uint32_t count,
                 const SourceWriterOptions& options) {
  LineSpan span = ParseLineRange(options.LineRange, count);
  if (options.ProgressOpen) options.ProgressOpen(title);
  // A sink that buffers takes the lines into its own block: copying them
  // into one of ours first would only copy every byte twice.
  BufferedSink* buffered = out.AsBuffered();
  std::unique_ptr<BufferedSink> own;
  if (!buffered) {
    own = std::make_unique<BufferedSink>(out, kWriteBlock);
    buffered = own.get();
  }
  LineWriter writer(*buffered, options);
  const bool written = options.ProgressUpdate
                           ? WriteLines<true>(writer, *buffered, lines, span, count, options)
                           : WriteLines<false>(writer, *buffered, lines, span, count, options);
  if (!written) return false;
  if (own && !own->Flush()) return writer.Failed();
  if (options.ProgressUpdate) options.ProgressUpdate(count, count);
  return true;
}

}  // namespace kavex
