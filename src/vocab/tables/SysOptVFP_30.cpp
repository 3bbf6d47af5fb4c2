// SysOptVFP_30: system menu names (Visual FoxPro 3.0).
// Key of 1 byte; entries ascending by key bytes, 210 of them.
// Stored marks: '|' abbreviation point or (leading) version alternatives,
// '^' the space of a two-word keyword, leading '!' never trimmed, leading
// '*' never cased.
#include "vocab/keyword_source.h"

namespace kavex {
namespace {

// Key 0x8B has no row: _MVIEW at 0x8A is followed directly by _MTOOLS at 0x8C. Up to 0x8A the
// index of a row equals its key, and after that it is one less, so _MTOOLS is row 139 although its
// key is 140, and the last key 0xD2 (210) is row 209. Rows must therefore be found by comparing
// keys, not by indexing with the code. A code of 0x8B has no match, and indexing with it would
// give _MTOOLS instead.
constexpr KeywordSourceEntry kEntries[] = {
    {{0x00}, "_MFIRST"},       {{0x01}, "_MLAST"},       {{0x02}, "_MSYSMENU"},
    {{0x03}, "_MSM_SYSTM"},    {{0x04}, "_MSM_FILE"},    {{0x05}, "_MSM_EDIT"},
    {{0x06}, "_MSM_DATA"},     {{0x07}, "_MSM_RECRD"},   {{0x08}, "_MSM_PROG"},
    {{0x09}, "_MSM_WINDO"},    {{0x0A}, "_MSM_VIEW"},    {{0x0B}, "_MSM_TOOLS"},
    {{0x0C}, "_MSM_FORMAT"},   {{0x0D}, "_MSYSTEM"},     {{0x0E}, "_MST_OFFICE"},
    {{0x0F}, "_MST_HELP"},     {{0x10}, "_MST_HPSCH"},   {{0x11}, "_MST_HPHOW"},
    {{0x12}, "_MST_MACRO"},    {{0x13}, "_MST_SP100"},   {{0x14}, "_MST_FILER"},
    {{0x15}, "_MST_CALCU"},    {{0x16}, "_MST_DIARY"},   {{0x17}, "_MST_SPECL"},
    {{0x18}, "_MST_ASCII"},    {{0x19}, "_MST_CAPTR"},   {{0x1A}, "_MST_PUZZL"},
    {{0x1B}, "_MST_SP200"},    {{0x1C}, "_MST_DBASE"},   {{0x1D}, "_MST_SP300"},
    {{0x1E}, "_MST_TECHS"},    {{0x1F}, "_MST_ABOUT"},   {{0x20}, "_MFILE"},
    {{0x21}, "_MFI_NEW"},      {{0x22}, "_MFI_OPEN"},    {{0x23}, "_MFI_CLOSE"},
    {{0x24}, "_MFI_CLALL"},    {{0x25}, "_MFI_SP100"},   {{0x26}, "_MFI_SAVE"},
    {{0x27}, "_MFI_SAVAS"},    {{0x28}, "_MFI_REVRT"},   {{0x29}, "_MFI_SP200"},
    {{0x2A}, "_MFI_SETUP"},    {{0x2B}, "_MFI_PRINT"},   {{0x2C}, "_MFI_SP300"},
    {{0x2D}, "_MFI_QUIT"},     {{0x2E}, "_MFI_PREVU"},   {{0x2F}, "_MFI_PGSET"},
    {{0x30}, "_MFI_IMPORT"},   {{0x31}, "_MFI_EXPORT"},  {{0x32}, "_MFI_SP400"},
    {{0x33}, "_MFI_SEND"},     {{0x34}, "_MEDIT"},       {{0x35}, "_MED_UNDO"},
    {{0x36}, "_MED_REDO"},     {{0x37}, "_MED_SP100"},   {{0x38}, "_MED_CUT"},
    {{0x39}, "_MED_COPY"},     {{0x3A}, "_MED_PASTE"},   {{0x3B}, "_MED_PSTLK"},
    {{0x3C}, "_MED_CLEAR"},    {{0x3D}, "_MED_SP200"},   {{0x3E}, "_MED_INSOB"},
    {{0x3F}, "_MED_OBJ"},      {{0x40}, "_MED_LINK"},    {{0x41}, "_MED_CVTST"},
    {{0x42}, "_MED_SP300"},    {{0x43}, "_MED_SLCTA"},   {{0x44}, "_MED_SP400"},
    {{0x45}, "_MED_GOTO"},     {{0x46}, "_MED_FIND"},    {{0x47}, "_MED_FINDA"},
    {{0x48}, "_MED_REPL"},     {{0x49}, "_MED_REPLA"},   {{0x4A}, "_MED_SP500"},
    {{0x4B}, "_MED_PREF"},     {{0x4C}, "_MDATA"},       {{0x4D}, "_MDA_SETUP"},
    {{0x4E}, "_MDA_BROW"},     {{0x4F}, "_MDA_SP100"},   {{0x50}, "_MDA_APPND"},
    {{0x51}, "_MDA_COPY"},     {{0x52}, "_MDA_SORT"},    {{0x53}, "_MDA_TOTAL"},
    {{0x54}, "_MDA_SP200"},    {{0x55}, "_MDA_AVG"},     {{0x56}, "_MDA_COUNT"},
    {{0x57}, "_MDA_SUM"},      {{0x58}, "_MDA_CALC"},    {{0x59}, "_MDA_REPRT"},
    {{0x5A}, "_MDA_LABEL"},    {{0x5B}, "_MDA_SP300"},   {{0x5C}, "_MDA_PACK"},
    {{0x5D}, "_MDA_RINDX"},    {{0x5E}, "_MRECORD"},     {{0x5F}, "_MRC_APPND"},
    {{0x60}, "_MRC_CHNGE"},    {{0x61}, "_MRC_SP100"},   {{0x62}, "_MRC_GOTO"},
    {{0x63}, "_MRC_LOCAT"},    {{0x64}, "_MRC_CONT"},    {{0x65}, "_MRC_SEEK"},
    {{0x66}, "_MRC_SP200"},    {{0x67}, "_MRC_REPL"},    {{0x68}, "_MRC_DELET"},
    {{0x69}, "_MRC_RECAL"},    {{0x6A}, "_MPROG"},       {{0x6B}, "_MPR_DO"},
    {{0x6C}, "_MPR_SP100"},    {{0x6D}, "_MPR_CANCL"},   {{0x6E}, "_MPR_RESUM"},
    {{0x6F}, "_MPR_SP200"},    {{0x70}, "_MPR_COMPL"},   {{0x71}, "_MPR_GENER"},
    {{0x72}, "_MPR_SP300"},    {{0x73}, "_MPR_BEAUT"},   {{0x74}, "_MPR_DOCUM"},
    {{0x75}, "_MPR_GRAPH"},    {{0x76}, "_MPR_SUSPEND"}, {{0x77}, "_MWINDOW"},
    {{0x78}, "_MWI_ARRAN"},    {{0x79}, "_MWI_HIDE"},    {{0x7A}, "_MWI_HIDEA"},
    {{0x7B}, "_MWI_SHOWA"},    {{0x7C}, "_MWI_CLEAR"},   {{0x7D}, "_MWI_SP100"},
    {{0x7E}, "_MWI_MOVE"},     {{0x7F}, "_MWI_SIZE"},    {{0x80}, "_MWI_ZOOM"},
    {{0x81}, "_MWI_MIN"},      {{0x82}, "_MWI_ROTAT"},   {{0x83}, "_MWI_COLOR"},
    {{0x84}, "_MWI_SP200"},    {{0x85}, "_MWI_CMD"},     {{0x86}, "_MWI_DEBUG"},
    {{0x87}, "_MWI_TRACE"},    {{0x88}, "_MWI_VIEW"},    {{0x89}, "_MVI_TOOLB"},
    {{0x8A}, "_MVIEW"},        {{0x8C}, "_MTOOLS"},      {{0x8D}, "_MTL_SPELL"},
    {{0x8E}, "_MTL_WZRDS"},    {{0x8F}, "_MTL_SP100"},   {{0x90}, "_MTL_SP200"},
    {{0x91}, "_MTL_SP300"},    {{0x92}, "_MTL_OPTNS"},   {{0x93}, "_MREPORT"},
    {{0x94}, "_MLABEL"},       {{0x95}, "_MBROWSE"},     {{0x96}, "_MBR_MODE"},
    {{0x97}, "_MBR_GRID"},     {{0x98}, "_MBR_LINK"},    {{0x99}, "_MBR_CPART"},
    {{0x9A}, "_MBR_SP100"},    {{0x9B}, "_MBR_FONT"},    {{0x9C}, "_MBR_SZFLD"},
    {{0x9D}, "_MBR_MVFLD"},    {{0x9E}, "_MBR_MVPRT"},   {{0x9F}, "_MBR_SP200"},
    {{0xA0}, "_MBR_GOTO"},     {{0xA1}, "_MBR_SEEK"},    {{0xA2}, "_MBR_DELET"},
    {{0xA3}, "_MBR_APPND"},    {{0xA4}, "_MMACRO"},      {{0xA5}, "_MDIARY"},
    {{0xA6}, "_MFILER"},       {{0xA7}, "_MSCREEN"},     {{0xA8}, "_MMBLDR"},
    {{0xA9}, "_MMB_GOPTS"},    {{0xAA}, "_MMB_MOPTS"},   {{0xAB}, "_MMB_SP100"},
    {{0xAC}, "_MMB_PREVU"},    {{0xAD}, "_MMB_SP200"},   {{0xAE}, "_MMB_INSRT"},
    {{0xAF}, "_MMB_DELET"},    {{0xB0}, "_MMB_SP300"},   {{0xB1}, "_MMB_QUICK"},
    {{0xB2}, "_MMB_GENER"},    {{0xB3}, "_MPROJ"},       {{0xB4}, "_MRQBE"},
    {{0xB5}, "_MSM_TEXT"},     {{0xB6}, "_MWIZARDS"},    {{0xB7}, "_MWZ_TABLE"},
    {{0xB8}, "_MWZ_QUERY"},    {{0xB9}, "_MWZ_FORM"},    {{0xBA}, "_MWZ_REPRT"},
    {{0xBB}, "_MWZ_LABEL"},    {{0xBC}, "_MWZ_MAIL"},    {{0xBD}, "_MWZ_PIVOT"},
    {{0xBE}, "_MWZ_IMPORT"},   {{0xBF}, "_MWZ_FOXDOC"},  {{0xC0}, "_MWZ_SETUP"},
    {{0xC1}, "_MWZ_UPSIZING"}, {{0xC2}, "_MWZ_ALL"},     {{0xC3}, "_MTABLE"},
    {{0xC4}, "_MTB_PROPS"},    {{0xC5}, "_MTB_SP100"},   {{0xC6}, "_MTB_GOTO"},
    {{0xC7}, "_MTB_APPND"},    {{0xC8}, "_MTB_DELRC"},   {{0xC9}, "_MTB_SP200"},
    {{0xCA}, "_MTB_DELET"},    {{0xCB}, "_MTB_RECAL"},   {{0xCC}, "_MTB_SZFLD"},
    {{0xCD}, "_MTB_MVFLD"},    {{0xCE}, "_MTB_MVPRT"},   {{0xCF}, "_MTB_SP300"},
    {{0xD0}, "_MTB_LINK"},     {{0xD1}, "_MTB_CPART"},   {{0xD2}, "_MTB_SP400"},
};

}  // namespace

// The menus are laid out anew against FoxPro 2.5, and the codes agree only up to 0x09. Code 0x0A
// is _MSM_VIEW here but _MSYSTEM there, _MST_ABOUT moves from 0x0B to 0x1F, and _MST_DBASE comes
// back from the tail at 0x86 into its group at 0x1C. No fixed offset turns one numbering into the
// other, so a new name needs its own code for this generation. Many names differ only in the group
// prefix, such as _MRC_DELET, _MBR_DELET, _MMB_DELET and _MTB_DELET, and the prefix has to be
// checked when a row is edited.
std::span<const KeywordSourceEntry> KeywordSourceSysOptVFP_30() {
  // The size of the span is 210, the number of rows, and not 211, the number of codes from 0x00 to
  // 0xD2. A bounds check of a code against this size would wrongly refuse 0xD2, the key of
  // _MTB_SP400, since 210 is not below 210. The view refers to constant data with static lifetime,
  // so it may outlive the call and be shared freely between readers.
  return kEntries;
}

}  // namespace kavex
