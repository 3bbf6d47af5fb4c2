// Statement forms whose stored clause order or stored operands differ from
// what the source writes: the rules that bring the source form back.
#include <gtest/gtest.h>

#include "support/corpus.h"
#include "vfp/vfp_later_words.h"
#include "vfp_fixture.h"
#include "vfp_harness.h"

namespace kavex::test {
namespace {

// The single statement record of a main program with names A, B, C.
std::string Render(const ByteVec& record, std::uint8_t version = 0x50) {
  VfpFixture f(version);
  f.Main().Name_("A");
  f.Main().Name_("B");
  f.Main().Name_("C");
  f.Main().Add(record);
  VfpHarness h(version);
  if (h.Prepare(f.Build()) != 1) return "<not prepared>";
  return std::string(h.Module().Line(0));
}

// Every line of a main program made of `records` (names A, B, C), indent 3.
std::string RenderAll(std::initializer_list<ByteVec> records) {
  VfpFixture f(0x60);
  f.Main().Name_("A");
  f.Main().Name_("B");
  f.Main().Name_("C");
  for (const ByteVec& r : records) f.Main().Add(r);
  OutputStyle style;
  style.IndentWidth = 3;
  VfpHarness h(0x60, style);
  if (h.Prepare(f.Build()) != 1) return "<not prepared>";
  return h.Text();
}

ByteVec B(std::initializer_list<int> bytes) {
  return Bytes8(bytes);
}

// An array element as PUBLIC and LOCAL store it: F6 name, subscripts, 03.
ByteVec ArrayItem(std::uint16_t name, std::uint8_t rows) {
  return Cat({B({0xF6, name, 0}), Expr({Num(rows)}), B({0x03})});
}

struct Case {
  const char* what;
  ByteVec record;
  const char* expected;
};

void Check(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->what);
    EXPECT_EQ(Render(c->record), c->expected);
  }
}

// PUBLIC and LOCAL store an array declaration as the bare element; the
// ARRAY keyword is not stored. The Visual FoxPro sources of the corpus
// declare 53 arrays without it and 9 with it, so none is written.
TEST(VfpExact, ArrayDeclarationsOfPublicAndLocal) {
  const Case cases[] = {
      {"local array", Record(0xAE, ArrayItem(0, 1)), " LOCAL A(1)"},
      {"public array list", Record(0x37, Cat({ArrayItem(0, 1), B({0x07}), ArrayItem(1, 5)})),
       " PUBLIC A(1), B(5)"},
      {"mixed list", Record(0xAE, Cat({ArrayItem(0, 1), B({0x07}), NameTok(1)})), " LOCAL A(1), B"},
      {"dimension", Record(0x15, ArrayItem(0, 2)), " DIMENSION A(2)"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(VfpExact, WaitMessageBeforeItsClauses) {
  const Case cases[] = {
      {"after WINDOW", Record(0x52, Cat({B({0x2C, 0x3A}), Expr({TextTok("hi")})})),
       " WAIT WINDOW 'hi' NOWAIT"},
      {"window, flags, message", Record(0x52, Cat({B({0x2C, 0xD0, 0x3A}), Expr({NameTok(0)})})),
       " WAIT WINDOW A NOWAIT NOCLEAR"},
      {"after WAIT without WINDOW",
       Record(0x52, Cat({B({0xCE}), Expr({Num(1)}), Expr({TextTok("")})})), " WAIT '' TIMEOUT 1"},
      {"timeout without a message", Record(0x52, Cat({B({0x2C, 0xCE}), Expr({Num(5)})})),
       " WAIT WINDOW TIMEOUT 5"},
      {"at without a message",
       Record(0x52, Cat({B({0x2C, 0x05}), Expr({Num(9)}), B({0x07}), Expr({Num(9)})})),
       " WAIT WINDOW AT 9, 9"},
      {"message first stays", Record(0x52, Expr({TextTok("x")})), " WAIT 'x'"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(VfpExact, UseWritesTheTableBeforeItsClauses) {
  const Case cases[] = {
      {"exclusive after the table", Record(0x51, Cat({B({0xBC}), TextTok("t")})),
       " USE t EXCLUSIVE"},
      {"in right after the table, flags last",
       Record(0x51,
              Cat({B({0x16, 0xF9, 1, 0, 0, 0xC2, 0xBE}), TextTok("t"), B({0x02}), NameTok(0)})),
       " USE t IN 0 ALIAS A SHARED NOUPDATE"},
      {"in and order",
       Record(0x51, Cat({B({0x16, 0xF9, 1, 0, 0}), TextTok("t"), B({0xC3}), TextTok("k")})),
       " USE t IN 0 ORDER k"},
      {"in after again",
       Record(0x51, Cat({B({0x16, 0xF9, 1, 0, 0}), TextTok("t"), B({0xBC, 0x02}), NameTok(1)})),
       " USE t AGAIN IN 0 ALIAS B"},
      {"again is stored after the table",
       Record(0x51, Cat({TextTok("t"), B({0xBC, 0x02}), NameTok(1)})), " USE t AGAIN ALIAS B"},
      {"close an area", Record(0x51, Cat({B({0x16}), NameTok(0)})), " USE IN A"},
      {"expression as table",
       Record(0x51, Cat({B({0xBC}), Expr({NameTok(0), B({0x03})}), B({0x16, 0xF9, 1, 0, 0})})),
       " USE (A) IN 0 EXCLUSIVE"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(VfpExact, WorkAreaAndScopeOrder) {
  const Case cases[] = {
      {"append blank in", Record(0x06, Cat({B({0x16}), NameTok(0), B({0x08})})),
       " APPEND BLANK IN A"},
      {"set order to in",
       Record(0x47, Cat({B({0x28, 0x16}), NameTok(0), B({0x28}), TextTok("k"), B({0x3C})})),
       " SET ORDER TO k DESCENDING IN A"},
      {"delete in all for",
       Record(0x14, Cat({B({0x16}), NameTok(0), B({0x03, 0x13}), Expr({NameTok(1)})})),
       " DELETE ALL FOR B IN A"},
      {"replace all first",
       Record(0x3E, Cat({NameTok(0), B({0xD1}), Expr({NameTok(1)}), B({0x03, 0x13}),
                         Expr({NameTok(2)})})),
       " REPLACE ALL A WITH B FOR C"},
      {"replace next n",
       Record(0x3E, Cat({NameTok(0), B({0xD1}), Expr({NameTok(1)}), B({0x1E}), Expr({Num(5)})})),
       " REPLACE NEXT 5 A WITH B"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(VfpExact, MenuStatementsInTheGeneratorsOrder) {
  ByteVec prompt = Cat({B({0x22}), Expr({B({0xD9, 1, 0, 'x'})})});
  ByteVec key = Cat({B({0x17}), TextTok("ALT+F"), B({0x07}), Expr({B({0xD9, 0, 0})})});
  ByteVec scheme = Cat({B({0x0D, 0x4E}), Expr({Num(3)})});
  ByteVec font = Cat({B({0x40}), Expr({TextTok("Arial")}), B({0x07}), Expr({Num(8)})});
  const Case cases[] = {
      {"pad: colour before key",
       Record(0x73, Cat({B({0xBC}), NameTok(0), B({0xC3}), NameTok(1), prompt, scheme, key})),
       " DEFINE PAD A OF B PROMPT \"x\" COLOR SCHEME 3 KEY ALT+F, \"\""},
      {"pad with a font: font, colour, prompt, key",
       Record(0x73, Cat({B({0xBC}), NameTok(0), B({0xC3}), NameTok(1), prompt, font, scheme, key})),
       " DEFINE PAD A OF B FONT 'Arial', 8 COLOR SCHEME 3 PROMPT \"x\" KEY ALT+F, \"\""},
      {"bar: key, skip for, message",
       Record(0x73, Cat({B({0x06}), Expr({Num(1)}), B({0xC3}), NameTok(1), prompt, B({0x1D}),
                         Expr({TextTok("m")}), B({0xC9, 0x13}), Expr({NameTok(2)}), key})),
       " DEFINE BAR 1 OF B PROMPT \"x\" KEY ALT+F, \"\" SKIP FOR C MESSAGE 'm'"},
      {"popup: margin relative shadow, colour last",
       Record(0x73, Cat({B({0xC6}), NameTok(0), scheme, B({0xCF, 0xC8, 0xCC})})),
       " DEFINE POPUP A MARGIN RELATIVE SHADOW COLOR SCHEME 3"},
      {"popup: shortcut relative from",
       Record(0x73, Cat({B({0xC6}), NameTok(0), B({0x15}), Expr({Num(1)}), B({0x07}),
                         Expr({Num(2)}), B({0xCC, 0x57})})),
       " DEFINE POPUP A SHORTCUT RELATIVE FROM 1, 2"},
      {"popup in a window",
       Record(0x73, Cat({B({0xC6}), NameTok(0), B({0xC8, 0x16}), NameTok(1), B({0xCC})})),
       " DEFINE POPUP A IN WINDOW B MARGIN RELATIVE"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(VfpExact, StoredOrderOfGatherAndClearDlls) {
  const Case cases[] = {
      {"sum: the expression after the TO list is no target",
       Record(0x4B,
              Cat({B({0x2B}), Expr({NameTok(2)}), B({0x28}), NameTok(0), Expr({NameTok(1)})})),
       " SUM B TO A WHILE C"},
      {"sum: a list of targets",
       Record(0x4B, Cat({B({0x28}), NameTok(0), B({0x07}), NameTok(1), Expr({NameTok(2)})})),
       " SUM C TO A, B"},
      {"sum all to array", Record(0x4B, Cat({B({0x03, 0x28, 0x04}), NameTok(0)})),
       " SUM ALL TO ARRAY A"},
      {"sum: the scope after the expression",
       Record(0x4B, Cat({B({0x1E}), Expr({Num(5)}), B({0x28}), NameTok(0), Expr({NameTok(1)})})),
       " SUM B NEXT 5 TO A"},
      {"average: scope, then the clauses stored with it",
       Record(0x08, Cat({B({0x24, 0x2B}), Expr({NameTok(2)}), B({0x28}), NameTok(0),
                         Expr({NameTok(1)})})),
       " AVERAGE B REST TO A WHILE C"},
      {"gather memo last", Record(0x5F, Cat({B({0x1B, 0x4A}), NameTok(0)})), " GATHER NAME A MEMO"},
      {"report form: noconsole before to printer",
       Record(0x3F, Cat({B({0x14}), TextTok("r.frx"), B({0xC4, 0x28, 0x21, 0x39, 0xC7}),
                         Expr({Num(1)}), B({0x07}), Expr({Num(1)})})),
       " REPORT FORM r.frx NOEJECT NOCONSOLE TO PRINTER RANGE 1, 1"},
      {"gather: fields before from, as the sources write it",
       Record(0x5F, Cat({B({0x15}), NameTok(0), B({0x11}), NameTok(1)})),
       " GATHER FIELDS B FROM A"},
      {"gather: memvar before fields", Record(0x5F, Cat({B({0x11}), NameTok(1), B({0xC2})})),
       " GATHER MEMVAR FIELDS B"},
      {"scatter: memo after to", Record(0x5E, Cat({B({0x1B, 0x28}), NameTok(0)})),
       " SCATTER TO A MEMO"},
      {"scatter: memvar, memo, blank", Record(0x5E, B({0x08, 0x1B, 0xC2})),
       " SCATTER MEMVAR MEMO BLANK"},
      {"scatter: fields before to",
       Record(0x5E, Cat({B({0x28}), NameTok(0), B({0x11}), NameTok(1)})), " SCATTER FIELDS B TO A"},
      {"do form: linked after the name, to after with",
       Record(0x18, Cat({B({0x14}), TextTok("f"), B({0x4A}), NameTok(0), B({0x28}), NameTok(1),
                         B({0xD1}), Expr({Num(1)}), B({0xBE})})),
       " DO FORM f NAME A LINKED WITH 1 TO B"},
      {"copy structure to", Record(0x11, Cat({B({0x28}), TextTok("t"), B({0xCC})})),
       " COPY STRUCTURE TO t"},
      {"copy to with fields keeps its order",
       Record(0x11, Cat({B({0x28}), TextTok("t"), B({0x11}), NameTok(0)})), " COPY TO t FIELDS A"},
      {"activate window flags after the name", Record(0x74, Cat({B({0x2C, 0xCE}), NameTok(0)})),
       " ACTIVATE WINDOW A NOSHOW"},
      {"activate window plain", Record(0x74, Cat({B({0x2C}), NameTok(0)})), " ACTIVATE WINDOW A"},
      {"clear dlls list",
       Record(0x0E, Cat({B({0x56, 0x02}), TextTok("f"), B({0x07}), TextTok("g")})),
       " CLEAR DLLS 'f', 'g'"},
      {"lparameters", Record(0xAF, Cat({NameTok(0), B({0x07}), NameTok(1)})), " LPARAMETERS A, B"},
      {"lparameters as type bare", Record(0xAF, Cat({NameTok(0), B({0x51}), TextTok("String")})),
       " LPARAMETERS A AS String"},
      {"for each as class of library",
       Record(0xB5, Cat({NameTok(0), B({0x51}), TextTok("cls"), B({0xC3}), TextTok("lib.prg"),
                         B({0x16}), NameTok(1)})),
       " FOR EACH A AS cls OF 'lib.prg' IN B"},
      {"local as type bare", Record(0xAE, Cat({NameTok(0), B({0x51}), TextTok("INTEGER")})),
       " LOCAL A AS INTEGER"},
  };
  Check(std::begin(cases), std::end(cases));
}

// The case layer holds 255 characters; a longer command text of ON is
// cased whole, not cut.
TEST(VfpExact, LongOnTextIsNotCut) {
  std::string text = "do p with '" + std::string(300, 'x') + "', y";
  std::string line = Render(
      Record(0x31, Cat({B({0xD0, 0x06}), Expr({Num(2)}), B({0xC3}), NameTok(0), TextTok(text)})),
      0x60);
  EXPECT_EQ(line, " ON SELECTION BAR 2 OF A DO P WITH '" + std::string(300, 'x') + "', Y");
}

// CAST (1A 0F): the value, the type, its width and decimals, and a last
// flag that is .NULL. (E4) where the source has no NULL clause.
TEST(VfpExact, CastWritesItsTypeAfterAs) {
  const ByteVec null = B({0xE4});
  const ByteVec call = B({0x1A, 0x0F});
  const Case cases[] = {
      {"type with a width",
       Record(0x54, Cat({NameTok(0), B({0x10}),
                         Expr({B({0x43}), NameTok(1), TextTok("C"), Num(254, 3), null, call})})),
       " A = CAST(B AS C(254))"},
      {"type without a width",
       Record(0x54, Cat({NameTok(0), B({0x10}),
                         Expr({B({0x43}), NameTok(1), TextTok("I"), null, call})})),
       " A = CAST(B AS I)"},
      {"width and decimals",
       Record(0x54,
              Cat({NameTok(0), B({0x10}),
                   Expr({B({0x43}), NameTok(1), TextTok("N"), Num(10), Num(2), null, call})})),
       " A = CAST(B AS N(10,2))"},
      {"type given by a name expression",
       Record(0x54, Cat({NameTok(0), B({0x10}),
                         Expr({B({0x43}), NameTok(1), NameTok(2), B({0x03}), null, call})})),
       " A = CAST(B AS (C))"},
      {"a flag other than .NULL. stays an argument",
       Record(0x54, Cat({NameTok(0), B({0x10}),
                         Expr({B({0x43}), NameTok(1), TextTok("C"), Num(5), B({0xF8, 0x01, 0x01}),
                               call})})),
       " A = CAST(B AS C(5), 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Render(c.record, 0x60), c.expected);
  }
}

// A jump distance as TRY, CATCH and FINALLY carry it: F9, width, u16.
ByteVec Jump(std::uint16_t distance) {
  return B({0xF9, 5, distance & 0xFF, distance >> 8});
}

TEST(VfpExact, StructuredErrorHandlingBlocks) {
  std::string text = RenderAll({
      Record(0xBA, Jump(40)),
      Record(0x54, Cat({NameTok(0), B({0x10}), Expr({Num(1)})})),
      Record(0xBB, Cat({B({0x28}), NameTok(1), Jump(20)})),
      Record(0x54, Cat({NameTok(0), B({0x10}), Expr({Num(2)})})),
      Record(0xBC, Jump(10)),
      Record(0x54, Cat({NameTok(2), B({0x10}), Expr({Num(3)})})),
      RawRecord(0xBE, {}),
  });
  EXPECT_EQ(text,
            " TRY\n"
            "    A = 1\n"
            " CATCH TO B\n"
            "    A = 2\n"
            " FINALLY\n"
            "    C = 3\n"
            " ENDTRY\n"
            "ENDPROC\n"
            "*\n");
}

TEST(VfpExact, TextToWithItsClauses) {
  const Case cases[] = {
      {"additive after the variable",
       Record(0x4D, Cat({B({0x28}), NameTok(0), B({0x60, 0xCE, 0x01, 0xC3}), Expr({Num(2)})})),
       " TEXT TO A ADDITIVE TEXTMERGE NOSHOW PRETEXT 2"},
      {"memvar target", Record(0x4D, Cat({B({0x28, 0xF5, 13}), NameTok(0), B({0x60, 0xCE, 0x01})})),
       " TEXT TO M.A ADDITIVE TEXTMERGE NOSHOW"},
      {"no additive", Record(0x4D, Cat({B({0x28}), NameTok(0), B({0xCE})})), " TEXT TO A NOSHOW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Render(c.record, 0x60), c.expected);
  }
}

TEST(VfpExact, LaterClauseWordsAndConstants) {
  const Case cases[] = {
      {"display memory", Record(0x17, Cat({B({0x1B, 0x18}), TextTok("la")})),
       " DISPLAY MEMORY LIKE la"},
      {"quoted text argument holding a single quote",
       Record(0x02, Cat({B({0, 0, 0}), TextTok("Joe's")})), " ? [Joe's]"},
      {"on selection text keeps its strings",
       Record(0x31, Cat({B({0xD0, 0x06}), Expr({Num(2)}), B({0xC3}), NameTok(0),
                         TextTok("wait window 'Hello World' nowait")})),
       " ON SELECTION BAR 2 OF A WAIT WINDOW 'Hello World' NOWAIT"},
      {"on selection text with a subscript",
       Record(0x31, Cat({B({0xD0, 0x06}), Expr({Num(2)}), B({0xC3}), NameTok(0),
                         TextTok("do p with a[1], [Mixed]")})),
       " ON SELECTION BAR 2 OF A DO P WITH A[1], [Mixed]"},
      {"on key text with a bracket string after a word",
       Record(0x31, Cat({B({0x17, 0x32}), TextTok("F10"), TextTok("keyb [modi comm davmprcs]")})),
       " ON KEY LABEL F10 KEYB [modi comm davmprcs]"},
      {"set help system", Record(0x47, B({0x1F, 0xD4})), " SET HELP SYSTEM"},
      {"set udfparms to value", Record(0x47, B({0x5E, 0x1F})), " SET UDFPARMS TO VALUE"},
      {"set udfparms to reference", Record(0x47, B({0x5E, 0x20})), " SET UDFPARMS TO REFERENCE"},
      {"set notify cursor", Record(0x47, B({0x5A, 0xBD, 0x1F})), " SET NOTIFY CURSOR OFF"},
      {"two-byte function of the 0x1A page",
       Record(0x54, Cat({NameTok(0), B({0x10}), Expr({B({0x43}), NameTok(1), B({0x1A, 0x0C})})})),
       " A = EVL(B)"},
      {"value list of IN",
       Record(0x54, Cat({NameTok(0), B({0x10}),
                         Expr({B({0x43}), NameTok(1), B({0xFF, 0x00, 0x0B, 0x00}), Num(1),
                               B({0x07}), Num(25, 2), B({0x07}), Num(26, 2), B({0xD5})})})),
       " A = B IN (1,25,26)"},
      {"missing otherwise of ICASE",
       Record(0x54, Cat({NameTok(0), B({0x10}),
                         Expr({B({0x43}), NameTok(1), NameTok(2), B({0xFF, 0x02, 0x1A, 0x0C})})})),
       " A = EVL(B, C)"},
      {"access() keeps its one-byte code",
       Record(0x54, Cat({NameTok(0), B({0x10}), Expr({B({0x43, 0x1A})})})), " A = ACCESS()"},
      {"binary constant",
       Record(0x54, Cat({NameTok(0), B({0x10}), Expr({B({0xFF, 0x01, 3, 0, 0x03, 0x04, 0xAB})})})),
       " A = 0h0304AB"},
      {"alter table column type bare",
       Record(0x69, Cat({B({0x31}), TextTok("t"), B({0xC0, 0xD5}), NameTok(0), TextTok("C"),
                         B({0x02}), Expr({Num(6)}), B({0x03})})),
       " ALTER TABLE t ADD COLUMN A C (6)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Render(c.record, 0x60), c.expected);
  }
}

// CLEAR MENUS, CLEAR WINDOWS and CLOSE TABLES store the one-byte codes of
// MENU, WINDOW and TABLE (0E 1C, 0E 2C, 0F 31) in every generation; other
// commands keep the singular word of those codes.
TEST(VfpExact, ClearMenusAndWindowsInThePlural) {
  const Case cases[] = {
      {"clear menus", Record(0x0E, B({0x1C})), " CLEAR MENUS"},
      {"clear windows", Record(0x0E, B({0x2C})), " CLEAR WINDOWS"},
      {"close tables", Record(0x0F, B({0x31})), " CLOSE TABLES"},
      {"close tables all", Record(0x0F, B({0x31, 0x03})), " CLOSE TABLES ALL"},
      {"clear popups keeps its two-byte word", Record(0x0E, B({0xC6})), " CLEAR POPUPS"},
      {"release window keeps the one-byte word", Record(0x3C, Cat({B({0x2C}), NameTok(0)})),
       " RELEASE WINDOW A"},
      {"hide menu keeps the one-byte word", Record(0x87, Cat({B({0x1C}), NameTok(0)})),
       " HIDE MENU A"},
  };
  for (std::uint8_t version : {0x30, 0x50, 0x60}) {
    SCOPED_TRACE(version);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(Render(c.record, version), c.expected);
    }
  }
}

// The clause words of the other contexts are taken from the vocabulary's
// remembered lookups, which know none of these words: a word of a context
// VfpMayHaveOwnClause leaves out would never be written.
TEST(VfpExact, EveryOwnClauseWordIsOfAContextThatMayHaveOne) {
  for (int c = 0; c < 256; ++c) {
    const auto command = static_cast<std::uint8_t>(c);
    for (int f = 0; f < 256; ++f) {
      const auto first = static_cast<std::uint8_t>(f);
      if (VfpMayHaveOwnClause(command, first)) {
        EXPECT_TRUE(kVfpCommandsWithOwnClauses[c]) << c;
        continue;
      }
      for (int k = 0; k < 256; ++k) {
        const auto clause = static_cast<std::uint8_t>(k);
        ASSERT_FALSE(VfpExactClause(command, clause)) << c << " " << k;
        if (f != 0)
          ASSERT_FALSE(VfpLaterClause(command, first, clause)) << c << " " << f << " " << k;
      }
    }
  }
  const struct {
    int command, first;
    bool may;
  } spots[] = {{0x47, 0x1F, true},  {0x47, 0x5E, true},  {0x73, 0x06, true},  {0x0E, 0x00, true},
               {0xB5, 0x2C, true},  {0x47, 0x00, false}, {0x47, 0x20, false}, {0x73, 0xC6, false},
               {0x54, 0x00, false}, {0x51, 0xBC, false}};
  for (const auto& s : spots) {
    EXPECT_EQ(VfpMayHaveOwnClause(static_cast<std::uint8_t>(s.command),
                                  static_cast<std::uint8_t>(s.first)),
              s.may)
        << s.command << " " << s.first;
  }
}

// A clause word (a later compilers' word too) is written in ClauseCase,
// the miss text of a clause no table knows keeps its own letters; a second
// statement of the same context gives the same words.
TEST(VfpExact, ClauseWordsInClauseCaseAndTheMissTextAsItIs) {
  Vocabulary words;
  const int unknown = FirstUnknownClauseCode(words);
  ASSERT_GE(unknown, 0);
  VfpFixture f(0x50);
  f.Main().Name_("A");
  const ByteVec set = Record(0x47, B({0x5E, 0x1F}));
  const ByteVec clear = Record(0x0E, B({0x2C}));
  const ByteVec append =
      Record(0x06, Cat({B({0x15}), TextTok("a.txt"), B({0xBE, 0xD1, 0xBF, 0x08})}));
  const ByteVec miss = Record(0x21, B({unknown}));
  for (const ByteVec* r : {&set, &clear, &append, &miss, &append, &miss}) f.Main().Add(*r);
  OutputStyle style;
  style.ClauseCase = 1;
  VfpHarness h(0x50, style);
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  char missLine[64];
  std::snprintf(missLine, sizeof missLine, " EXIT !_err=0x%02X_?-[21 00 00 %02X] ", unknown,
                unknown);
  const std::string expected[] = {" SET UDFPARMS to value",
                                  " CLEAR windows",
                                  " APPEND from a.txt delimited with blank",
                                  missLine,
                                  " APPEND from a.txt delimited with blank",
                                  missLine};
  for (std::uint32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(h.Module().Line(i), expected[i]);
  }
}

// A command with several clause rules tries them in order, each only where
// its own clause and context are met; the other clauses are keywords.
TEST(VfpExact, RulesOfACommandTakeTheirOwnClauses) {
  const Case cases[] = {
      {"@ range", Record(0x04, Cat({B({0xC7}), Expr({Num(1)}), B({0x07}), Expr({Num(2)})})),
       " @ RANGE 1,2"},
      {"set order to in", Record(0x47, Cat({B({0x28, 0x16}), NameTok(0), B({0x28}), TextTok("k")})),
       " SET ORDER TO k IN A"},
      {"in of another set is a keyword", Record(0x47, Cat({B({0x60, 0x16}), NameTok(0)})),
       " SET TEXTMERGE IN A"},
      {"set textmerge delimiters to", Record(0x47, Cat({B({0x60, 0xBE}), TextTok("k")})),
       " SET TEXTMERGE DELIMITERS TO 'k'"},
      {"set classlib alias before additive",
       Record(0x47, Cat({B({0x7E, 0x28}), TextTok("lib"), B({0x02}), NameTok(0), B({0x01})})),
       " SET CLASSLIB TO lib ALIAS A ADDITIVE"},
      {"sum: the scope after the list",
       Record(0x4B, Cat({B({0x03, 0x28}), NameTok(0), Expr({NameTok(1)})})), " SUM B ALL TO A"},
  };
  Check(std::begin(cases), std::end(cases));
}

// Real modules: lines whose bytes these rules were learnt from come back as
// their sources wrote them.
TEST(VfpExact, CorpusLinesComeBackAsWritten) {
  KAVEX_REQUIRE_CORPUS();
  struct Spot {
    const char* file;
    const char* line;
  } spots[] = {
      {"vfp5/SpinnakerContract+SPN2000/MENUS/savmfman.MPX",
       " DEFINE PAD _MSM_FILE OF _MSYSMENU PROMPT \"\\<File\" COLOR SCHEME 3 KEY ALT+F, \"\""},
      {"vfp5/SpinnakerContract+SPN2000/MENUS/savmfman.MPX",
       " DEFINE POPUP _MFILE MARGIN RELATIVE SHADOW COLOR SCHEME 4"},
      {"vfp5/SpinnakerContract+SPN2000/PRGS/savmhf3.FXP",
       " WAIT WINDOW 'Field description not available' NOWAIT"},
      {"vfp7-9/bobr-kun+CSV2VCF-Converter/progs/error_handler.FXP",
       " TEXT TO TMP_STR ADDITIVE TEXTMERGE NOSHOW"},
      {"vfp7-9/VFPX+CodePlex/vfp2c32/vfp2c32examples/int64_math.FXP", " CATCH TO LOERROR"},
      {"vfp7-9/VFPX+CodePlex/vfp2c32/vfp2c32examples/registry.FXP",
       " WRITEREGISTRYKEY(LNKEY,0h0304985309845098304859348508809803849508394850,'SomeBinary')"},
  };
  for (const Spot& s : spots) {
    SCOPED_TRACE(s.file);
    std::vector<unsigned char> bytes = ReadWholeFile(CorpusRoot() / s.file);
    ASSERT_FALSE(bytes.empty());
    std::string text = DecompileVfpContainer(bytes, OutputStyle{});
    EXPECT_NE(text.find(std::string(s.line) + "\n"), std::string::npos) << s.line;
  }
}

}  // namespace
}  // namespace kavex::test
