// SQL SELECT blocks: every clause of the 5.0/6.0 section renderer and of
// the 3.0 stored-order renderer, nested SELECTs and sub-queries, the output
// style, and damaged blocks.
#include "vfp/vfp_sql.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "vfp_harness.h"
#include "vfp_sql_fixture.h"
#include "vocab/keywords.h"

namespace kavex::test {
namespace {

// Names of RenderLine: A B C T.
constexpr std::uint16_t kA = 0, kB = 1, kC = 2, kT = 3;

// The tokens are those of the SELECT alone; the loop of each test adds the record around them with
// Select5 or Select3. The expected text starts with the space that every rendered line has here.
struct Case {
  const char* what;
  ByteVec tokens;
  const char* expected;
};

// Each clause token is tried with as little around it as possible, so a failure points to one
// clause. Nearly all cases store FROM before the field list and expect it after the fields.
TEST(VfpSql, Vfp5Clauses) {
  using namespace sql;
  // The same token can render differently by place: 0x51 after a field gives "A AS B", but after a
  // table only a space, "t T". Expressions are postfix, so A, B, 0x10 becomes "A=B" and T, 0x03
  // becomes "(T)". Under "ignored tokens", 0xEC and 0xF9 with its three following bytes must leave
  // no text and must not disturb the field between them. In "array argument", 0xF6, 1, 0 names B
  // (index 1) and 0x16 closes the subscript.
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
    // The trace names the failing case, and EXPECT lets the remaining cases run.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RenderLine(Select5(c.tokens)), c.expected);
  }
}

// The compiler stores FROM before the fields and DISTINCT wherever it
// meets it; the sections put them back in source order.
TEST(VfpSql, Vfp5SectionOrder) {
  using namespace sql;
  // Here the stored order differs from the printed one in more than FROM. A repeated clause word
  // does not start a new section but is printed inside the one it belongs to: WHERE B, WHERE C
  // stays "WHERE B WHERE C". With FROM twice, both field tokens land in the field section, side by
  // side and without a comma, as "A B", and both tables in the FROM section.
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

// A nested block inside an expression is an operand like any other, and the token after it decides
// its form: 0xEA 0xF8 gives "A IN(...)", 0xEA 0xF9 gives "EXISTS(...)", and an ordinary operator
// such as 0x10 gives "A=(...)". After UNION the 5.0 form has no parentheses at all.
TEST(VfpSql, Vfp5NestedSelects) {
  using namespace sql;
  // Stored with FROM first, so "SELECT B FROM u" appears only if the nested block is put into
  // source order as well, independently of the outer SELECT.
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

// The 3.0 renderer prints tokens where it finds them, so these cases need the fields stored first
// to read as normal SQL. It also differs from 5.0 in writing AS before a table alias and in
// putting a UNION's nested SELECT in parentheses.
TEST(VfpSql, Vfp3StoredOrder) {
  using namespace sql;
  // Kept in the 5.0 order on purpose: under 3.0 rules the same block must come out as "SELECT FROM
  // u B", which shows that nested blocks are not reordered either.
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
    // Version 0x30 has to go with Select3, since the record layout and the rendering rules both
    // depend on the generation.
    EXPECT_EQ(RenderLine(Select3(c.tokens), 0x30), c.expected);
  }
}

// A sub-query inside another statement is rendered with the SELECT rules
// of its generation.
TEST(VfpSql, SubqueryInOtherStatements) {
  // This block has FROM first and suits only the 5.0 rules; the 3.0 assignment below builds its
  // own with the field first, so that both generations can be held to the same expected text.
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
  // The text token prints in quotes as the operand of LIKE, while the same kind of token after
  // FROM prints bare, as u does. The space before the closing parenthesis is part of the expected
  // LIKE form.
  EXPECT_EQ(RenderLine(like), " A = EXISTS(SELECT B FROM u WHERE B LIKE 'x%' )");
}

// Rendering with a non-default style needs a harness of its own, because RenderLine takes only a
// record and a version. The names are added in the order of kA to kT, which the record's indexes
// rely on.
TEST(VfpSql, OutputStyle) {
  using namespace sql;
  ByteVec record = Select5(Cat({FromTable("t"), AliasField(kT, kA), Tok({kComma}),
                                Expr({Memvar(kB)}), Tok({kGroupBy}), Field(kA)}));
  VfpFixture f;
  for (const char* n : {"A", "B", "C", "T"}) f.Main().Name_(n);
  f.Main().Add(record);
  // AliasRef turns "T.A" into "T->A" and MemvarRef turns "M.B" into "M->B". ClauseCase reaches the
  // clause words, "from" and "group by", but not the leading SELECT, which keeps its capitals.
  OutputStyle arrows;
  arrows.AliasRef = 1;
  arrows.MemvarRef = 1;
  arrows.ClauseCase = kCaseLower;
  VfpHarness h(0x50, arrows);
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  EXPECT_EQ(h.Module().Line(0), " SELECT T->A, M->B from t group by A");
}

// The expected name is read from the vocabulary rather than written out, so the test checks that
// 0xED, 1 leads to entry 1 of the system variable table, whatever that entry says.
TEST(VfpSql, SystemVariable) {
  Vocabulary words;
  words.SetVersion(0x50);
  std::string name(words.LookupWord(KeywordTable::kSysVarVFP, 0x01));
  // An empty name would make the comparison below pass for a renderer that printed nothing.
  ASSERT_FALSE(name.empty());
  std::string line = RenderLine(
      Select5(Cat({FromTable("t"), Field(kA), Tok({sql::kInto, sql::kArray, 0xED, 1})})));
  EXPECT_EQ(line, " SELECT A FROM t INTO ARRAY " + name);
}

// No code is assumed to be unused. The loop takes the lowest one that has neither a word paired
// with command 0x6F nor a general clause word, which LookupWord shows by a text starting with an
// exclamation mark.
TEST(VfpSql, UnknownClauseCodeGivesTheErrorWord) {
  Vocabulary words;
  words.SetVersion(0x50);
  int unknown = -1;
  for (int k = 0x08; k < 0xBC && unknown < 0; ++k) {
    // Both tables have to be asked: a code without a general word may still have one that holds
    // only for command 0x6F, and would then render normally.
    bool noPair = !words.LookupWord2(KeywordTable::kKeyW2_VFP, 0x6F, static_cast<std::uint8_t>(k));
    std::string w(words.LookupWord(KeywordTable::kKeyW1_VFP, static_cast<std::uint16_t>(k)));
    if (noPair && !w.empty() && w[0] == '!') unknown = k;
  }
  // If the loop found nothing, unknown would still be -1 and the record below would carry the byte
  // 0xFF instead of a clause code.
  ASSERT_GE(unknown, 0);
  std::string line =
      RenderLine(Select5(Cat({FromTable("t"), Field(kA), Tok({unknown}), IntoCursor("c")})));
  char expected[80];
  // The code is printed as two capital hex digits, so 0x0B would give "!_err=0x0B_?". The INTO
  // CURSOR after it shows that rendering goes on past the unknown code.
  std::snprintf(expected, sizeof expected, " SELECT A FROM t !_err=0x%02X_? INTO CURSOR c",
                unknown);
  EXPECT_EQ(line, expected);
}

}  // namespace
}  // namespace kavex::test

namespace kavex::test {
namespace {

// A SELECT nested `depth` times through UNION.
ByteVec UnionChain(int depth) {
  // Each level holds the next one inside its own block, so the SELECTs are nested and not side by
  // side. UnionChain(2) has three SELECTs, and therefore "FROM t" three times.
  ByteVec tokens = Cat({FromTable("t"), Field(kA)});
  if (depth > 0) tokens = Cat({tokens, Tok({sql::kUnion}), SubSelect(UnionChain(depth - 1))});
  return tokens;
}

// A sub-query nested `depth` times through IN.
ByteVec InChain(int depth) {
  // Stays empty at depth 0, which ends the recursion with a SELECT that has no WHERE. As with
  // UnionChain, a depth of n makes n + 1 SELECTs, but here each deeper one sits inside an
  // expression.
  ByteVec where;
  if (depth > 0) {
    where = Cat({Tok({sql::kWhere}),
                 Expr({NameTok(kA), SubSelect(InChain(depth - 1)), Tok({0xEA, 0xF8})})});
  }
  return Cat({FromTable("t"), Field(kA), where});
}

// The search resumes one character after each hit, so overlapping matches would count separately
// ("aa" in "aaa" gives 2). The words passed by these tests cannot overlap themselves.
std::size_t Count(const std::string& text, std::string_view word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// A block with count 0 lacks even the 0x00 that stands for SELECT, so EXISTS gets empty
// parentheses. As the statement itself, the SELECT comes from the command byte and is printed with
// nothing after it, in both generations.
TEST(VfpSqlDamage, EmptyBlocks) {
  EXPECT_EQ(RenderLine(Record(
                0x54, Cat({NameTok(kA), Tok({0x10}), Expr({Tok({0xE8, 0, 0, 0xEA, 0xF9})})}))),
            " A = EXISTS()");
  EXPECT_EQ(RenderLine(Record(0x6F, Tok({0xE8, 0, 0})), 0x30), " SELECT ");
  EXPECT_EQ(RenderLine(Select5({})), " SELECT ");
}

// A block whose length runs past its record is cut there and marked; the
// next line is not touched.
TEST(VfpSqlDamage, BlockLongerThanItsRecord) {
  ByteVec next = Record(0x54, Cat({NameTok(kA), Tok({0x10}), Expr({Num(1)})}));
  // Only the inner count is wrong, 40 too high; the enclosing record keeps its true length. The
  // renderer therefore has to hold the block to the record end, not believe the count.
  ByteVec sub = Select5(Cat(
      {FromTable("t"), Field(kA), Tok({sql::kWhere}),
       Expr({NameTok(kA), SubSelect(Cat({FromTable("u"), Field(kB)}), 40), Tok({0xEA, 0xF8})})}));
  std::vector<std::string> lines = RenderLines({sub, next}, 0x50, {"A", "B"});
  ASSERT_EQ(lines.size(), 2u);
  // Only the part up to the marker is compared, because the overlong block also takes in the
  // operator bytes that follow it.
  EXPECT_NE(lines[0].find("SELECT B FROM u corrupted"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], " A = 1");
  // Here the damaged block is the whole 3.0 statement, with a count 9 too high. Nothing lies
  // behind it in the record, so the full text can be compared.
  std::vector<std::string> three = RenderLines(
      {Record(0x6F, SqlToken(Cat({Field(kA), FromTable("t")}), 9)), next}, 0x30, {"A", "B"});
  EXPECT_EQ(three[0], " SELECT A FROM t corrupted");
  EXPECT_EQ(three[1], " A = 1");
}

// Nesting stops at the bound with the marker in place of the deeper
// blocks, which are stepped over by their lengths.
TEST(VfpSqlDamage, NestingBound) {
  // This plain assignment follows each deep record. If stepping over the nested blocks ended at
  // the wrong byte, it would not come out as "A = 1".
  ByteVec next = Record(0x54, Cat({NameTok(kA), Tok({0x10}), Expr({Num(1)})}));
  const struct {
    const char* what;
    ByteVec record;
    std::uint8_t version;
  } cases[] = {
      {"5.0 unions", Select5(UnionChain(kSqlNestingLimit + 4)), 0x50},
      {"5.0 sub-queries", Select5(InChain(kSqlNestingLimit + 4)), 0x50},
      {"3.0 unions", Record(0x6F, SqlToken(UnionChain(kSqlNestingLimit + 4))), 0x30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = RenderLines({c.record, next}, c.version, {"A", "B"});
    ASSERT_EQ(lines.size(), 2u);
    // One marker and no more: it replaces the first block that is too deep, and since that block
    // is skipped as a whole, those inside it are never visited. "FROM t" occurs once per rendered
    // SELECT, so its count is the depth reached.
    EXPECT_EQ(Count(lines[0], "corrupted"), 1u) << lines[0];
    EXPECT_EQ(Count(lines[0], "FROM t"), static_cast<std::size_t>(kSqlNestingLimit)) << lines[0];
    EXPECT_EQ(lines[1], " A = 1");
  }
}

// Goes far beyond the bound with 2001 SELECTs, so a renderer that recursed through each level
// would use a stack frame or more for every one of them.
TEST(VfpSqlDamage, NestingWithinOneRecordBound) {
  // As deep as a record can hold: no stack exhaustion, one marker.
  ByteVec deep = Select5(InChain(2000));
  // Counted keeps only the low 16 bits of a length. A larger chain would store wrapped counts and
  // no longer be the nesting this test is about.
  ASSERT_LT(deep.size(), 65535u);
  std::string line = RenderLine(deep);
  EXPECT_EQ(Count(line, "corrupted"), 1u);
  EXPECT_LE(line.size(), kMaxLineText + 16);
}

// The module for the damage tests, with sub-query, UNION, alias star and WHERE in one statement.
// The 3.0 variant stores its fields first, since that order is printed as it is, while the 5.0 one
// adds DISTINCT, a table alias, ORDER BY and INTO CURSOR.
ByteVec SelectModule(std::uint8_t version) {
  VfpFixture f(version);
  FixtureUnit& m = f.Main();
  for (const char* n : {"A", "B", "C", "T"}) m.Name_(n);
  ByteVec inner = Cat({FromTable("u"), Field(kB), Tok({sql::kWhere}), Field(kC)});
  ByteVec where =
      Cat({Tok({sql::kWhere}), Expr({NameTok(kA), SubSelect(inner), Tok({0xEA, 0xF8})})});
  if (version == 0x30) {
    m.Add(Select3(Cat({Field(kA), Tok({sql::kComma}), AliasStar(kT), FromTable("t"), where,
                       Tok({sql::kUnion}), SubSelect(Cat({Field(kB), FromTable("v")}))})));
  } else {
    m.Add(Select5(Cat({Tok({sql::kDistinct}), FromTable("t"), Tok({sql::kAs}), NameTok(kT),
                       Field(kA), Tok({sql::kComma}), AliasStar(kT), where, Tok({sql::kUnion}),
                       SubSelect(inner), Tok({sql::kOrderBy}), Field(kA), IntoCursor("c")})));
  }
  // A second, simple record gives damage in the SELECT a following line to run into.
  m.Add(Record(0x54, Cat({NameTok(kA), Tok({0x10}), Expr({Num(1)})})));
  return f.Build();
}

void RenderEveryLine(const ByteVec& bytes, std::uint8_t version) {
  VfpHarness h(version);
  // Refusing a damaged module is a valid result; only modules that prepare are rendered.
  if (h.Prepare(bytes) < 0) return;
  std::uint32_t count = h.Module().LineCount();
  // The count may come from damaged bytes, so it is bounded before the loop runs on it. A failed
  // ASSERT leaves only this helper, and the caller goes on with its next variant.
  ASSERT_LT(count, 100000u);
  // The loop runs to count inclusive, so Line is also asked for one index past the last line. The
  // size limit catches text that grows without end.
  for (std::uint32_t i = 0; i <= count; ++i) ASSERT_LE(h.Module().Line(i).size(), 20000u);
}

// Every cut and every changed byte of a module with SELECT statements gives
// lines, never a crash, a hang or a read outside the module.
TEST(VfpSqlDamage, EveryCutAndEveryByte) {
  for (std::uint8_t version : {0x30, 0x50}) {
    ByteVec good = SelectModule(version);
    // Starts with an empty module and ends one byte short of the whole, so a cut falls inside
    // every header, count and token.
    for (std::size_t n = 0; n < good.size(); ++n) {
      SCOPED_TRACE(n);
      RenderEveryLine(ByteVec(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)),
                      version);
    }
    // Bytes that mean something to the renderers, put where they do not belong: 0x07 is a comma,
    // 0xE8 opens a counted block, and 0xFC and 0xFD enclose an expression. In a length field, 0x00
    // empties a block and 0xFF makes it run long.
    const std::uint8_t values[] = {0x00, 0x07, 0xE8, 0xEA, 0xFC, 0xFD, 0xFE, 0xFF};
    for (std::size_t at = 0; at < good.size(); ++at) {
      for (std::uint8_t v : values) {
        SCOPED_TRACE(std::to_string(at) + "=" + std::to_string(v));
        // A fresh copy for each value, so that exactly one position is altered at a time.
        ByteVec bad = good;
        bad[at] = v;
        RenderEveryLine(bad, version);
      }
    }
  }
}

// Fixes the text of the undamaged modules. Without it the damage test could pass on modules that
// never prepare, since RenderEveryLine accepts a refusal.
TEST(VfpSqlDamage, SampleModulesRender) {
  VfpHarness h5(0x50);
  ASSERT_EQ(h5.Prepare(SelectModule(0x50)), 1);
  EXPECT_EQ(h5.Module().Line(0),
            " SELECT DISTINCT A, T.* FROM t T WHERE A IN(SELECT B FROM u WHERE C) UNION SELECT B "
            "FROM u WHERE C ORDER BY A INTO CURSOR c");
  VfpHarness h3(0x30);
  ASSERT_EQ(h3.Prepare(SelectModule(0x30)), 1);
  // The inner block is stored FROM first in both versions, so 3.0 prints "SELECT FROM u B WHERE C"
  // where 5.0 prints "SELECT B FROM u WHERE C".
  EXPECT_EQ(h3.Module().Line(0),
            " SELECT A, T.* FROM t WHERE A IN(SELECT FROM u B WHERE C) UNION (SELECT B FROM v)");
}

}  // namespace
}  // namespace kavex::test
