// SysFunVFP: functions with one-byte codes (Visual FoxPro).
// Key of 1 byte; entries ascending by key bytes, 176 of them.
// Stored marks: '|' abbreviation point or (leading) version alternatives,
// '^' the space of a two-word keyword, leading '!' never trimmed, leading
// '*' never cased.
#include "vocab/keyword_source.h"

namespace kavex {
namespace {

// Pairs the one-byte function codes of Visual FoxPro with the function names and returns them as
// one view. Many names also occur in SysFunFP1, but often under another code: 0x5C is SUBSTR here
// and SPACE there, and 0x57 is SELECT here and ROUND there. Since both tables answer such codes
// with a real function name, using the wrong one gives a wrong word without any miss to reveal it.
// The list ends at 0xD2, so the lead byte 0xEA of the two-byte SQL functions in SysFunSQL finds
// nothing here.
constexpr KeywordSourceEntry kEntries[] = {
    {{0x19}, "ABS"},       {{0x1A}, "ACCESS"},     {{0x1B}, "ALIAS"},       {{0x1C}, "ASC"},
    {{0x1D}, "AT"},        {{0x1E}, "BOF"},        {{0x1F}, "CDOW"},        {{0x20}, "CHR"},
    {{0x21}, "CMONTH"},    {{0x22}, "COL"},        {{0x23}, "CTOD"},        {{0x24}, "DATE"},
    {{0x25}, "DAY"},       {{0x26}, "DBF"},        {{0x27}, "DELETED"},     {{0x28}, "DISKSPACE"},
    {{0x29}, "DOW"},       {{0x2A}, "DTOC"},       {{0x2B}, "EOF"},         {{0x2C}, "ERROR"},
    {{0x2E}, "FCOUNT"},    {{0x2F}, "FIELD"},      {{0x30}, "FILE"},        {{0x31}, "FKLABEL"},
    {{0x32}, "FKMAX"},     {{0x33}, "FLOCK"},      {{0x34}, "FOUND"},       {{0x35}, "GETENV"},
    {{0x36}, "IIF"},       {{0x37}, "INKEY"},      {{0x38}, "INT"},         {{0x39}, "ISALPHA"},
    {{0x3A}, "ISCOLOR"},   {{0x3B}, "ISLOWER"},    {{0x3C}, "ISUPPER"},     {{0x3D}, "LEFT"},
    {{0x3E}, "LEN"},       {{0x3F}, "LOCK"},       {{0x40}, "LOWER"},       {{0x41}, "LTRIM"},
    {{0x42}, "LUPDATE"},   {{0x44}, "MAX"},        {{0x45}, "MESSAGE"},     {{0x46}, "MIN"},
    {{0x47}, "MOD"},       {{0x48}, "MONTH"},      {{0x49}, "NDX"},         {{0x4A}, "OS"},
    {{0x4B}, "PCOL"},      {{0x4C}, "PROW"},       {{0x4D}, "READKEY"},     {{0x4E}, "RECCOUNT"},
    {{0x4F}, "RECNO"},     {{0x50}, "RECSIZE"},    {{0x51}, "REPLICATE"},   {{0x52}, "RIGHT"},
    {{0x53}, "RLOCK"},     {{0x54}, "ROUND"},      {{0x55}, "ROW"},         {{0x56}, "RTRIM"},
    {{0x57}, "SELECT"},    {{0x58}, "SPACE"},      {{0x59}, "SQRT"},        {{0x5A}, "STR"},
    {{0x5B}, "STUFF"},     {{0x5C}, "SUBSTR"},     {{0x5D}, "SYS"},         {{0x5E}, "TIME"},
    {{0x5F}, "TRANSFORM"}, {{0x60}, "TRIM"},       {{0x62}, "TYPE"},        {{0x64}, "UPDATED"},
    {{0x66}, "UPPER"},     {{0x67}, "VAL"},        {{0x68}, "VERSION"},     {{0x69}, "YEAR"},
    {{0x6A}, "DMY"},       {{0x6B}, "MDY"},        {{0x6C}, "BAR"},         {{0x6D}, "KEY"},
    {{0x6E}, "LINENO"},    {{0x6F}, "MEMORY"},     {{0x70}, "MENU"},        {{0x71}, "NETWORK"},
    {{0x72}, "PAD"},       {{0x73}, "POPUP"},      {{0x74}, "PROGRAM"},     {{0x75}, "PV"},
    {{0x76}, "SET"},       {{0x77}, "CEILING"},    {{0x78}, "FIXED"},       {{0x79}, "FLOAT"},
    {{0x7A}, "FLOOR"},     {{0x7B}, "FV"},         {{0x7C}, "LASTKEY"},     {{0x7D}, "LIKE"},
    {{0x7E}, "LOOKUP"},    {{0x7F}, "MDX"},        {{0x80}, "MEMLINES"},    {{0x81}, "MLINE"},
    {{0x82}, "ORDER"},     {{0x83}, "PAYMENT"},    {{0x84}, "PRINTSTATUS"}, {{0x85}, "PROMPT"},
    {{0x86}, "RAND"},      {{0x87}, "VARREAD"},    {{0x88}, "ROLLBACK"},    {{0x89}, "RTOD"},
    {{0x8A}, "SEEK"},      {{0x8B}, "SIGN"},       {{0x8C}, "TAG"},         {{0x8D}, "DTOR"},
    {{0x8E}, "DTOS"},      {{0x8F}, "SCHEME"},     {{0x90}, "FOPEN"},       {{0x91}, "FCLOSE"},
    {{0x92}, "FREAD"},     {{0x93}, "FWRITE"},     {{0x94}, "FERROR"},      {{0x95}, "FCREATE"},
    {{0x96}, "FSEEK"},     {{0x97}, "FGETS"},      {{0x98}, "FFLUSH"},      {{0x99}, "FPUTS"},
    {{0x9B}, "ALLTRIM"},   {{0x9C}, "ATLINE"},     {{0x9D}, "CHRTRAN"},     {{0x9E}, "FILTER"},
    {{0x9F}, "RELATION"},  {{0xA0}, "TARGET"},     {{0xA1}, "EMPTY"},       {{0xA2}, "FEOF"},
    {{0xA3}, "HEADER"},    {{0xA4}, "PACK"},       {{0xA5}, "RAT"},         {{0xA6}, "RATLINE"},
    {{0xA7}, "SECONDS"},   {{0xA8}, "STRTRAN"},    {{0xA9}, "UNPACK"},      {{0xAA}, "USED"},
    {{0xAB}, "BETWEEN"},   {{0xAC}, "CHRSAW"},     {{0xAD}, "INLIST"},      {{0xAE}, "ISDIGIT"},
    {{0xAF}, "OCCURS"},    {{0xB0}, "PADC"},       {{0xB1}, "PADL"},        {{0xB2}, "PADR"},
    {{0xB3}, "FSIZE"},     {{0xB4}, "SROWS"},      {{0xB5}, "SCOLS"},       {{0xB6}, "WCOLS"},
    {{0xB7}, "WROWS"},     {{0xB8}, "ATC"},        {{0xB9}, "ATCLINE"},     {{0xBA}, "CURDIR"},
    {{0xBB}, "FULLPATH"},  {{0xBC}, "PROPER"},     {{0xBD}, "WEXIST"},      {{0xBE}, "WONTOP"},
    {{0xBF}, "WOUTPUT"},   {{0xC0}, "WVISIBLE"},   {{0xC1}, "GETFILE"},     {{0xC2}, "PUTFILE"},
    {{0xC3}, "GOMONTH"},   {{0xC4}, "PARAMETERS"}, {{0xC5}, "MCOL"},        {{0xC6}, "MDOWN"},
    {{0xC7}, "MROW"},      {{0xC8}, "WLCOL"},      {{0xC9}, "WLROW"},       {{0xCB}, "FCHSIZE"},
    {{0xCD}, "ALEN"},      {{0xCE}, "EVALUATE"},   {{0xD1}, "ISNULL"},      {{0xD2}, "NVL"},
};

}  // namespace

// Names that SysFunFP1 has can be missing here, for instance EXP, LOG, SIN and COS, so a miss must
// not be filled from that table. Its codes belong to another numbering: 0xE5 is EVALUATE there,
// while here EVALUATE is 0xCE and 0xE5 is unassigned. MAX and MIN appear here at 0x44 and 0x46 and
// again in SysFunSQL at second bytes 0xFE and 0xFD. These are separate codes, and both tables need
// their entries.
std::span<const KeywordSourceEntry> KeywordSourceSysFunVFP() {
  // The view refers to data fixed at compile time, so it can be requested even while other files'
  // static objects are being initialised. Its elements are const, and nothing is copied or
  // allocated for the call. The 176 entries span 186 codes from 0x19 on; the ten gaps include
  // 0x2D, 0x43 and 0x9A.
  return kEntries;
}

}  // namespace kavex
