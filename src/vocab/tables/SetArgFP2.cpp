// SetArgFP2: SET arguments (FoxPro 2).
// Key of 1 byte; entries ascending by key bytes, 116 of them.
// Stored marks: '|' abbreviation point or (leading) version alternatives,
// '^' the space of a two-word keyword, leading '!' never trimmed, leading
// '*' never cased.
#include "vocab/keyword_source.h"

namespace kavex {
namespace {

// Pairs the codes of FoxPro 2 SET arguments with their words, for use once the SET command itself
// is known. SET is 0x47 in KeyWordS, and the argument code is then looked up here, so TALK comes
// from 0x32. The same byte 0x32 read as a command code would give OTHERWISE, which is why the two
// lookups must not be swapped. The accessor returns the entries as a constant view in key order.
constexpr KeywordSourceEntry kEntries[] = {
    {{0x01}, "ALTERNATE"},   {{0x02}, "BELL"},       {{0x03}, "CARRY"},      {{0x04}, "CATALOG"},
    {{0x05}, "CENTURY"},     {{0x06}, "CLEAR"},      {{0x07}, "COLOR"},      {{0x09}, "CONFIRM"},
    {{0x0A}, "CONSOLE"},     {{0x0B}, "DATE"},       {{0x0C}, "DEBUG"},      {{0x0D}, "DECIMALS"},
    {{0x0E}, "DEFAULT"},     {{0x0F}, "DELETED"},    {{0x10}, "DELIMITERS"}, {{0x11}, "DEVICE"},
    {{0x12}, "DOHISTORY"},   {{0x13}, "ECHO"},       {{0x14}, "ENCRYPTION"}, {{0x15}, "ESCAPE"},
    {{0x16}, "EXACT"},       {{0x17}, "EXCLUSIVE"},  {{0x18}, "FIELDS"},     {{0x1A}, "FILTER"},
    {{0x1B}, "FIXED"},       {{0x1C}, "FORMAT"},     {{0x1D}, "FUNCTION"},   {{0x1E}, "HEADING"},
    {{0x1F}, "HELP"},        {{0x20}, "HISTORY"},    {{0x21}, "INDEX"},      {{0x22}, "INTENSITY"},
    {{0x23}, "MARGIN"},      {{0x24}, "MEMOWIDTH"},  {{0x25}, "MENU"},       {{0x26}, "MESSAGE"},
    {{0x27}, "ODOMETER"},    {{0x28}, "ORDER"},      {{0x29}, "PATH"},       {{0x2A}, "PRINTER"},
    {{0x2B}, "PROCEDURE"},   {{0x2D}, "RELATION"},   {{0x2E}, "SAFETY"},     {{0x2F}, "SCOREBOARD"},
    {{0x30}, "STATUS"},      {{0x31}, "STEP"},       {{0x32}, "TALK"},       {{0x34}, "TITLE"},
    {{0x35}, "TYPEAHEAD"},   {{0x36}, "UNIQUE"},     {{0x37}, "VIEW"},       {{0x38}, "CURRENCY"},
    {{0x39}, "HOURS"},       {{0x3A}, "MARK"},       {{0x3B}, "POINT"},      {{0x3C}, "SEPARATOR"},
    {{0x3D}, "BORDER"},      {{0x3E}, "CLOCK"},      {{0x3F}, "INSTRUCT"},   {{0x40}, "SPACE"},
    {{0x41}, "COMPATIBLE"},  {{0x42}, "AUTOSAVE"},   {{0x43}, "BLOCKSIZE"},  {{0x44}, "DESIGN"},
    {{0x45}, "DEVELOPMENT"}, {{0x46}, "NEAR"},       {{0x47}, "PRECISION"},  {{0x48}, "REFRESH"},
    {{0x49}, "LOCK"},        {{0x4A}, "TRAP"},       {{0x4B}, "SQL"},        {{0x4C}, "WINDOW"},
    {{0x4D}, "REPROCESS"},   {{0x4E}, "SKIP"},       {{0x4F}, "DISPLAY"},    {{0x50}, "PAUSE"},
    {{0x51}, "FULLPATH"},    {{0x52}, "SHADOWS"},    {{0x53}, "MOUSE"},      {{0x54}, "RESOURCE"},
    {{0x55}, "TOPIC"},       {{0x56}, "BLINK"},      {{0x57}, "LOGERRORS"},  {{0x58}, "STICKY"},
    {{0x59}, "SYSMENU"},     {{0x5A}, "NOTIFY"},     {{0x5B}, "BRSTATUS"},   {{0x5C}, "MACKEY"},
    {{0x5D}, "CURSOR"},      {{0x5E}, "UDFPARMS"},   {{0x5F}, "MULTILOCKS"}, {{0x60}, "TEXTMERGE"},
    {{0x61}, "OPTIMIZE"},    {{0x62}, "LIBRARY"},    {{0x63}, "HELPFILTER"}, {{0x64}, "ANSI"},
    {{0x65}, "TRBETWEEN"},   {{0x66}, "PDSETUP"},    {{0x67}, "VOLUME"},     {{0x68}, "KEYCOMP"},
    {{0x69}, "PALETTE"},     {{0x6A}, "READBORDER"}, {{0x6B}, "COLLATE"},    {{0x6D}, "NOCPTRANS"},
    {{0x6E}, "XCMDFILE"},    {{0x6F}, "MACDESKTOP"}, {{0x70}, "APLABOUT"},   {{0x71}, "MACHELP"},
    {{0x73}, "DIRECTORY"},   {{0x74}, "LDCHECK"},    {{0x75}, "DBTRAP"},     {{0x76}, "IBLOCK"},
    {{0x77}, "MBLOCK"},      {{0x78}, "KEY"},        {{0x7A}, "CPDIALOG"},   {{0x7B}, "CPCOMPILE"},
};

}  // namespace

// The later table SetArgVFP7 extends SetArgVFP and not this one, so its codes 0x94 and 0x95 have
// no fallback from here. This list stops at 0x7B. Within it 0x08, 0x19, 0x2C, 0x33, 0x6C, 0x72 and
// 0x79 are unassigned, which leaves 116 of the 123 codes from 0x01 on.
std::span<const KeywordSourceEntry> KeywordSourceSetArgFP2() {
  // Each table file names its array kEntries, and the unnamed namespace keeps those names from
  // clashing at link time. This accessor is thus the way for other files to reach the data.
  return kEntries;
}

}  // namespace kavex
