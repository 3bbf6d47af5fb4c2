// Name references as every DOS generation stores them in clause and SELECT
// token streams. The callers write the space before the reference (their
// spacing rules differ) and pass how a name index is read and how an
// expression is rendered, which is where the generations part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "fp2/fp2_expr.h"
#include "fp2/token_cursor.h"

namespace kavex {

inline constexpr std::uint8_t kAllFieldsMark = 212;  // ALIAS.* in place of a field name

// The text is a std::string or a TextBuffer. `readName` either returns the name whose index is at the cursor or,
// taking `out` as well, appends it there itself (no text of its own).
template <typename Text, typename ReadName>
void PutName(TokenCursor& cur, Text& out, ReadName& readName) {
  if constexpr (std::is_invocable_v<ReadName&, TokenCursor&, Text&>)
    readName(cur, out);
  else
    out += readName(cur);
}

// ALIAS, the separator, then the field name or "*".
template <typename Text, typename ReadName>
void AppendAliasField(TokenCursor& cur, Text& out, std::string_view separator,
                      ReadName&& readName) {
  PutName(cur, out, readName);
  out += separator;
  if (cur.U8() == kAllFieldsMark)
    out += "*";
  else
    PutName(cur, out, readName);
}

// Inside an expression the code after ALIAS and the separator says what
// follows: 212 "*", an array or name code the field's name, others nothing.
template <typename Text, typename ReadName>
void AppendExprAliasField(TokenCursor& cur, Text& out, std::string_view separator,
                          ReadName&& readName) {
  PutName(cur, out, readName);
  out += separator;
  std::uint8_t b = cur.U8();
  if (b == kAllFieldsMark) out += "*";
  if (b == fp2tok::kArray || b == fp2tok::kName) PutName(cur, out, readName);
}

// The work-area byte (1 is A) as a letter, the separator, a byte of no
// meaning to the source, then the field name.
template <typename Text, typename ReadName>
void AppendWorkAreaField(TokenCursor& cur, Text& out, std::string_view separator,
                         ReadName&& readName) {
  out += static_cast<char>(cur.U8() + 64);
  out += separator;
  cur.U8();
  PutName(cur, out, readName);
}

// The subscripts behind an array name, whose "(" stands in out at open:
// commas and expressions up to 3, which closes with ")", or 22, which turns
// the pair into "[" "]". A record end is left at the cursor.
template <typename Text, typename AppendExpr>
void AppendSubscripts(TokenCursor& cur, Text& out, std::size_t open,
                      AppendExpr&& appendExpr) {
  for (;;) {
    cur.PullBack();
    std::uint8_t b = cur.U8();
    if (b == kTokEndRecord) {
      cur.Back();
      return;
    }
    if (b == 3) {
      out += ")";
      return;
    }
    if (b == 22) {
      out[open] = '[';
      out += "]";
      return;
    }
    if (b == fp2tok::kComma) out += ",";
    if (b == kTokExpr) appendExpr(out);
  }
}

}  // namespace kavex
