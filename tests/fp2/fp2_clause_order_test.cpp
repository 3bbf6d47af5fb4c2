// FoxPro 2 clause orders: the families whose clauses the compiler stores in
// an order of its own are written in the order the sources use. Each case
// gives the stored bytes and the line expected.
#include <gtest/gtest.h>

#include "fp2_harness.h"

namespace kavex::test::fp2 {
namespace {

// The clause codes below have a meaning only under their command: 0xCE is INDEX under USE,
// NOAPPEND under BROWSE and GET under @. A constant used with another command therefore gives a
// different word.
constexpr std::uint8_t kAt = 4, kBrowse = 9, kEdit = 25, kSort = 0x49, kUse = 0x51, kWait = 0x52,
                       kScatter = 0x5E, kDefine = 0x73, kStore = 0x4A;
// DEFINE WINDOW clauses.
constexpr int kWindow = 0x2C, kFrom = 0x15, kTo = 0x28, kTitle = 0x27, kFooter = 0xCD,
              kDouble = 0x0F, kNoGrow = 0xD5, kNoFloat = 0xD3, kNoZoom = 0xDE, kShadow = 0xDC,
              kColor = 13, kScheme = 217;
// USE, WAIT, BROWSE, SCATTER, SORT, @ clauses.
constexpr int kAlias = 0x02, kIndex = 0xCE, kAgain = 0xC9, kOrder = 0xD0, kIn = 0x16,
              kNoWait = 0x3A, kTimeout = 0xDB, kClear = 0x0C, kNoOptimize = 0x30, kRest = 0x24,
              kFields = 0x11, kHeading = 0xCC, kEquals = 0x10, kNoMenu = 0xD7, kNoAppend = 0xCE,
              kNoEdit = 0xD2, kNoDelete = 0xD1, kSave = 0x25, kBlank = 0x08, kMemo = 0x1B,
              kMemvar = 0xCF, kOn = 0x20, kFor = 0x13, kSay = 0xD1, kGet = 0xCE, kPicture = 0xCF,
              kDefault = 0x0E, kFont = 0x40, kStyle = 0x41, kSize = 0xE0, kValid = 0x2A;
constexpr int kUnknown = 0x4C;  // no word in these contexts

// The names are in capitals and the strings in the cases mostly in small letters, so "USE cust
// ALIAS CUST" shows which item came from where.
const std::vector<std::string> kNames = {"X", "Y", "Z", "CUST", "W1", "ARR"};

struct OrderCase {
  const char* Label;
  Stmt Statement;
  std::string Expected;
};

void Check(std::initializer_list<OrderCase> cases) {
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_EQ(RenderOne(c.Statement, kNames), c.Expected);
  }
}

Code Pair(int a, int b) {
  return Expr(Int(a)) + B({7}) + Expr(Int(b));
}

// Renders as "WINDOW W1 FROM 1, 2 TO 9, 70" and stays in front in every case, so the cases differ
// just in what follows it.
const Code kWindowHead = B({kWindow}) + Name(4) + B({kFrom}) + Pair(1, 2) + B({kTo}) + Pair(9, 70);

// The order shown is SIZE, TITLE, FOOTER, DOUBLE, NOFLOAT, NOZOOM, NOGROW, SHADOW, COLOR. Absent
// clauses leave no gap and repeated ones are both kept. An unknown code has no rank, so it travels
// with the clause stored before it: NOGROW moves behind DOUBLE and takes the marker along. The
// bytes in the marker are DEFINE, WINDOW, NOGROW and the unknown code.
TEST(Fp2ClauseOrder, DefineWindow) {
  Check({
      {"stored order in, source order out",
       S(kDefine, kWindowHead + B({kNoGrow, kNoFloat, kNoZoom, kShadow, kTitle}) + Expr(Str("t")) +
                      B({kFooter}) + Expr(Str("f")) + B({kDouble, kColor, kScheme}) +
                      Expr(Int(10))),
       " DEFINE WINDOW W1 FROM 1, 2 TO 9, 70 TITLE 't' FOOTER 'f' DOUBLE NOFLOAT NOZOOM "
       "NOGROW SHADOW COLOR SCHEME 10"},
      {"title missing", S(kDefine, kWindowHead + B({kNoGrow, kShadow, kDouble})),
       " DEFINE WINDOW W1 FROM 1, 2 TO 9, 70 DOUBLE NOGROW SHADOW"},
      {"clause repeated", S(kDefine, kWindowHead + B({kNoGrow, kNoGrow, kDouble})),
       " DEFINE WINDOW W1 FROM 1, 2 TO 9, 70 DOUBLE NOGROW NOGROW"},
      {"source order stays", S(kDefine, kWindowHead + B({kTitle}) + Expr(Str("t")) + B({kShadow})),
       " DEFINE WINDOW W1 FROM 1, 2 TO 9, 70 TITLE 't' SHADOW"},
      {"SIZE, stored with the alternatives of two generations, ranks as the word it is",
       S(kDefine, kWindowHead + B({kTitle}) + Expr(Str("t")) + B({kSize}) + Pair(5, 6)),
       " DEFINE WINDOW W1 FROM 1, 2 TO 9, 70 SIZE 5, 6 TITLE 't'"},
      {"unknown clause stays behind the clause before it, marked",
       S(kDefine, kWindowHead + B({kNoGrow, kUnknown, kDouble})),
       " DEFINE WINDOW W1 FROM 1, 2 TO 9, 70 DOUBLE NOGROW !_err=0x4C_?-[73 2C D5 4C] "},
  });
}

// Code 0xC9 stands for two words: ahead of the table name it is EXCLUSIVE and goes to the end,
// behind the table name it is AGAIN and stays. An operand moves with its clause, as the list i1,
// i2 does with INDEX. The marker's bytes follow the stored order, so they show C9 although
// EXCLUSIVE is written last.
TEST(Fp2ClauseOrder, Use) {
  Check({
      {"EXCLUSIVE stored first, written last", S(kUse, B({kAgain}) + Str("cust")),
       " USE cust EXCLUSIVE"},
      {"ALIAS stored before INDEX",
       S(kUse, Str("cust") + B({kAlias}) + Name(3) + B({kIndex}) + Str("cust")),
       " USE cust INDEX cust ALIAS CUST"},
      {"IN stored before the table", S(kUse, B({kIn}) + Int(1) + Str("cust")), " USE cust IN 1"},
      {"EXCLUSIVE, INDEX and ALIAS",
       S(kUse, B({kAgain}) + Str("cust") + B({kAlias}) + Name(3) + B({kIndex}) + Str("i1") +
                   B({7}) + Str("i2")),
       " USE cust INDEX i1, i2 ALIAS CUST EXCLUSIVE"},
      {"AGAIN ALIAS ORDER is kept",
       S(kUse, Expr(Name(0)) + B({kAgain, kAlias}) + Name(3) + B({kOrder}) + Str("tag")),
       " USE X AGAIN ALIAS CUST ORDER tag"},
      {"USE IN alone", S(kUse, B({kIn}) + Name(3)), " USE IN CUST"},
      {"unknown clause keeps its place",
       S(kUse, B({kAgain}) + Str("cust") + B({kUnknown, kAlias}) + Name(3)),
       " USE cust !_err=0x4C_?-[51 C9 C9 4C] ALIAS CUST EXCLUSIVE"},
  });
}

// The message has no clause word, so it is told apart by being an expression that no clause
// claims: TIMEOUT takes the 1, and the next expression is the message. It goes behind WINDOW if
// that is present, otherwise to the front.
TEST(Fp2ClauseOrder, Wait) {
  Check({
      {"message after WINDOW, before NOWAIT", S(kWait, B({kWindow, kNoWait}) + Expr(Str("hi"))),
       " WAIT WINDOW 'hi' NOWAIT"},
      {"message before TIMEOUT", S(kWait, B({kWindow, kTimeout}) + Expr(Int(1)) + Expr(Str("hi"))),
       " WAIT WINDOW 'hi' TIMEOUT 1"},
      {"message first without WINDOW", S(kWait, B({kTo}) + Name(0) + Expr(Str(" "))),
       " WAIT ' ' TO X"},
      {"WINDOW without a message stays", S(kWait, B({kWindow, kNoWait})), " WAIT WINDOW NOWAIT"},
      {"message alone", S(kWait, Expr(Str("x"))), " WAIT 'x'"},
      {"WAIT CLEAR", S(kWait, B({kClear})), " WAIT CLEAR"},
  });
}

// The heading, its = and the comma with the second field belong to FIELDS and must move with it as
// one piece. IN likewise keeps the window name behind it.
TEST(Fp2ClauseOrder, Browse) {
  Check({
      {"FIELDS first, its options kept, the flags in the documented order",
       S(kBrowse, B({kNoOptimize, kRest, kFields}) + Name(0) + B({kHeading, kEquals}) +
                      Expr(Str("h")) + B({7}) + Name(1) +
                      B({kNoMenu, kNoAppend, kNoEdit, kNoDelete, kSave, kIn}) + Name(4)),
       " BROWSE FIELDS X :H = 'h', Y NOAPPEND NODELETE NOEDIT NOMENU NOOPTIMIZE REST SAVE IN "
       "W1"},
      {"FOR stored before FIELDS",
       S(kBrowse, B({kFor}) + Expr(Name(2)) + B({kFields}) + Name(0) + B({kNoMenu})),
       " BROWSE FIELDS X FOR Z NOMENU"},
  });
}

// SCATTER stores BLANK, MEMO and MEMVAR in reverse of the written order. In SORT the "/D" is a
// separate string behind the field and must stay in the ON list.
TEST(Fp2ClauseOrder, ScatterAndSort) {
  Check({
      {"SCATTER MEMVAR BLANK", S(kScatter, B({kBlank, kMemvar})), " SCATTER MEMVAR BLANK"},
      {"SCATTER MEMVAR MEMO BLANK", S(kScatter, B({kBlank, kMemo, kMemvar})),
       " SCATTER MEMVAR MEMO BLANK"},
      {"SCATTER MEMVAR", S(kScatter, B({kMemvar})), " SCATTER MEMVAR"},
      {"SORT TO before ON, FOR after",
       S(kSort, B({kOn}) + Name(0) + Str("/D") + B({kTo}) + Str("tmp") + B({kFor}) + Expr(Name(1))),
       " SORT TO tmp ON X /D FOR Y"},
  });
}

// Clauses are ordered within their own SAY or GET and don't cross from one to the other: '@I'
// stays with the SAY and '99' goes to the GET. The two need separate orders, since SAY writes SIZE
// before PICTURE and GET writes PICTURE before SIZE.
TEST(Fp2ClauseOrder, AtSayGet) {
  const Code at = Expr(Int(1)) + B({7}) + Expr(Int(2));
  Check({
      {"GET: PICTURE before DEFAULT",
       S(kAt, at + B({kGet}) + Name(0) + B({kDefault}) + Expr(Name(0)) + B({kPicture}) +
                  Expr(Str("@*H a;b"))),
       " @ 1, 2 GET X PICTURE '@*H a;b' DEFAULT X"},
      {"generated GET control",
       S(kAt, at + B({kGet}) + Name(0) + B({kDefault}) + Expr(Int(1)) + B({kFont}) +
                  Expr(Str("Arial")) + B({7}) + Expr(Int(8)) + B({kStyle}) + Expr(Str("B")) +
                  B({kSize}) + Pair(2, 9) + B({kPicture}) + Expr(Str("@*HT OK")) + B({kValid}) +
                  Expr(Name(1))),
       " @ 1, 2 GET X PICTURE '@*HT OK' SIZE 2, 9 DEFAULT 1 FONT 'Arial', 8 STYLE 'B' "
       "VALID Y"},
      {"SAY: SIZE and PICTURE before FONT, then its GET",
       S(kAt, at + B({kSay}) + Expr(Str("s")) + B({kFont}) + Expr(Str("Arial")) + B({7}) +
                  Expr(Int(8)) + B({kSize}) + Pair(1, 5) + B({kPicture}) + Expr(Str("@I")) +
                  B({kGet}) + Name(0) + B({kDefault}) + Expr(Int(0)) + B({kPicture}) +
                  Expr(Str("99"))),
       " @ 1, 2 SAY 's' SIZE 1, 5 PICTURE '@I' FONT 'Arial', 8 GET X PICTURE '99' DEFAULT 0"},
      {"SAY colour stays with its SAY",
       S(kAt, at + B({kSay}) + Expr(Name(0)) + B({kColor}) + Int(0x1F) + B({kGet}) + Name(1) +
                  B({kDefault}) + Expr(Int(0)) + B({kPicture}) + Expr(Str("9"))),
       " @ 1, 2 SAY X COLOR W+/B GET Y PICTURE '9' DEFAULT 0"},
  });
}

// EDIT is the exception to the name: it shares the order of BROWSE. STORE is the command left as
// stored.
TEST(Fp2ClauseOrder, OtherCommandsKeepTheStoredOrder) {
  Check({
      {"EDIT takes the BROWSE order", S(kEdit, B({kNoMenu, kFields}) + Name(0)),
       " EDIT FIELDS X NOMENU"},
      {"STORE untouched", S(kStore, Expr(Int(1)) + B({kTo}) + Name(0)), " STORE 1 TO X"},
  });
}

// The records in the list end inside an operand, so there is no complete clause to move. The check
// asks just for a line that begins like a statement, not for an exact text.
TEST(Fp2ClauseOrder, CutClauseListsAreMarkedAsBefore) {
  const Stmt cases[] = {
      S(kDefine, kWindowHead + B({kNoGrow, kTitle, 0xFC})),  // TITLE expression cut
      S(kUse, B({kAgain, 0xFB, 0xFF, 0xFF})),                // table name longer than the record
      S(kWait, B({kWindow, kNoWait, 0xFC, 0x46})),           // message without its end
      S(kBrowse, B({kRest, kFields, 0xF7})),                 // field name cut
  };
  for (const Stmt& s : cases) {
    std::string line = RenderOne(s, kNames);
    SCOPED_TRACE(line);
    // Searching backwards from position 0 can match at the very start alone, so this tests for a
    // leading blank.
    EXPECT_EQ(line.rfind(" ", 0), 0u);
  }
  // Here the expression is closed by 0xFD but its content can't be read. The error text takes the
  // place of the title, and TITLE is still moved ahead of NOGROW.
  EXPECT_EQ(RenderOne(S(kDefine, kWindowHead + B({kNoGrow, kTitle, 0xFC, 0x2C, 0xFD})), kNames),
            " DEFINE WINDOW W1 FROM 1, 2 TO 9, 70 TITLE (002C-ERROR) NOGROW");
}

}  // namespace
}  // namespace kavex::test::fp2
