// KeyWordS: command words by command code (all generations).
// Key of 1 byte; entries ascending by key bytes, 168 of them.
// Stored marks: '|' abbreviation point or (leading) version alternatives,
// '^' the space of a two-word keyword, leading '!' never trimmed, leading
// '*' never cased.
#include "vocab/keyword_source.h"

namespace kavex {
namespace {

// Pairs each command code with its source word and hands the whole list out through one accessor.
// The codes are a numbering of their own: 0x14 is DELETE here but ADDITIVE in KeyWrdFB, so a
// caller must know that it holds a command code before it looks here. Some words sit under two
// codes, as SELECT does at 0x46 and 0x6F and CREATE at 0x13 and 0x68, so a word does not lead back
// to a single code. The numbering has holes, such as 0x30, 0x36 and 0x6B to 0x6E, so an entry's
// position cannot be worked out from its code.
constexpr KeywordSourceEntry kEntries[] = {
    {{0x01}, "&"},         {{0x02}, "?"},           {{0x03}, "??"},
    {{0x04}, "@"},         {{0x05}, "ACCEPT"},      {{0x06}, "APPEND"},
    {{0x07}, "ASSIST"},    {{0x08}, "AVERAGE"},     {{0x09}, "BROWSE"},
    {{0x0A}, "CALL"},      {{0x0B}, "CANCEL"},      {{0x0C}, "CASE"},
    {{0x0D}, "CHANGE"},    {{0x0E}, "CLEAR"},       {{0x0F}, "CLOSE"},
    {{0x10}, "CONTINUE"},  {{0x11}, "COPY"},        {{0x12}, "COUNT"},
    {{0x13}, "CREATE"},    {{0x14}, "DELETE"},      {{0x15}, "DIMENSION"},
    {{0x16}, "DIRECTORY"}, {{0x17}, "DISPLAY"},     {{0x18}, "DO"},
    {{0x19}, "EDIT"},      {{0x1A}, "EJECT"},       {{0x1B}, "ELSE"},
    {{0x1C}, "ENDCASE"},   {{0x1D}, "ENDDO"},       {{0x1E}, "ENDIF"},
    {{0x1F}, "ENDTEXT"},   {{0x20}, "ERASE"},       {{0x21}, "EXIT"},
    {{0x22}, "FIND"},      {{0x23}, "GOTO"},        {{0x24}, "HELP"},
    {{0x25}, "IF"},        {{0x26}, "INDEX"},       {{0x27}, "INPUT"},
    {{0x28}, "INSERT"},    {{0x29}, "JOIN"},        {{0x2A}, "LABEL"},
    {{0x2B}, "LIST"},      {{0x2C}, "LOAD"},        {{0x2D}, "LOCATE"},
    {{0x2E}, "LOOP"},      {{0x2F}, "MODIFY"},      {{0x31}, "ON"},
    {{0x32}, "OTHERWISE"}, {{0x33}, "PACK"},        {{0x34}, "PARAMETER"},
    {{0x35}, "PRIVATE"},   {{0x37}, "PUBLIC"},      {{0x38}, "QUIT"},
    {{0x39}, "READ"},      {{0x3A}, "RECALL"},      {{0x3B}, "REINDEX"},
    {{0x3C}, "RELEASE"},   {{0x3D}, "RENAME"},      {{0x3E}, "REPLACE"},
    {{0x3F}, "REPORT"},    {{0x40}, "RESTORE"},     {{0x41}, "RESUME"},
    {{0x42}, "RETURN"},    {{0x43}, "RUN"},         {{0x44}, "SAVE"},
    {{0x45}, "SEEK"},      {{0x46}, "SELECT"},      {{0x47}, "SET"},
    {{0x48}, "SKIP"},      {{0x49}, "SORT"},        {{0x4A}, "STORE"},
    {{0x4B}, "SUM"},       {{0x4C}, "SUSPEND"},     {{0x4D}, "TEXT"},
    {{0x4E}, "TOTAL"},     {{0x4F}, "TYPE"},        {{0x50}, "UPDATE"},
    {{0x51}, "USE"},       {{0x52}, "WAIT"},        {{0x53}, "ZAP"},
    {{0x54}, ""},          {{0x55}, "ENDPROC"},     {{0x56}, "EXPORT"},
    {{0x57}, "IMPORT"},    {{0x58}, "RETRY"},       {{0x59}, "LOGOUT"},
    {{0x5A}, "UNLOCK"},    {{0x5B}, "FLUSH"},       {{0x5C}, "KEYBOARD"},
    {{0x5D}, "MENU"},      {{0x5E}, "SCATTER"},     {{0x5F}, "GATHER"},
    {{0x60}, "SCROLL"},    {{0x61}, "FOXCODE"},     {{0x62}, "FOXDOC"},
    {{0x63}, "FOXGEN"},    {{0x64}, "FOXGRAPH"},    {{0x65}, "FOXVIEW"},
    {{0x66}, "CENTRAL"},   {{0x67}, "PKXARC"},      {{0x68}, "CREATE"},
    {{0x69}, "ALTER"},     {{0x6A}, "DROP"},        {{0x6F}, "SELECT"},
    {{0x70}, "UPDATE"},    {{0x71}, "DELETE"},      {{0x72}, "INSERT"},
    {{0x73}, "DEFINE"},    {{0x74}, "ACTIVATE"},    {{0x75}, "DEACTIVATE"},
    {{0x76}, "PRINTJOB"},  {{0x77}, "ENDPRINTJOB"}, {{0x79}, "???"},
    {{0x7A}, "MOVE"},      {{0x7B}, "ON"},          {{0x7C}, "DECLARE"},
    {{0x7D}, "CALCULATE"}, {{0x7E}, "SCAN"},        {{0x7F}, "ENDSCAN"},
    {{0x80}, "SHOW"},      {{0x81}, "PLAY"},        {{0x82}, "GETEXPR"},
    {{0x83}, "COMPILE"},   {{0x84}, "FOR"},         {{0x85}, "ENDFOR"},
    {{0x86}, "="},         {{0x87}, "HIDE"},        {{0x88}, "FILER"},
    {{0x89}, "SIZE"},      {{0x8A}, "PUSH"},        {{0x8B}, "POP"},
    {{0x8C}, "ZOOM"},      {{0x8D}, "\\"},          {{0x8E}, "\\\\"},
    {{0x8F}, "BUILD"},     {{0x90}, "EXTERNAL"},    {{0x92}, "RUNSCRIPT"},
    {{0x93}, "BLANK"},     {{0x94}, "RESET"},       {{0x95}, "OPEN"},
    {{0x96}, "ADD"},       {{0x97}, "REMOVE"},      {{0x98}, "SQLL"},
    {{0x99}, ""},          {{0x9B}, "BEGIN"},       {{0x9C}, "ROLLBACK"},
    {{0x9D}, "END"},       {{0x9F}, "HIDDEN"},      {{0xA0}, "VALIDATE"},
    {{0xA1}, "PROTECTED"}, {{0xA6}, "WITH"},        {{0xA7}, "ENDWITH"},
    {{0xA8}, "ERROR"},     {{0xA9}, "ASSERT"},      {{0xAA}, "DEBUGOUT"},
    {{0xAB}, "FREE"},      {{0xAC}, "NODEFAULT"},   {{0xAD}, "MOUSE"},
    {{0xAE}, "LOCAL|"},    {{0xAF}, "LPARAMETER"},  {{0xB0}, "CD"},
    {{0xB1}, "MD"},        {{0xB2}, "RD"},          {{0xB3}, "DEBUG"},
    {{0xB5}, "FOR^EACH"},  {{0xB6}, "ENDFOR"},      {{0xB7}, "DOEVENTS"},
};

}  // namespace

// The list ends at 0xB7, and KeyWordS_VFP7 goes on from 0xBA for generation 0x60 when this table
// misses. An entry added here at 0xBA would be found first and hide TRY. The codes also serve as
// the first key byte in KeyW2_VFP7: {0x6F, 0xD7} gives READWRITE for the SELECT at 0x6F, not for
// the one at 0x46, so the two SELECT entries must stay apart.
std::span<const KeywordSourceEntry> KeywordSourceKeyWordS() {
  // The array converts to a span whose length comes from the initialiser, so a new entry is
  // counted without a change here. The array has static storage duration, which keeps the view
  // valid after the return.
  return kEntries;
}

}  // namespace kavex
