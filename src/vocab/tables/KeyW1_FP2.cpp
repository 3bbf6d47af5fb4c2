// KeyW1_FP2: clause words by clause code (FoxPro 2).
// Key of 1 byte; entries ascending by key bytes, 66 of them.
// Stored marks: '|' abbreviation point or (leading) version alternatives,
// '^' the space of a two-word keyword, leading '!' never trimmed, leading
// '*' never cased.
#include "vocab/keyword_source.h"

namespace kavex {
namespace {

// clang-format off
constexpr KeywordSourceEntry kEntries[] = {
    {{0x01}, "ADDITIVE"},
    {{0x02}, "ALIAS"},
    {{0x03}, "ALL"},
    {{0x04}, "ARRAY"},
    {{0x05}, "AT"},
    {{0x06}, "BAR"},
    {{0x08}, "BLANK"},
    {{0x0C}, "CLEAR"},
    {{0x0E}, "DEFAULT"},
    {{0x0F}, "DOUBLE"},
    {{0x11}, "FIELDS"},
    {{0x12}, "FILE"},
    {{0x13}, "FOR"},
    {{0x14}, "FORMAT"},
    {{0x15}, "FROM"},
    {{0x16}, "IN"},
    {{0x17}, "KEY"},
    {{0x18}, "LIKE"},
    {{0x19}, "LOCK"},
    {{0x1A}, "MACROS"},
    {{0x1B}, "MEMO"},
    {{0x1C}, "MENU"},
    {{0x1D}, "MESSAGE"},
    {{0x1E}, "NEXT"},
    {{0x1F}, "OFF"},
    {{0x20}, "ON"},
    {{0x21}, "PRINTER"},
    {{0x22}, "PROMPT"},
    {{0x23}, "RECORD"},
    {{0x24}, "REST"},
    {{0x25}, "SAVE"},
    {{0x26}, "SCREEN"},
    {{0x27}, "TITLE"},
    {{0x28}, "TO"},
    {{0x29}, "TOP"},
    {{0x2A}, "VALID"},
    {{0x2B}, "WHILE"},
    {{0x2C}, "WINDOW"},
    {{0x2D}, "AFTER"},
    {{0x2E}, "OBJECT"},
    {{0x30}, "NOOPTIMIZE"},
    {{0x31}, "DBF"},
    {{0x32}, "LABEL"},
    {{0x33}, "REPORT"},
    {{0x34}, "EDIT"},
    {{0x36}, "BOTTOM"},
    {{0x37}, "BOX"},
    {{0x38}, "BY"},
    {{0x39}, "NOCONSOLE"},
    {{0x3A}, "NOWAIT"},
    {{0x3B}, "PLAIN"},
    {{0x3C}, "DESCENDING"},
    {{0x3D}, "NOWINDOW"},
    {{0x3E}, "NOLOCK"},
    {{0x3F}, "DRAW"},
    {{0x40}, "FONT"},
    {{0x41}, "STYLE"},
    {{0x42}, "RGB"},
    {{0x43}, "PEN"},
    {{0x44}, "PATTERN"},
    {{0x48}, "NOPROMPT"},
    {{0xC9}, "EXCEPT"},
    {{0xCC}, "DISABLE"},
    {{0xD0}, "OF"},
    {{0xD3}, "WHERE"},
    {{0xE3}, "ENABLE"},
};
// clang-format on

}  // namespace

std::span<const KeywordSourceEntry> KeywordSourceKeyW1_FP2() {
  return kEntries;
}

}  // namespace kavex
