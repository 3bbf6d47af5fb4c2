// SysFunFP1: functions with one-byte codes (FoxPro 1.0 and 2).
// Key of 1 byte; entries ascending by key bytes, 197 of them.
// Stored marks: '|' abbreviation point or (leading) version alternatives,
// '^' the space of a two-word keyword, leading '!' never trimmed, leading
// '*' never cased.
#include "vocab/keyword_source.h"

namespace kavex {
namespace {

// Pairs one-byte function codes of FoxPro 1.0 and 2 with the function names and returns the list
// through a single accessor. It covers just the one-byte part of the numbering. Codes that begin
// with 0xEA take a second byte, which selects the name in SysFunFP2_ for 0xEA00 to 0xEAF5 or in
// SysFunSQL for 0xEAF6 to 0xEAFE. The entries here stop at 0xE6, so 0xEA stays free to announce
// such a pair. An entry for 0xEA in this table would make that lead byte look like a complete
// function code.
constexpr KeywordSourceEntry kEntries[] = {
    {{0x19}, "ABS"},       {{0x1A}, "ACCESS"},    {{0x1B}, "ALIAS"},       {{0x1C}, "ASC"},
    {{0x1D}, "AT"},        {{0x1E}, "BOF"},       {{0x1F}, "CDOW"},        {{0x20}, "CHR"},
    {{0x21}, "CMONTH"},    {{0x22}, "COL"},       {{0x23}, "CTOD"},        {{0x24}, "DATE"},
    {{0x25}, "DAY"},       {{0x26}, "DBF"},       {{0x27}, "DELETED"},     {{0x28}, "DIFFERENCE"},
    {{0x29}, "DISKSPACE"}, {{0x2A}, "DOW"},       {{0x2B}, "DTOC"},        {{0x2C}, "EOF"},
    {{0x2D}, "ERROR"},     {{0x2E}, "EXP"},       {{0x30}, "FCOUNT"},      {{0x31}, "FIELD"},
    {{0x32}, "FILE"},      {{0x33}, "FKLABEL"},   {{0x34}, "FKMAX"},       {{0x35}, "FLOCK"},
    {{0x36}, "FOUND"},     {{0x37}, "GETENV"},    {{0x38}, "IIF"},         {{0x39}, "INKEY"},
    {{0x3A}, "INT"},       {{0x3B}, "ISALPHA"},   {{0x3C}, "ISCOLOR"},     {{0x3D}, "ISLOWER"},
    {{0x3E}, "ISUPPER"},   {{0x3F}, "LEFT"},      {{0x40}, "LEN"},         {{0x41}, "LOCK"},
    {{0x42}, "LOG"},       {{0x43}, "LOWER"},     {{0x44}, "LTRIM"},       {{0x45}, "LUPDATE"},
    {{0x47}, "MAX"},       {{0x48}, "MESSAGE"},   {{0x49}, "MIN"},         {{0x4A}, "MOD"},
    {{0x4B}, "MONTH"},     {{0x4C}, "NDX"},       {{0x4D}, "OS"},          {{0x4E}, "PCOL"},
    {{0x4F}, "PROW"},      {{0x50}, "READKEY"},   {{0x51}, "RECCOUNT"},    {{0x52}, "RECNO"},
    {{0x53}, "RECSIZE"},   {{0x54}, "REPLICATE"}, {{0x55}, "RIGHT"},       {{0x56}, "RLOCK"},
    {{0x57}, "ROUND"},     {{0x58}, "ROW"},       {{0x59}, "RTRIM"},       {{0x5A}, "SELECT"},
    {{0x5B}, "SOUNDEX"},   {{0x5C}, "SPACE"},     {{0x5D}, "SQRT"},        {{0x5E}, "STR"},
    {{0x5F}, "STUFF"},     {{0x60}, "SUBSTR"},    {{0x61}, "SYS"},         {{0x62}, "TIME"},
    {{0x63}, "TRANSFORM"}, {{0x64}, "TRIM"},      {{0x66}, "TYPE"},        {{0x68}, "UPDATED"},
    {{0x6A}, "UPPER"},     {{0x6B}, "VAL"},       {{0x6C}, "VERSION"},     {{0x6D}, "YEAR"},
    {{0x6E}, "DMY"},       {{0x6F}, "MDY"},       {{0x70}, "BAR"},         {{0x71}, "KEY"},
    {{0x72}, "LINENO"},    {{0x73}, "MEMORY"},    {{0x74}, "MENU"},        {{0x75}, "NETWORK"},
    {{0x76}, "PAD"},       {{0x77}, "POPUP"},     {{0x78}, "PROGRAM"},     {{0x79}, "PV"},
    {{0x7A}, "SET"},       {{0x7B}, "ACOS"},      {{0x7C}, "ASIN"},        {{0x7D}, "ATAN"},
    {{0x7E}, "ATN2"},      {{0x7F}, "CALL"},      {{0x80}, "CEILING"},     {{0x81}, "CHANGE"},
    {{0x82}, "COMPLETED"}, {{0x83}, "COS"},       {{0x84}, "FIXED"},       {{0x85}, "FLOAT"},
    {{0x86}, "FLOOR"},     {{0x87}, "FV"},        {{0x88}, "ISMARKED"},    {{0x89}, "LASTKEY"},
    {{0x8A}, "LIKE"},      {{0x8B}, "LKSYS"},     {{0x8C}, "LOG10"},       {{0x8D}, "LOOKUP"},
    {{0x8E}, "MDX"},       {{0x8F}, "MEMLINES"},  {{0x90}, "MLINE"},       {{0x91}, "ORDER"},
    {{0x92}, "PAYMENT"},   {{0x93}, "PI"},        {{0x94}, "PRINTSTATUS"}, {{0x95}, "PROMPT"},
    {{0x96}, "RAND"},      {{0x97}, "VARREAD"},   {{0x98}, "ROLLBACK"},    {{0x99}, "RTOD"},
    {{0x9A}, "SEEK"},      {{0x9B}, "SIGN"},      {{0x9C}, "SIN"},         {{0x9D}, "TAG"},
    {{0x9E}, "TAN"},       {{0x9F}, "USER"},      {{0xA0}, "DTOR"},        {{0xA1}, "DTOS"},
    {{0xA3}, "SCHEME"},    {{0xA4}, "FOPEN"},     {{0xA5}, "FCLOSE"},      {{0xA6}, "FREAD"},
    {{0xA7}, "FWRITE"},    {{0xA8}, "FERROR"},    {{0xA9}, "FCREATE"},     {{0xAA}, "FSEEK"},
    {{0xAB}, "FGETS"},     {{0xAC}, "FFLUSH"},    {{0xAD}, "FPUTS"},       {{0xAF}, "ALLTRIM"},
    {{0xB0}, "ATLINE"},    {{0xB1}, "CHRTRAN"},   {{0xB2}, "FILTER"},      {{0xB3}, "RELATION"},
    {{0xB4}, "TARGET"},    {{0xB5}, "EMPTY"},     {{0xB6}, "FEOF"},        {{0xB7}, "HEADER"},
    {{0xB8}, "PACK"},      {{0xB9}, "RAT"},       {{0xBA}, "RATLINE"},     {{0xBB}, "INSMODE"},
    {{0xBC}, "SECONDS"},   {{0xBD}, "STRTRAN"},   {{0xBE}, "UNPACK"},      {{0xBF}, "USED"},
    {{0xC0}, "BETWEEN"},   {{0xC1}, "CHRSAW"},    {{0xC2}, "INLIST"},      {{0xC3}, "ISDIGIT"},
    {{0xC4}, "OCCURS"},    {{0xC5}, "PADC"},      {{0xC6}, "PADL"},        {{0xC7}, "PADR"},
    {{0xC8}, "FSIZE"},     {{0xC9}, "SROWS"},     {{0xCA}, "SCOLS"},       {{0xCB}, "WCOLS"},
    {{0xCC}, "WROWS"},     {{0xCD}, "ATC"},       {{0xCE}, "ATCLINE"},     {{0xCF}, "CURDIR"},
    {{0xD0}, "FULLPATH"},  {{0xD1}, "PROPER"},    {{0xD2}, "WEXIST"},      {{0xD3}, "WONTOP"},
    {{0xD4}, "WOUTPUT"},   {{0xD5}, "WVISIBLE"},  {{0xD6}, "GETFILE"},     {{0xD7}, "PUTFILE"},
    {{0xD8}, "CAPSLOCK"},  {{0xD9}, "GOMONTH"},   {{0xDA}, "NUMLOCK"},     {{0xDB}, "PARAMETERS"},
    {{0xDC}, "MCOL"},      {{0xDD}, "MDOWN"},     {{0xDE}, "MROW"},        {{0xDF}, "WLCOL"},
    {{0xE0}, "WLROW"},     {{0xE2}, "FCHSIZE"},   {{0xE4}, "ALEN"},        {{0xE5}, "EVALUATE"},
    {{0xE6}, "LIKE"},
};

}  // namespace

// SysFunVFP begins with the same codes, from ABS at 0x19 to DELETED at 0x27, and then drifts away.
// DIFFERENCE takes 0x28 here and is absent there, so DISKSPACE is 0x29 here and 0x28 there.
// Further absences widen the distance: CEILING is 0x80 here and 0x77 there, nine codes apart. No
// fixed offset turns one numbering into the other, so the table has to be chosen by generation
// before a code is looked up.
std::span<const KeywordSourceEntry> KeywordSourceSysFunFP1() {
  // LIKE occurs twice in the returned list, at 0x8A and at 0xE6. Code that builds a map from word
  // to code out of this span has to allow for the repeat, while a search by key is unaffected
  // because the keys differ. Codes such as 0x2F, 0x46 and 0xA2 lie inside the range but have no
  // entry.
  return kEntries;
}

}  // namespace kavex
