// Source with code listings (-RL): the listing suffix, the line writer over
// stand-in providers, DecompileFileWithListing over FoxPro 2 and Visual
// FoxPro fixtures, and every program file of the corpus through the file
// layer.
#include "foxfile/listing_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "container_fixture.h"
#include "decompiling_run.h"
#include "fp2/decompile_context.h"
#include "fp2/fp2_fixture.h"
#include "options/settings.h"
#include "startup/named_memory.h"
#include "startup/spill_list.h"
#include "support/corpus.h"
#include "vfp/vfp_listing.h"
#include "vfp/vfp_module.h"
#include "vocab/keywords.h"

namespace kavex {
namespace {

// A suffix is a blank, 0xFE, the listing and a closing 0xFE, but only for object code; listings
// that start with 0xFF or '*' and empty ones give nothing. The expected strings are split after
// \xFE because a hex escape takes in every hex digit that follows, so "\xFE25" would be read as
// one oversized character.
TEST(ListingSuffix, OnlyObjectCodeIsWritten) {
  struct Case {
    const char* What;
    std::string Listing;
    std::string Expected;
  } cases[] = {
      {"statement", "25FCF7XFD",
       " \xFE"
       "25FCF7XFD\xFE"},
      {"FoxPro 2 end record", "55EOP",
       " \xFE"
       "55EOP\xFE"},
      {"header", "\xFFPROCEDURE X", ""},
      {"separator", "*", ""},
      {"Visual FoxPro end record", "*ENDPROC", ""},
      {"end of lines", "*-eof", ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(ListingSuffix(c.Listing), c.Expected);
    // The yes/no test must agree with the suffix: a listing counts as code exactly when its suffix
    // is not empty.
    EXPECT_EQ(HasCodeListing(c.Listing), !c.Expected.empty());
  }
}

// Keeps its text apart from the listing provider. The returned view points into text_, so it holds
// only until the next Line call; a number past the end gives kEndOfLines instead of failing.
class FixedLines final : public LineProvider {
 public:
  explicit FixedLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  std::uint32_t LineCount() const override { return static_cast<std::uint32_t>(lines_.size()); }
  std::string_view Line(std::uint32_t n) override {
    text_ = n < lines_.size() ? lines_[n] : std::string(kEndOfLines);
    return text_;
  }

 private:
  std::vector<std::string> lines_;
  std::string text_;
};

// A listing provider whose text shares one buffer with the line provider,
// as the decompilers' do: asking for the listing overwrites the line.
class SharedBufferListing final : public CodeListProvider {
 public:
  SharedBufferListing(std::string& shared, std::vector<std::string> listings)
      : shared_(shared), listings_(std::move(listings)) {}
  std::string_view Listing(std::uint32_t n) override {
    // Past the last listing the answer is "*", which ListingSuffix turns into no suffix at all.
    shared_ = n < listings_.size() ? listings_[n] : "*";
    return shared_;
  }

 private:
  std::string& shared_;
  std::vector<std::string> listings_;
};

// Counterpart of SharedBufferListing over the same string, which must outlive both. Line has no
// range check, so n must stay below LineCount.
class SharedBufferLines final : public LineProvider {
 public:
  SharedBufferLines(std::string& shared, std::vector<std::string> lines)
      : shared_(shared), lines_(std::move(lines)) {}
  std::uint32_t LineCount() const override { return static_cast<std::uint32_t>(lines_.size()); }
  std::string_view Line(std::uint32_t n) override {
    shared_ = lines_[n];
    return shared_;
  }

 private:
  std::string& shared_;
  std::vector<std::string> lines_;
};

// Collects the output and can play a full disk: it takes bytes until room_ is used up and returns
// how many it took, so a count below the size asked for is the sign of failure.
class StringSink final : public SourceSink {
 public:
  explicit StringSink(std::size_t room = std::string::npos) : room_(room) {}
  std::size_t Write(std::string_view bytes) override {
    // Text never grows beyond room_, so the subtraction cannot wrap; with the default npos there
    // is in effect no limit.
    std::size_t n = std::min(bytes.size(), room_ - Text.size());
    Text.append(bytes.substr(0, n));
    return n;
  }
  std::string Text;

 private:
  std::size_t room_;
};

// The writer has to put the line out, or copy it, before it asks for the listing. If it held on to
// the view, " IF X" would come out as its own listing, 25FCF7XFD. The first line also shows that a
// header listing, marked by 0xFF, adds no suffix.
TEST(WriteListedSource, EachLineFollowedByItsListing) {
  std::string shared;
  SharedBufferLines lines(shared, {"PROCEDURE P", " IF X", "*"});
  SharedBufferListing code(shared, {"\xFFPROCEDURE P", "25FCF7XFD", "55EOP"});
  StringSink sink;
  ASSERT_TRUE(WriteListedSource(sink, lines, &code, "t", 3, {}));
  EXPECT_EQ(sink.Text,
            "PROCEDURE P\r\n IF X \xFE"
            "25FCF7XFD\xFE\r\n* \xFE"
            "55EOP\xFE\r\n");
}

// A null listing provider is allowed and leaves just the lines with CR LF.
TEST(WriteListedSource, WithoutListingsLinesArePlain) {
  FixedLines lines({" X = 1", "*"});
  StringSink sink;
  ASSERT_TRUE(WriteListedSource(sink, lines, nullptr, "t", 2, {}));
  EXPECT_EQ(sink.Text, " X = 1\r\n*\r\n");
}

// Long lines stay whole even when continuation lines are asked for: the
// listing belongs to the whole line.
TEST(WriteListedSource, LongLinesAreNotBroken) {
  // 126 characters in all (3 + 100 + 3 + 20), with a blank near the end where a break would be
  // possible.
  std::string longLine = " ? " + std::string(100, 'A') + " + " + std::string(20, 'B');
  FixedLines lines({longLine});
  std::string shared;
  SharedBufferListing code(shared, {"02F7A"});
  OutputStyle style;
  style.ContinuationLines = 1;
  SourceWriterOptions options;
  options.Style = &style;
  StringSink sink;
  ASSERT_TRUE(WriteListedSource(sink, lines, &code, "t", 1, options));
  EXPECT_EQ(sink.Text, longLine +
                           " \xFE"
                           "02F7A\xFE\r\n");
}

TEST(WriteListedSource, LineRangeAndProgress) {
  FixedLines lines({"a", "b", "c", "d"});
  std::string shared;
  SharedBufferListing code(shared, {"01", "02", "03", "04"});
  SourceWriterOptions options;
  options.LineRange = "#2-3";
  std::vector<std::uint64_t> progress;
  options.ProgressUpdate = [&](std::uint64_t done, std::uint64_t) { progress.push_back(done); };
  StringSink sink;
  ASSERT_TRUE(WriteListedSource(sink, lines, &code, "t", 4, options));
  EXPECT_EQ(sink.Text,
            "b \xFE"
            "02\xFE\r\nc \xFE"
            "03\xFE\r\n");
  EXPECT_EQ(progress, (std::vector<std::uint64_t>{1, 2, 4}));
}

TEST(WriteListedSource, ShortWriteIsReported) {
  FixedLines lines({"first", "second"});
  // Ten bytes hold "first" with CR LF (7) and three letters of the next line, so the second line
  // is cut to "sec". The writer must return false and give its message once.
  StringSink sink(10);
  std::vector<std::string> messages;
  SourceWriterOptions options;
  options.Message = [&](std::string_view m) { messages.emplace_back(m); };
  EXPECT_FALSE(WriteListedSource(sink, lines, nullptr, "t", 2, options));
  EXPECT_EQ(messages, (std::vector<std::string>{"write error!  disk full?"}));
  EXPECT_EQ(sink.Text, "first\r\nsec");
}

// The Visual FoxPro analysis as the program wires it: the module keeps its
// component input, and installs itself and its listing.
struct VfpHolder {
  // Input has to be declared before Module: members are built in declaration order, and Module is
  // given a reference to *Input. Destruction runs the other way, so the module goes before the
  // input it reads.
  VfpHolder(DecompileContext& context, std::shared_ptr<const RandomInput> input)
      : Input(std::move(input)), Module(context, *Input) {}
  std::shared_ptr<const RandomInput> Input;
  kavex::VfpModule Module;
};

// The lambda keeps a reference to context, so the context must outlive the analyser and whatever
// it installs in fox.
ComponentAnalyser VfpAnalyserWithListing(DecompileContext& context) {
  return [&context](FoxFileContext& fox) -> int {
    std::shared_ptr<const RandomInput> input = ComponentInput(fox);
    // Without component input there is nothing to analyse; the exception gives up this component
    // before any state in fox is changed here.
    if (!input) throw AnalysisAbandoned();
    // The context must carry the component's version before the module is built on it.
    LendComponentContext(fox, context, fox.Current.Version, fox.Current.VersionByte);
    auto holder = std::make_shared<VfpHolder>(context, std::move(input));
    int status = holder->Module.Prepare();
    // Copied only after Prepare, so that fox sees the limit as the pre-pass left it.
    fox.Current.LineLimit = context.LineLimit;
    // An aliasing pointer: it points at Module but shares ownership of the whole holder. The input
    // therefore lives as long as fox.Lines or the code listing still uses the module, even after
    // this function has returned.
    std::shared_ptr<kavex::VfpModule> module(holder, &holder->Module);
    fox.Lines = module;
    fox.CodeList = MakeVfpCodeList(module);
    return status;
  };
}

// Replaces the analysers for both generations, so one run can take FoxPro 2 and Visual FoxPro
// files alike. Both work on the run's single Context.
struct ListingRun : test::DecompilingRun {
  ListingRun() : DecompilingRun(kVersionFoxPro25) {
    Fox.Analysers.FoxPro2 = MakeFp2Analyser(Context);
    Fox.Analysers.Vfp = VfpAnalyserWithListing(Context);
  }
  DecompileResult Decompile(const std::string& in, const std::string& out) {
    return DecompileFileWithListing(Fox, in, out, WriterOptions());
  }
};

std::string Read(const std::string& path) {
  std::vector<unsigned char> b = test::ReadWholeFile(path);
  return std::string(b.begin(), b.end());
}

// Builds a module of two procedures: a main part without a name that stores 1 in var, and DONE,
// which only returns. Name(0) is an index into the procedure's own name list, so passing another
// var changes the name but not the code around it.
test::fp2::Code Fp2Module(std::string_view var) {
  using namespace test::fp2;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(
      Proc{"", {S(0x4A, Expr(Int(1)) + B({0x28}) + Name(0))}, {std::string(var)}, true});
  blueprint.Procs.push_back(Proc{"DONE", {S(66)}, {}, true});
  return BuildModule(blueprint);
}

// The main part has no name and so no PROCEDURE line. "PROCEDURE DONE" stands without a suffix
// because a header is not object code, and the RETURN built as S(66) is listed in hexadecimal as
// 42. Both procedures close with "*" and their end record.
const std::string kFp2Listed =
    " STORE 1 TO A \xFE"
    "4AFCF81FD28F7A\xFE\r\n"
    "* \xFE"
    "55EOP\xFE\r\n"
    "PROCEDURE DONE\r\n"
    " RETURN \xFE"
    "42\xFE\r\n"
    "* \xFE"
    "55EOP\xFE\r\n";

// With one component named like the file itself, the output starts directly with code and has no
// header block.
TEST(DecompileFileWithListing, FoxPro2Module) {
  test::ScratchDir dir;
  std::string in = dir / "MAIN.FXP";
  test::WriteWholeFile(in, test::fp2::BuildContainer({{"MAIN.FXP", 0, Fp2Module("A")}}));
  ListingRun run;
  EXPECT_EQ(run.Decompile(in, dir / "MAIN.prg"), DecompileResult::kWritten);
  EXPECT_EQ(Read(dir / "MAIN.prg"), kFp2Listed);
}

// The "+" after the output name asks for appending, so the old line must survive in front. With
// two programs, both get a header block; the table between them leaves no trace in the output.
TEST(DecompileFileWithListing, ContainerWithHeadersAndAppend) {
  test::ScratchDir dir;
  std::string in = dir / "APP.APP";
  test::WriteWholeFile(in, test::fp2::BuildContainer({{"FIRST.FXP", 0, Fp2Module("A")},
                                                      {"DATA.DBF", 3, test::fp2::Code(64, 0x20)},
                                                      {"SECOND.FXP", 0, Fp2Module("B")}}));
  std::string out = dir / "APP.ref";
  test::WriteWholeFile(out, {'o', 'l', 'd', '\r', '\n'});
  ListingRun run;
  EXPECT_EQ(run.Decompile(in, out + "+"), DecompileResult::kWritten);
  std::string second = kFp2Listed;
  // Turns the expected text for variable A into that for B. The name occurs twice, once in the
  // source line and once at the end of its listing, and the trailing 0xFE in both searches keeps
  // them from matching elsewhere.
  second.replace(second.find(" A \xFE"), 2, " B");
  second.replace(second.find("F7A\xFE"), 3, "F7B");
  EXPECT_EQ(Read(out), "old\r\n**\r\n** FIRST.FXP\r\n**\r\n" + kFp2Listed +
                           "**\r\n** SECOND.FXP\r\n**\r\n" + second);
}

// Only EJECT has object code here, listed as 1A. The closing ENDPROC and "*" lines stay plain
// because their listings start with '*'.
TEST(DecompileFileWithListing, VisualFoxProModule) {
  test::ScratchDir dir;
  std::string in = dir / "MAIN.FXP";
  test::ContainerSpec blueprint;
  blueprint.Generation = test::FixtureGeneration::kVfp50;
  blueprint.Components = {{0, "main.fxp", test::VfpModule({0x04, 0x00, 0x1A, 0xFE})}};
  test::WriteWholeFile(in, test::BuildContainer(blueprint));
  ListingRun run;
  EXPECT_EQ(run.Decompile(in, dir / "main.prg"), DecompileResult::kWritten);
  // The container's long name differs from the file's name: header block.
  EXPECT_EQ(Read(dir / "main.prg"),
            "**\r\n** main.fxp\r\n**\r\n EJECT \xFE"
            "1A\xFE\r\nENDPROC\r\n*\r\n");
}

// Covers a missing input, an output path whose directory does not exist, and a readable file that
// is no program. Each has its own result, and the first and last must not leave an empty output
// file behind.
TEST(DecompileFileWithListing, FailuresLeaveNoOutput) {
  test::ScratchDir dir;
  ListingRun run;
  EXPECT_EQ(run.Decompile(dir / "NONE.FXP", dir / "NONE.prg"), DecompileResult::kNotOpened);
  EXPECT_FALSE(std::filesystem::exists(dir / "NONE.prg"));
  std::string in = dir / "X.FXP";
  test::WriteWholeFile(in, test::fp2::BuildContainer({{"X.FXP", 0, Fp2Module("A")}}));
  EXPECT_EQ(run.Decompile(in, dir / "no/such/dir/X.prg"), DecompileResult::kNoOutput);
  std::string text = dir / "NOTES.TXT";
  test::WriteWholeFile(text, {'h', 'e', 'l', 'l', 'o', '\r', '\n'});
  EXPECT_EQ(run.Decompile(text, dir / "NOTES.ref"), DecompileResult::kNoProgram);
  EXPECT_FALSE(std::filesystem::exists(dir / "NOTES.ref"));
}

// On Linux /dev/full opens normally and refuses every write, so the failure comes up while writing
// and not on opening. Systems without the device skip the test.
TEST(DecompileFileWithListing, DiskFullIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  test::ScratchDir dir;
  std::string in = dir / "X.FXP";
  test::WriteWholeFile(in, test::fp2::BuildContainer({{"X.FXP", 0, Fp2Module("A")}}));
  ListingRun run;
  EXPECT_EQ(run.Decompile(in, "/dev/full"), DecompileResult::kWriteError);
  EXPECT_EQ(run.Messages, (std::vector<std::string>{"write error!  disk full?"}));
}

// Goes by the text after the last dot, in any letter case: "main.fxp" counts, and "dir.x/file"
// does not, since its ending would be "X/FILE".
bool IsProgramFile(const std::string& path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* e : {"FXP", "APP", "EXE", "SPX", "MPX", "QPX", "PRX"})
    if (ext == e) return true;
  return false;
}

// Every FoxPro 2 and Visual FoxPro program file of the corpus (encrypted
// ones are shown as data by the file layer and list nothing) decompiles
// with listings.
TEST(DecompileFileWithListingCorpus, EveryProgramFileLists) {
  KAVEX_REQUIRE_CORPUS();
  test::ScratchDir dir;
  std::size_t files = 0, written = 0, listedLines = 0;
  for (const test::CorpusEntry& e : test::CorpusManifest()) {
    bool fp2 = e.Generation.find("FoxPro 2") != std::string::npos;
    bool vfp = e.Generation.find("VFP") != std::string::npos;
    // Manifest entries whose file is not on this machine are passed over, not counted as failures.
    if ((!fp2 && !vfp) || !IsProgramFile(e.Path) || !std::filesystem::is_regular_file(e.File))
      continue;
    ++files;
    // A fresh run for each file, so that no analyser state or message carries over from the one
    // before.
    ListingRun run;
    std::string out = dir / "out.txt";
    DecompileResult r = run.Decompile(e.File.string(), out);
    // A file may turn out to hold no program to list, but any other result, such as a write error,
    // stops the test and names the file.
    ASSERT_TRUE(r == DecompileResult::kWritten || r == DecompileResult::kNotFox ||
                r == DecompileResult::kNoProgram)
        << e.Path;
    // All files share one output path, so the text may be read only when this run has written it;
    // otherwise it could belong to an earlier file.
    if (r != DecompileResult::kWritten) continue;
    ++written;
    std::string text = Read(out);
    // Searches for the blank together with 0xFE, which opens a suffix; a search for 0xFE alone
    // would count the closing mark as well.
    for (std::size_t at = text.find(" \xFE"); at != std::string::npos;
         at = text.find(" \xFE", at + 2))
      ++listedLines;
  }
  std::printf("listings: %zu program files, %zu written, %zu listed lines\n", files, written,
              listedLines);
  EXPECT_GT(listedLines, 0u);
}

}  // namespace
}  // namespace kavex
