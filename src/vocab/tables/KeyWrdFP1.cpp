// KeyWrdFP1: clause words (FoxPro 1.0).
// Key of 1 byte; entries ascending by key bytes, 165 of them.
// Stored marks: '|' abbreviation point or (leading) version alternatives,
// '^' the space of a two-word keyword, leading '!' never trimmed, leading
// '*' never cased.
#include "vocab/keyword_source.h"

namespace kavex {
namespace {

// Pairs FoxPro 1.0 clause codes with their words and returns them as one read-only list. Function
// names have their own numbering in SysFunFP1, so a word can appear in both with unrelated codes:
// MAX is 0xAF as a clause word here and 0x47 as a function there. The words run alphabetically
// from ADDITIVE at 0x1A to WITH at 0x7A, but BY at 0x81 breaks that run. A new entry must
// therefore be placed by its code and not by its spelling.
constexpr KeywordSourceEntry kEntries[] = {
    {{0x1A}, "ADDITIVE"},    {{0x1B}, "ALIAS"},      {{0x1C}, "ALL"},       {{0x1D}, "ALTERNATE"},
    {{0x1E}, "ASCENDING"},   {{0x1F}, "AT"},         {{0x20}, "BAR"},       {{0x21}, "BEFORE"},
    {{0x22}, "BLANK"},       {{0x23}, "BOTTOM"},     {{0x24}, "BOX"},       {{0x25}, "CASE"},
    {{0x26}, "CLEAR"},       {{0x28}, "COMMAND"},    {{0x29}, "DATABASES"}, {{0x2A}, "DEFAULT"},
    {{0x2B}, "DELIMITED"},   {{0x2C}, "DESCENDING"}, {{0x2E}, "DOUBLE"},    {{0x2F}, "ENVIRONMENT"},
    {{0x30}, "ERROR"},       {{0x31}, "ESCAPE"},     {{0x32}, "EXCEPT"},    {{0x33}, "EXCLUSIVE"},
    {{0x34}, "EXTENDED"},    {{0x35}, "FIELDS"},     {{0x36}, "FILE"},      {{0x37}, "FOR"},
    {{0x38}, "FORMAT"},      {{0x39}, "FREEZE"},     {{0x3A}, "FROM"},      {{0x3B}, "FUNCTION"},
    {{0x3C}, "GET"},         {{0x3D}, "GETS"},       {{0x3E}, "HEADING"},   {{0x40}, "INDEX"},
    {{0x41}, "INTO"},        {{0x42}, "KEY"},        {{0x43}, "LABEL"},     {{0x44}, "LAST"},
    {{0x45}, "LIKE"},        {{0x46}, "LOCK"},       {{0x47}, "MASTER"},    {{0x48}, "MEMO"},
    {{0x49}, "MENU"},        {{0x4A}, "MESSAGE"},    {{0x4B}, "MODULE"},    {{0x4C}, "NEXT"},
    {{0x4D}, "NOAPPEND"},    {{0x4E}, "NOEDIT"},     {{0x4F}, "NOEJECT"},   {{0x50}, "NOFOLLOW"},
    {{0x51}, "NOMENU"},      {{0x52}, "NOUPDATE"},   {{0x53}, "OFF"},       {{0x54}, "ON"},
    {{0x56}, "PICTURE"},     {{0x57}, "PLAIN"},      {{0x59}, "PRINTER"},   {{0x5A}, "PROCEDURE"},
    {{0x5B}, "PROGRAM"},     {{0x5C}, "PROMPT"},     {{0x5E}, "RANDOM"},    {{0x5F}, "RANGE"},
    {{0x60}, "RECORD"},      {{0x61}, "REPLACE"},    {{0x62}, "REPORT"},    {{0x63}, "REST"},
    {{0x65}, "SAMPLE"},      {{0x66}, "SAVE"},       {{0x67}, "SAY"},       {{0x68}, "SCREEN"},
    {{0x69}, "SDF"},         {{0x6A}, "SECONDS"},    {{0x6B}, "STATUS"},    {{0x6C}, "STRUCTURE"},
    {{0x6D}, "SUMMARY"},     {{0x6F}, "TITLE"},      {{0x70}, "TO"},        {{0x71}, "TOP"},
    {{0x72}, "TYPE"},        {{0x73}, "UNIQUE"},     {{0x76}, "VALID"},     {{0x77}, "VIEW"},
    {{0x78}, "WHILE"},       {{0x79}, "WIDTH"},      {{0x7A}, "WITH"},      {{0x81}, "BY"},
    {{0x83}, "LEFT"},        {{0x84}, "RIGHT"},      {{0x86}, "SET"},       {{0x8C}, "WHEN"},
    {{0x8D}, "COLOR"},       {{0x8E}, "WINDOW"},     {{0x8F}, "OPEN"},      {{0x90}, "FILL"},
    {{0x91}, "PANEL"},       {{0x92}, "NONE"},       {{0x93}, "PAD"},       {{0x94}, "POPUP"},
    {{0x95}, "OF"},          {{0x96}, "SKIP"},       {{0x98}, "HEIGHT"},    {{0x99}, "SINGLE"},
    {{0x9A}, "LINE"},        {{0x9C}, "STYLE"},      {{0x9D}, "NOINIT"},    {{0x9E}, "NODELETE"},
    {{0x9F}, "NOCLEAR"},     {{0xA0}, "COMPRESS"},   {{0xA4}, "ACTIVATE"},  {{0xA5}, "PAGE"},
    {{0xA6}, "SELECTION"},   {{0xA7}, "READERROR"},  {{0xA8}, "NORMAL"},    {{0xAA}, "HIGHLIGHT"},
    {{0xAB}, "INFORMATION"}, {{0xAC}, "ARRAY"},      {{0xAD}, "AVG"},       {{0xAE}, "CNT"},
    {{0xAF}, "MAX"},         {{0xB0}, "MIN"},        {{0xB1}, "NPV"},       {{0xB2}, "STD"},
    {{0xB3}, "SUM"},         {{0xB4}, "VAR"},        {{0xB5}, "MONO"},      {{0xB6}, "CGA"},
    {{0xB7}, "EGA43"},       {{0xB8}, "MONO43"},     {{0xBA}, "READONLY"},  {{0xBB}, ":"},
    {{0xBE}, "IN"},          {{0xBF}, "VGA50"},      {{0xC0}, "OVERWRITE"}, {{0xC1}, "FOXPLUS"},
    {{0xC2}, "SAME"},        {{0xC3}, "GROW"},       {{0xC4}, "NOGROW"},    {{0xC5}, "FLOAT"},
    {{0xC6}, "NOFLOAT"},     {{0xC7}, "CLOSE"},      {{0xC8}, "NOCLOSE"},   {{0xC9}, "SCHEME"},
    {{0xCA}, "SHADOW"},      {{0xCB}, "ZOOM"},       {{0xCC}, "NOZOOM"},    {{0xCD}, "MACROS"},
    {{0xCF}, "NUMBER"},      {{0xD0}, "STEP"},       {{0xD1}, "TAB"},       {{0xD2}, "PREFER"},
    {{0xD3}, "NOWAIT"},      {{0xD4}, "MEMVAR"},     {{0xD5}, "NOSHOW"},    {{0xD6}, "FORCED"},
    {{0xD7}, "CENTER"},      {{0xD8}, "NOMODIFY"},   {{0xD9}, "TIME"},      {{0xDB}, "SYSTEM"},
    {{0xDC}, "NOMOUSE"},     {{0xDF}, "NOSAVE"},     {{0xE0}, "ENCRYPT"},   {{0xE1}, "NODEBUG"},
    {{0xE4}, "AUTOMATIC"},
};

}  // namespace

// KeyW4_FP2 holds some of the same words under four-byte keys, among them OF, TAB, STRUCTURE and
// ACTIVATE. Here each of them has a one-byte key, for example OF at 0x95 and ACTIVATE at 0xA4, so
// the two tables cannot be searched with the same key. A one-byte key also carries no command with
// it: 0xD5 is NOSHOW whatever command it follows, whereas KeyW2_VFP7 finds NOSHOW by the pair
// {0x4D, 0xCE}.
std::span<const KeywordSourceEntry> KeywordSourceKeyWrdFP1() {
  // The span covers 165 entries although the codes from 0x1A to 0xE4 number 203, because 38 of
  // them have no word. A code in a gap, such as 0x27 or 0x7B to 0x80, matches nothing, and the
  // reader of the span has to handle that miss.
  return kEntries;
}

}  // namespace kavex
