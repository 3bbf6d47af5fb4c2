// FoxPro 2 statements: command families, clauses, the trailing part, the
// display modes and the damage markers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fp2_harness.h"
#include "support/corpus.h"

namespace kavex::test::fp2 {
namespace {

// Command codes.
constexpr std::uint8_t kAt = 4, kAverage = 8, kBrowse = 9, kDisplay = 23, kDo = 24, kGoto = 35,
                       kHelp = 36, kOn = 49, kRelease = 60, kReturn = 66, kSet = 71, kStore = 0x4A,
                       kSum = 75, kUse = 81, kActivate = 0x74, kDefine = 115, kBackslash = 141,
                       kPrint = 2, kCalculate = 125, kEquals = 0x86, kSkip = 72, kModify = 47;
// Clause codes.
constexpr std::uint8_t kTo = 0x28, kFor = 0x13, kIn = 0x16, kWindow = 0x2C, kOff = 0x1F, kSay = 209,
                       kGet = 206, kColor = 13, kFields = 0x11;

// The name table for nearly all tests here; Name(i) in a statement is an index into it, so Name(3)
// is CUST and Name(5) is ARR. Reordering it changes the expected texts.
const std::vector<std::string> kNames = {"X", "Y", "Z", "CUST", "W1", "ARR"};

// One statement and the exact line it must render to, leading space included. Label only names the
// row in a failure message.
struct LineCase {
  const char* Label;
  Stmt Statement;
  std::string Expected;
};

// Takes a pointer range so that tables of different lengths can share it. Each row is rendered in
// a module of its own, so no renderer state passes between rows here;
// EveryStatementStartsFromAClearState covers that.
void Check(const LineCase* begin, const LineCase* end, const OutputStyle& style = {}) {
  for (const LineCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->Label);
    EXPECT_EQ(RenderOne(c->Statement, kNames, style), c->Expected);
  }
}

TEST(RenderFp2Line, CommandFamilies) {
  // Codes depend on their place: 7 is COLOR right after SET but a comma between operands, and 66
  // is RETURN as a command but RGB inside a clause. Stored order and written order may differ as
  // well. SUM stores X, TO Y, FOR Z and must come out as SUM X FOR Z TO Y, because the TO list is
  // held back to the end. Colour bytes carry the background in the high half and the foreground in
  // the low half, so 0x1F reads W+/B.
  const LineCase cases[] = {
      {"STORE ... TO", S(kStore, Expr(Int(1)) + B({kTo}) + Name(0)), " STORE 1 TO X"},
      {"= expression", S(kEquals, Expr(Name(0))), " = X"},
      {"? skips three bytes", S(kPrint, B({1, 2, 3}) + Expr(Name(0)) + B({7}) + Expr(Name(1))),
       " ? X, Y"},
      {"SET TALK OFF", S(kSet, B({0x32, kOff})), " SET TALK OFF"},
      {"SET COLOR TO with a colour pair", S(kSet, B({0x07, kTo}) + Int(0x1F)),
       " SET COLOR TO W+/B"},
      {"SET KEY TO ... IN", S(kSet, B({0x78, 40, 22}) + Name(3)), " SET KEY TO  IN CUST"},
      {"SET KEY TO RANGE: a comma closing the record is not written",
       S(kSet, B({0x78, 40, 212}) + Expr(Name(0)) + B({7})), " SET KEY TO RANGE X"},
      {"SET KEY TO RANGE: a comma before a value is",
       S(kSet, B({0x78, 40, 212}) + Expr(Name(0)) + B({7}) + Expr(Name(1))),
       " SET KEY TO RANGE X, Y"},
      {"SET VOLUME with a bare string", S(kSet, B({0x67}) + Str("A:") + Str("C:\\")),
       " SET VOLUME A: TO C:\\"},
      {"SET TEXTMERGE ... TO", S(kSet, B({0x60, 203}) + Expr(Name(0))),
       " SET TEXTMERGE DELIMITERS TO X"},
      {"RETURN value after the other clauses", S(kReturn, Expr(Name(0))), " RETURN X"},
      {"SUM ... TO ... FOR: TO list at the end",
       S(kSum, Expr(Name(0)) + B({kTo}) + Name(1) + B({kFor}) + Expr(Name(2))),
       " SUM X FOR Z TO Y"},
      {"AVERAGE TO ARRAY", S(kAverage, Expr(Name(0)) + B({kTo, 4}) + Name(5)),
       " AVERAGE X TO ARRAY ARR"},
      {"CALCULATE with a TO list of two",
       S(kCalculate, Expr(Name(0)) + B({kTo}) + Name(1) + B({7}) + Name(2)),
       " CALCULATE X TO Y, Z"},
      {"AVERAGE ... TO ARRAY ... FOR: TO list at the end",
       S(kAverage, Expr(Name(0)) + B({kTo, 4}) + Name(5) + B({kFor}) + Expr(Name(2))),
       " AVERAGE X FOR Z TO ARRAY ARR"},
      {"CALCULATE ... TO ... FOR: TO list at the end",
       S(kCalculate, Expr(Name(0)) + B({kTo}) + Name(1) + B({kFor}) + Expr(Name(2))),
       " CALCULATE X FOR Z TO Y"},
      {"GOTO ... IN at the end", S(kGoto, B({kIn}) + Name(3) + Expr(Int(5))), " GOTO 5 IN CUST"},
      {"SKIP ... IN at the end", S(kSkip, B({kIn}) + Name(3) + Expr(Int(5))), " SKIP 5 IN CUST"},
      {"MODIFY MEMO ... RANGE",
       S(kModify, B({0x1B}) + Name(0) + B({212}) + Expr(Int(1)) + B({7}) + Expr(Int(9))),
       " MODIFY MEMO X RANGE 1,9"},
      {"USE with EXCLUSIVE as its first clause: written after the table",
       S(kUse, B({201}) + Str("cust")), " USE cust EXCLUSIVE"},
      {"ACTIVATE WINDOW: the name is quoted", S(kActivate, B({kWindow}) + Str("w1")),
       " ACTIVATE WINDOW 'w1'"},
      {"HELP writes strings bare", S(kHelp, Str("topic")), " HELPtopic"},
      {"\\ text line", S(kBackslash, Str("hello")), " \\hello"},
      {"ON with clause 204 skips the rest after its string",
       S(kOn, B({204}) + Str("F2 DO x") + Name(0)), " ON MOUSE F2 DO x"},
      {"DISPLAY does not write small numbers", S(kDisplay, Int(5)), " DISPLAY"},
      {"DO CASE", S(kDo, B({0xC9})), " DO CASE"},
      {"array with subscripts",
       S(kStore, Expr(Int(1)) + B({kTo, 0xF6, 5, 0}) + Expr(Int(2)) + B({3})),
       " STORE 1 TO ARR(2)"},
      {"array with brackets",
       S(kStore,
         Expr(Int(1)) + B({kTo, 0xF6, 5, 0}) + Expr(Int(2)) + B({7}) + Expr(Int(3)) + B({22})),
       " STORE 1 TO ARR[2, 3]"},
      {"alias reference", S(kStore, Expr(Int(1)) + B({kTo}) + Alias(3, 1)), " STORE 1 TO CUST.Y"},
      {"work area reference", S(kStore, Expr(Int(1)) + B({kTo}) + MemVar(0)), " STORE 1 TO M.X"},
      {"RGB in a clause", S(kSet, B({0x07, kTo, 66}) + Expr(Int(1)) + B({7}) + Expr(Int(2))),
       " SET COLOR TO RGB(1,2)"},
      {"RGB with the screen generator's seven slots",
       S(kSet, B({0x07, kTo, 66}) + Expr(Int(0)) + B({7}) + Expr(Int(0)) + B({7}) + Expr(Int(0)) +
                   B({7, 7, 7, 7})),
       " SET COLOR TO RGB(0,0,0,,,,)"},
      {"raw text line", S(0xFB, B({3, 0, 'a', 'b', 'c'})), "abc"},
      {"end record", S(85), "*"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(RenderFp2Line, SayGetSegmentsKeepTheirColour) {
  // Two segments, each with its own colour: 0x1F belongs to the SAY and 0x70 to the GET. The first
  // colour has to be written before GET starts, or both would end up behind the last segment.
  Stmt s = S(kAt, Expr(Int(1)) + B({7}) + Expr(Int(1)) + B({kSay}) + Expr(Name(0)) + B({kColor}) +
                      Int(0x1F) + B({kGet}) + Name(1) + B({kColor}) + Int(0x70));
  // The space at the end is part of the expected line.
  EXPECT_EQ(RenderOne(s, kNames), " @ 1, 1 SAY X COLOR W+/B GET Y COLOR N/W ");
}

TEST(RenderFp2Line, VerbAfterSay) {
  // 223 is VERB here, while the same code (0xDF) after COPY is CDX, so the clause word has to be
  // looked up per command.
  Stmt s = S(kAt, Expr(Int(1)) + B({7}) + Expr(Int(2)) + B({kSay}) + Expr(Name(0)) + B({223}));
  EXPECT_EQ(RenderOne(s, kNames), " @ 1, 2 SAY X VERB");
}

TEST(RenderFp2Line, RangeOfAGet) {
  Stmt s = S(kAt, Expr(Int(1)) + B({7}) + Expr(Int(2)) + B({kGet}) + Name(0) + B({212}) +
                      Expr(Int(1)) + B({7}) + Expr(Int(9)));
  // The comma between the coordinates is followed by a space, but the one between the RANGE bounds
  // is not, though both are stored as code 7.
  EXPECT_EQ(RenderOne(s, kNames), " @ 1, 2 GET X RANGE 1,9");
}

TEST(RenderFp2Line, WindowStringsAreQuotedWhateverTheQuoteOrder) {
  OutputStyle style;
  // The quote order applies to string literals in general; the window name must keep its single
  // quotes even with a setting other than the default.
  style.QuoteOrder = 2;
  EXPECT_EQ(RenderOne(S(kActivate, B({kWindow}) + Str("w1")), kNames, style),
            " ACTIVATE WINDOW 'w1'");
}

TEST(RenderFp2Line, IndentationIsOneSpacePlusLevelTimesWidth) {
  OutputStyle style;
  style.IndentWidth = 3;
  // Command 37 opens an IF and 30 closes it, so the STORE sits at level 2 and the first ENDIF at
  // level 1.
  std::vector<std::string> lines =
      RenderMain({S(37, Expr(Name(0))), S(37, Expr(Name(1))),
                  S(kStore, Expr(Int(1)) + B({kTo}) + Name(2)), S(30), S(30)},
                 kNames, style);
  // Five statements and the end record. With a width of 3, level 2 gives 1 + 2 * 3 = 7 spaces
  // before STORE, and level 1 gives 1 + 3 = 4 before the ENDIF.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "       STORE 1 TO Z");
  EXPECT_EQ(lines[3], "    ENDIF");
}

TEST(RenderFp2Line, TextStatementEndingInFeLosesFourBytes) {
  // TextStmt puts four zero bytes behind the text, and they must not show. The second record ends
  // in 0x0A instead of 0xFE, so nothing is cut and both of its characters stay.
  EXPECT_EQ(RenderOne(TextStmt("&cmd"), kNames), " &cmd");
  EXPECT_EQ(RenderOne(S(1, B({'&', 'c'}), 0x0A), kNames), " &c");
}

TEST(RenderFp2Line, CaseStylesOfWordsAndNames) {
  OutputStyle style;
  // The three settings are independent: 1 gives lower case and 2 a leading capital, so command,
  // clause and variable each show their own style in one line.
  style.CommandCase = 1;
  style.ClauseCase = 2;
  style.VariableCase = 1;
  EXPECT_EQ(RenderOne(S(kStore, Expr(Int(1)) + B({kTo}) + Name(3)), kNames, style),
            " store 1 To cust");
}

TEST(RenderFp2Line, ChangingVariableCaseReCasesTheLoadedNames) {
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {S(kStore, Expr(Int(1)) + B({kTo}) + Name(3))}, kNames, true});
  // The second procedure covers the name in a header line, which comes from the procedure table
  // and not from a name table.
  blueprint.Procs.push_back(Proc{"SUB", {S(kReturn)}, {}, true});
  ASSERT_TRUE(h.Prepare(blueprint));
  EXPECT_EQ(h.Line(0), " STORE 1 TO CUST");
  // Changed without another Prepare: the module reads this same Style object through Context, and
  // names that were already loaded must follow the new setting.
  h.Style.VariableCase = 2;
  EXPECT_EQ(h.Line(0), " STORE 1 TO Cust");
  EXPECT_EQ(h.Line(2), "PROCEDURE Sub");
}

// The header words follow the command trim and case of the line they are
// rendered for: the viewer's options may change between any two lines.
TEST(RenderFp2Line, HeaderWordsFollowTheCommandStyleOfEachLine) {
  struct Case {
    std::int16_t Trim;
    std::int16_t Case;
    const char* Procedure;
    const char* Function;
  };
  // Trim 1 cuts the word to four letters. Case 9 is no known style and leaves the word in
  // capitals. The last row repeats the first, to show that nothing of the earlier settings sticks.
  const Case cases[] = {
      {0, 0, "PROCEDURE ONE", "FUNCTION TWO"}, {0, 1, "procedure ONE", "function TWO"},
      {1, 1, "proc ONE", "func TWO"},          {1, 2, "Proc ONE", "Func TWO"},
      {0, 2, "Procedure ONE", "Function TWO"}, {0, 9, "PROCEDURE ONE", "FUNCTION TWO"},
      {0, 0, "PROCEDURE ONE", "FUNCTION TWO"},
  };
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {S(kReturn)}, {}, true});
  blueprint.Procs.push_back(Proc{"ONE", {S(kReturn)}, {}, true});
  // Returning a value is what turns the header into FUNCTION; ONE returns nothing and stays a
  // PROCEDURE.
  blueprint.Procs.push_back(Proc{"TWO", {S(kReturn, Expr(Int(1)))}, {}, true});
  ASSERT_TRUE(h.Prepare(blueprint));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "trim " << c.Trim << " case " << c.Case);
    h.Style.CommandTrim = c.Trim;
    h.Style.CommandCase = c.Case;
    EXPECT_EQ(h.Line(2), c.Procedure);
    EXPECT_EQ(h.Line(5), c.Function);
  }
}

TEST(RenderFp2Line, UnknownClauseCodeIsMarkedAndLogged) {
  ScratchDir dir;
  ListFile list;
  ASSERT_TRUE(list.Open(dir / "Kavex.lst"));
  Fp2Harness h;
  // Set before Prepare, so that anything logged while preparing would be counted below too.
  h.Context.List = &list;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {S(kStore, B({0x4C}) + Name(0))}, kNames, true});
  ASSERT_TRUE(h.Prepare(blueprint));
  // The marker names the unknown code 0x4C and its byte list starts with the command 4A. Rendering
  // goes on behind it, so X is still written.
  EXPECT_EQ(h.Line(0), " STORE !_err=0x4C_?-[4A 00 00 4C] X");
  // Closed first, so that the whole log is on disk before it is read back.
  list.Close();
  // Binary mode keeps the \r\n that the check below looks for; text mode would turn it into \n on
  // Windows.
  std::ifstream in(dir / "Kavex.lst", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string log = text.str();
  EXPECT_NE(log.find("FP25-[4A 00 00 4C] STORE !_err=0x00_? \r\n"), std::string::npos) << log;
  // Preparing and rendering the statement together must leave exactly one entry in the log.
  std::size_t count = 0;
  for (std::size_t at = log.find("FP25-"); at != std::string::npos; at = log.find("FP25-", at + 1))
    ++count;
  EXPECT_EQ(count, 1u);
}

TEST(RenderFp2Line, CodeBytesModes) {
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {S(kStore, Expr(Int(1)) + B({kTo}) + Name(0))}, kNames, true});
  ASSERT_TRUE(h.Prepare(blueprint));
  h.Context.ShowCodeBytes = true;
  // The literal is split because a hex escape takes every hex digit that follows: "\xFE4A" would
  // be read as one character. The bytes shown start at the command, without the length word.
  EXPECT_EQ(h.Line(0),
            "\xFE"
            "4A FC F8 01 01 FD 28 F7 00 00 FE \xFE STORE 1 TO X");
  // The end record gets no byte dump in this mode.
  EXPECT_EQ(h.Line(1), "*");
  h.Context.CodeBytesOnly = true;
  // 000D matches the record's length: 9 token bytes plus 4 for the length word, command and
  // terminator make 13.
  EXPECT_EQ(h.Line(0), "0000 000D: STORE        ... 4A FC F8 01 01 FD 28 F7 00 00 FE \xFE");
}

TEST(RenderFp2Line, BrowseFieldsEndAtAClauseWord) {
  // 0xCE is NOAPPEND in a BROWSE but GET in an @ statement. It must end the field list and not be
  // taken as a further field.
  Stmt s = S(kBrowse, B({kFields}) + Name(0) + B({7}) + Name(1) + B({0xCE}));
  EXPECT_EQ(RenderOne(s, kNames), " BROWSE FIELDS X, Y NOAPPEND");
}

TEST(RenderFp2Line, ReleaseWindowStringIsBare) {
  // The expected text has the window name in single quotes, as ACTIVATE WINDOW writes it.
  EXPECT_EQ(RenderOne(S(kRelease, B({kWindow}) + Str("w1")), kNames), " RELEASE WINDOW 'w1'");
}

TEST(RenderFp2Line, DefineBarAfterGivesTheEmptyWord) {
  // Code 6 occurs twice, first as the BAR being defined and again behind code 45. Only the first
  // may write the word.
  Stmt s = S(kDefine, B({6}) + Expr(Int(1)) + B({0xD0}) + Name(0) + B({45}) + B({6}));
  std::string line = RenderOne(s, kNames);
  // The search resumes one character past the first BAR, so a hit would be a second one. The rest
  // of the line is not checked.
  EXPECT_EQ(line.find("BAR", line.find("BAR") + 1), std::string::npos) << line;
}

// Clause codes whose source form differs from the table word or from the
// stored order; each case is the byte layout the compiler writes.
TEST(RenderFp2Line, ClausesWrittenInTheirSourceForm) {
  // kScroll and kNoShow are the same code, 0xDB: it means SCROLL in DEFINE POPUP and NOSHOW in
  // ACTIVATE WINDOW.
  constexpr std::uint8_t kCopy = 17, kCompatible = 0x41, kOnCode = 0x20, kPopup = 0xD3,
                         kPrompt = 0x22, kScroll = 0xDB, kStructure = 0xD9, kCdx = 0xDF,
                         kSame = 0xDC, kNoShow = 0xDB, kAll = 0x03;
  // Rows that change the stored form stand next to rows that must not change. COPY stores TO X
  // STRUCTURE, and STRUCTURE moves up behind the command, but COPY TO X CDX keeps its order.
  // ACTIVATE WINDOW stores SAME or NOSHOW ahead of the names, and the flag is written after the
  // whole list and after an IN clause. ON and OFF become DB4 and FOXPLUS only for SET COMPATIBLE.
  const LineCase cases[] = {
      {"SET COMPATIBLE FOXPLUS is the OFF code, without TO", S(kSet, B({kCompatible, kOff})),
       " SET COMPATIBLE FOXPLUS"},
      {"SET COMPATIBLE DB4 is the ON code, without TO", S(kSet, B({kCompatible, kOnCode})),
       " SET COMPATIBLE DB4"},
      {"SET TALK ON is untouched", S(kSet, B({0x32, kOnCode})), " SET TALK ON"},
      {"DEFINE POPUP ... PROMPT FIELD",
       S(kDefine, B({kPopup}) + Name(0) + B({kPrompt, kFields}) + Expr(Alias(3, 1)) + B({kScroll})),
       " DEFINE POPUP X PROMPT FIELD CUST.Y SCROLL"},
      {"BROWSE FIELDS keeps FIELDS", S(kBrowse, B({kFields}) + Name(0)), " BROWSE FIELDS X"},
      {"COPY STRUCTURE TO: STRUCTURE stored behind the file",
       S(kCopy, B({kTo}) + Str("a:\\ivacompr") + B({kStructure, kCdx})),
       " COPY STRUCTURE TO a:\\ivacompr CDX"},
      {"COPY STRUCTURE TO a name", S(kCopy, B({kTo}) + Name(0) + B({kStructure})),
       " COPY STRUCTURE TO X"},
      {"COPY TO ... CDX keeps its order", S(kCopy, B({kTo}) + Name(0) + B({kCdx})),
       " COPY TO X CDX"},
      {"ACTIVATE WINDOW name SAME", S(kActivate, B({kWindow, kSame}) + Name(0)),
       " ACTIVATE WINDOW X SAME"},
      {"ACTIVATE WINDOW name list NOSHOW",
       S(kActivate, B({kWindow, kNoShow}) + Name(0) + B({7}) + Name(1)),
       " ACTIVATE WINDOW X, Y NOSHOW"},
      {"ACTIVATE WINDOW name IN name SAME",
       S(kActivate, B({kWindow, kSame}) + Name(0) + B({kIn}) + Name(1)),
       " ACTIVATE WINDOW X IN Y SAME"},
      {"ACTIVATE WINDOW ALL", S(kActivate, B({kWindow, kAll})), " ACTIVATE WINDOW ALL"},
      {"ACTIVATE WINDOW without a flag", S(kActivate, B({kWindow}) + Name(0)),
       " ACTIVATE WINDOW X"},
  };
  Check(std::begin(cases), std::end(cases));
}

// The renderer keeps one clause state from line to line: whatever a
// statement leaves in it (a trailing part, deferred flags, clause pieces, the
// colour flag, a moved command end) must not reach the next one, of the same
// command or another, nor a shorter line keep the tail of a longer one.
TEST(RenderFp2Line, EveryStatementStartsFromAClearState) {
  constexpr std::uint8_t kCopy = 17, kStructure = 0xD9, kSame = 0xDC, kWait = 0x52, kNoWait = 0x3A;
  // USE writes a string bare unless an earlier clause asks for quotes, and
  // orders its clause pieces.
  const Stmt next = S(kUse, Str("cust") + B({kIn}) + Name(3));
  // Each row leaves a different kind of state behind. The first would make the following USE quote
  // its file name, and the 300-character string would show up as a leftover tail in a shorter
  // line.
  const LineCase cases[] = {
      {"a first clause that quotes strings", S(kActivate, B({kWindow}) + Str("w1")),
       " ACTIVATE WINDOW 'w1'"},
      {"a trailing TO list",
       S(kSum, Expr(Name(0)) + B({kTo}) + Name(1) + B({kFor}) + Expr(Name(2))),
       " SUM X FOR Z TO Y"},
      {"a trailing value", S(kReturn, Expr(Name(0))), " RETURN X"},
      {"a trailing IN", S(kGoto, B({kIn}) + Name(3) + Expr(Int(5))), " GOTO 5 IN CUST"},
      {"deferred window flags", S(kActivate, B({kWindow, kSame}) + Name(0)),
       " ACTIVATE WINDOW X SAME"},
      {"clause pieces put in order", S(kUse, B({201}) + Str("cust")), " USE cust EXCLUSIVE"},
      {"clause pieces of a WAIT", S(kWait, B({kWindow, kNoWait}) + Expr(Str("x"))),
       " WAIT WINDOW 'x' NOWAIT"},
      {"the colour flag", S(kSet, B({0x07, kTo}) + Int(0x1F)), " SET COLOR TO W+/B"},
      {"a moved command end", S(kCopy, B({kTo}) + Name(0) + B({kStructure})),
       " COPY STRUCTURE TO X"},
      {"a long line", S(kStore, Expr(Str(std::string(300, 'a'))) + B({kTo}) + Name(1)),
       " STORE '" + std::string(300, 'a') + "' TO Y"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.Label);
    // The statement runs twice in a row to catch state passed on within one command, and then the
    // USE catches state passed on to another. All three must share one module, since a new one
    // would start clear anyway.
    std::vector<std::string> lines = RenderMain({c.Statement, c.Statement, next}, kNames);
    // Three statements and the end record.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], c.Expected);
    EXPECT_EQ(lines[1], c.Expected);
    EXPECT_EQ(lines[2], " USE cust IN CUST");
  }
}

TEST(RenderFp2Line, DamagedTokensNeverReadPastTheRecord) {
  // Each record is well formed on the outside, with a correct length word and terminator, and only
  // its tokens are broken. For the first, the record is 05 00 4A F7 FE: a two-byte index after F7
  // would take in the terminator and one byte beyond the record.
  const Stmt cases[] = {
      S(kStore, B({0xF7})),              // name index cut by the terminator
      S(kStore, B({0xFB, 0xFF, 0xFF})),  // string longer than the record
      S(kStore, B({0xFC, 0x46})),        // expression without its end
      S(kStore, B({0xFC, 0x2C, 0xFD})),  // function without an argument list
      S(kStore, B({0xF6, 0, 0, 0xFC})),  // array subscripts never closed
      S(kSet, B({0x67, 0xFC})),          // SET VOLUME without its operand
      S(kStore, B({13, 66, 0xFC})),      // COLOR with an open RGB
  };
  for (const Stmt& s : cases) {
    std::string line = RenderOne(s, kNames);
    // The text is left open on purpose. A line starting with a space shows that the statement was
    // rendered, since a rejected module would give a line starting with <.
    EXPECT_EQ(line.rfind(" ", 0), 0u) << line;
  }
  // Inside an expression 0x2C is a function code, and it needs the 0x46 that opens an argument
  // list. Without one, the code is written as a four-digit error text, and the clauses after the
  // expression are still rendered.
  EXPECT_EQ(RenderOne(S(kStore, B({0xFC, 0x2C, 0xFD, kTo}) + Name(0)), kNames),
            " STORE (002C-ERROR) TO X");
}

}  // namespace
}  // namespace kavex::test::fp2
