// SysFunFP2_: functions with the codes 0xEA00 to 0xEAF5, keyed by the second byte (FoxPro 2).
// Key of 1 byte; entries ascending by key bytes, 79 of them.
// Stored marks: '|' abbreviation point or (leading) version alternatives,
// '^' the space of a two-word keyword, leading '!' never trimmed, leading
// '*' never cased.
#include "vocab/keyword_source.h"

namespace kavex {
namespace {

// clang-format off
constexpr KeywordSourceEntry kEntries[] = {
    {{0x00}, "PRMPAD"},
    {{0x01}, "PRMBAR"},
    {{0x02}, "MRKPAD"},
    {{0x03}, "MRKBAR"},
    {{0x04}, "CNTPAD"},
    {{0x05}, "CNTBAR"},
    {{0x06}, "GETPAD"},
    {{0x07}, "GETBAR"},
    {{0x08}, "MWINDOW"},
    {{0x09}, "OBJNUM"},
    {{0x0A}, "WPARENT"},
    {{0x0B}, "WCHILD"},
    {{0x0C}, "RDLEVEL"},
    {{0x0D}, "ACOPY"},
    {{0x0E}, "AINS"},
    {{0x0F}, "ADEL"},
    {{0x10}, "ASORT"},
    {{0x11}, "ASCAN"},
    {{0x12}, "AELEMENT"},
    {{0x13}, "ASUBSCRIPT"},
    {{0x14}, "AFIELDS"},
    {{0x15}, "ADIR"},
    {{0x16}, "LOCFILE"},
    {{0x17}, "WBORDER"},
    {{0x18}, "ON"},
    {{0x1A}, "WLAST"},
    {{0x1B}, "SKPBAR"},
    {{0x1C}, "SKPPAD"},
    {{0x1D}, "WMAXIMUM"},
    {{0x1E}, "WMINIMUM"},
    {{0x1F}, "WREAD"},
    {{0x20}, "WTITLE"},
    {{0x23}, "TXTWIDTH"},
    {{0x24}, "FONTMETRIC"},
    {{0x25}, "SYSMETRIC"},
    {{0x26}, "WFONT"},
    {{0x27}, "GETFONT"},
    {{0x28}, "AFONT"},
    {{0x29}, "DDEAdvise"},
    {{0x2A}, "DDEEnabled"},
    {{0x2B}, "DDEExecute"},
    {{0x2C}, "DDEInitiate"},
    {{0x2D}, "DDEPoke"},
    {{0x2E}, "DDERequest"},
    {{0x2F}, "DDESetService"},
    {{0x30}, "DDESetTopic"},
    {{0x31}, "DDETerminate"},
    {{0x32}, "DDELastError"},
    {{0x33}, "GETDIR"},
    {{0x34}, "DDEAbortTrans"},
    {{0x35}, "DDESetOption"},
    {{0x36}, "OEMTOANSI"},
    {{0x37}, "ANSITOOEM"},
    {{0x38}, "RGBSCHEME"},
    {{0x39}, "CPCONVERT"},
    {{0x3A}, "CPCURRENT"},
    {{0x3B}, "CPDBF"},
    {{0x3C}, "IDXCOLLATE"},
    {{0x3D}, "CPNOTRANS"},
    {{0x3E}, "FLDLIST"},
    {{0x3F}, "BARPROMPT"},
    {{0x40}, "PADPROMPT"},
    {{0x41}, "HOME"},
    {{0x42}, "ID"},
    {{0x43}, "PRTINFO"},
    {{0x44}, "FOR"},
    {{0x45}, "UNIQUE"},
    {{0x46}, "DESCENDING"},
    {{0x47}, "TAGCOUNT"},
    {{0x48}, "TAGNO"},
    {{0x49}, "FDATE"},
    {{0x4A}, "FTIME"},
    {{0x4B}, "ISBLANK"},
    {{0x4C}, "ISMOUSE"},
    {{0x4D}, "KEYMATCH"},
    {{0x4E}, "OBJVAR"},
    {{0x4F}, "NORMALIZE"},
    {{0x50}, "ISREADONLY"},
    {{0x51}, "PCOUNT"},
};
// clang-format on

}  // namespace

std::span<const KeywordSourceEntry> KeywordSourceSysFunFP2_() {
  return kEntries;
}

}  // namespace kavex
