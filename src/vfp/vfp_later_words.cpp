// Each entry gives the clause key, the word, and the corpus evidence it
// rests on (the source statement the bytes were compiled from). These are
// three-byte keys (command, SET argument or first clause, clause), which
// the later-compiler arrays of the keyword layer do not hold.
#include "vfp/vfp_later_words.h"

#include <array>

namespace kavex {

namespace {

struct LaterClause {
  std::uint8_t Command;
  std::uint8_t First;
  std::uint8_t Clause;
  std::string_view Word;
};

constexpr std::array<LaterClause, 5> kClauses = {{
    // SET HELP SYSTEM: 47 1F D4 (SET HELP ON 47 1F 20, OFF 47 1F 1F).
    {0x47, 0x1F, 0xD4, "SYSTEM"},
    // SET UDFPARMS TO VALUE / TO REFERENCE: 47 5E 1F and 47 5E 20, the
    // codes of ON and OFF; the FoxPro 2 tables carry these two words, the
    // 6.0 tables gave "SET UDFPARMS OFF", which is no statement.
    {0x47, 0x5E, 0x1F, "TO^VALUE"},
    {0x47, 0x5E, 0x20, "TO^REFERENCE"},
    // SET NOTIFY CURSOR OFF: 47 5A BD 1F (Visual FoxPro 9).
    {0x47, 0x5A, 0xBD, "CURSOR"},
    // DEFINE BAR ... PICTRES _msysname (Visual FoxPro 7): 73 06 ... 5F EC n.
    {0x73, 0x06, 0x5F, "PICTRES"},
}};

// Two-byte keys (command, clause) where the 6.0 tables have no two-byte
// entry: their one-byte word is not the one the statement is written with,
// or there is none.
struct ExactClause {
  std::uint8_t Command;
  std::uint8_t Clause;
  std::string_view Word;
};

constexpr std::array<ExactClause, 7> kExactClauses = {{
    // DISPLAY MEMORY [LIKE ...] [TO FILE ...]: 17 1B; the one-byte word of
    // 0x1B is MEMO (its four-letter abbreviation, which FoxPro reads alike).
    // Eight source lines of six corpus pairs write MEMORY.
    {0x17, 0x1B, "MEMORY"},
    // CLEAR MENUS and CLEAR WINDOWS: 0E 1C and 0E 2C, the one-byte codes of
    // MENU and WINDOW; the commands are written in the plural (seven corpus
    // lines, none in the singular), as the syntax of CLEAR names them.
    {0x0E, 0x1C, "MENUS"},
    {0x0E, 0x2C, "WINDOWS"},
    // CLOSE TABLES [ALL]: 0F 31, the one-byte code of TABLE; the syntax
    // names it in the plural, as three corpus form methods write it.
    {0x0F, 0x31, "TABLES"},
    // The class library of a typed name, AS class OF 'lib' (Visual FoxPro
    // 7 and later), is C3 after the AS text, as for LOCAL and WITH:
    //   B5 F7 o 51 FB cls C3 FB lib 16 ...  FOR EACH o AS cls OF 'lib' IN ...
    //   37 F7 v 51 FB cls C3 FB lib         PUBLIC v AS cls OF 'lib'
    //   AF F7 p 51 FB cls C3 FB lib         LPARAMETERS p AS cls OF 'lib'
    // The 6.0 tables have no word for these keys.
    {0x37, 0xC3, "OF"},
    {0xAF, 0xC3, "OF"},
    {0xB5, 0xC3, "OF"},
}};

// Per command: whether it has an exact word, and a later word after some
// first clause.
constexpr std::uint8_t kHasExactWord = 1;
constexpr std::uint8_t kHasLaterWord = 2;

constexpr std::array<std::uint8_t, 256> CommandsWithOwnClauses() {
  std::array<std::uint8_t, 256> commands{};
  for (const LaterClause& c : kClauses) commands[c.Command] |= kHasLaterWord;
  for (const ExactClause& c : kExactClauses) commands[c.Command] |= kHasExactWord;
  return commands;
}

constexpr std::array<std::uint8_t, 256> kCommandsWithOwnClauses = CommandsWithOwnClauses();

constexpr std::array<bool, 256> AnyOwnClauses() {
  std::array<bool, 256> commands{};
  for (std::size_t c = 0; c < commands.size(); ++c) commands[c] = kCommandsWithOwnClauses[c] != 0;
  return commands;
}

}  // namespace

const std::array<bool, 256> kVfpCommandsWithOwnClauses = AnyOwnClauses();

bool VfpMayHaveOwnClause(std::uint8_t command, std::uint8_t first) {
  const std::uint8_t kinds = kCommandsWithOwnClauses[command];
  if (kinds & kHasExactWord) return true;
  if (!(kinds & kHasLaterWord) || first == 0) return false;
  for (const LaterClause& c : kClauses) {
    if (c.Command == command && c.First == first) return true;
  }
  return false;
}

std::optional<std::string_view> VfpExactClause(std::uint8_t command, std::uint8_t clause) {
  for (const ExactClause& c : kExactClauses) {
    if (c.Command == command && c.Clause == clause) return c.Word;
  }
  return std::nullopt;
}

std::optional<std::string_view> VfpLaterClause(std::uint8_t command, std::uint8_t first,
                                               std::uint8_t clause) {
  for (const LaterClause& c : kClauses) {
    if (c.Command == command && c.First == first && c.Clause == clause) return c.Word;
  }
  return std::nullopt;
}

}  // namespace kavex
