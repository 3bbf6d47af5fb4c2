// Operator texts of compiled FoxPro expressions, indexed by operator code.
// Codes 0, 7 and 19 have no operator of their own; 2 and 3 are the
// parentheses, which the renderers write through their own token.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kavex {

inline constexpr std::size_t kOperatorCount = 21;

inline constexpr std::array<std::string_view, kOperatorCount> kOperatorTexts = {
    "***",  "$", "(", ")",  "*",  "**", "+", "***", "-",   ".and.", ".not.",
    ".or.", "/", "<", "<=", "<>", "=",  ">", ">=",  "***", "==",
};

// The text of an operator code; "***" for a code outside 0..20.
constexpr std::string_view OperatorText(unsigned code) {
  return code < kOperatorCount ? kOperatorTexts[code] : kOperatorTexts[0];
}

// Operator codes with a meaning of their own in the renderers.
inline constexpr std::uint8_t kOpParentheses = 3;
inline constexpr std::uint8_t kOpPower = 5;
inline constexpr std::uint8_t kOpAnd = 9;
inline constexpr std::uint8_t kOpNot = 10;
inline constexpr std::uint8_t kOpOr = 11;
inline constexpr std::uint8_t kOpNotEqual = 15;

// True for the codes that combine two operands: 1, 2, 4, 5, 6, 8, 9, 11-18, 20.
constexpr bool IsBinaryOperator(unsigned code) {
  // Bits 1-18 and 20, less 3, 7 and 10: one test per token instead of five.
  constexpr std::uint32_t kBinary = 0x17FFFEu & ~((1u << 3) | (1u << 7) | (1u << 10));
  return code < 32 && ((kBinary >> code) & 1u) != 0;
}

}  // namespace kavex
