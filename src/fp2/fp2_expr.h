// FoxPro 2 expressions: postfix token streams back to infix text, and the
// small name and operator helpers the statement and SELECT renderers share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fp2/decompile_context.h"
#include "fp2/token_cursor.h"
#include "options/settings.h"
#include "startup/text_buffer.h"
#include "vocab/literals.h"

namespace kavex {

class Fp2Module;

// What the renderers of one statement share: the module (names), the
// context (words, style, generation) and the statement's command code
// (111, SQL SELECT, changes how expressions are written).
struct Fp2Env {
  Fp2Module& Module;
  DecompileContext& Context;
  Vocabulary& Words;
  const OutputStyle& Style;
  std::uint8_t Command = 0;
};

// Tokens of the expression language with a meaning of their own.
namespace fp2tok {
inline constexpr std::uint8_t kComma = 7;
inline constexpr std::uint8_t kByRef = 24;
inline constexpr std::uint8_t kFalse = 47;
inline constexpr std::uint8_t kArgList = 70;
inline constexpr std::uint8_t kTrue = 101;
inline constexpr std::uint8_t kMinus = 103;
inline constexpr std::uint8_t kPlus = 105;
inline constexpr std::uint8_t kStrip = 225;
inline constexpr std::uint8_t kFolded = 227;
inline constexpr std::uint8_t kFixed = 231;
inline constexpr std::uint8_t kSubQuery = 232;
inline constexpr std::uint8_t kLongInt = 233;
inline constexpr std::uint8_t kExtFunction = 234;
inline constexpr std::uint8_t kIgnored = 235;
inline constexpr std::uint8_t kSysOpt = 236;
inline constexpr std::uint8_t kSysVar = 237;
inline constexpr std::uint8_t kDate = 238;
inline constexpr std::uint8_t kAlias = 244;
inline constexpr std::uint8_t kWorkArea = 245;
inline constexpr std::uint8_t kArray = 246;
inline constexpr std::uint8_t kName = 247;
inline constexpr std::uint8_t kByte = 248;
inline constexpr std::uint8_t kWord = 249;
inline constexpr std::uint8_t kNumber = 250;
inline constexpr std::uint8_t kString = 251;
}  // namespace fp2tok

inline constexpr std::uint16_t kFuncLookup = 141;
inline constexpr std::uint16_t kFuncCdx = 142;
inline constexpr std::uint16_t kFuncLike = 230;
inline constexpr std::uint16_t kFuncMod = 74;
inline constexpr std::uint16_t kFuncObjNum = 0xEA09;
inline constexpr std::uint16_t kFuncIsBlank = 0xEA4B;
inline constexpr std::uint16_t kFuncIn = 0xEAF8;
inline constexpr std::uint16_t kFuncSqlPrefix = 0xEAFF;

// The cursor stands just behind a token the caller consumed. On 0xFC the
// tokens up to the matching 0xFD (consumed) or the record end (not
// consumed) are rendered, appended to `out`; on anything else exactly that
// one token.
void AppendFp2Expr(Fp2Env& env, TokenCursor& cursor, TextBuffer& out);
// The same for the token the caller has just read before the record's
// terminator, which is not read again.
void AppendFp2ExprToken(Fp2Env& env, TokenCursor& cursor, std::uint8_t token,
                        TextBuffer& out);

// The same for the 0xFC the caller has just read: the tokens up to its
// 0xFD, as AppendFp2ExprToken renders them.
void AppendFp2ExprBody(Fp2Env& env, TokenCursor& cursor, TextBuffer& out);

// The name whose 16-bit index follows at the cursor, appended to `out`.
void AppendTokenName(Fp2Env& env, TokenCursor& cursor, TextBuffer& out);
// System variable / system menu name for the byte at the cursor
// (FoxPro 2.0 tables when the header version byte is 10, else 2.5); valid
// until the next lookup of the vocabulary.
std::string_view SysVarName(Fp2Env& env, TokenCursor& cursor);
std::string_view SysOptName(Fp2Env& env, TokenCursor& cursor);
// ".and." -> " .and. " or, in the plain form (AndOrOp 1, or any SELECT),
// " and "; words not starting with '.' unchanged. The operator words are
// short: a word is cut to the text's 63 characters.
LiteralText LogicalOpText(const Fp2Env& env, std::string_view word);
// True when text begins with "(" whose matching ")" is its last character.
bool IsParenthesized(std::string_view text);
// A folded numeric constant with up to 15 significant digits ("%.15G"),
// as the DOS generations write the ones that are no simple fraction.
std::string FoldedNumberText(double value);

// The string in the first delimiter pair of the QuoteOrder order whose
// closing character it does not contain (the third pair otherwise).
std::string QuoteString(std::string_view text, int quoteOrder);
// The same text appended to `out` (`text` must not lie in `out`).
void AppendQuoted(std::string_view text, int quoteOrder, TextBuffer& out);
// The first delimiter pair of a QuoteOrder value (out-of-range: order 0).
std::string_view QuotePair(int quoteOrder, int which);

// The separators of the output style: after an alias, after a work area.
std::string_view AliasSeparator(const OutputStyle& style);
std::string_view MemvarSeparator(const OutputStyle& style);

// The SQL SELECT block at the cursor (just behind the 232 token),
// appended to `out`.
void AppendFp2Select(Fp2Env& env, TokenCursor& cursor, TextBuffer& out);

}  // namespace kavex
