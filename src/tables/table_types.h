// Table type bytes and the field types whose display width does not follow
// the field length.
#pragma once

#include <array>
#include <cstdint>

namespace kavex {

// Byte 0 of a table header: FoxBASE (0x02), dBASE III / FoxPro without memo
// (0x03), Visual FoxPro (0x30), dBASE IV SQL files (0x43, 0x63, 0xCB),
// dBASE III with memo (0x83), dBASE IV with memo (0x8B), FoxPro 2 with memo
// (0xF5), FoxBASE with memo (0xFB).
inline constexpr std::array<std::uint8_t, 10> kAcceptedTableTypes = {0x02, 0x03, 0x30, 0x43, 0x63,
                                                                     0x83, 0x8B, 0xCB, 0xF5, 0xFB};

inline constexpr std::uint8_t kVisualFoxProTable = 0x30;
inline constexpr std::uint8_t kDbase3MemoTable = 0x83;
inline constexpr std::uint8_t kDbase4MemoTable = 0x8B;

struct FieldWidth {
  char Type;
  std::uint16_t Width;
};

// Widths in the record view; every other type shows as wide as it is long.
inline constexpr std::array<FieldWidth, 7> kFieldDisplayWidths = {{
    {'B', 22},
    {'D', 12},
    {'G', 8},
    {'I', 12},
    {'M', 8},
    {'T', 24},
    {'Y', 22},
}};

}  // namespace kavex
