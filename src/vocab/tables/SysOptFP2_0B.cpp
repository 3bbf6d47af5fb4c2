// SysOptFP2_0B: system menu names (FoxPro 2.5).
// Key of 1 byte; entries ascending by key bytes, 138 of them.
// Stored marks: '|' abbreviation point or (leading) version alternatives,
// '^' the space of a two-word keyword, leading '!' never trimmed, leading
// '*' never cased.
#include "vocab/keyword_source.h"

namespace kavex {
namespace {

// Here too key and index agree, from 0x00 to 0x89. Names inserted inside the menus push the later
// ones up against FoxPro 2.0: _MST_MACRO moves by 2 (0x0D to 0x0F), _MFILE by 3 (0x16 to 0x19) and
// _MRQBE by 11 (0x78 to 0x83). From 0x84 on the order by menu ends, so _MSM_TEXT, _MST_DBASE and
// _MST_SP300 stand far from their groups. The rows 0x85, 0x88 and 0x89 carry their own key as hex
// digits in the text, which keeps these three names distinct and the run of keys unbroken.
constexpr KeywordSourceEntry kEntries[] = {
    {{0x00}, "_MFIRST"},    {{0x01}, "_MLAST"},     {{0x02}, "_MSYSMENU"},  {{0x03}, "_MSM_SYSTM"},
    {{0x04}, "_MSM_FILE"},  {{0x05}, "_MSM_EDIT"},  {{0x06}, "_MSM_DATA"},  {{0x07}, "_MSM_RECRD"},
    {{0x08}, "_MSM_PROG"},  {{0x09}, "_MSM_WINDO"}, {{0x0A}, "_MSYSTEM"},   {{0x0B}, "_MST_ABOUT"},
    {{0x0C}, "_MST_HELP"},  {{0x0D}, "_MST_HPSCH"}, {{0x0E}, "_MST_HPHOW"}, {{0x0F}, "_MST_MACRO"},
    {{0x10}, "_MST_SP100"}, {{0x11}, "_MST_FILER"}, {{0x12}, "_MST_CALCU"}, {{0x13}, "_MST_DIARY"},
    {{0x14}, "_MST_SPECL"}, {{0x15}, "_MST_ASCII"}, {{0x16}, "_MST_CAPTR"}, {{0x17}, "_MST_PUZZL"},
    {{0x18}, "_MST_SP200"}, {{0x19}, "_MFILE"},     {{0x1A}, "_MFI_NEW"},   {{0x1B}, "_MFI_OPEN"},
    {{0x1C}, "_MFI_CLOSE"}, {{0x1D}, "_MFI_CLALL"}, {{0x1E}, "_MFI_SP100"}, {{0x1F}, "_MFI_SAVE"},
    {{0x20}, "_MFI_SAVAS"}, {{0x21}, "_MFI_REVRT"}, {{0x22}, "_MFI_SP200"}, {{0x23}, "_MFI_SETUP"},
    {{0x24}, "_MFI_PRINT"}, {{0x25}, "_MFI_SP300"}, {{0x26}, "_MFI_QUIT"},  {{0x27}, "_MEDIT"},
    {{0x28}, "_MED_UNDO"},  {{0x29}, "_MED_REDO"},  {{0x2A}, "_MED_SP100"}, {{0x2B}, "_MED_CUT"},
    {{0x2C}, "_MED_COPY"},  {{0x2D}, "_MED_PASTE"}, {{0x2E}, "_MED_PSTLK"}, {{0x2F}, "_MED_CLEAR"},
    {{0x30}, "_MED_SP200"}, {{0x31}, "_MED_INSOB"}, {{0x32}, "_MED_OBJ"},   {{0x33}, "_MED_LINK"},
    {{0x34}, "_MED_CVTST"}, {{0x35}, "_MED_SP300"}, {{0x36}, "_MED_SLCTA"}, {{0x37}, "_MED_SP400"},
    {{0x38}, "_MED_GOTO"},  {{0x39}, "_MED_FIND"},  {{0x3A}, "_MED_FINDA"}, {{0x3B}, "_MED_REPL"},
    {{0x3C}, "_MED_REPLA"}, {{0x3D}, "_MED_SP500"}, {{0x3E}, "_MED_PREF"},  {{0x3F}, "_MDATA"},
    {{0x40}, "_MDA_SETUP"}, {{0x41}, "_MDA_BROW"},  {{0x42}, "_MDA_SP100"}, {{0x43}, "_MDA_APPND"},
    {{0x44}, "_MDA_COPY"},  {{0x45}, "_MDA_SORT"},  {{0x46}, "_MDA_TOTAL"}, {{0x47}, "_MDA_SP200"},
    {{0x48}, "_MDA_AVG"},   {{0x49}, "_MDA_COUNT"}, {{0x4A}, "_MDA_SUM"},   {{0x4B}, "_MDA_CALC"},
    {{0x4C}, "_MDA_REPRT"}, {{0x4D}, "_MDA_LABEL"}, {{0x4E}, "_MDA_SP300"}, {{0x4F}, "_MDA_PACK"},
    {{0x50}, "_MDA_RINDX"}, {{0x51}, "_MRECORD"},   {{0x52}, "_MRC_APPND"}, {{0x53}, "_MRC_CHNGE"},
    {{0x54}, "_MRC_SP100"}, {{0x55}, "_MRC_GOTO"},  {{0x56}, "_MRC_LOCAT"}, {{0x57}, "_MRC_CONT"},
    {{0x58}, "_MRC_SEEK"},  {{0x59}, "_MRC_SP200"}, {{0x5A}, "_MRC_REPL"},  {{0x5B}, "_MRC_DELET"},
    {{0x5C}, "_MRC_RECAL"}, {{0x5D}, "_MPROG"},     {{0x5E}, "_MPR_DO"},    {{0x5F}, "_MPR_SP100"},
    {{0x60}, "_MPR_CANCL"}, {{0x61}, "_MPR_RESUM"}, {{0x62}, "_MPR_SP200"}, {{0x63}, "_MPR_COMPL"},
    {{0x64}, "_MPR_GENER"}, {{0x65}, "_MPR_SP300"}, {{0x66}, "_MPR_BEAUT"}, {{0x67}, "_MPR_DOCUM"},
    {{0x68}, "_MPR_GRAPH"}, {{0x69}, "_MWINDOW"},   {{0x6A}, "_MWI_HIDE"},  {{0x6B}, "_MWI_HIDEA"},
    {{0x6C}, "_MWI_SHOWA"}, {{0x6D}, "_MWI_CLEAR"}, {{0x6E}, "_MWI_SP100"}, {{0x6F}, "_MWI_MOVE"},
    {{0x70}, "_MWI_SIZE"},  {{0x71}, "_MWI_ZOOM"},  {{0x72}, "_MWI_MIN"},   {{0x73}, "_MWI_ROTAT"},
    {{0x74}, "_MWI_COLOR"}, {{0x75}, "_MWI_SP200"}, {{0x76}, "_MWI_CMD"},   {{0x77}, "_MWI_DEBUG"},
    {{0x78}, "_MWI_TRACE"}, {{0x79}, "_MWI_VIEW"},  {{0x7A}, "_MREPORT"},   {{0x7B}, "_MLABEL"},
    {{0x7C}, "_MBROWSE"},   {{0x7D}, "_MMACRO"},    {{0x7E}, "_MDIARY"},    {{0x7F}, "_MFILER"},
    {{0x80}, "_MSCREEN"},   {{0x81}, "_MMBLDR"},    {{0x82}, "_MPROJ"},     {{0x83}, "_MRQBE"},
    {{0x84}, "_MSM_TEXT"},  {{0x85}, "_M_____x85"}, {{0x86}, "_MST_DBASE"}, {{0x87}, "_MST_SP300"},
    {{0x88}, "_M_____x88"}, {{0x89}, "_M_____x89"},
};

}  // namespace

// The signature matches that of the 2.0 table, so the compiler cannot notice when one is used for
// the other. The result would be wrong names rather than an error: code 0x28 reads _MED_UNDO here
// and _MED_CUT there, and both are valid menu names.
std::span<const KeywordSourceEntry> KeywordSourceSysOptFP2_0B() {
  // No row is copied; the caller gets a read-only view of the 138 constant entries, which needs no
  // release and can be kept. Reordering the rows changes what every holder of the view sees by
  // index.
  return kEntries;
}

}  // namespace kavex
