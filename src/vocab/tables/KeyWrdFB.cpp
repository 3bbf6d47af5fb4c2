// KeyWrdFB: clause words, SET arguments and function names (FoxBASE+).
// Key of 1 byte; entries ascending by key bytes, 180 of them.
// Stored marks: '|' abbreviation point or (leading) version alternatives,
// '^' the space of a two-word keyword, leading '!' never trimmed, leading
// '*' never cased.
#include "vocab/keyword_source.h"

namespace kavex {
namespace {

// Pairs FoxBASE+ codes with words from one shared numbering, in which clause words, SET arguments,
// function names and the signs "-" and "$" lie side by side. A single entry can therefore serve
// several roles: DATE at 0x2A is both a SET argument and a function, while the FoxPro tables split
// these into 0x0B in SetArgFP2 and 0x24 in SysFunFP1. The table gives back the word alone, so the
// role has to come from where the code was read. The accessor at the end exposes the entries in
// key order.
constexpr KeywordSourceEntry kEntries[] = {
    {{0x14}, "ADDITIVE"},    {{0x15}, "ALL"},       {{0x16}, "ALTERNATE"}, {{0x17}, "ASC"},
    {{0x19}, "BEFORE"},      {{0x1A}, "AT"},        {{0x1B}, "BELL"},      {{0x1C}, "BLANK"},
    {{0x1D}, "BOF"},         {{0x1E}, "BOTTOM"},    {{0x1F}, "CARRY"},     {{0x20}, "CASE"},
    {{0x21}, "CDOW"},        {{0x22}, "CHR"},       {{0x23}, "CMONTH"},    {{0x24}, "COL"},
    {{0x25}, "COLOR"},       {{0x26}, "COMMAND"},   {{0x27}, "CONFIRM"},   {{0x28}, "CONSOLE"},
    {{0x29}, "CTOD"},        {{0x2A}, "DATE"},      {{0x2B}, "DAY"},       {{0x2C}, "DEBUG"},
    {{0x2D}, "DEFAULT"},     {{0x2E}, "DELETED"},   {{0x2F}, "DELIMITE"},  {{0x31}, "DOW"},
    {{0x32}, "DTOC"},        {{0x33}, "ECHO"},      {{0x34}, "PROGRAM"},   {{0x35}, "EOF"},
    {{0x36}, "ESCAPE"},      {{0x37}, "EXAC"},      {{0x38}, "EXCEPT"},    {{0x39}, "EXTENDED"},
    {{0x3A}, "EXP"},         {{0x3B}, "FIELD"},     {{0x3C}, "FILE"},      {{0x3D}, "FOR"},
    {{0x3E}, "FORMAT"},      {{0x3F}, "FROM"},      {{0x40}, "FUNCTION"},  {{0x41}, "GET"},
    {{0x42}, "GETS"},        {{0x43}, "HEAD"},      {{0x44}, "INDEX"},     {{0x45}, "INT"},
    {{0x46}, "INTENSITY"},   {{0x47}, "LEN"},       {{0x48}, "LIKE"},      {{0x4A}, "LOG"},
    {{0x4B}, "LOWER"},       {{0x4C}, "MARGIN"},    {{0x4D}, "MEMO"},      {{0x4E}, "MONTH"},
    {{0x4F}, "NEXT"},        {{0x51}, "OFF"},       {{0x52}, "ON"},        {{0x53}, "PCOL"},
    {{0x54}, "PICTURE"},     {{0x55}, "PLAIN"},     {{0x57}, "PRINTER"},   {{0x58}, "PROW"},
    {{0x59}, "RANDOM"},      {{0x5A}, "RECNO"},     {{0x5B}, "RECORD"},    {{0x5C}, "REPL"},
    {{0x5D}, "ROUND"},       {{0x5E}, "ROW"},       {{0x5F}, "SAY"},       {{0x60}, "SCREEN"},
    {{0x61}, "SDF"},         {{0x63}, "SPACE"},     {{0x64}, "SQRT"},      {{0x65}, "STATUS"},
    {{0x66}, "STEP"},        {{0x67}, "STR"},       {{0x68}, "STRUCTURE"}, {{0x69}, "SUBSTR"},
    {{0x6A}, "TALK"},        {{0x6B}, "TIME"},      {{0x6C}, "TO"},        {{0x6D}, "TOP"},
    {{0x6E}, "TRIM"},        {{0x6F}, "TYPE"},      {{0x70}, "UPPER"},     {{0x72}, "VAL"},
    {{0x73}, "WHILE"},       {{0x74}, "WITH"},      {{0x75}, "YEAR"},      {{0x77}, "-"},
    {{0x79}, "CLEAR"},       {{0x7A}, "RANGE"},     {{0x7B}, "SAVE"},      {{0x7C}, "ALIAS"},
    {{0x7D}, "MASTER"},      {{0x7E}, "PROCEDURE"}, {{0x7F}, "DATABASE"},  {{0x80}, "NOEJECT"},
    {{0x81}, "LABEL"},       {{0x82}, "REPORT"},    {{0x83}, "DECIMALS"},  {{0x84}, "DEVICE"},
    {{0x85}, "FILTER"},      {{0x86}, "FIXED"},     {{0x87}, "HELP"},      {{0x88}, "MENU"},
    {{0x89}, "PATH"},        {{0x8A}, "RELATION"},  {{0x8B}, "SAFETY"},    {{0x8C}, "SCORE"},
    {{0x8D}, "UNIQUE"},      {{0x8E}, "INTO"},      {{0x8F}, "DOUBLE"},    {{0x90}, "CENTURY"},
    {{0x91}, "ABS"},         {{0x92}, "DBF"},       {{0x93}, "DISKSPACE"}, {{0x94}, "ERROR"},
    {{0x95}, "FKLABEL"},     {{0x96}, "FKMAX"},     {{0x97}, "FOUND"},     {{0x98}, "GETENV"},
    {{0x99}, "IIF"},         {{0x9A}, "INKEY"},     {{0x9B}, "ISALPHA"},   {{0x9C}, "ISCOLOR"},
    {{0x9D}, "ISLOWER"},     {{0x9E}, "ISUPPER"},   {{0x9F}, "LEFT"},      {{0xA0}, "LTRIM"},
    {{0xA1}, "LUPDATE"},     {{0xA2}, "MAX"},       {{0xA3}, "MESSAGE"},   {{0xA4}, "MIN"},
    {{0xA5}, "MOD"},         {{0xA6}, "NDX"},       {{0xA7}, "OS"},        {{0xA8}, "READKEY"},
    {{0xA9}, "RECCOUNT"},    {{0xAA}, "RECSIZE"},   {{0xAB}, "RIGHT"},     {{0xAC}, "RTRIM"},
    {{0xAD}, "STUFF"},       {{0xAE}, "TRANSFORM"}, {{0xAF}, "VERSION"},   {{0xB3}, "REST"},
    {{0xB4}, "FREEZE"},      {{0xB5}, "NOFOLLOW"},  {{0xB6}, "NOAPPEND"},  {{0xB7}, "NOMENU"},
    {{0xB8}, "WIDTH"},       {{0xB9}, "LOCK"},      {{0xBA}, "QUERY"},     {{0xBB}, "VIEW"},
    {{0xBC}, "ENVIRONMENT"}, {{0xBD}, "HISTORY"},   {{0xC1}, "KEY"},       {{0xC2}, "MODULE"},
    {{0xC4}, "DOHISTORY"},   {{0xC5}, "ORDER"},     {{0xC6}, "TITLE"},     {{0xC9}, "SUMMARY"},
    {{0xCA}, "RLOCK"},       {{0xCC}, "FLOCK"},     {{0xCE}, "EXCLUSIVE"}, {{0xD0}, "$"},
    {{0xD1}, "$"},           {{0xD2}, "SYS"},       {{0xD3}, "FCOUNT"},    {{0xD4}, "NOMOD"},
    {{0xD5}, "ODOMETER"},    {{0xD6}, "SELECT"},    {{0xD7}, "UPDATED"},   {{0xD8}, "VALID"},
    {{0xD9}, "PROMPT"},      {{0xDA}, "BOX"},       {{0xDC}, "SOUNDEX"},   {{0xDD}, "BAR"},
};

}  // namespace

// Codes from this list mean nothing in the FoxPro tables. For example, 0x20 is CASE here, BAR in
// KeyWrdFP1, HISTORY in SetArgFP2 and CHR in SysFunFP1, so a lookup in the wrong table yields a
// plausible word instead of a miss. Some spellings differ as well: 0x37 holds EXAC and 0x5C holds
// REPL, where SetArgFP2 has EXACT and KeyWrdFP1 has REPLACE. Text copied between the tables would
// change what a lookup returns.
std::span<const KeywordSourceEntry> KeywordSourceKeyWrdFB() {
  // The first key is 0x14, so entry 0 does not belong to code 0, and gaps such as 0x18 and 0x30
  // shift the later positions further. Readers of this view have to compare keys. The "$" under
  // both 0xD0 and 0xD1 needs both entries, since dropping one would leave its code without a word.
  return kEntries;
}

}  // namespace kavex
