// Styling of keyword words: marks, abbreviation, version alternatives, case,
// synonyms and the table choice of SET arguments and functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vocab/keywords.h"

namespace kavex {
namespace {

// The word is given with its stored marks: '|' and '^' steer ApplyTrim and do not appear in the
// results, except in texts it passes through.
struct TrimCase {
  int trim;
  std::uint8_t version;
  const char* word;
  const char* expected;
};

// A '|' inside a word marks where its short form ends, and '^' stands for a space. Without a bar
// the last word is cut to four letters, or to five if it starts with NO: TO^REFERENCE gives TO
// REFE and NOAPPEND gives NOAPP.
TEST(ApplyTrim, ResolvesMarksAndAbbreviates) {
  // A leading '|' introduces alternatives, one of which is chosen by version: 0x01, 0x10, 0x20 and
  // 0x30 take the first, while 0x25, 0x50, 0x60 and 0xFF take the second. The choice does not
  // follow numeric order, so it cannot become a simple comparison. Texts starting with '!' come
  // back unchanged, even with marks in them.
  const TrimCase cases[] = {
      {1, 0x25, "HELPFI|LTER", "HELPFI"},
      {0, 0x25, "HELPFI|LTER", "HELPFILTER"},
      {1, 0x25, "LOCAL|", "LOCAL"},
      {0, 0x25, "LOCAL|", "LOCAL"},
      {1, 0x25, "CLASSL|IB", "CLASSL"},
      {1, 0x25, "NOAPPEND", "NOAPP"},
      {1, 0x25, "noappend", "noapp"},
      {1, 0x25, "APPEND", "APPE"},
      {0, 0x25, "APPEND", "APPEND"},
      {2, 0x25, "APPEND", "APPEND"},  // only the value 1 abbreviates
      {-1, 0x25, "APPEND", "APPEND"},
      {1, 0x25, "NO", "NO"},
      {1, 0x25, "NOTE", "NOTE"},
      {1, 0x25, "ON", "ON"},
      {1, 0x25, "TO^REFERENCE", "TO REFE"},
      {0, 0x25, "TO^REFERENCE", "TO REFERENCE"},
      {1, 0x25, "GROUP^BY", "GROUP BY"},
      {1, 0x25, "FOR^EACH", "FOR EACH"},
      {1, 0x25, "WITH^CDX", "WITH CDX"},
      {1, 0x25, "X^NOWAIT", "X NOWAI"},
      {1, 0x25, "!", "!"},
      {1, 0x25, "!_err=0x30_?", "!_err=0x30_?"},
      {1, 0x25, "!NO|TRIM^X", "!NO|TRIM^X"},
      {1, 0x25, "", ""},
      {1, 0x25, "*", "*"},
      {1, 0x20, "|FILL|SIZE", "FILL"},
      {0, 0x20, "|FILL|SIZE", "FILL"},
      {1, 0x30, "|FILL|SIZE", "FILL"},
      {0, 0x01, "|FILL|SIZE", "FILL"},
      {0, 0x10, "|FILL|SIZE", "FILL"},
      {1, 0x25, "|FILL|SIZE", "SIZE"},
      {0, 0x50, "|FILL|SIZE", "SIZE"},
      {1, 0x60, "|FILL|SIZE", "SIZE"},
      {0, 0xFF, "|FILL|SIZE", "SIZE"},
      {1, 0x60, "|SDF|DATABASE", "DATABASE"},  // alternatives are never abbreviated
      {1, 0x30, "|ADDTABLETOENV|CREATEBINARY", "ADDTABLETOENV"},
      {1, 0x50, "|ADDRELATIONTOENV|DODEFAULT", "DODEFAULT"},
      {1, 0x20, "|ONLY", "ONLY"},
      {1, 0x20, "|A^B|C^D", "A^B"},  // no '^' handling in alternatives
      {1, 0x20, "|", ""},
  };
  Vocabulary vocabulary;
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " trim " + std::to_string(c.trim) + " version " +
                 std::to_string(c.version));
    // The version is set for each row because one vocabulary serves them all and would otherwise
    // keep the version of the row before.
    vocabulary.SetVersion(c.version);
    std::string_view out = vocabulary.ApplyTrim(c.trim, c.word);
    EXPECT_EQ(out, c.expected);
    // The result must be zero-terminated, also when it is empty or shorter than the result before
    // it.
    EXPECT_EQ(out.data()[out.size()], '\0');
  }
}

TEST(ApplyTrim, KeepsAtMost255Characters) {
  Vocabulary vocabulary;
  std::string longWord(300, 'A');
  // The excess is dropped without any sign of it: 300 letters go in, 255 come out.
  EXPECT_EQ(vocabulary.ApplyTrim(0, longWord), std::string(255, 'A'));
}

TEST(ApplyTrim, AcceptsAWordInItsOwnBuffer) {
  Vocabulary vocabulary;
  // This view points into the vocabulary's own buffer, so the next call reads its input from the
  // place it writes to. After that call the view no longer stands for the first result.
  std::string_view first = vocabulary.ApplyTrim(0, "NOAPPEND");
  EXPECT_EQ(vocabulary.ApplyTrim(1, first), "NOAPP");
  // A resolved word has lost its marks: its last word is now the whole text.
  std::string_view resolved = vocabulary.ApplyTrim(0, "TO^REFERENCE");
  // With '^' already turned into a space, TO REFERENCE counts as one word and its first four
  // characters are T, O, the space and R. Abbreviate the stored spelling, not a resolved one.
  EXPECT_EQ(vocabulary.ApplyTrim(1, resolved), "TO R");
}

struct CaseCase {
  int style;
  const char* word;
  const char* expected;
};

// Style 0 gives upper case, 1 lower, 2 a capital first letter, 3 a capital second and 4 a capital
// third, with the rest lower: LCNAME becomes lCname under 3 and lcName under 4. Other numbers
// leave the word alone.
TEST(ApplyCase, ChangesOnlyAsciiLettersByStyle) {
  // Positions count characters, not letters: _mfile under style 2 has '_' in the first place, so
  // nothing is raised. The text *error* keeps its spelling, but a miss text starting with '!' is
  // changed like any word. Bytes above 0x7F pass through untouched.
  const CaseCase cases[] = {
      {0, "group by", "GROUP BY"},
      {1, "GROUP BY", "group by"},
      {2, "GROUP BY", "Group by"},
      {3, "LCNAME", "lCname"},
      {4, "LCNAME", "lcName"},
      {3, "*error*", "*error*"},
      {0, "*error*", "*error*"},
      {5, "MiXed", "MiXed"},
      {-1, "MiXed", "MiXed"},
      {2, "", ""},
      {4, "AB", "ab"},
      {2, "_mfile", "_mfile"},
      {0, "_m_**ed", "_M_**ED"},
      {1, "!_ERR=0x3A_?", "!_err=0x3a_?"},
      {0, "\x8e\x84x", "\x8e\x84X"},
      {2, "ddeAdvise", "Ddeadvise"},
  };
  Vocabulary vocabulary;
  for (const CaseCase& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " style " + std::to_string(c.style));
    std::string_view out = vocabulary.ApplyCase(c.style, c.word);
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(out.data()[out.size()], '\0');
  }
}

// The result of one call may be styled again, whole or from inside; a NUL
// ends the word.
TEST(ApplyCase, RestylesItsOwnBufferAndStopsAtNul) {
  Vocabulary vocabulary;
  const std::string_view upper = vocabulary.ApplyCase(0, "lcName");
  EXPECT_EQ(vocabulary.ApplyCase(3, upper), "lCname");
  const std::string_view lower = vocabulary.ApplyCase(1, "ABCDEF");
  // The input starts two bytes into the buffer being written, so source and target overlap. The
  // word must be read in an order, or through a copy, that does not destroy letters still to come.
  EXPECT_EQ(vocabulary.ApplyCase(0, lower.substr(2)), "CDEF");
  // The explicit length takes the zero byte into the view; a view made from the plain literal
  // would end before it and test nothing.
  EXPECT_EQ(vocabulary.ApplyCase(2, std::string_view("ab\0cd", 5)), "Ab");
  // Style 7 changes no letters, yet the word still ends at the zero byte.
  EXPECT_EQ(vocabulary.ApplyCase(7, std::string_view("xY\0z", 4)), "xY");
}

TEST(ApplyCase, KeepsAtMost255Characters) {
  Vocabulary vocabulary;
  // One character over the limit, so this checks the exact boundary: 256 in, 255 out.
  EXPECT_EQ(vocabulary.ApplyCase(1, std::string(256, 'Q')), std::string(255, 'q'));
}

// Holds a style and a vocabulary that reads it, so a test changes an option by assigning to the
// style and then asks for a word.
class StyledWords : public ::testing::Test {
 protected:
  // One step of a run of lookups: an option or the generation changes, then
  // the word looked up by `key` (a code or a text) must show it.
  template <class Key>
  struct WordStep {
    const char* label;
    // A plain function pointer, which a lambda without captures converts to; a step can therefore
    // change just what it is handed.
    void (*change)(OutputStyle&, Vocabulary&);
    Key key;
    const char* expected;
  };
  // Taking the array by reference lets the compiler deduce its length. The lookup is passed in, so
  // one loop serves command words, SET arguments and clause words.
  template <class Key, std::size_t N, class Lookup>
  void ExpectSteps(const WordStep<Key> (&steps)[N], Lookup lookup) {
    // Changes add up: a step starts from what the steps before it left behind, so reordering or
    // removing one alters what later steps expect.
    for (const WordStep<Key>& step : steps) {
      SCOPED_TRACE(step.label);
      step.change(style, vocabulary);
      // The result is compared at once, before another lookup can overwrite the text its view
      // points to.
      EXPECT_EQ(lookup(vocabulary, step.key), step.expected);
    }
  }

  // Must stay declared before the vocabulary: members are constructed in this order, and the
  // vocabulary is built from the style.
  OutputStyle style;
  Vocabulary vocabulary{style, kVersionFoxPro25};
};

// One row sets at most one synonym option, chosen by a pointer to member, besides the trim and
// case of command words.
struct CommandCase {
  std::int16_t OutputStyle::*option;  // nullptr: no synonym option set
  std::int16_t value;
  std::int16_t trim;
  std::int16_t caseStyle;
  std::uint16_t code;
  const char* expected;
};

// A word of the word list styled anew in its remembered slot (here a
// shorter form of the same word) ends where it ends.
TEST_F(StyledWords, ClauseWordsStayZeroTerminated) {
  // Takes the unstyled word, so the calls below pass ClauseWord the same stored text each time and
  // differ in the option alone.
  const std::string_view alias =
      vocabulary.ClauseTableWordStyled(KeywordTable::kKeyW1_FP2, true, true, 0x06, 0x00, 0x02, 0x02).word;
  ASSERT_EQ(alias, "ALIAS");
  // Alternating makes ALIA follow ALIAS in the same place. Without a new zero after the fourth
  // letter, the old S would still stand behind the word.
  for (std::int16_t trim : {0, 1, 0, 1}) {
    SCOPED_TRACE(trim);
    style.ClauseTrim = trim;
    const std::string_view word = vocabulary.ClauseWord(alias);
    EXPECT_EQ(word, trim == 1 ? "ALIA" : "ALIAS");
    EXPECT_EQ(word.data()[word.size()], '\0');
  }
}

TEST_F(StyledWords, CommandWordTakesSynonymsTrimAndCase) {
  // The synonym is chosen first, then trimmed and cased, so DECLARE becomes Decl. The value 1
  // selects the synonym; ArrayWord 2 gives DIMENSION just as 0 does. Code 0x54 has an empty word,
  // which is not a miss, whereas 0x30 has none and gives the miss text, kept from the case change
  // that ApplyCase alone would make.
  const CommandCase cases[] = {
      {&OutputStyle::ArrayWord, 0, 0, 0, 0x15, "DIMENSION"},
      {&OutputStyle::ArrayWord, 1, 0, 0, 0x15, "DECLARE"},
      {&OutputStyle::ArrayWord, 2, 0, 0, 0x15, "DIMENSION"},
      {&OutputStyle::ArrayWord, 1, 1, 2, 0x15, "Decl"},
      {&OutputStyle::DirWord, 0, 0, 0, 0x16, "DIRECTORY"},
      {&OutputStyle::DirWord, 1, 0, 1, 0x16, "dir"},
      {&OutputStyle::GotoWord, 0, 0, 0, 0x23, "GOTO"},
      {&OutputStyle::GotoWord, 1, 0, 0, 0x23, "GO"},
      {&OutputStyle::RunWord, 0, 1, 0, 0x43, "RUN"},
      {&OutputStyle::RunWord, 1, 0, 0, 0x43, "!"},
      {&OutputStyle::RunWord, 1, 1, 1, 0x43, "!"},
      {&OutputStyle::EndForWord, 0, 0, 0, 0x85, "ENDFOR"},
      {&OutputStyle::EndForWord, 1, 0, 2, 0x85, "Next"},
      {nullptr, 0, 0, 0, 0x06, "APPEND"},
      {nullptr, 0, 1, 2, 0x06, "Appe"},
      {nullptr, 0, 1, 0, 0xAE, "LOCAL"},
      {nullptr, 0, 0, 2, 0xB5, "For each"},
      {nullptr, 0, 1, 0, 0xB5, "FOR EACH"},
      {nullptr, 0, 1, 1, 0x84, "for"},
      {nullptr, 0, 0, 1, 0x30, "!_err=0x30_?"},
      {nullptr, 0, 0, 0, 0x30, "!_err=0x30_?"},  // the miss text keeps its case
      {nullptr, 0, 1, 1, 0x30, "!_err=0x30_?"},
      {nullptr, 0, 0, 0, 0x54, ""},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " option " + std::to_string(c.value) +
                 " trim " + std::to_string(c.trim) + " case " + std::to_string(c.caseStyle));
    // Assigns into the object the vocabulary already reads, so the options of the row before are
    // gone without building a new vocabulary.
    style = OutputStyle{};
    if (c.option != nullptr) style.*c.option = c.value;
    style.CommandTrim = c.trim;
    style.CommandCase = c.caseStyle;
    EXPECT_EQ(vocabulary.CommandWord(c.code), c.expected);
  }
}

TEST_F(StyledWords, ClauseWordUsesClauseTrimAndCase) {
  style.ClauseTrim = 1;
  style.ClauseCase = 2;
  // The last word decides the cut: BY is too short to lose anything, so GROUP^BY changes in its
  // mark and case alone.
  EXPECT_EQ(vocabulary.ClauseWord("GROUP^BY"), "Group by");
  EXPECT_EQ(vocabulary.ClauseWord("NOAPPEND"), "Noapp");
  style.ClauseTrim = 0;
  style.ClauseCase = 1;
  // The mark is resolved although nothing is abbreviated, because turning '^' into a space does
  // not depend on the trim option.
  EXPECT_EQ(vocabulary.ClauseWord("TO^REFERENCE"), "to reference");
  style.CommandCase = 0;  // other word classes do not leak in
  EXPECT_EQ(vocabulary.ClauseWord("*"), "*");
}

// A text from outside the word list is remembered by its bytes: the same
// buffer holding another text, another option or generation, a text too
// long to be kept and one with a zero byte in it all give their own word.
TEST_F(StyledWords, ClauseWordOfATextOutsideTheWordListFollowsItsBytes) {
  // The steps aim at ways a remembered word could be mistaken for another. A after AS needs the
  // length compared, the steps that change case, trim or version need these in the comparison, and
  // 16 and 17 characters lie on either side of a length limit. The last texts hold a zero byte, so
  // they carry explicit lengths.
  const WordStep<std::string_view> steps[] = {
      {"as spelled", [](OutputStyle&, Vocabulary&) {}, "IN", "IN"},
      {"once more", [](OutputStyle&, Vocabulary&) {}, "IN", "IN"},
      {"another text in the same buffer", [](OutputStyle&, Vocabulary&) {}, "AS", "AS"},
      {"a prefix of a kept text", [](OutputStyle&, Vocabulary&) {}, "A", "A"},
      {"lower case", [](OutputStyle& s, Vocabulary&) { s.ClauseCase = 1; }, "AS", "as"},
      {"abbreviated", [](OutputStyle& s, Vocabulary&) { s.ClauseTrim = 1; }, "TEXTMERGE", "text"},
      {"full words", [](OutputStyle& s, Vocabulary&) { s.ClauseTrim = 0; }, "TEXTMERGE",
       "textmerge"},
      {"the first alternative",
       [](OutputStyle&, Vocabulary& v) { v.SetVersion(kVersionFoxPro20); }, "|FILL|SIZE", "fill"},
      {"the second alternative",
       [](OutputStyle&, Vocabulary& v) { v.SetVersion(kVersionFoxPro25); }, "|FILL|SIZE", "size"},
      {"sixteen characters", [](OutputStyle&, Vocabulary&) {}, "ABCDEFGHIJKLMNOP",
       "abcdefghijklmnop"},
      {"seventeen characters", [](OutputStyle&, Vocabulary&) {}, "ABCDEFGHIJKLMNOPQ",
       "abcdefghijklmnopq"},
      {"a zero byte ends the word", [](OutputStyle&, Vocabulary&) {}, std::string_view("IN\0TO", 5),
       "in"},
      {"the bytes after the zero differ", [](OutputStyle&, Vocabulary&) {},
       std::string_view("IN\0AS", 5), "in"},
      {"upper case again", [](OutputStyle& s, Vocabulary&) { s.ClauseCase = 0; }, "IN", "IN"},
  };
  // Every text passes through one buffer, as the renderers' texts do.
  std::string buffer;
  ExpectSteps(steps, [&buffer](Vocabulary& v, std::string_view text) {
    // Assigning normally reuses the string's storage, so AS can stand at the address where IN
    // stood. A word remembered by address and length alone would then be wrong.
    buffer.assign(text);
    return v.ClauseWord(buffer);
  });
}

TEST_F(StyledWords, VariableWordUsesVariableCase) {
  // Variable names have a case option of their own: LCNAME takes its capital in the third place
  // under style 4 and TCFILE in the second under style 3.
  style.VariableCase = 4;
  EXPECT_EQ(vocabulary.VariableWord("LCNAME"), "lcName");
  style.VariableCase = 3;
  EXPECT_EQ(vocabulary.VariableWord("TCFILE"), "tCfile");
  style.VariableCase = 0;
  EXPECT_EQ(vocabulary.VariableWord("m.x"), "M.X");
}

// Shared by the tests for SET arguments and for functions; the same code may name different words
// in different generations.
struct GenerationCase {
  std::uint8_t version;
  std::uint16_t code;
  const char* expected;
};

TEST_F(StyledWords, SetArgWordChoosesTheTableByGeneration) {
  // Code 0x14 is ENCRYPT for version 0x10 and ENCRYPTION for 0x20 and later known ones. There are
  // two kinds of failure: a version with a table but without the code gives the miss text with the
  // code, while a version without a table, such as 0x15 or 0xFF, gives the text error.
  const GenerationCase cases[] = {
      {0x01, 0x16, "ALTERNATE"},  {0x10, 0x14, "ENCRYPT"},      {0x20, 0x14, "ENCRYPTION"},
      {0x25, 0x14, "ENCRYPTION"}, {0x30, 0x14, "ENCRYPTION"},   {0x60, 0x63, "HELPFILTER"},
      {0x50, 0x7F, "DATABASE"},   {0x01, 0x01, "!_err=0x01_?"}, {0x15, 0x14, "error"},
      {0xFF, 0x14, "error"},
  };
  for (const GenerationCase& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version) + " code " + std::to_string(c.code));
    vocabulary.SetVersion(c.version);
    EXPECT_EQ(vocabulary.SetArgWord(c.code), c.expected);
  }
}

TEST_F(StyledWords, SetArgWordUsesSetArgTrimAndCase) {
  vocabulary.SetVersion(kVersionVfp60);
  style.SetArgTrim = 1;
  style.SetArgCase = 1;
  // The stored word is HELPFI|LTER, so the bar sets the cut after six letters; ENCRYPTION has no
  // bar and is cut to four.
  EXPECT_EQ(vocabulary.SetArgWord(0x63), "helpfi");
  EXPECT_EQ(vocabulary.SetArgWord(0x14), "encr");
  vocabulary.SetVersion(kVersionUnknown);
  EXPECT_EQ(vocabulary.SetArgWord(0x14), "error");  // neither trimmed nor cased
}

TEST_F(StyledWords, FunctionWordChoosesTheTableByCodeAndGeneration) {
  // One-byte codes and codes starting with 0xEA are looked up in different tables. 0xEAFD gives
  // MIN for each version listed, even 0xFF, whereas 0x28 is DIFFERENCE for 0x10 and 0x25,
  // DISKSPACE for 0x30 and 0x60, and *error* for 0xFF. *error* means that no table fits, the miss
  // text that the table lacks the code.
  const GenerationCase cases[] = {
      {0x01, 0xEAFD, "MIN"},          {0x10, 0xEAFD, "MIN"},
      {0x20, 0xEAFD, "MIN"},          {0x25, 0xEAFD, "MIN"},
      {0x30, 0xEAFD, "MIN"},          {0x50, 0xEAFD, "MIN"},
      {0x60, 0xEAFD, "MIN"},          {0xFF, 0xEAFD, "MIN"},
      {0x20, 0xEAF6, "ANY"},          {0x20, 0xEAFF, "!_err=0xEAFF_?"},
      {0x01, 0x21, "CDOW"},           {0x10, 0x28, "DIFFERENCE"},
      {0x25, 0x28, "DIFFERENCE"},     {0x30, 0x28, "DISKSPACE"},
      {0x60, 0x28, "DISKSPACE"},      {0xFF, 0x28, "*error*"},
      {0x20, 0xEA00, "PRMPAD"},       {0x30, 0xEA00, "PRMPAD"},
      {0x25, 0xEA29, "DDEADVISE"},    {0x10, 0xEA00, "*error*"},
      {0x01, 0xEAF5, "*error*"},      {0x30, 0xEAA0, "ADDTABLETOENV"},
      {0x50, 0xEAA0, "CREATEBINARY"}, {0x20, 0xEAF5, "!_err=0xEAF5_?"},
      {0x30, 0x2D, "!_err=0x2D_?"},
  };
  for (const GenerationCase& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version) + " code " + std::to_string(c.code));
    vocabulary.SetVersion(c.version);
    EXPECT_EQ(vocabulary.FunctionWord(c.code), c.expected);
  }
}

TEST_F(StyledWords, FunctionWordTrimsOnlyOneByteCodes) {
  style.FunctionTrim = 1;
  style.FunctionCase = 2;
  vocabulary.SetVersion(kVersionFoxPro20);
  EXPECT_EQ(vocabulary.FunctionWord(0x28), "Diff");
  // A two-byte code: the case option applies but the trim option does not, or the result would be
  // Prmp.
  EXPECT_EQ(vocabulary.FunctionWord(0xEA00), "Prmpad");
  EXPECT_EQ(vocabulary.FunctionWord(0xEAF9), "Exists");
  vocabulary.SetVersion(kVersionUnknown);
  // The error text is neither cut to four characters nor cased.
  EXPECT_EQ(vocabulary.FunctionWord(0x28), "*error*");
}

TEST_F(StyledWords, StyleChangesShowInTheNextWord) {
  EXPECT_EQ(vocabulary.CommandWord(0x06), "APPEND");
  // Changes the option in the object the vocabulary reads, without telling it. A remembered word
  // must therefore be checked against the current options at each call.
  style.CommandCase = 1;
  EXPECT_EQ(vocabulary.CommandWord(0x06), "append");
  OutputStyle other;
  other.CommandCase = 2;
  // The other way to change options: a whole different style takes the place of the one given at
  // construction.
  vocabulary.SetStyle(other);
  EXPECT_EQ(vocabulary.CommandWord(0x06), "Append");
}

// Every option a command word depends on may change between two words of the
// same code, and so may the generation.
TEST_F(StyledWords, EveryCommandWordOptionShowsInTheNextWord) {
  // Options stay set from step to step, which is why 0x16 still gives the short DIR at the end.
  // Switching GotoWord on and off again catches a word remembered without its synonym option, and
  // 0xBA is found for FoxPro 6.0 of the Visual line but must be a miss once 2.5 is back. The miss
  // text for 0x1BF names the full code.
  const WordStep<std::uint16_t> steps[] = {
      {"as stored", [](OutputStyle&, Vocabulary&) {}, 0x23, "GOTO"},
      {"synonym", [](OutputStyle& s, Vocabulary&) { s.GotoWord = 1; }, 0x23, "GO"},
      {"synonym of another code", [](OutputStyle& s, Vocabulary&) { s.EndForWord = 1; }, 0x85,
       "NEXT"},
      {"synonym off again", [](OutputStyle& s, Vocabulary&) { s.GotoWord = 0; }, 0x23, "GOTO"},
      {"abbreviated", [](OutputStyle& s, Vocabulary&) { s.CommandTrim = 1; }, 0x06, "APPE"},
      {"lower case", [](OutputStyle& s, Vocabulary&) { s.CommandCase = 1; }, 0x06, "appe"},
      {"full words", [](OutputStyle& s, Vocabulary&) { s.CommandTrim = 0; }, 0x06, "append"},
      {"DECLARE", [](OutputStyle& s, Vocabulary&) { s.ArrayWord = 1; }, 0x15, "declare"},
      {"DIR", [](OutputStyle& s, Vocabulary&) { s.DirWord = 1; }, 0x16, "dir"},
      {"DIMENSION again", [](OutputStyle& s, Vocabulary&) { s.ArrayWord = 0; }, 0x15,
       "dimension"},
      {"RUN as !", [](OutputStyle& s, Vocabulary&) { s.RunWord = 1; }, 0x43, "!"},
      {"RUN", [](OutputStyle& s, Vocabulary&) { s.RunWord = 0; }, 0x43, "run"},
      {"an option no command word depends on",
       [](OutputStyle& s, Vocabulary&) { s.ClauseCase = 1; }, 0x16, "dir"},
      {"code above one byte", [](OutputStyle&, Vocabulary&) {}, 0x1BF, "!_err=0x1BF_?"},
      {"a word of the later compilers",
       [](OutputStyle&, Vocabulary& v) { v.SetVersion(kVersionVfp60); }, 0xBA, "try"},
      {"not a FoxPro 2.5 word", [](OutputStyle&, Vocabulary& v) { v.SetVersion(kVersionFoxPro25); },
       0xBA, "!_err=0xBA_?"},
      {"upper case again", [](OutputStyle& s, Vocabulary&) { s.CommandCase = 0; }, 0x16, "DIR"},
      {"the same generation set again",
       [](OutputStyle&, Vocabulary& v) { v.SetVersion(kVersionFoxPro25); }, 0x16, "DIR"},
  };
  // Passes the code straight on; the comparison in ExpectSteps happens before the next command
  // word is asked for.
  ExpectSteps(steps, [](Vocabulary& v, std::uint16_t code) { return v.CommandWord(code); });
}

// SET arguments are remembered as command words are: every option they
// depend on and the generation may change between two words of the same
// code, and a code above one byte is looked up by its low byte every time.
TEST_F(StyledWords, EverySetArgWordOptionShowsInTheNextWord) {
  // The low byte of 0x114 is 0x14, hence the same word. The low byte of 0x1FF is 0xFF, which has
  // no word, and the miss text names the code as it was asked. Asking for 0xFF next must therefore
  // give a text of its own, although both share the low byte.
  const WordStep<std::uint16_t> steps[] = {
      {"as stored", [](OutputStyle&, Vocabulary&) {}, 0x14, "ENCRYPTION"},
      {"abbreviated", [](OutputStyle& s, Vocabulary&) { s.SetArgTrim = 1; }, 0x14, "ENCR"},
      {"lower case", [](OutputStyle& s, Vocabulary&) { s.SetArgCase = 1; }, 0x14, "encr"},
      {"an option no SET argument depends on",
       [](OutputStyle& s, Vocabulary&) { s.CommandCase = 2; }, 0x14, "encr"},
      {"full words", [](OutputStyle& s, Vocabulary&) { s.SetArgTrim = 0; }, 0x14, "encryption"},
      {"FoxPro 1.0's table", [](OutputStyle&, Vocabulary& v) { v.SetVersion(kVersionFoxPro10); },
       0x14, "encrypt"},
      {"a generation without SET arguments",
       [](OutputStyle&, Vocabulary& v) { v.SetVersion(kVersionUnknown); }, 0x14, "error"},
      {"FoxPro 2.5 again", [](OutputStyle&, Vocabulary& v) { v.SetVersion(kVersionFoxPro25); },
       0x14, "encryption"},
      {"a code above one byte, its low byte found", [](OutputStyle&, Vocabulary&) {}, 0x114,
       "encryption"},
      {"a code above one byte, its low byte unknown", [](OutputStyle&, Vocabulary&) {}, 0x1FF,
       "!_err=0x1FF_?"},
      {"the low byte on its own", [](OutputStyle&, Vocabulary&) {}, 0xFF, "!_err=0xFF_?"},
      {"upper case again", [](OutputStyle& s, Vocabulary&) { s.SetArgCase = 0; }, 0x14,
       "ENCRYPTION"},
  };
  ExpectSteps(steps, [](Vocabulary& v, std::uint16_t code) { return v.SetArgWord(code); });
}

// The clause words of both generations' tables, with the styled form
// remembered in the context's slot: every option and the generation may
// change between two words of the same context, and a context of the one
// table is not one of the other.
TEST_F(StyledWords, StyledClauseTableWordsFollowOptionsAndGeneration) {
  // Here the table is part of each step, because the test must ask the FoxPro 2 and the Visual
  // FoxPro table with the same four context bytes.
  struct Step {
    const char* label;
    void (*change)(OutputStyle&, Vocabulary&);
    KeywordTable table;
    const char* word;
    const char* styled;
  };
  constexpr KeywordTable kFp2 = KeywordTable::kKeyW1_FP2;
  constexpr KeywordTable kVfp = KeywordTable::kKeyW1_VFP;
  // The word stays ALIAS throughout while its styled form changes, so a failure in the styled
  // column alone points to the options and not to the lookup.
  const Step steps[] = {
      {"FoxPro 2", [](OutputStyle&, Vocabulary&) {}, kFp2, "ALIAS", "ALIAS"},
      {"Visual FoxPro, same context",
       [](OutputStyle&, Vocabulary& v) { v.SetVersion(kVersionVfp30); }, kVfp, "ALIAS", "ALIAS"},
      {"abbreviated", [](OutputStyle& s, Vocabulary&) { s.ClauseTrim = 1; }, kVfp, "ALIAS",
       "ALIA"},
      {"lower case", [](OutputStyle& s, Vocabulary&) { s.ClauseCase = 1; }, kVfp, "ALIAS", "alia"},
      {"first letter upper", [](OutputStyle& s, Vocabulary&) { s.ClauseCase = 2; }, kVfp, "ALIAS",
       "Alia"},
      {"an option no clause word depends on",
       [](OutputStyle& s, Vocabulary&) { s.CommandTrim = 0; }, kVfp, "ALIAS", "Alia"},
      {"full words", [](OutputStyle& s, Vocabulary&) { s.ClauseTrim = 0; }, kVfp, "ALIAS",
       "Alias"},
      {"a later generation", [](OutputStyle&, Vocabulary& v) { v.SetVersion(kVersionVfp60); },
       kVfp, "ALIAS", "Alias"},
      {"the FoxPro 2 table again",
       [](OutputStyle& s, Vocabulary& v) {
         // Resets the case in the same step as the version, so the word has to follow two changes
         // made between two questions.
         s.ClauseCase = 0;
         v.SetVersion(kVersionFoxPro25);
       },
       kFp2, "ALIAS", "ALIAS"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    step.change(style, vocabulary);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "first" : "asked again");
      const auto [word, styled] =
          vocabulary.ClauseTableWordStyled(step.table, true, true, 0x06, 0x00, 0x02, 0x02);
      EXPECT_EQ(word, step.word);
      EXPECT_EQ(styled, step.styled);
      // Ties the two ways of styling together: the form delivered with the table word must be what
      // ClauseWord makes of the same word.
      EXPECT_EQ(styled, vocabulary.ClauseWord(word));
    }
  }
}

// More contexts than the vocabulary remembers, asked in orders that make
// contexts of one slot follow each other (and a word pushed out of its slot
// come back): each gives the word it gave the first time, styled as
// ClauseWord styles it, also after the options change and for the later
// compilers' words, which lie outside the word list.
TEST_F(StyledWords, ClauseWordsOfManyContextsKeepTheirWords) {
  // The arguments of one call of ClauseTableWordStyled, stored so that the same question can be
  // put again in another order.
  struct Context {
    KeywordTable table;
    bool four, three;
    std::uint8_t command, first, last, token;
  };
  // Two tables, four commands, 256 tokens and two forms of context for each make 2 * 4 * 256 * 2 =
  // 4096 entries.
  std::vector<Context> contexts;
  for (KeywordTable table : {KeywordTable::kKeyW1_FP2, KeywordTable::kKeyW1_VFP})
    for (std::uint8_t command : {0x04, 0x06, 0x4D, 0x73})
      for (int token = 0; token < 256; ++token) {
        // The loop counts in an int because an 8-bit counter would wrap from 255 to 0 and never
        // reach the end condition.
        const auto t = static_cast<std::uint8_t>(token);
        // The same token is asked once with both flags set and real first and last bytes, and once
        // with both flags off and zeros.
        contexts.push_back({table, true, true, command, 0xD3, 0x22, t});
        contexts.push_back({table, false, false, command, 0x00, 0x00, t});
      }
  vocabulary.SetVersion(kVersionVfp60);
  auto ask = [&](const Context& c) {
    return vocabulary.ClauseTableWordStyled(c.table, c.four, c.three, c.command, c.first, c.last,
                                            c.token);
  };
  std::vector<std::string> words;
  // The first pass records the answers that later passes are measured against. This proves that
  // answers stay the same, not that each one is the right word. They are stored as strings because
  // later lookups may reuse what the views point to.
  for (const Context& c : contexts) words.emplace_back(ask(c).word);
  // Makes sure that the contexts reach real words, in particular one of the later compilers; a
  // list of nothing but misses would pass the rest without testing much.
  ASSERT_NE(std::find(words.begin(), words.end(), "TEXTMERGE"), words.end());
  const std::size_t n = contexts.size();
  // Each order visits each index once. The second one alternates between the ends: 4095, 0, 4094,
  // 1. The stride gives 0, 1031, 2062, 3093, 28, and misses nothing because 1031 is odd and 4096
  // is a power of two; if the number of contexts changes, it must still share no factor with 1031.
  const struct {
    const char* label;
    std::int16_t clauseCase;
    std::size_t (*at)(std::size_t i, std::size_t n);
  } orders[] = {
      {"backwards", 0, [](std::size_t i, std::size_t n) { return n - 1 - i; }},
      {"neighbours in turn, lower case", 1,
       [](std::size_t i, std::size_t n) { return (i % 2 ? i / 2 : n - 1 - i / 2); }},
      {"a stride, first letter upper", 2,
       [](std::size_t i, std::size_t n) { return i * 1031 % n; }},
  };
  for (const auto& order : orders) {
    SCOPED_TRACE(order.label);
    style.ClauseCase = order.clauseCase;
    // The second round begins after a full pass, when many contexts have taken the places of
    // others, so words that were pushed out have to be found again.
    for (int round = 0; round < 2; ++round) {
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = order.at(i, n);
        const auto [word, styled] = ask(contexts[at]);
        // Asserting instead of expecting ends the test at the first wrong word, which avoids
        // thousands of follow-up failures.
        ASSERT_EQ(word, words[at]) << "context " << at;
        // Copied before ClauseWord runs: if that call wrote to the same place, comparing the view
        // would compare the buffer with itself.
        const std::string made(styled);
        ASSERT_EQ(made, vocabulary.ClauseWord(word)) << "context " << at;
      }
    }
  }
  // A later compilers' word asked again right away, as the options change.
  for (std::int16_t clauseCase : {1, 0, 2, 0}) {
    SCOPED_TRACE(clauseCase);
    style.ClauseCase = clauseCase;
    for (int round = 0; round < 2; ++round) {
      const auto [word, styled] =
          vocabulary.ClauseTableWordStyled(KeywordTable::kKeyW1_VFP, false, false, 0x4D, 0, 0, 0x60);
      EXPECT_EQ(word, "TEXTMERGE");
      EXPECT_EQ(std::string(styled), vocabulary.ClauseWord(word));
    }
  }
}

// Words of the loaded word list are styled once per trim, case and
// generation and then reused: every one of them may change between two
// calls for the same word, and a part of a stored word is a word of its own.
TEST_F(StyledWords, BlockWordsFollowStyleGenerationAndLength) {
  // A step changes the options or the version, or takes a shorter part of the same stored word.
  struct Step {
    const char* label;
    void (*change)(OutputStyle&, Vocabulary&);
    std::size_t length;  // of the stored word taken; npos: all of it
    const char* expected;
  };
  constexpr std::size_t kAll = std::string_view::npos;
  // All lengths start at the same address, so the address cannot identify the word by itself. The
  // first five characters are |FILL, a single alternative, which gives Fill even for version 2.5;
  // the first three are |FI and give Fi. Abbreviation stays on from its step onwards but does not
  // touch alternatives.
  const Step steps[] = {
      {"as stored", [](OutputStyle&, Vocabulary&) {}, kAll, "SIZE"},
      {"again", [](OutputStyle&, Vocabulary&) {}, kAll, "SIZE"},
      {"lower case", [](OutputStyle& s, Vocabulary&) { s.ClauseCase = 1; }, kAll, "size"},
      {"first letter upper", [](OutputStyle& s, Vocabulary&) { s.ClauseCase = 2; }, kAll, "Size"},
      {"FoxPro 2.0 takes the first alternative",
       [](OutputStyle&, Vocabulary& v) { v.SetVersion(kVersionFoxPro20); }, kAll, "Fill"},
      {"abbreviated", [](OutputStyle& s, Vocabulary&) { s.ClauseTrim = 1; }, kAll, "Fill"},
      {"back to FoxPro 2.5", [](OutputStyle&, Vocabulary& v) { v.SetVersion(kVersionFoxPro25); },
       kAll, "Size"},
      {"the first five characters only", [](OutputStyle&, Vocabulary&) {}, 5, "Fill"},
      {"the first three characters only", [](OutputStyle&, Vocabulary&) {}, 3, "Fi"},
      {"upper case, all of it", [](OutputStyle& s, Vocabulary&) { s.ClauseCase = 0; }, kAll,
       "SIZE"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    step.change(style, vocabulary);
    // Fetches the stored text again after each change. The text with its marks must stay the same,
    // since the version decides in ClauseWord and not in this lookup.
    std::optional<std::string_view> stored =
        vocabulary.LookupWord2(KeywordTable::kKeyW2_FP2, 0x73, 0xE0);
    // This lookup answers a miss with an empty optional, not with a miss text, so it has to be
    // tested before it is dereferenced.
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(*stored, "|FILL|SIZE");
    // The substring is a view into the same stored text, not a copy, which is what makes the
    // shorter words share its address. A length of npos is clamped to the end.
    EXPECT_EQ(vocabulary.ClauseWord(stored->substr(0, step.length)), step.expected);
  }
}

// Function names come from the word list as well.
TEST_F(StyledWords, FunctionWordsFollowEveryStyleChange) {
  // Function names have trim and case options of their own, and each is changed here between two
  // questions for one code.
  vocabulary.SetVersion(kVersionFoxPro20);
  EXPECT_EQ(vocabulary.FunctionWord(0x28), "DIFFERENCE");
  style.FunctionTrim = 1;
  EXPECT_EQ(vocabulary.FunctionWord(0x28), "DIFF");
  style.FunctionCase = 1;
  EXPECT_EQ(vocabulary.FunctionWord(0x28), "diff");
  style.FunctionTrim = 0;
  EXPECT_EQ(vocabulary.FunctionWord(0x28), "difference");
  vocabulary.SetVersion(kVersionVfp30);
  // The new version selects another table, where 0x28 is a different function. The lower case set
  // earlier still applies, and the trim option is off again, so the name is whole.
  EXPECT_EQ(vocabulary.FunctionWord(0x28), "diskspace");
}

}  // namespace
}  // namespace kavex
