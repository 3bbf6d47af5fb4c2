// SysVarFP1: system variables (FoxPro 1.0).
// Key of 1 byte; entries ascending by key bytes, 30 of them.
// Stored marks: '|' abbreviation point or (leading) version alternatives,
// '^' the space of a two-word keyword, leading '!' never trimmed, leading
// '*' never cased.
#include "vocab/keyword_source.h"

namespace kavex {
namespace {

// clang-format off
constexpr KeywordSourceEntry kEntries[] = {
    {{0x00}, "_ALIGNMENT"},
    {{0x01}, "_BOX"},
    {{0x02}, "_INDENT"},
    {{0x03}, "_LMARGIN"},
    {{0x04}, "_PADVANCE"},
    {{0x05}, "_PAGENO"},
    {{0x06}, "_PBPAGE"},
    {{0x07}, "_PCOLNO"},
    {{0x08}, "_PCOPIES"},
    {{0x09}, "_PDRIVER"},
    {{0x0A}, "_PECODE"},
    {{0x0B}, "_PEJECT"},
    {{0x0C}, "_PEPAGE"},
    {{0x0D}, "_PFORM"},
    {{0x0E}, "_PLENGTH"},
    {{0x0F}, "_PLINENO"},
    {{0x10}, "_PLOFFSET"},
    {{0x11}, "_PPITCH"},
    {{0x12}, "_PQUALITY"},
    {{0x13}, "_PSCODE"},
    {{0x14}, "_PSPACING"},
    {{0x15}, "_PWAIT"},
    {{0x16}, "_RMARGIN"},
    {{0x17}, "_TABS"},
    {{0x18}, "_WRAP"},
    {{0x19}, "_DBLCLICK"},
    {{0x1A}, "_CALCVALUE"},
    {{0x1B}, "_CALCMEM"},
    {{0x1C}, "_DIARYDATE"},
    {{0x1D}, "_CLIPTEXT"},
};
// clang-format on

}  // namespace

std::span<const KeywordSourceEntry> KeywordSourceSysVarFP1() {
  return kEntries;
}

}  // namespace kavex
