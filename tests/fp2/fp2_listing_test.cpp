// The FoxPro 2 code listing: the form of every token kind, in statements and
// in expressions; header and end lines; damaged records; two compilations
// that differ in one operand; and every line of the corpus.
#include "fp2/fp2_listing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "container_reader.h"
#include "fp2/token_cursor.h"
#include "fp2_harness.h"
#include "support/corpus.h"

namespace kavex::test::fp2 {
namespace {

constexpr std::uint8_t kIf = 37, kStore = 0x4A, kTo = 0x28, kUse = 81, kSet = 71, kSelect = 111;
constexpr std::uint8_t kReturn = 66, kDo = 24;

// The listings of every line of a prepared module.
std::vector<std::string> Listings(Fp2Harness& h) {
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < h.Module().LineCount(); ++i)
    out.push_back(ListFp2Line(h.Module(), i));
  return out;
}

// The listing of the first line of a main program made of one statement.
std::string ListOne(const Stmt& s, const std::vector<std::string>& names = {}) {
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {s}, names, true});
  if (!h.Prepare(blueprint)) return "<rejected>";
  return ListFp2Line(h.Module(), 0);
}

Code Fixed(std::uint32_t raw) {
  return B({0xE7, static_cast<int>(raw & 0xFF), static_cast<int>((raw >> 8) & 0xFF),
            static_cast<int>((raw >> 16) & 0xFF), static_cast<int>(raw >> 24)});
}

struct Case {
  const char* What;
  Stmt Statement;
  std::vector<std::string> Names;
  const char* Expected;
};

TEST(Fp2Listing, StatementForms) {
  const Case cases[] = {
      {"IF x", S(kIf, Expr(Name(0))), {"X"}, "25FCF7XFD"},
      {"0x0A terminator", S(kIf, Expr(Name(0)), 0x0A), {"X"}, "25FCF7XFD"},
      {"string in an expression",
       S(kStore, Expr(Str("ab")) + B({kTo}) + Name(0)),
       {"A"},
       "4AFCFB0002abFD28F7A"},
      {"string token of a statement", S(kUse, Str("TABLE")), {}, "51FBTABLE"},
      {"byte token: width skipped, value in hex", S(kDo, Int(26, 2)), {}, "18F81A"},
      {"word token: width in hex, value skipped", S(kDo, Word(300, 3)), {}, "18F903"},
      {"fixed point", S(kDo, Fixed(0x18000)), {}, "18E7 1.500"},
      {"system variable and menu", S(kDo, SysVar(5) + SysOpt(0x1F)), {}, "18ED05EC1F"},
      {"work area: letter byte in hex, then the name token", S(kDo, MemVar(0)), {"X"}, "18F50DF7X"},
      {"alias then field token", S(kDo, Alias(0, 1)), {"CUST", "NAME"}, "18F4CUSTF7NAME"},
      {"alias star", S(kDo, AliasAll(0)), {"CUST"}, "18F4CUSTD4"},
      {"array name", S(kDo, B({0xF6, 0, 0})), {"ARR"}, "18F6ARR"},
      {"clause codes bare", S(kDo, B({0x2B, 0x07})), {}, "182B07"},
      {"name index beyond the table", S(kIf, Expr(Name(5))), {"X"}, "25FCF7!_name=0x0005_?FD"},
      {"ten-character name", S(kIf, Expr(Name(0))), {"ABCDEFGHIJ"}, "25FCF7ABCDEFGHIJFD"},
      {"text statement loses the four bytes", TextStmt("x = 1"), {}, "01x = 1"},
      {"text statement ending in 0x0A loses only it", S(1, B({'a', 'b'}), 0x0A), {}, "01ab"},
      {"raw text", S(0xFB, B({3, 0, 'a', 'b', 'c'})), {}, "FBabc"},
      {"SET argument", S(kSet, B({0x07}) + Str("W+/B")), {}, "4707FBW+/B"},
      {"SET without argument", S(kSet), {}, "47FE"},
      {"SET argument 0xFF is not consumed", S(kSet, B({0xFF})), {}, "47FFFF"},
      {"SELECT block listed as tokens",
       S(kSelect, B({0xE8, 0x03, 0x00}) + Name(0) + B({0xFD})),
       {"A"},
       "6FE80300F7AFD"},
      {"RETURN value", S(kReturn, Expr(Int(1))), {}, "42FCF81FD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(ListOne(c.Statement, c.Names), c.Expected);
  }
}

TEST(Fp2Listing, ExpressionForms) {
  const Case cases[] = {
      {"small integer in decimal", S(kIf, Expr(Int(7))), {}, "25FCF87FD"},
      {"word with its width", S(kIf, Expr(Word(5, 3))), {}, "25FCF9005FD"},
      {"negative word", S(kIf, Expr(Word(-2, 1))), {}, "25FCF9-2FD"},
      {"number", S(kIf, Expr(Num(-1.25, 5, 2))), {}, "25FCFA-1.25FD"},
      {"large number", S(kIf, Expr(Num(1e20, 10, 0))), {}, "25FCFA1E+20FD"},
      {"folded constant keeps its marker", S(kIf, Expr(Folded(0.5))), {}, "25FCFA0.5E3FD"},
      {"fixed point in hex", S(kIf, Expr(Fixed(0x18000))), {}, "25FCE700018000FD"},
      {"integer constant skipped", S(kIf, Expr(LongInt(123, 10))), {}, "25FCE9FD"},
      {"date as an integer", S(kIf, Expr(Date(2451545))), {}, "25FCEE00256859FD"},
      {"date NaN", S(kIf, Expr(Date(std::nan("")))), {}, "25FCEE80000000FD"},
      {"work area letter", S(kIf, Expr(MemVar(0))), {"X"}, "25FCF5MF7XFD"},
      {"alias field", S(kIf, Expr(Alias(0, 1))), {"CUST", "NAME"}, "25FCF4CUSTF7NAMEFD"},
      {"alias star", S(kIf, Expr(AliasAll(0))), {"CUST"}, "25FCF4CUSTD4FD"},
      {"function call", S(kIf, Expr(Call(0x1A, {Name(0)}))), {"X"}, "25FC46F7X1AFD"},
      {"extended function", S(kIf, Expr(Call(0xEA09, {Name(0)}))), {"X"}, "25FC46F7XEA09FD"},
      {"system variable", S(kIf, Expr(SysVar(0x10))), {}, "25FCED10FD"},
      {"two skipped bytes", S(kIf, Expr(B({0xF1, 0x12, 0x34}))), {}, "25FCF1FD"},
      {"sub-query length", S(kIf, Expr(B({0xE8, 0x05, 0x00}))), {}, "25FCE80500FD"},
      {"binary operator", S(kIf, Expr(Bin(Name(0), 16, Int(1)))), {"X"}, "25FCF7XF8110FD"},
      {"nested expression", S(kIf, Expr(Expr(Name(0)))), {"X"}, "25FCFCF7XFDFD"},
      {"empty expression", S(kIf, Expr({})), {}, "25FCFD"},
      {"expression cut by the record end", S(kIf, B({0xFC}) + Name(0)), {"X"}, "25FCF7XFE"},
      {"each open level lists the record end",
       S(kIf, B({0xFC, 0xFC}) + Name(0)),
       {"X"},
       "25FCFCF7XFEFE"},
      {"string cut at the record end",
       S(kIf, B({0xFC, 0xFB, 9, 0, 'a', 'b'})),
       {},
       "25FCFB0009abFE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(ListOne(c.Statement, c.Names), c.Expected);
  }
}

TEST(Fp2Listing, HeadersEndRecordsAndEof) {
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {S(kDo)}, {}, true});
  blueprint.Procs.push_back(Proc{"SHOW", {S(kReturn)}, {}, true});
  blueprint.Procs.push_back(Proc{"CALC", {S(kReturn, Expr(Int(1)))}, {}, true});
  ASSERT_TRUE(h.Prepare(blueprint));
  std::vector<std::string> expected = {"18",
                                       "55EOP",
                                       "\xFFPROCEDURE SHOW",
                                       "42",
                                       "55EOP",
                                       "\xFF"
                                       "FUNCTION CALC",
                                       "42FCF81FD",
                                       "55EOP"};
  EXPECT_EQ(Listings(h), expected);
  EXPECT_EQ(ListFp2Line(h.Module(), h.Module().LineCount()), "*-eof");
}

// Lines asked out of order reload the procedure of each line, and the
// renderer still finds its own procedure afterwards.
TEST(Fp2Listing, SharesTheLoadedProcedureWithTheRenderer) {
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {S(kIf, Expr(Name(0)))}, {"MAINVAR"}, true});
  blueprint.Procs.push_back(Proc{"P1", {S(kIf, Expr(Name(0)))}, {"P1VAR"}, true});
  ASSERT_TRUE(h.Prepare(blueprint));
  std::vector<std::string> text = h.Lines();
  std::vector<std::string> listed = Listings(h);
  for (std::uint32_t i = h.Module().LineCount(); i-- > 0;) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ListFp2Line(h.Module(), i), listed[i]);
    EXPECT_EQ(h.Line(i), text[i]);
  }
  EXPECT_EQ(listed[0], "25FCF7MAINVARFD");
  EXPECT_EQ(listed[3], "25FCF7P1VARFD");
}

TEST(Fp2Listing, ProviderKeepsItsModule) {
  auto h = std::make_shared<Fp2Harness>();
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {S(kIf, Expr(Name(0)))}, {"X"}, true});
  ASSERT_TRUE(h->Prepare(blueprint));
  std::shared_ptr<Fp2Module> module(h, &h->Module());
  std::shared_ptr<CodeListProvider> list = MakeFp2CodeList(module);
  ASSERT_NE(list, nullptr);
  h.reset();
  module.reset();
  EXPECT_EQ(list->Listing(0), "25FCF7XFD");
  EXPECT_EQ(list->Listing(1), "55EOP");
  EXPECT_EQ(MakeFp2CodeList(nullptr), nullptr);
}

// A provider over a module reference lists whatever the module was
// prepared for last: a pooled module's provider serves component after
// component.
TEST(Fp2Listing, ProviderOverAReferenceListsTheModulePreparedLast) {
  Fp2Harness h;
  Fp2CodeList list(h.Module());
  ModuleSpec first;
  first.Procs.push_back(Proc{"", {S(kIf, Expr(Name(0)))}, {"X"}, true});
  ASSERT_TRUE(h.Prepare(first));
  EXPECT_EQ(list.Listing(0), "25FCF7XFD");
  ModuleSpec second;
  second.Procs.push_back(Proc{"", {S(kIf, Expr(Name(0))), S(kIf, Expr(Name(1)))}, {"A", "B"}, true});
  ASSERT_TRUE(h.Prepare(second));
  EXPECT_EQ(list.Listing(0), "25FCF7AFD");
  EXPECT_EQ(list.Listing(1), "25FCF7BFD");
  EXPECT_EQ(list.Listing(2), "55EOP");
}

TEST(Fp2Listing, ExpressionListerReturnsItsLength) {
  Code bytes = B({0xF7, 0, 0, 0xFD, 0x28, 0xFE});
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {}, {"X"}, true});
  ASSERT_TRUE(h.Prepare(blueprint));
  h.Module().LoadProcedure(0);
  TokenCursor cur(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size() - 1));
  std::string out = "FC";
  EXPECT_EQ(ListFp2Expr(h.Module(), cur, out), 5u);
  EXPECT_EQ(out, "FCF7XFD");
  EXPECT_EQ(cur.Pos(), 4u);  // behind the 0xFD, at the next token
}

// Two compilations of the same source that differ in how one constant was
// stored: the text of every line is the same, and only that line's listing
// differs.
TEST(Fp2Listing, OneChangedOperandChangesExactlyItsLine) {
  auto build = [](const Code& constant) {
    ModuleSpec blueprint;
    blueprint.Procs.push_back(Proc{
        "",
        {S(kStore, Expr(Int(1)) + B({kTo}) + Name(0)),
         S(kStore, Expr(constant) + B({kTo}) + Name(1)), S(kIf, Expr(Bin(Name(0), 16, Name(1))))},
        {"A", "B"},
        true});
    blueprint.Procs.push_back(Proc{"DONE", {S(kReturn)}, {}, true});
    return BuildModule(blueprint);
  };
  Fp2Harness first, second;
  ASSERT_TRUE(first.Prepare(build(Int(2))));
  ASSERT_TRUE(second.Prepare(build(Num(2, 1, 0))));
  EXPECT_EQ(first.Lines(), second.Lines());
  std::vector<std::string> a = Listings(first), b = Listings(second);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    if (i == 1) {
      EXPECT_EQ(a[i], "4AFCF82FD28F7B");
      EXPECT_EQ(b[i], "4AFCFA2FD28F7B");
    } else {
      EXPECT_EQ(a[i], b[i]);
    }
  }
}

// A procedure whose code position lies outside the module keeps its header
// listing; nothing else can be read from it.
TEST(Fp2Listing, DamagedProcedurePosition) {
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {S(kDo)}, {}, true});
  blueprint.Procs.push_back(Proc{"LOST", {S(kDo)}, {}, true});
  blueprint.ProcPositions = {0x7FFFFFFF};
  ASSERT_TRUE(h.Prepare(blueprint));
  std::vector<std::string> listed = Listings(h);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[2], "\xFFPROCEDURE LOST");
  EXPECT_EQ(h.Line(2), "corrupted");
}

// Operands cut short by the record end at every length never read past
// the record: every listing still starts with the command code.
TEST(Fp2Listing, EveryTokenCutAtEveryLength) {
  Code tokens =
      Expr(Fixed(0x18000) + B({0xE8, 5, 0, 0xE9, 1, 2, 3, 4, 5, 0xEC, 1, 0xED, 2}) + Date(7) +
           B({0xF0, 1, 2}) + Alias(0, 1) + AliasAll(0) + MemVar(1) + B({0xF6, 0, 0}) + Name(1) +
           Int(3) + Word(4) + Num(1.5, 3, 1) + Str("abc") + B({0xEA, 9})) +
      Fixed(1) + SysVar(1) + SysOpt(2) + MemVar(0) + Alias(0, 1) + B({0xF6, 0, 0}) + Name(0) +
      Int(3) + Word(4) + Str("xyz");
  for (std::size_t n = 0; n <= tokens.size(); ++n) {
    SCOPED_TRACE(n);
    Code cut(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(n));
    std::string listed = ListOne(S(kDo, cut), {"A", "B"});
    EXPECT_EQ(listed.substr(0, 2), "18");
  }
}

// Nesting as deep as a record allows is listed without recursion; every
// open level lists the record end.
TEST(Fp2Listing, DeepNesting) {
  std::string listed = ListOne(S(kIf, Code(3000, 0xFC)));
  std::string expected = "25";
  for (int i = 0; i < 3000; ++i) expected += "FC";
  for (int i = 0; i < 3000; ++i) expected += "FE";
  EXPECT_EQ(listed, expected);
}

std::string Hex2(unsigned b) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

// A small real module, listed line by line and checked against its bytes:
// SELECT 20, USE mtper ORDER mtper, three STOREs (numbers and a string),
// DO MTATAB, RETURN and the end record.
TEST(Fp2ListingCorpus, SpotCheckAgainstTheBytes) {
  KAVEX_REQUIRE_CORPUS();
  std::filesystem::path path =
      CorpusRoot() /
      "foxpro2x/cabelloej+Heavy-and-Light-Machinery-Maintenance-Mantenimiento-Ver2/MTAPER.FXP";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path;
  std::vector<unsigned char> file = ReadWholeFile(path);
  ContainerInfo info = ReadContainer(file);
  ASSERT_TRUE(info.Valid);
  ASSERT_EQ(info.Entries.size(), 1u);
  const ContainerEntry& c = info.Entries[0];
  ASSERT_EQ(info.Base + c.Start, 0x2Au);
  auto from = file.begin() + static_cast<std::ptrdiff_t>(info.Base + c.Start);
  Fp2Harness h(info.Version, info.VersionByte);
  ASSERT_TRUE(h.Prepare(Code(from, from + c.Length)));
  std::vector<std::string> expected = {"46F814",
                                       "51FBmtperCEFBmtper",
                                       "4AFCF83FD28F7WLIN",
                                       "4AFCF80FD28F7WCOL",
                                       "4AFCFB000C< PERSONAL >FD28F7WTITLE",
                                       "18F7MTATAB",
                                       "42",
                                       "55EOP"};
  EXPECT_EQ(Listings(h), expected);
}

// Every line of every FoxPro 2 program component of the corpus lists; each
// statement's listing starts with its command byte as stored in the file.
TEST(Fp2ListingCorpus, EveryLineLists) {
  KAVEX_REQUIRE_CORPUS();
  std::size_t files = 0, lines = 0, statements = 0;
  for (const CorpusEntry& e : CorpusManifest()) {
    if (e.Generation.find("FoxPro 2") == std::string::npos) continue;
    std::vector<unsigned char> file = ReadWholeFile(e.File);
    ContainerInfo info = ReadContainer(file);
    if (!info.Valid || info.Encrypted) continue;
    ++files;
    for (const ContainerEntry& c : info.Entries) {
      if (c.Kind != 0 || info.Base + c.Start + c.Length > file.size()) continue;
      auto from = file.begin() + static_cast<std::ptrdiff_t>(info.Base + c.Start);
      Code module(from, from + c.Length);
      Fp2Harness h(info.Version, info.VersionByte);
      if (!h.Prepare(module)) continue;
      std::vector<LineEntry> entries = h.Entries();
      for (std::uint32_t i = 0; i < h.Module().LineCount(); ++i) {
        std::string listed = ListFp2Line(h.Module(), i);
        ++lines;
        const LineEntry& le = entries[i];
        if (le.Position == 0) {
          ASSERT_EQ(listed[0], '\xFF') << e.Path << " line " << i;
          continue;
        }
        std::uint64_t at = std::uint64_t(h.Module().CodePosition(le.Procedure)) + le.Position + 2;
        if (at >= module.size()) continue;
        ++statements;
        ASSERT_EQ(listed.substr(0, 2), Hex2(module[at])) << e.Path << " line " << i;
      }
    }
  }
  std::printf("FoxPro 2 listing: %zu files, %zu lines, %zu statements\n", files, lines, statements);
  EXPECT_GT(statements, 0u);
}

}  // namespace
}  // namespace kavex::test::fp2
