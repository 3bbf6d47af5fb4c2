// SQL SELECT blocks: every clause of the 5.0/6.0 section renderer and of
// the 3.0 stored-order renderer, nested SELECTs and sub-queries, the output
// style, and damaged blocks.
#include <gtest/gtest.h>

#include <cstdio>

#include "vfp_harness.h"
#include "vfp_sql_fixture.h"
#include "vocab/keywords.h"

namespace kavex::test {
namespace {

// Names of RenderLine: A B C T.
constexpr std::uint16_t kA = 0, kB = 1, kC = 2, kT = 3;

struct Case {
  const char* what;
  ByteVec tokens;
  const char* expected;
};

TEST(VfpSql, Vfp5Clauses) {
  using namespace sql;
  const Case cases[] = {
      {"one field", Cat({FromTable("t"), Field(kA)}), " SELECT A FROM t"},
      {"star", Cat({FromTable("t"), Tok({kStar})}), " SELECT * FROM t"},
      {"field list", Cat({FromTable("t"), Field(kA), Tok({kComma}), Field(kB)}),
       " SELECT A, B FROM t"},
      {"alias star and alias field",
       Cat({FromTable("t"), AliasStar(kT), Tok({kComma}), AliasField(kT, kA)}),
       " SELECT T.*, T.A FROM t"},
      {"field AS name", Cat({FromTable("t"), Field(kA), Tok({kAs}), NameTok(kB)}),
       " SELECT A AS B FROM t"},
      {"table alias without AS", Cat({FromTable("t"), Tok({kAs}), NameTok(kT), AliasField(kT, kA)}),
       " SELECT T.A FROM t T"},
      {"two tables", Cat({FromTable("t"), Tok({kComma}), TextTok("u"), Field(kA)}),
       " SELECT A FROM t, u"},
      {"table as an expression", Cat({Tok({kFrom}), Expr({NameTok(kT), Tok({0x03})}), Field(kA)}),
       " SELECT A FROM (T)"},
      {"inner join on",
       Cat({FromTable("t"), Tok({kInner, kJoin}), TextTok("u"), Tok({kOn}),
            Expr({NameTok(kA), NameTok(kB), Tok({0x10})}), Field(kC)}),
       " SELECT C FROM t INNER JOIN u ON A=B"},
      {"left join",
       Cat({FromTable("t"), Tok({kLeft, kJoin}), TextTok("u"), Tok({kOn}), Expr({NameTok(kA)}),
            Field(kC)}),
       " SELECT C FROM t LEFT JOIN u ON A"},
      {"right and full joins",
       Cat({FromTable("t"), Tok({kRight, kJoin}), TextTok("u"), Tok({kOn}), Expr({NameTok(kA)}),
            Tok({kFull, kJoin}), TextTok("v"), Tok({kOn}), Expr({NameTok(kB)}), Field(kC)}),
       " SELECT C FROM t RIGHT JOIN u ON A FULL JOIN v ON B"},
      {"force", Cat({Tok({kFrom, kForce}), TextTok("t"), Field(kA)}), " SELECT A FROM FORCE t"},
      {"where", Cat({FromTable("t"), Field(kA), Tok({kWhere}), Expr({NameTok(kB)})}),
       " SELECT A FROM t WHERE B"},
      {"group by, having",
       Cat({FromTable("t"), Field(kA), Tok({kGroupBy}), Field(kA), Tok({kHaving}), Field(kB)}),
       " SELECT A FROM t GROUP BY A HAVING B"},
      {"order by descending",
       Cat({FromTable("t"), Field(kA), Tok({kOrderBy}), Field(kA), Tok({kDesc})}),
       " SELECT A FROM t ORDER BY A DESC"},
      {"into cursor", Cat({FromTable("t"), Field(kA), IntoCursor("c")}),
       " SELECT A FROM t INTO CURSOR c"},
      {"into table", Cat({FromTable("t"), Field(kA), Tok({kInto, kTable}), TextTok("x.dbf")}),
       " SELECT A FROM t INTO TABLE x.dbf"},
      {"into array", Cat({FromTable("t"), Field(kA), Tok({kInto, kArray}), NameTok(kB)}),
       " SELECT A FROM t INTO ARRAY B"},
      {"into a memvar array", Cat({FromTable("t"), Field(kA), Tok({kInto, kArray}), Memvar(kB)}),
       " SELECT A FROM t INTO ARRAY M.B"},
      {"to file", Cat({FromTable("t"), Field(kA), Tok({kTo, kFile}), TextTok("out.txt")}),
       " SELECT A FROM t TO FILE out.txt"},
      {"to printer, noconsole, plain, nowait",
       Cat({FromTable("t"), Field(kA), Tok({kTo, kPrinter, kNoConsole, kPlain, kNoWait})}),
       " SELECT A FROM t TO PRINTER NOCONSOLE PLAIN NOWAIT"},
      {"nofilter", Cat({FromTable("t"), Field(kA), IntoCursor("c"), Tok({kNoFilter})}),
       " SELECT A FROM t INTO CURSOR c NOFILTER"},
      {"distinct first", Cat({Tok({kDistinct}), FromTable("t"), Field(kA)}),
       " SELECT DISTINCT A FROM t"},
      {"all", Cat({Tok({kAll}), FromTable("t"), Field(kA)}), " SELECT ALL A FROM t"},
      {"top n percent",
       Cat({FromTable("t"), Tok({kTop}), Expr({Num(10)}), Tok({kPercent}), Field(kA),
            Tok({kOrderBy}), Field(kA)}),
       " SELECT TOP 10 PERCENT A FROM t ORDER BY A"},
      {"every clause",
       Cat({FromTable("t"), Field(kA), Tok({kWhere}), Expr({NameTok(kB)}), Tok({kGroupBy}),
            Field(kA), Tok({kHaving}), Field(kC), Tok({kOrderBy}), Field(kA), IntoCursor("c")}),
       " SELECT A FROM t WHERE B GROUP BY A HAVING C ORDER BY A INTO CURSOR c"},
      {"clauses without WHERE follow the fields",
       Cat({FromTable("t"), Field(kA), Tok({kOrderBy}), Field(kA), IntoCursor("c")}),
       " SELECT A FROM t ORDER BY A INTO CURSOR c"},
      {"a number token", Cat({FromTable("t"), Field(kA), Tok({kTo, kFile, 0xF8, 1, 5})}),
       " SELECT A FROM t TO FILE 5"},
      {"bare text", Cat({FromTable("t"), Field(kA), Tok({kInto, kCursor}), TextTok("my cursor")}),
       " SELECT A FROM t INTO CURSOR my cursor"},
      {"ignored tokens", Cat({FromTable("t"), Tok({0xEC}), Field(kA), Tok({0xF9, 1, 2, 0})}),
       " SELECT A FROM t"},
      {"array argument",
       Cat({FromTable("t"), Field(kA), Tok({kInto, kArray, 0xF6, 1, 0}), Expr({Num(2)}),
            Tok({0x16})}),
       " SELECT A FROM t INTO ARRAY B[ 2]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RenderLine(Select5(c.tokens)), c.expected);
  }
}

// The compiler stores FROM before the fields and DISTINCT wherever it
// meets it; the sections put them back in source order.
TEST(VfpSql, Vfp5SectionOrder) {
  using namespace sql;
  const Case cases[] = {
      {"FROM, WHERE, then DISTINCT",
       Cat({FromTable("t"), Field(kA), Tok({kWhere}), Expr({NameTok(kB)}), Tok({kDistinct})}),
       " SELECT DISTINCT A FROM t WHERE B"},
      {"INTO before WHERE",
       Cat({FromTable("t"), Field(kA), IntoCursor("c"), Tok({kWhere}), Expr({NameTok(kB)})}),
       " SELECT A FROM t WHERE B INTO CURSOR c"},
      {"UNION before the rest",
       Cat({FromTable("t"), Field(kA), Tok({kOrderBy}), Field(kA), Tok({kUnion}),
            SubSelect(Cat({FromTable("u"), Field(kB)}))}),
       " SELECT A FROM t UNION SELECT B FROM u ORDER BY A"},
      {"WHERE twice goes on in its section",
       Cat({FromTable("t"), Field(kA), Tok({kWhere}), Field(kB), Tok({kWhere}), Field(kC)}),
       " SELECT A FROM t WHERE B WHERE C"},
      {"FROM twice keeps both lists", Cat({FromTable("t"), Field(kA), FromTable("u"), Field(kB)}),
       " SELECT A B FROM t FROM u"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RenderLine(Select5(c.tokens)), c.expected);
  }
}

TEST(VfpSql, Vfp5NestedSelects) {
  using namespace sql;
  ByteVec inner = Cat({FromTable("u"), Field(kB)});
  const Case cases[] = {
      {"union", Cat({FromTable("t"), Field(kA), Tok({kUnion}), SubSelect(inner)}),
       " SELECT A FROM t UNION SELECT B FROM u"},
      {"union all", Cat({FromTable("t"), Field(kA), Tok({kUnion, kAll}), SubSelect(inner)}),
       " SELECT A FROM t UNION ALL SELECT B FROM u"},
      {"in a sub-query",
       Cat({FromTable("t"), Field(kA), Tok({kWhere}),
            Expr({NameTok(kA), SubSelect(inner), Tok({0xEA, 0xF8})})}),
       " SELECT A FROM t WHERE A IN(SELECT B FROM u)"},
      {"exists",
       Cat({FromTable("t"), Field(kA), Tok({kWhere}), Expr({SubSelect(inner), Tok({0xEA, 0xF9})})}),
       " SELECT A FROM t WHERE EXISTS(SELECT B FROM u)"},
      {"sub-query before an operator",
       Cat({FromTable("t"), Field(kA), Tok({kWhere}),
            Expr({NameTok(kA), SubSelect(inner), Tok({0x10})})}),
       " SELECT A FROM t WHERE A=(SELECT B FROM u)"},
      {"sub-query of a sub-query",
       Cat({FromTable("t"), Field(kA), Tok({kWhere}),
            Expr({NameTok(kA),
                  SubSelect(Cat({FromTable("u"), Field(kB), Tok({kWhere}),
                                 Expr({NameTok(kB), SubSelect(Cat({FromTable("v"), Field(kC)})),
                                       Tok({0xEA, 0xF8})})})),
                  Tok({0xEA, 0xF8})})}),
       " SELECT A FROM t WHERE A IN(SELECT B FROM u WHERE B IN(SELECT C FROM v))"},
      {"sub-query with its own sections",
       Cat({FromTable("t"), Field(kA), Tok({kWhere}),
            Expr({NameTok(kA),
                  SubSelect(Cat({Tok({kDistinct}), FromTable("u"), Tok({kAs}), NameTok(kT),
                                 AliasField(kT, kB)})),
                  Tok({0xEA, 0xF8})})}),
       " SELECT A FROM t WHERE A IN(SELECT DISTINCT T.B FROM u T)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RenderLine(Select5(c.tokens)), c.expected);
  }
}

TEST(VfpSql, Vfp3StoredOrder) {
  using namespace sql;
  ByteVec inner = Cat({FromTable("u"), Field(kB)});
  const Case cases[] = {
      {"fields first", Cat({Field(kA), FromTable("t")}), " SELECT A FROM t"},
      {"clauses as stored",
       Cat({Field(kA), Tok({kComma}), AliasField(kT, kB), FromTable("t"), Tok({kAs}), NameTok(kT),
            Tok({kWhere}), Field(kC), IntoCursor("c")}),
       " SELECT A, T.B FROM t AS T WHERE C INTO CURSOR c"},
      {"clauses are not moved",
       Cat({FromTable("t"), Field(kA), Tok({kWhere}), Field(kB), Tok({kDistinct})}),
       " SELECT FROM t A WHERE B DISTINCT"},
      {"nested block in parentheses",
       Cat({Field(kA), FromTable("t"), Tok({kUnion}), SubSelect(Cat({Field(kB), FromTable("u")}))}),
       " SELECT A FROM t UNION (SELECT B FROM u)"},
      {"nested block as stored", Cat({Field(kA), FromTable("t"), Tok({kUnion}), SubSelect(inner)}),
       " SELECT A FROM t UNION (SELECT FROM u B)"},
      {"sub-query in an expression",
       Cat({Field(kA), FromTable("t"), Tok({kWhere}),
            Expr({NameTok(kA), SubSelect(Cat({Field(kB), FromTable("u")})), Tok({0xEA, 0xF8})})}),
       " SELECT A FROM t WHERE A IN(SELECT B FROM u)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RenderLine(Select3(c.tokens), 0x30), c.expected);
  }
}

// A sub-query inside another statement is rendered with the SELECT rules
// of its generation.
TEST(VfpSql, SubqueryInOtherStatements) {
  ByteVec inner = Cat({FromTable("u"), Field(kB)});
  ByteVec assign5 =
      Record(0x54, Cat({NameTok(kA), Tok({0x10}), Expr({SubSelect(inner), Tok({0xEA, 0xF9})})}));
  EXPECT_EQ(RenderLine(assign5), " A = EXISTS(SELECT B FROM u)");
  ByteVec assign3 =
      Record(0x54, Cat({NameTok(kA), Tok({0x10}),
                        Expr({SubSelect(Cat({Field(kB), FromTable("u")})), Tok({0xEA, 0xF9})})}));
  EXPECT_EQ(RenderLine(assign3, 0x30), " A = EXISTS(SELECT B FROM u)");
  // LIKE inside the sub-query follows the SELECT form.
  ByteVec like = Record(
      0x54,
      Cat({NameTok(kA), Tok({0x10}),
           Expr({SubSelect(Cat({FromTable("u"), Field(kB), Tok({sql::kWhere}),
                                Expr({Tok({0x43}), NameTok(kB), TextTok("x%"), Tok({0xCF})})})),
                 Tok({0xEA, 0xF9})})}));
  EXPECT_EQ(RenderLine(like), " A = EXISTS(SELECT B FROM u WHERE B LIKE 'x%' )");
}

TEST(VfpSql, OutputStyle) {
  using namespace sql;
  ByteVec record = Select5(Cat({FromTable("t"), AliasField(kT, kA), Tok({kComma}),
                                Expr({Memvar(kB)}), Tok({kGroupBy}), Field(kA)}));
  VfpFixture f;
  for (const char* n : {"A", "B", "C", "T"}) f.Main().Name_(n);
  f.Main().Add(record);
  OutputStyle arrows;
  arrows.AliasRef = 1;
  arrows.MemvarRef = 1;
  arrows.ClauseCase = kCaseLower;
  VfpHarness h(0x50, arrows);
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  EXPECT_EQ(h.Module().Line(0), " SELECT T->A, M->B from t group by A");
}

TEST(VfpSql, SystemVariable) {
  Vocabulary words;
  words.SetVersion(0x50);
  std::string name(words.LookupWord(KeywordTable::kSysVarVFP, 0x01));
  ASSERT_FALSE(name.empty());
  std::string line = RenderLine(
      Select5(Cat({FromTable("t"), Field(kA), Tok({sql::kInto, sql::kArray, 0xED, 1})})));
  EXPECT_EQ(line, " SELECT A FROM t INTO ARRAY " + name);
}

TEST(VfpSql, UnknownClauseCodeGivesTheErrorWord) {
  Vocabulary words;
  words.SetVersion(0x50);
  int unknown = -1;
  for (int k = 0x08; k < 0xBC && unknown < 0; ++k) {
    bool noPair = !words.LookupWord2(KeywordTable::kKeyW2_VFP, 0x6F, static_cast<std::uint8_t>(k));
    std::string w(words.LookupWord(KeywordTable::kKeyW1_VFP, static_cast<std::uint16_t>(k)));
    if (noPair && !w.empty() && w[0] == '!') unknown = k;
  }
  ASSERT_GE(unknown, 0);
  std::string line =
      RenderLine(Select5(Cat({FromTable("t"), Field(kA), Tok({unknown}), IntoCursor("c")})));
  char expected[80];
  std::snprintf(expected, sizeof expected, " SELECT A FROM t !_err=0x%02X_? INTO CURSOR c",
                unknown);
  EXPECT_EQ(line, expected);
}

}  // namespace
}  // namespace kavex::test
