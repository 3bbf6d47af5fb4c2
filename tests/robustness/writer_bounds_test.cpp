// WriteSource over hostile lines, the text a damaged module can make a
// renderer produce: unclosed quotes and brackets, no break characters,
// break characters only, lines at the length bounds. With continuation
// lines on, every line must be written, broken or whole, without reading
// outside it and without looping.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "child_run.h"
#include "foxfile/source_writer.h"
#include "hostile_module.h"
#include "hostile_rig.h"

namespace kavex::test {
namespace {

class OneLine final : public LineProvider {
 public:
  explicit OneLine(std::string text) : text_(std::move(text)) {}
  std::uint32_t LineCount() const override { return 1; }
  std::string_view Line(std::uint32_t n) override {
    return n == 0 ? std::string_view(text_) : std::string_view("*-eof");
  }

 private:
  std::string text_;
};

struct WriterCase {
  const char* Name;
  std::string Line;
  const char* KnownFault = nullptr;  // see fp2_bounds_test.cpp
};

void PrintTo(const WriterCase& c, std::ostream* os) {
  *os << c.Name;
}

std::string Words(std::string_view word, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += std::string(word) + " ";
  return out;
}

const WriterCase kCases[] = {
    {"unclosed quote at the start", "\"" + Words("abc", 40)},
    {"unclosed bracket after the command", " STORE [" + Words("abc", 40) + "TO A"},
    {"unclosed quote late in the line", " ? " + Words("abc", 30) + "'" + Words("x", 40)},
    {"closed quotes across the break", " ? " + Words("abc", 15) + "'" + Words("x", 30) + "' + A"},
    {"no break character in 8,000 bytes", " " + std::string(8000, 'x')},
    {"break characters only", std::string(8000, ',')},
    {"quotes only", std::string(8000, '"')},
    {"spaces then one word", std::string(7990, ' ') + "xyz"},
    {"key labels everywhere", " ON KEY LABEL " + Words("CTRL+F10", 900)},
    {"8,000 bytes of short words", " ?" + Words("a", 3998)},
};

class WriterBounds : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WriterBounds, BreaksOrWritesWhole) {
  const WriterCase& c = GetParam();
  std::string line = c.Line;
  ChildOutcome out = RunInChild(
      [&line](const std::function<void(const std::string&)>& say) {
        OutputStyle style;
        style.ContinuationLines = 1;
        style.IndentWidth = 3;
        SourceWriterOptions options;
        options.Style = &style;
        // The provider's line is copied to a buffer of exactly its size, so
        // that a read past it is a read past the allocation.
        OneLine lines(std::string(line.data(), line.size()));
        hostile::CountingSink sink;
        bool ok = WriteSource(sink, lines, "HOSTILE", 1, options);
        say("written " + std::to_string(ok) + " " + std::to_string(sink.Bytes()));
        return ok ? 0 : 2;
      },
      20);
  if (c.KnownFault && !out.Ok())
    GTEST_SKIP() << "known fault, still open: " << c.KnownFault << "\n" << out.Excerpt(12);
  EXPECT_TRUE(out.Ok()) << out.Summary() << "\n" << out.Excerpt();
  EXPECT_NE(out.Said.find("written 1"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Hostile, WriterBounds, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return TestNameOf(p.param.Name); });

}  // namespace
}  // namespace kavex::test
