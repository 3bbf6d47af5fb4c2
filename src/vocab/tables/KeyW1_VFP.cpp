// KeyW1_VFP: clause words by clause code (Visual FoxPro).
// Key of 1 byte; entries ascending by key bytes, 87 of them.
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
    {{0x07}, ","},
    {{0x08}, "BLANK"},
    {{0x0A}, "NOT"},
    {{0x0C}, "CLEAR"},
    {{0x0E}, "DEFAULT"},
    {{0x0F}, "DOUBLE"},
    {{0x10}, "ERROR"},
    {{0x11}, "FIELDS"},
    {{0x12}, "FILE"},
    {{0x13}, "FOR"},
    {{0x14}, "FORM"},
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
    {{0x31}, "TABLE"},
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
    {{0x40}, "FONT"},
    {{0x41}, "STYLE"},
    {{0x42}, "RGB"},
    {{0x43}, "PEN"},
    {{0x44}, "PATTERN"},
    {{0x46}, "COM1"},
    {{0x47}, "COM2"},
    {{0x48}, "CASE"},
    {{0x49}, "ID"},
    {{0x4A}, "NAME"},
    {{0x4B}, "PROGRAM"},
    {{0x4C}, "QUERY"},
    {{0x4D}, "NOPROMPT"},
    {{0x4E}, "SCHEME"},
    {{0x4F}, "CLASS|"},
    {{0x50}, "NOLGRID"},
    {{0x51}, "AS"},
    {{0x52}, "CLASSL|IB"},
    {{0x53}, "NOREAD"},
    {{0x54}, "NEGOTIATE"},
    {{0x55}, "MIDDLE"},
    {{0x56}, "DLLS"},
    {{0x57}, "SHORTCUT"},
    {{0x58}, "LEFT"},
    {{0x59}, "RIGHT"},
    {{0xBC}, "EXCEPT"},
    {{0xC2}, "DATABASE"},
    {{0xC4}, "RECYCLE"},
    {{0xC6}, "POPUP"},
    {{0xCB}, "METHOD"},
};
// clang-format on

}  // namespace

// Hands out the whole table as stored, so a word still carries its marks: code 0x52 gives
// "CLASSL|IB" with the bar in it. Codes have gaps, such as 0x09 and 0x3F, so an entry must be
// found by its key and not by its position. The codes are not interchangeable with those of
// KeyW1_FP2: 0x48 is "CASE" here but "NOPROMPT" there, while "NOPROMPT" is 0x4D here, and 0x31 is
// "TABLE" here but "DBF" there.
std::span<const KeywordSourceEntry> KeywordSourceKeyW1_VFP() {
  // The span takes its length from the array type, so an added row is included without a change
  // here. It points into static storage and stays valid for the whole run, with nothing for the
  // caller to free.
  return kEntries;
}

}  // namespace kavex
