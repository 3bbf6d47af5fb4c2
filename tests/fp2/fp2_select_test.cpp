// FoxPro 2 SQL SELECT blocks: the length-prefixed token block behind token
// 232, in the statement (command 111) and as a sub-query of an expression.
#include <gtest/gtest.h>

#include "fp2_harness.h"

namespace kavex::test::fp2 {
namespace {

constexpr std::uint8_t kSelect = 111, kStore = 0x4A, kIf = 37;
// Clause codes inside a block.
constexpr std::uint8_t kFrom = 0x15, kWhere = 0xD3, kInto = 0xC9, kCursor = 0xCA, kDistinct = 0xCB,
                       kGroupBy = 0xCC, kHaving = 0xCD, kOrderBy = 0xD0, kUnion = 0xD1,
                       kStar = 0xD4, kTo = 0x28;
constexpr int kOpEqual = 16, kOpAnd = 9, kOpGreater = 17;
constexpr std::uint16_t kLike = 230;

const std::vector<std::string> kNames = {"CUST", "NAME", "CITY", "ORDERS", "TOTAL", "X"};

// A SELECT block: token 232, the 16-bit length, the tokens.
Code Block(const Code& tokens) {
  Code c = B({0xE8});
  detail::Put16(c, static_cast<std::uint32_t>(tokens.size()));
  return c + tokens;
}

struct SelectCase {
  const char* Label;
  Stmt Statement;
  std::string Expected;
};

void Check(const SelectCase* begin, const SelectCase* end, const OutputStyle& style = {}) {
  for (const SelectCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->Label);
    EXPECT_EQ(RenderOne(c->Statement, kNames, style), c->Expected);
  }
}

TEST(RenderFp2Select, ClausesOfTheStatement) {
  const Code fields = Expr(Alias(0, 1)) + B({7}) + Expr(Alias(0, 2));
  const SelectCase cases[] = {
      {"field list, FROM", S(kSelect, Block(fields + B({kFrom}) + Name(0))),
       " SELECT CUST.NAME, CUST.CITY FROM CUST"},
      {"WHERE with plain logical words",
       S(kSelect, Block(fields + B({kFrom}) + Name(0) + B({kWhere}) +
                        Expr(Bin(Bin(Alias(0, 2), kOpEqual, Str("Rome")), kOpAnd,
                                 Bin(Name(4), kOpGreater, Int(5)))))),
       " SELECT CUST.NAME, CUST.CITY FROM CUST WHERE CUST.CITY='Rome' AND TOTAL>5"},
      {"DISTINCT and *", S(kSelect, Block(B({kDistinct, kStar, kFrom}) + Name(0))),
       " SELECT DISTINCT * FROM CUST"},
      {"alias.*", S(kSelect, Block(AliasAll(0) + B({kFrom}) + Name(0))),
       " SELECT CUST.* FROM CUST"},
      {"GROUP BY, HAVING, ORDER BY with one space between the words",
       S(kSelect,
         Block(Expr(Name(2)) + B({kFrom}) + Name(0) + B({kGroupBy}) + Name(2) + B({kHaving}) +
               Expr(Bin(Name(4), kOpGreater, Int(1))) + B({kOrderBy}) + Name(2))),
       " SELECT CITY FROM CUST GROUP BY CITY HAVING TOTAL>1 ORDER BY CITY"},
      {"INTO CURSOR",
       S(kSelect, Block(B({kStar, kFrom}) + Name(0) + B({kInto, kCursor}) + Name(5))),
       " SELECT * FROM CUST INTO CURSOR X"},
      {"INTO TABLE with a bare file name",
       S(kSelect, Block(B({kStar, kFrom}) + Name(0) + B({kInto}) + Str("TABLE out.dbf"))),
       " SELECT * FROM CUST INTO TABLE out.dbf"},
      {"numbers and skipped tokens",
       S(kSelect, Block(B({kStar, kFrom}) + Name(0) + B({kOrderBy}) + Int(2) +
                        B({0xF9, 1, 2, 3, 0xEC}) + B({7}) + Int(1))),
       " SELECT * FROM CUST ORDER BY 2, 1"},
      {"UNION with a nested block that begins with SELECT",
       S(kSelect, Block(Expr(Name(1)) + B({kFrom}) + Name(0) + B({kUnion}) +
                        Block(B({0}) + Expr(Name(1)) + B({kFrom}) + Name(3)))),
       " SELECT NAME FROM CUST UNION (SELECT NAME FROM ORDERS)"},
      {"LIKE written as an operator, NOT when the next token is 10",
       S(kSelect, Block(B({kStar, kFrom}) + Name(0) + B({kWhere}) +
                        Expr(Bin(Call(kLike, {Name(2), Str("R%")}), kOpAnd,
                                 Call(kLike, {Name(1), Str("A%")}) + B({10}))))),
       " SELECT * FROM CUST WHERE CITY LIKE 'R%'  AND NAME NOT LIKE 'A%' "},
      {"empty block", S(kSelect, Block({})), " SELECT"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(RenderFp2Select, ClauseTrimCutsOnlyThePartBehindTheSpace) {
  OutputStyle style;
  style.ClauseTrim = 1;
  std::string line = RenderOne(
      S(kSelect, Block(B({kStar, kFrom}) + Name(0) + B({kOrderBy}) + Name(1))), kNames, style);
  EXPECT_NE(line.find("ORDER BY"), std::string::npos) << line;
}

TEST(RenderFp2Select, SubQueriesInExpressions) {
  const Code inner = B({0}) + Expr(Name(1)) + B({kFrom}) + Name(3);
  const SelectCase cases[] = {
      {"EXISTS: the function name and the nested text",
       S(kIf, Expr(Block(inner) + B({0xEA, 0xF9}))), " IF EXISTS(SELECT NAME FROM ORDERS)"},
      {"a sub-query before an operator is parenthesised",
       S(kStore, Expr(Name(5) + Block(inner) + B({kOpEqual})) + B({kTo}) + Name(4)),
       " STORE X=(SELECT NAME FROM ORDERS) TO TOTAL"},
      {"a statement's block that brings no space of its own gets one",
       S(kSelect, Block(inner)), " SELECT SELECT NAME FROM ORDERS"},
      {"IN with a sub-query in a WHERE clause",
       S(kSelect, Block(B({kStar, kFrom}) + Name(0) + B({kWhere}) +
                        Expr(Name(5) + Block(inner) + B({0xEA, 0xF8})))),
       " SELECT * FROM CUST WHERE X IN(SELECT NAME FROM ORDERS)"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(RenderFp2Select, DamagedBlocks) {
  // An unknown clause code keeps its visible marker and the block goes on.
  std::string line = RenderOne(S(kSelect, Block(B({kStar, 0x99, kFrom}) + Name(0))), kNames);
  EXPECT_NE(line.find("!_err="), std::string::npos) << line;
  EXPECT_NE(line.find("FROM CUST"), std::string::npos) << line;
  // A length beyond the record stops at the record's end.
  Code longBlock = B({0xE8, 0xFF, 0x7F, kStar, kFrom}) + Name(0);
  EXPECT_EQ(RenderOne(S(kSelect, longBlock), kNames), " SELECT * FROM CUST");
  // The length bounds the block: what follows belongs to the statement.
  Code shortBlock = B({0xE8, 1, 0, kStar, kFrom}) + Name(0);
  EXPECT_EQ(RenderOne(S(kSelect, shortBlock), kNames), " SELECT * FROM CUST");
  // A string whose length passes the record is cut at the terminator.
  Code cut = B({0xE8, 8, 0, kStar, kFrom, 0xFB, 0x40, 0x00, 'a', 'b'});
  EXPECT_EQ(RenderOne(S(kSelect, cut), kNames), " SELECT * FROM ab");
}

// The rest of a module decompiles after a damaged SELECT.
TEST(RenderFp2Select, TheModuleGoesOnAfterADamagedBlock) {
  std::vector<std::string> lines = RenderMain(
      {S(kSelect, B({0xE8, 0xFF, 0xFF, 0xFC, 0x46})), S(kStore, Expr(Int(1)) + B({kTo}) + Name(5))},
      kNames);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], " STORE 1 TO X");
}

}  // namespace
}  // namespace kavex::test::fp2
