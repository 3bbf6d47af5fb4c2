// SysVarVFP: system variables (Visual FoxPro).
// Key of 1 byte; entries ascending by key bytes, 74 of them.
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
    {{0x1E}, "_TEXT"},
    {{0x1F}, "_PRETEXT"},
    {{0x20}, "_TALLY"},
    {{0x21}, "_CUROBJ"},
    {{0x22}, "_MLINE"},
    {{0x23}, "_THROTTLE"},
    {{0x24}, "_GENMENU"},
    {{0x25}, "_GENSCRN"},
    {{0x26}, "_GENGRAPH"},
    {{0x27}, "_GENPD"},
    {{0x28}, "_PDSETUP"},
    {{0x29}, "_GENXTAB"},
    {{0x2A}, "_FOXDOC"},
    {{0x2B}, "_FOXGRAPH"},
    {{0x2C}, "_NETWARE"},
    {{0x2D}, "_ORACLE"},
    {{0x2E}, "_SQLSERVER"},
    {{0x2F}, "_STARTUP"},
    {{0x30}, "_TRANSPORT"},
    {{0x31}, "_BEAUTIFY"},
    {{0x32}, "_DOS"},
    {{0x33}, "_MAC"},
    {{0x34}, "_UNIX"},
    {{0x35}, "_WINDOWS"},
    {{0x36}, "_SPELLCHK"},
    {{0x37}, "_SHELL"},
    {{0x38}, "_ASSIST"},
    {{0x39}, "_SCREEN"},
    {{0x3A}, "_BUILDER"},
    {{0x3B}, "_CONVERTER"},
    {{0x3C}, "_WIZARD"},
    {{0x3D}, "_TRIGGERLEVEL"},
    {{0x3E}, "_ASCIICOLS"},
    {{0x3F}, "_ASCIIROWS"},
    {{0x40}, "_BROWSER"},
    {{0x41}, "_SCCTEXT"},
    {{0x42}, "_COVERAGE"},
    {{0x43}, "_VFP"},
    {{0x44}, "_GALLERY"},
    {{0x45}, "_GETEXPR"},
    {{0x46}, "_INCLUDE"},
    {{0x47}, "_GENHTML"},
    {{0x48}, "_RUNACTIVEDOC"},
    {{0x49}, "_SAMPLES"},
};
// clang-format on

}  // namespace

// The first 30 rows, 0x00 to 0x1D, are the same as the whole FoxPro 1.0 table, and the further
// variables follow from 0x1E on. The keys are dense up to 0x49, _SAMPLES. The later table that
// extends this one starts beyond that end with 0x4D, so no key stands in both, and the codes 0x4A
// to 0x4C are in neither. Because the later table is asked only after a miss here, a row added
// here with key 0x4D would hide _FOXCODE.
std::span<const KeywordSourceEntry> KeywordSourceSysVarVFP() {
  // The 74 entries are handed out in place as a view of constant static data. Nothing is built on
  // the first call, so there is no order of initialisation to respect.
  return kEntries;
}

}  // namespace kavex
