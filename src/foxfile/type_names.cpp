// The name texts of the description line and the table type names.
#include <array>
#include <cstdint>
#include <string_view>

#include "foxfile/fox_file.h"

namespace kavex {
namespace {

struct GenerationText {
  std::uint8_t Version;
  std::string_view Name;
};

// The array size is spelled out, so a new generation needs it raised; a size larger than the rows
// given would leave zero-filled entries with empty names.
constexpr std::array<GenerationText, 7> kGenerationTexts{{
    {kVersionFoxBase, "FoxBASE + "},
    {kVersionFoxPro10, "FoxPro 1.0"},
    {kVersionFoxPro20, "FoxPro 2.0"},
    {kVersionFoxPro25, "FoxPro 2.5"},
    {kVersionVfp30, "FoxPro 3.0"},
    {kVersionVfp50, "FoxPro 5.0"},
    {kVersionVfp60, "FoxPro 6.0"},
}};
constexpr std::string_view kUnknownGeneration = "Fox???";
// Encrypted containers whose header hides the exact generation.
constexpr std::string_view kFoxPro2Family = "FoxPro 2.x";
constexpr std::string_view kVfpFamily = "Visual FoxPro";

struct TableText {
  std::uint8_t FirstByte;
  std::string_view Name;
};

constexpr std::array<TableText, 10> kTableTexts{{
    {0x02, "FoxBase"},
    {0xFB, "FoxBase"},
    {0x03, "dBASE III"},
    {0x30, "VFP Table"},
    {0x43, "dBASE IV"},
    {0x63, "dBASE IV"},
    {0x83, "dBASE III, memo"},
    {0x8B, "dBASE IV, memo"},
    {0xCB, "dBASE IV, memo"},
    {0xF5, "FoxPro, memo"},
}};

}  // namespace

std::string_view GenerationName(const FoxFileInfo& info) {
  if (info.GenerationUncertain) {
    if (IsFoxPro2(info.Version)) return kFoxPro2Family;
    if (IsVisualFoxPro(info.Version)) return kVfpFamily;
  }
  for (const GenerationText& g : kGenerationTexts) {
    if (g.Version == info.Version) return g.Name;
  }
  return kUnknownGeneration;
}

// Several bytes share a name: 0x43 and 0x63 both give "dBASE IV", while 0x31 has no row and gives
// "unknown". The view points at a literal, so it stays valid for the whole run.
std::string_view TableTypeName(std::uint8_t firstByte) {
  for (const TableText& t : kTableTexts) {
    if (t.FirstByte == firstByte) return t.Name;
  }
  return "unknown";
}

}  // namespace kavex
