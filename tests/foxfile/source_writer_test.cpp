// The source writer: output extensions, line ranges, continuation lines
// and the disk-full stop.
#include "foxfile/source_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kavex {
namespace {

class VectorLines final : public LineProvider {
 public:
  explicit VectorLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  std::uint32_t LineCount() const override { return static_cast<std::uint32_t>(lines_.size()); }
  std::string_view Line(std::uint32_t n) override {
    if (n >= lines_.size()) return kEndOfLines;
    buffer_ = lines_[n];
    return buffer_;
  }

 private:
  std::vector<std::string> lines_;
  std::string buffer_;
};

class StringSink final : public SourceSink {
 public:
  explicit StringSink(std::size_t room = std::string::npos) : room_(room) {}
  std::size_t Write(std::string_view bytes) override {
    std::size_t n = std::min(bytes.size(), room_ - text.size());
    text.append(bytes.substr(0, n));
    return n;
  }
  std::string text;

 private:
  std::size_t room_;
};

std::string Write(const std::vector<std::string>& lines, bool continuation, std::string range = {},
                  std::uint8_t kind = 0) {
  OutputStyle style;
  style.ContinuationLines = continuation ? 1 : 0;
  style.IndentWidth = 3;
  SourceWriterOptions options;
  options.Style = &style;
  options.LineRange = std::move(range);
  options.ComponentKind = kind;
  VectorLines provider(lines);
  StringSink sink;
  EXPECT_TRUE(WriteSource(sink, provider, "out.prg", provider.LineCount(), options));
  return sink.text;
}

TEST(OutputExtension, MapsCompiledExtensions) {
  struct Case {
    const char* In;
    const char* Out;
  };
  const Case cases[] = {{".FXP", ".prg"}, {".fxp", ".prg"},  {".FOX", ".prg"}, {".MPX", ".mpr"},
                        {".QPX", ".qpr"}, {".SPX", ".spr"},  {".PRX", ".fmt"}, {".APP", ".ref"},
                        {".EXE", ".ref"}, {".FXPX", ".prg"}, {"", ".ref"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.In);
    EXPECT_EQ(OutputExtension(c.In), c.Out);
  }
  EXPECT_EQ(OutputNameFor("dir.x/MAIN.FXP"), "dir.x/MAIN.prg");
  EXPECT_EQ(OutputNameFor("README"), "README.ref");
  EXPECT_EQ(OutputNameFor("menu.mpx"), "menu.mpr");
}

TEST(LineRange, SelectsOneBasedInclusiveLines) {
  struct Case {
    const char* Range;
    std::uint32_t First, Last;
  };
  const Case cases[] = {{"#5-9", 4, 9}, {"#0-3", 0, 3}, {"#5-99", 4, 20}, {"", 0, 20},
                        {"5-9", 0, 20}, {"#7", 6, 20},  {"#9-5", 8, 8},   {"#30-40", 20, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Range);
    LineSpan span = ParseLineRange(c.Range, 20);
    EXPECT_EQ(span.First, c.First);
    EXPECT_EQ(span.Last, c.Last);
  }
}

TEST(LineBreaking, CharacterClasses) {
  struct Case {
    char C;
    bool Break;
    bool Name;
  };
  const Case cases[] = {
      {' ', true, false},  {',', true, false},  {'+', true, false},  {'-', true, false},
      {'*', true, false},  {'/', true, false},  {'$', true, false},  {'<', true, false},
      {'>', true, false},  {'#', true, false},  {'!', true, false},  {'=', true, false},
      {'a', false, true},  {'Z', false, true},  {'0', false, true},  {'9', false, true},
      {'_', false, true},  {'.', false, true},  {'@', false, true},  {'?', false, true},
      {'\\', false, true}, {'\x80', false, true}, {'\xFF', false, true}, {'\0', false, false},
      {'(', false, false}, {')', false, false}, {'\'', false, false}, {'"', false, false},
      {'&', false, false}, {'%', false, false}, {'^', false, false}, {';', false, false},
      {'\t', false, false}, {'[', false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.C)));
    EXPECT_EQ(IsBreakChar(c.C), c.Break);
    EXPECT_EQ(IsNameChar(c.C), c.Name);
  }
}

TEST(WriteSource, WritesTheRangeWithCrLf) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 12; ++i) lines.push_back("L" + std::to_string(i));
  EXPECT_EQ(Write(lines, false, "#5-9"), "L5\r\nL6\r\nL7\r\nL8\r\nL9\r\n");
  EXPECT_EQ(Write(lines, false, "#0-3"), "L1\r\nL2\r\nL3\r\n");
}

TEST(WriteSource, BreaksAtEightyColumns) {
  std::string at79 = "x = " + std::string(75, 'a');
  std::string at80 = "x = a + " + std::string(72, 'b');
  EXPECT_EQ(Write({at79}, true), at79 + "\r\n");
  std::string out = Write({at80}, true);
  EXPECT_EQ(out, "x = a +  ;\r\n    " + std::string(72, 'b') + "\r\n");
}

// Each line is broken on its own, whatever the lines before it were: a
// long broken line, a short one, then a longer one broken twice.
TEST(WriteSource, LinesAfterABrokenLineAreBrokenOnTheirOwn) {
  const std::string first = "x = a + " + std::string(72, 'b');
  const std::string second = "y = 1";
  const std::string third = "zz = c + " + std::string(70, 'd') + " + " + std::string(70, 'e');
  EXPECT_EQ(Write({first, second, third, second}, true),
            "x = a +  ;\r\n    " + std::string(72, 'b') + "\r\n" + second + "\r\n" +
                "zz = c +  ;\r\n     " + std::string(70, 'd') + " +  ;\r\n     " +
                std::string(70, 'e') + "\r\n" + second + "\r\n");
}

// A line broken several times: every continuation line is the rest of the
// one before under the same indent, checked against the bounds again (79
// characters stay whole, 80 break), a quote that crosses the search column
// of a continuation line goes whole to the next one, and a break right of
// the indent moves the rest by a single column.
TEST(WriteSource, ContinuationLinesAreBrokenAgain) {
  const std::string a(70, 'a'), b(50, 'b'), c(70, 'c');
  const std::string quoted = "'" + std::string(30, 'q') + " " + std::string(39, 'r') + "'";
  struct Case {
    const char* name;
    std::string line, broken;
  };
  const Case cases[] = {
      {"last piece 79 wide", "x = " + a + " + " + c + " + dd",
       "x = " + a + " +  ;\r\n    " + c + " + dd\r\n"},
      {"last piece 80 wide", "x = " + a + " + " + c + " + ddd",
       "x = " + a + " +  ;\r\n    " + c + " +  ;\r\n    ddd\r\n"},
      {"quote across the column", "x = " + a + " + " + b + " + 'quoted text across the column'",
       "x = " + a + " +  ;\r\n    " + b + " +  ;\r\n    'quoted text across the column'\r\n"},
      {"break one right of the indent", "x = (" + quoted + " + y)",
       "x = ( ;\r\n    " + quoted + " +  ;\r\n    y)\r\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(Write({test.line, "z"}, true), test.broken + "z\r\n");
  }
}

TEST(WriteSource, ReplaceContinuesUnderItsFirstArgument) {
  std::string line =
      "REPLACE name WITH alpha + beta + gamma + delta + epsilon + zeta + eta + theta + iota";
  std::string out = Write({line}, true);
  std::size_t first = out.find(" ;\r\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_LE(first, 74u);
  std::string second = out.substr(first + 4);
  EXPECT_EQ(second.substr(0, 9), std::string(8, ' ') + second[8]);
  EXPECT_NE(second[8], ' ');
}

TEST(WriteSource, NeverBreaksProtectedLines) {
  std::string tail(90, 'z');
  const std::vector<std::string> whole = {
      "ON KEY LABEL F2 DO x WITH " + tail,
      "SET FILTER TO a = b + " + tail,
      "x = &macro + " + tail,
      "\\ text " + tail,
  };
  for (const std::string& line : whole) {
    SCOPED_TRACE(line.substr(0, 10));
    EXPECT_EQ(Write({line}, true), line + "\r\n");
  }
  std::string inText = "some text line + with, separators - " + tail;
  EXPECT_EQ(Write({"TEXT", inText, "ENDTEXT"}, true), "TEXT\r\n" + inText + "\r\nENDTEXT\r\n");
}

// Only a line that is TEXT in any case, after its indent, opens a block
// whose lines are written whole; words that merely end in TEXT do not.
TEST(WriteSource, OnlyTextItselfOpensATextBlock) {
  const std::string inText = "some text line + with, separators - " + std::string(90, 'z');
  const std::pair<const char*, bool> openers[] = {
      {"TEXT", true},   {"text", true},  {"   TeXt", true}, {"XTEXT", false},
      {"TEXT ", false}, {"NEXT", false}, {"TEX", false},    {"ENDTEXT", false},
  };
  for (auto [opener, opens] : openers) {
    SCOPED_TRACE(opener);
    const std::string out = Write({opener, inText}, true);
    EXPECT_EQ(out == std::string(opener) + "\r\n" + inText + "\r\n", opens) << out;
  }
}

TEST(WriteSource, KeyLabelIsNotSplit) {
  std::string line = "KEYBOARD " + std::string(58, 'k') + " CTRL+F10 " + std::string(20, 'q');
  std::string out = Write({line}, true);
  EXPECT_NE(out.find("CTRL+F10"), std::string::npos) << out;
}

// A '+' in column 73 after each key label, in any case, is no break point;
// after a word that only ends in T or L it is.
TEST(WriteSource, EveryKeyLabelKeepsItsPlus) {
  struct Case {
    std::string Word;
    bool Split;
  };
  const Case cases[] = {{"ALT", false}, {"ctrl", false}, {"Shift", false},
                        {"TOTAL", true}, {"LAST", true},  {"F", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Word);
    const std::string line =
        "KEYBOARD " + std::string(62 - c.Word.size(), 'k') + " " + c.Word + "+F10 " +
        std::string(20, 'q');
    ASSERT_EQ(line[72], '+');
    const std::string out = Write({line}, true);
    EXPECT_EQ(out.find(c.Word + "+ ;\r\n") != std::string::npos, c.Split) << out;
    EXPECT_EQ(out.find(c.Word + "+F10") != std::string::npos, !c.Split) << out;
  }
}

TEST(WriteSource, QuotedTextGoesWholeToTheNextLine) {
  std::string line = "WAIT WINDOW " + std::string(50, 'w') + " + 'a quoted string across col 73'";
  std::string out = Write({line}, true);
  std::size_t brk = out.find(" ;\r\n");
  ASSERT_NE(brk, std::string::npos);
  EXPECT_EQ(out.find('\'', 0), out.find("'a quoted"));
  EXPECT_GT(out.find("'a quoted"), brk);
}

// A quote of every kind, opening at every column from 56 to 73 (the
// columns the quote search reads eight at a time and one by one), holds
// the only break point: the line breaks where the quote opens. After a
// name character the same character opens nothing and the line breaks
// after the blank inside it.
TEST(WriteSource, BreaksBeforeAQuoteOpeningInAnyColumn) {
  const std::pair<char, char> quotes[] = {{'\'', '\''}, {'"', '"'}, {'[', ']'}, {'{', '}'}};
  for (auto [open, close] : quotes) {
    for (std::size_t q = 56; q <= 73; ++q) {
      SCOPED_TRACE(testing::Message() << open << " at " << q);
      std::string head = "X=" + std::string(q - 3, 'A') + "(";
      std::string quoted = std::string(1, open) + "aaaa bbbb" + close;
      std::string line = head + quoted + ")";
      line += std::string(85 - line.size(), 'A');
      EXPECT_EQ(Write({line}, true), line.substr(0, q) + " ;\r\n  " + line.substr(q) + "\r\n");
      std::string named = line;
      named[q - 1] = 'A';  // the quote character now follows a name
      const std::size_t space = named.find(' ');
      EXPECT_EQ(Write({named}, true),
                named.substr(0, space + 1) + " ;\r\n  " + named.substr(space + 1) + "\r\n");
    }
  }
}

// The pieces of a broken line, each without its " ;" and indent, joined
// again; and the columns of the original line where the pieces start.
std::pair<std::string, std::vector<std::size_t>> JoinPieces(const std::string& out) {
  std::string joined;
  std::vector<std::size_t> starts;
  std::size_t at = 0;
  while (at < out.size()) {
    std::size_t end = out.find("\r\n", at);
    std::string piece = out.substr(at, end - at);
    at = end + 2;
    if (!joined.empty()) piece.erase(0, piece.find_first_not_of(' '));
    starts.push_back(joined.size());
    const bool continued = piece.size() >= 2 && piece.compare(piece.size() - 2, 2, " ;") == 0;
    joined += continued ? piece.substr(0, piece.size() - 2) : piece;
  }
  return {joined, starts};
}

// A quoted text that opens in column 20 and closes in any later column, or
// never, of lines from 80 to 100 characters (the quote searches read the
// line in blocks of 16 and its end as one more block) is never split, and
// the pieces put together give the line again.
TEST(WriteSource, NoQuoteIsSplitWhereverItCloses) {
  for (std::size_t size = 80; size <= 100; ++size) {
    for (std::size_t close = 21; close <= size; ++close) {
      SCOPED_TRACE(testing::Message() << "size " << size << ", close " << close);
      std::string line = "X = A + B + C + D + 'q";
      while (line.size() < size) line += line.size() % 4 == 0 ? ' ' : 'q';
      if (close < size) line[close] = '\'';
      const std::size_t open = line.find('\'');
      ASSERT_EQ(open, 20u);
      const auto [joined, starts] = JoinPieces(Write({line}, true));
      EXPECT_EQ(joined, line);
      for (std::size_t start : starts) EXPECT_FALSE(start > open && start <= close) << start;
    }
  }
}

// A '&' in any column keeps a long line whole, and an indent of any width
// before TEXT opens a block.
TEST(WriteSource, MacroInAnyColumnAndTextAfterAnyIndent) {
  for (std::size_t size : {80u, 95u, 96u, 97u, 130u}) {
    std::string line = "STORE";
    while (line.size() < size) line += line.size() % 3 == 0 ? " + " : "x";
    line.resize(size);
    for (std::size_t column = 6; column < size; ++column) {
      std::string macro = line;
      macro[column] = '&';
      EXPECT_EQ(Write({macro}, true), macro + "\r\n") << size << " " << column;
    }
  }
  const std::string inText = "a, b + c - " + std::string(90, 'z');
  for (std::size_t indent = 0; indent <= 40; ++indent) {
    const std::string opener = std::string(indent, ' ') + "text";
    EXPECT_EQ(Write({opener, inText}, true), opener + "\r\n" + inText + "\r\n") << indent;
  }
}

TEST(WriteSource, UnclosedQuoteAtTheStartIsWrittenWhole) {
  // Damaged code can render a string that never closes; no break point may
  // lie past the end of the line.
  for (std::string start : {" \"", " '", " [", "\""}) {
    std::string line = start + std::string(60, 'a') + " + " + std::string(40, 'b');
    EXPECT_EQ(Write({line}, true), line + "\r\n") << start;
  }
}

TEST(WriteSource, DeepIndentWithoutBreakPointIsWrittenWhole) {
  std::string line = std::string(76, ' ') + "x" + std::string(10, 'y') + "+z";
  EXPECT_EQ(Write({line}, true), line + "\r\n");
}

TEST(WriteSource, ShortWriteStopsWithTheMessage) {
  OutputStyle style;
  SourceWriterOptions options;
  options.Style = &style;
  std::string message;
  options.Message = [&](std::string_view m) { message = m; };
  VectorLines provider({"one", "two", "three"});
  StringSink sink(7);
  EXPECT_FALSE(WriteSource(sink, provider, "out.prg", 3, options));
  EXPECT_EQ(message, "write error!  disk full?");
  EXPECT_EQ(sink.text, "one\r\ntw");
}

// Many lines reach the sink in a few large writes, every byte in order (a
// line longer than a block and the last partial block included); a short
// write in a later block still stops the run with the message.
TEST(WriteSource, WritesInBlocksAndReportsAShortWriteInALaterOne) {
  class CountingSink final : public SourceSink {
   public:
    explicit CountingSink(std::size_t room) : room_(room) {}
    std::size_t Write(std::string_view bytes) override {
      ++writes;
      std::size_t n = std::min(bytes.size(), room_ - text.size());
      text.append(bytes.substr(0, n));
      return n;
    }
    std::string text;
    int writes = 0;

   private:
    std::size_t room_;
  };
  std::vector<std::string> lines;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    lines.push_back(i == 100 ? std::string(70000, 'x') : "line " + std::to_string(i));
    expected += lines.back() + "\r\n";
  }
  OutputStyle style;
  SourceWriterOptions options;
  options.Style = &style;
  std::string message;
  options.Message = [&](std::string_view m) { message = m; };
  for (std::size_t room : {std::string::npos, expected.size() - 3}) {
    SCOPED_TRACE(room);
    VectorLines provider(lines);
    CountingSink sink(room);
    message.clear();
    const bool whole = room == std::string::npos;
    EXPECT_EQ(WriteSource(sink, provider, "out.prg", provider.LineCount(), options), whole);
    EXPECT_EQ(sink.text, expected.substr(0, std::min(room, expected.size())));
    EXPECT_LE(sink.writes, 9);
    EXPECT_EQ(message, whole ? "" : "write error!  disk full?");
  }
}

}  // namespace
}  // namespace kavex

namespace kavex {
namespace {

TEST(BufferedSink, KeepsOrderAcrossBlocksAndLargeWrites) {
  StringSink file;
  {
    BufferedSink sink(file, 8);
    EXPECT_EQ(sink.Write("abc"), 3u);
    EXPECT_EQ(file.text, "");  // held until the block is full
    EXPECT_EQ(sink.Write("defgh"), 5u);
    EXPECT_EQ(sink.Write(std::string(20, 'x')), 20u);  // larger than a block: straight through
    EXPECT_EQ(sink.Write("yz"), 2u);
  }
  EXPECT_EQ(file.text, "abcdefgh" + std::string(20, 'x') + "yz");
}

TEST(BufferedSink, AShortWriteBelowFailsTheFlushAndEveryLaterWrite) {
  StringSink file(5);
  BufferedSink sink(file, 4);
  EXPECT_EQ(sink.Write("abc"), 3u);
  EXPECT_EQ(sink.Write("def"), 3u);  // "abcd" fills the block and goes on
  EXPECT_FALSE(sink.Flush());        // "def" finds room for only 2 bytes
  EXPECT_EQ(sink.Write("g"), 0u);
  EXPECT_EQ(file.text, "abcde");
}

// Every write below but the last takes a whole block, a line and its end
// split where the block ends; bytes that find the block empty go on in
// whole blocks without being held.
TEST(BufferedSink, WriteLineHandsOnWholeBlocks) {
  struct Case {
    std::vector<std::string> Lines;
    std::vector<std::string> Writes;  // what the sink below sees, write by write
  };
  const Case cases[] = {
      {{"ab", "cd"}, {"ab\r\ncd\r\n"}},
      {{"abc", "defg"}, {"abc\r\ndef", "g\r\n"}},
      {{"a", std::string(12, 'x'), "b"}, {"a\r\nxxxxx", "xxxxxxx\r", "\nb\r\n"}},
      {{"a", std::string(20, 'x')}, {"a\r\nxxxxx", "xxxxxxxx", "xxxxxxx\r", "\n"}},
      {{std::string(14, 'x'), "b"}, {"xxxxxxxx", "xxxxxx\r\n", "b\r\n"}},
      {{"abcdefg", ""}, {"abcdefg\r", "\n\r\n"}},
      {{"", ""}, {"\r\n\r\n"}},
  };
  class RecordingSink final : public SourceSink {
   public:
    std::size_t Write(std::string_view bytes) override {
      writes.emplace_back(bytes);
      return bytes.size();
    }
    std::vector<std::string> writes;
  };
  for (const Case& c : cases) {
    RecordingSink file;
    {
      BufferedSink sink(file, 8);
      for (const std::string& line : c.Lines) EXPECT_TRUE(sink.WriteLine(line, "\r\n"));
    }
    EXPECT_EQ(file.writes, c.Writes);
  }
}

TEST(BufferedSink, WriteLineFailsAfterAShortWriteAndStaysFailed) {
  StringSink file(9);
  BufferedSink sink(file, 8);
  EXPECT_TRUE(sink.WriteLine("abc", "\r\n"));
  EXPECT_TRUE(sink.WriteLine("defg", "\r\n"));  // "abc\r\ndef" goes, "g\r\n" is held
  EXPECT_EQ(file.text, "abc\r\ndef");
  EXPECT_FALSE(sink.Flush());  // one byte of room for the held rest
  EXPECT_FALSE(sink.WriteLine("h", "\r\n"));
  EXPECT_EQ(sink.Write("i"), 0u);
  EXPECT_EQ(file.text, "abc\r\ndefg");
}

// A block that the sink below takes short fails the line that filled it.
TEST(BufferedSink, WriteLineThatFillsAShortBlockFails) {
  StringSink file(6);
  BufferedSink sink(file, 8);
  EXPECT_TRUE(sink.WriteLine("abc", "\r\n"));
  EXPECT_FALSE(sink.WriteLine("defg", "\r\n"));
  EXPECT_EQ(file.text, "abc\r\nd");
  EXPECT_EQ(sink.Room(), 0u);
}

// Into a BufferedSink the lines land in its own block: nothing reaches the
// file before the sink hands it on, and what it held then follows in order.
TEST(WriteSource, IntoABufferedSinkUsesItsBlock) {
  OutputStyle style;
  SourceWriterOptions options;
  options.Style = &style;
  VectorLines provider({"one", "two"});
  StringSink file;
  BufferedSink sink(file);
  EXPECT_EQ(sink.Write("**\r\n"), 4u);
  EXPECT_TRUE(WriteSource(sink, provider, "out.prg", 2, options));
  EXPECT_EQ(file.text, "");
  EXPECT_TRUE(sink.Flush());
  EXPECT_EQ(file.text, "**\r\none\r\ntwo\r\n");
}

}  // namespace
}  // namespace kavex

namespace kavex {
namespace {

// A writer that fills the block itself sees the room behind what is held;
// what it commits is handed on in order with the rest, and after a short
// write there is no room left.
TEST(BufferedSink, RoomBehindTheHeldBytesTakesCommittedLines) {
  StringSink file(9);
  BufferedSink sink(file, 8);
  EXPECT_EQ(sink.Write("ab"), 2u);
  ASSERT_EQ(sink.Room(), 6u);
  std::memcpy(sink.Tail(), "cdefgh", 6);
  sink.Commit(4);  // "cd" and "ef" held, "gh" not
  EXPECT_EQ(sink.Room(), 2u);
  EXPECT_TRUE(sink.WriteLine("xyz", "\r\n"));  // "xy" fills the block, which goes on
  EXPECT_EQ(file.text, "abcdefxy");
  EXPECT_EQ(sink.Room(), 5u);
  EXPECT_FALSE(sink.Flush());  // room below for 1 of the 3 bytes
  EXPECT_EQ(file.text, "abcdefxyz");
  EXPECT_EQ(sink.Room(), 0u);
}

}  // namespace
}  // namespace kavex

namespace kavex {
namespace {

// The block the lines are copied into may end anywhere in a line or its
// continuation: through a BufferedSink of any capacity the bytes are those
// written through the writer's own large block.
TEST(WriteSource, BlockEndsInsideBrokenLinesChangeNoByte) {
  std::vector<std::string> lines;
  for (int i = 0; i < 40; ++i) {
    const std::string pad(static_cast<std::size_t>(i % 9), 'p');
    lines.push_back("x" + pad + " = a + " + std::string(72, 'b'));             // broken once
    lines.push_back("y = " + std::string(70, 'c') + " + " + std::string(70, 'd'));  // twice
    lines.push_back("  z" + pad + " = 1");
  }
  lines.push_back("TEXT");
  lines.push_back(std::string(90, 't'));
  lines.push_back("ENDTEXT");
  OutputStyle style;
  style.ContinuationLines = 1;
  SourceWriterOptions options;
  options.Style = &style;
  const std::string expected = Write(lines, true);
  for (std::size_t capacity : {8u, 64u, 97u, 150u, 1000u}) {
    SCOPED_TRACE(capacity);
    VectorLines provider(lines);
    StringSink file;
    {
      BufferedSink sink(file, capacity);
      EXPECT_TRUE(WriteSource(sink, provider, "out.prg", provider.LineCount(), options));
    }
    EXPECT_EQ(file.text, expected);
  }
}

}  // namespace
}  // namespace kavex
