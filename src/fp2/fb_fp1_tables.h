// The per-generation codes of the FoxBASE+ and FoxPro 1.0 decompilers: the
// block structure rules of the pre-pass and the token codes of the
// expression language. Adding a difference means changing a table here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kavex {

// How one command changes the indent level: lowered before its line is
// indexed (never below 0), raised after it.
struct IndentRule {
  std::uint8_t Command = 0;
  std::uint8_t LowerBefore = 0;
  std::uint8_t RaiseAfter = 0;
};

// FoxBASE+: ENDCASE; CASE, ELSE, OTHERWISE; ENDDO, ENDIF, ENDFOR; IF, FOR.
inline constexpr std::array<IndentRule, 9> kFbIndentRules = {{
    {28, 2, 0},
    {12, 1, 1},
    {27, 1, 1},
    {50, 1, 1},
    {29, 1, 0},
    {30, 1, 0},
    {133, 1, 0},
    {37, 0, 1},
    {132, 0, 1},
}};

// FoxPro 1.0 as FoxPro 2, with SCAN and ENDSCAN.
inline constexpr std::array<IndentRule, 11> kFp1IndentRules = {{
    {28, 2, 0},
    {12, 1, 1},
    {27, 1, 1},
    {50, 1, 1},
    {29, 1, 0},
    {30, 1, 0},
    {127, 1, 0},
    {133, 1, 0},
    {37, 0, 1},
    {126, 0, 1},
    {132, 0, 1},
}};

// The clause byte after DO (24) that opens DO CASE (level + 2) and DO WHILE
// (level + 1): the CASE and WHILE codes of the generation's clause table.
struct DoRule {
  std::uint8_t CaseCode = 0;
  std::uint8_t WhileCode = 0;
};
inline constexpr DoRule kFbDoRule = {32, 115};
inline constexpr DoRule kFp1DoRule = {37, 120};

// Token codes of the expression language that differ by generation.
struct ExprCodes {
  std::uint8_t Not = 10;
  std::string_view NotText;  // written before the operand
  std::uint8_t UnaryPlus = 0;
  std::uint8_t UnaryMinus = 0;
  std::uint8_t True = 0;
  std::uint8_t False = 0;
  std::uint8_t ArgList = 0;    // opens an argument list ("*()")
  std::uint8_t PrintPos1 = 0;  // the current print position replaces the top
  std::uint8_t PrintPos2 = 0;
  std::string_view PrintPosText;
  std::uint8_t ExactEqual = 0;  // the code written as "==" (OperatorText 20)
  std::uint8_t SkipAfter = 1;   // bytes skipped after 240-243
  bool FoldedInParens = false;  // "%-32.15G" of a folded constant as "(%s)"
  // FoxPro 1.0 keeps the FoxPro 2 forms the FoxBASE+ compiler never writes:
  // nested expressions (252), the by-reference mark (24), 225, 231, 233, 235.
  bool Fp2Forms = false;
};

inline constexpr ExprCodes kFbExprCodes = {
    10, ".not. ", 118, 119, 199, 200, 120, 208, 209, " $", 73, 1, false, false,
};
inline constexpr ExprCodes kFp1ExprCodes = {
    10, "!", 105, 103, 101, 47, 70, 19, 21, "$", 20, 1, true, true,
};

// Binary operators both generations share: 1, 4-6, 8, 9, 11-18.
inline bool IsOldBinaryOperator(unsigned code) {
  return code == 1 || (code >= 4 && code <= 6) || code == 8 || code == 9 ||
         (code >= 11 && code <= 18);
}

// FoxPro 1.0 BROWSE/CHANGE/EDIT field options written as " :%c" with the
// first letter of their clause word (:E, :H, :P, :V, :W, :R, :F).
inline constexpr std::array<std::uint8_t, 7> kFp1FieldOptions = {48, 62, 86, 118, 140, 186, 214};

}  // namespace kavex
