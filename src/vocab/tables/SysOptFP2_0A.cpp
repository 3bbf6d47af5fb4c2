// SysOptFP2_0A: system menu names (FoxPro 2.0).
// Key of 1 byte; entries ascending by key bytes, 121 of them.
// Stored marks: '|' abbreviation point or (leading) version alternatives,
// '^' the space of a two-word keyword, leading '!' never trimmed, leading
// '*' never cased.
#include "vocab/keyword_source.h"

namespace kavex {
namespace {

// The keys run from 0x00 to 0x78 without a gap, so in this table a key is also the index of its
// row: key 0x16 is row 22, _MFILE. Each menu's own name comes first and its items follow, as
// _MFILE at 0x16 is followed by _MFI_NEW at 0x17 up to _MFI_QUIT at 0x23. Codes hold for this
// generation alone. Up to 0x0C they agree with the FoxPro 2.5 table, but 0x0D is _MST_MACRO here
// and _MST_HPSCH there, so a row must not be copied across by its key.
constexpr KeywordSourceEntry kEntries[] = {
    {{0x00}, "_MFIRST"},    {{0x01}, "_MLAST"},     {{0x02}, "_MSYSMENU"},  {{0x03}, "_MSM_SYSTM"},
    {{0x04}, "_MSM_FILE"},  {{0x05}, "_MSM_EDIT"},  {{0x06}, "_MSM_DATA"},  {{0x07}, "_MSM_RECRD"},
    {{0x08}, "_MSM_PROG"},  {{0x09}, "_MSM_WINDO"}, {{0x0A}, "_MSYSTEM"},   {{0x0B}, "_MST_ABOUT"},
    {{0x0C}, "_MST_HELP"},  {{0x0D}, "_MST_MACRO"}, {{0x0E}, "_MST_SP100"}, {{0x0F}, "_MST_FILER"},
    {{0x10}, "_MST_CALCU"}, {{0x11}, "_MST_DIARY"}, {{0x12}, "_MST_SPECL"}, {{0x13}, "_MST_ASCII"},
    {{0x14}, "_MST_CAPTR"}, {{0x15}, "_MST_PUZZL"}, {{0x16}, "_MFILE"},     {{0x17}, "_MFI_NEW"},
    {{0x18}, "_MFI_OPEN"},  {{0x19}, "_MFI_CLOSE"}, {{0x1A}, "_MFI_CLALL"}, {{0x1B}, "_MFI_SP100"},
    {{0x1C}, "_MFI_SAVE"},  {{0x1D}, "_MFI_SAVAS"}, {{0x1E}, "_MFI_REVRT"}, {{0x1F}, "_MFI_SP200"},
    {{0x20}, "_MFI_SETUP"}, {{0x21}, "_MFI_PRINT"}, {{0x22}, "_MFI_SP300"}, {{0x23}, "_MFI_QUIT"},
    {{0x24}, "_MEDIT"},     {{0x25}, "_MED_UNDO"},  {{0x26}, "_MED_REDO"},  {{0x27}, "_MED_SP100"},
    {{0x28}, "_MED_CUT"},   {{0x29}, "_MED_COPY"},  {{0x2A}, "_MED_PASTE"}, {{0x2B}, "_MED_CLEAR"},
    {{0x2C}, "_MED_SP200"}, {{0x2D}, "_MED_SLCTA"}, {{0x2E}, "_MED_SP300"}, {{0x2F}, "_MED_GOTO"},
    {{0x30}, "_MED_FIND"},  {{0x31}, "_MED_FINDA"}, {{0x32}, "_MED_REPL"},  {{0x33}, "_MED_REPLA"},
    {{0x34}, "_MED_SP400"}, {{0x35}, "_MED_PREF"},  {{0x36}, "_MDATA"},     {{0x37}, "_MDA_SETUP"},
    {{0x38}, "_MDA_BROW"},  {{0x39}, "_MDA_SP100"}, {{0x3A}, "_MDA_APPND"}, {{0x3B}, "_MDA_COPY"},
    {{0x3C}, "_MDA_SORT"},  {{0x3D}, "_MDA_TOTAL"}, {{0x3E}, "_MDA_SP200"}, {{0x3F}, "_MDA_AVG"},
    {{0x40}, "_MDA_COUNT"}, {{0x41}, "_MDA_SUM"},   {{0x42}, "_MDA_CALC"},  {{0x43}, "_MDA_REPRT"},
    {{0x44}, "_MDA_LABEL"}, {{0x45}, "_MDA_SP300"}, {{0x46}, "_MDA_PACK"},  {{0x47}, "_MDA_RINDX"},
    {{0x48}, "_MRECORD"},   {{0x49}, "_MRC_APPND"}, {{0x4A}, "_MRC_CHNGE"}, {{0x4B}, "_MRC_SP100"},
    {{0x4C}, "_MRC_GOTO"},  {{0x4D}, "_MRC_LOCAT"}, {{0x4E}, "_MRC_CONT"},  {{0x4F}, "_MRC_SEEK"},
    {{0x50}, "_MRC_SP200"}, {{0x51}, "_MRC_REPL"},  {{0x52}, "_MRC_DELET"}, {{0x53}, "_MRC_RECAL"},
    {{0x54}, "_MPROG"},     {{0x55}, "_MPR_DO"},    {{0x56}, "_MPR_SP100"}, {{0x57}, "_MPR_CANCL"},
    {{0x58}, "_MPR_RESUM"}, {{0x59}, "_MPR_SP200"}, {{0x5A}, "_MPR_COMPL"}, {{0x5B}, "_MPR_GENER"},
    {{0x5C}, "_MPR_DOCUM"}, {{0x5D}, "_MPR_GRAPH"}, {{0x5E}, "_MWINDOW"},   {{0x5F}, "_MWI_HIDE"},
    {{0x60}, "_MWI_HIDEA"}, {{0x61}, "_MWI_SHOWA"}, {{0x62}, "_MWI_CLEAR"}, {{0x63}, "_MWI_SP100"},
    {{0x64}, "_MWI_MOVE"},  {{0x65}, "_MWI_SIZE"},  {{0x66}, "_MWI_ZOOM"},  {{0x67}, "_MWI_MIN"},
    {{0x68}, "_MWI_ROTAT"}, {{0x69}, "_MWI_COLOR"}, {{0x6A}, "_MWI_SP200"}, {{0x6B}, "_MWI_CMD"},
    {{0x6C}, "_MWI_DEBUG"}, {{0x6D}, "_MWI_TRACE"}, {{0x6E}, "_MWI_VIEW"},  {{0x6F}, "_MREPORT"},
    {{0x70}, "_MLABEL"},    {{0x71}, "_MBROWSE"},   {{0x72}, "_MMACRO"},    {{0x73}, "_MDIARY"},
    {{0x74}, "_MFILER"},    {{0x75}, "_MSCREEN"},   {{0x76}, "_MMBLDR"},    {{0x77}, "_MPROJ"},
    {{0x78}, "_MRQBE"},
};

}  // namespace

// The array has internal linkage, which lets the table files of this directory reuse the name
// kEntries without clashing at link time. This function is therefore the way other source files
// reach these rows, and its name has to stay distinct from that of the other tables.
std::span<const KeywordSourceEntry> KeywordSourceSysOptFP2_0A() {
  // The span takes its length, 121, from the array type, so adding a row needs no second number in
  // code. It points straight at static storage and stays valid for the whole run.
  return kEntries;
}

}  // namespace kavex
