#include "vfp/vfp_expr.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "fp2/operators.h"
#include "options/settings.h"
#include "vfp/vfp_sql.h"
#include "vocab/keywords.h"
#include "vocab/literals.h"

namespace kavex {

namespace {

constexpr std::size_t kMaxText = kMaxLineText;

constexpr bool IsBinaryToken(std::uint8_t t) {
  return t == 0x01 || (t >= 0x04 && t <= 0x06) || t == 0x08 || t == 0x09 ||
         (t >= 0x0B && t <= 0x12) || t == 0x14;
}

double DoubleFrom(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// The width byte of a number token is the width of the text the compiler
// read: 01 is F8 02 01. A constant folded from #DEFINE values or arithmetic
// gets a width of its own (48 from FOXPRO.H is F8 03 30, 14+3 is F8 04 11),
// so only the two-character form of a digit, the one sources write
// (SUBSTR(c, 01, 2)), keeps its zero. `operand` is the width, then the
// value: at most three digits, written straight into the text.
[[gnu::always_inline]] inline void AppendByteNumber(ExprText& out, std::uint16_t operand) {
  const int width = operand & 0xFF;
  const int v = operand >> 8;
  if (v < 10 && width != 2) {
    out.push_back(static_cast<char>('0' + v));
    return;
  }
  if (v >= 100) {
    char* to = out.Extend(3);
    to[0] = static_cast<char>('0' + v / 100);
    to[1] = static_cast<char>('0' + v / 10 % 10);
    to[2] = static_cast<char>('0' + v % 10);
    return;
  }
  char* to = out.Extend(2);
  to[0] = static_cast<char>('0' + v / 10);
  to[1] = static_cast<char>('0' + v % 10);
}

// AppendQuotedVfpString, inline in the string token handler and the lone
// string: a string constant is one of the most common operands.
template <typename Text>
[[gnu::always_inline]] inline void AppendQuoted(Text& out, std::string_view text,
                                                bool doubleQuoteToken, int quoteOrder,
                                                std::uint8_t version) {
  char open = '"';
  char close = '"';
  if (!doubleQuoteToken || text.find('"') != std::string_view::npos) {
    static constexpr const char* kOrders[6] = {"''\"\"[]", "''[]\"\"", "\"\"''[]",
                                               "\"\"[]''", "[]''\"\"", "[]\"\"''"};
    int order = version == 0x50 || version == 0x60 ? 1 : quoteOrder;
    if (order < 0 || order > 5) order = 0;
    const char* pairs = kOrders[order];
    int pick = 2;
    for (int k = 0; k < 2; ++k) {
      if (text.find(pairs[2 * k + 1]) == std::string_view::npos) {
        pick = k;
        break;
      }
    }
    open = pairs[2 * pick];
    close = pairs[2 * pick + 1];
  }
  if constexpr (std::is_same_v<Text, ExprText>) {
    // The text with its delimiters written straight into the expression.
    char* to = out.Extend(text.size() + 2);
    to[0] = open;
    CopyShortFirst(to + 1, text.data(), text.size());
    to[text.size() + 1] = close;
    return;
  }
  // Short texts go in with their delimiters in one append: one growth test
  // and one copy instead of three.
  char quoted[64];
  if (text.size() <= sizeof quoted - 2) {
    quoted[0] = open;
    CopyShort(quoted + 1, text.data(), text.size());
    quoted[text.size() + 1] = close;
    out.append(quoted, text.size() + 2);
    return;
  }
  out += open;
  out += text;
  out += close;
}

}  // namespace

void MoveLongerOperand(char* to, const char* from, std::size_t n) {
  if (n > 64) {
    std::memmove(to, from, n);
    return;
  }
  struct Block {
    char bytes[16];
  };
  Block a, b;
  std::memcpy(&a, from, 16);
  std::memcpy(&b, from + n - 16, 16);
  if (n <= 32) {
    std::memcpy(to, &a, 16);
    std::memcpy(to + n - 16, &b, 16);
    return;
  }
  Block c, d;
  std::memcpy(&c, from + 16, 16);
  std::memcpy(&d, from + n - 32, 16);
  std::memcpy(to, &a, 16);
  std::memcpy(to + 16, &c, 16);
  std::memcpy(to + n - 32, &d, 16);
  std::memcpy(to + n - 16, &b, 16);
}

VfpExprRenderer::VfpExprRenderer(VfpRenderEnv& env, RecordCursor& cursor, ExprText& out,
                                 int nesting)
    : env_(env),
      cur_(cursor),
      out_(out),
      base_(out.size()),
      nesting_(nesting) {}

std::string RenderVfpExpr(VfpRenderEnv& env, RecordCursor& cursor, int nesting) {
  std::string text;
  AppendVfpExpr(text, env, cursor, nesting);
  return text;
}

namespace {

// The expressions open on this thread, one behind the other: an expression
// rendered while another is (a sub-query's) starts behind it and leaves
// the buffer as it found it.
ExprText& ThreadExprText() {
  thread_local ExprText text;
  return text;
}

// The expression's text goes into the thread's buffer behind what it holds,
// by the entries a line uses, and on to `out` in one append.
template <bool kAfterMark>
void AppendRendered(std::string& out, VfpRenderEnv& env, RecordCursor& cursor, int nesting) {
  ExprText& text = ThreadExprText();
  const std::size_t base = text.size();
  if constexpr (kAfterMark) {
    AppendVfpExprAfterMark(text, env, cursor, nesting);
  } else {
    AppendVfpExpr(text, env, cursor, nesting);
  }
  out.append(text.data() + base, text.size() - base);
  text.Cut(base);
}

}  // namespace

namespace {

// The commonest whole expressions are one operand and their 0xFD: a number
// below 256, a string, a logical constant, a name, a field or a memory
// variable (two fifths of those of Visual FoxPro code). Each is written by
// a writer of its own, as the operand machine would write it, without
// setting the machine up; the entry has found the operand and its 0xFD
// inside the record.

// F8 width value FD.
[[gnu::noinline]] void AppendLoneByteNumber(ExprText& out, RecordCursor& cursor) {
  cursor.Skip();
  AppendByteNumber(out, cursor.U16());
  cursor.Skip();
}

// D9 or FB, length, text, FD.
[[gnu::noinline]] void AppendLoneString(ExprText& out, const VfpRenderEnv& env,
                                        RecordCursor& cursor) {
  const bool doubleQuoteToken = cursor.Next() == 0xD9;
  const std::string_view text = cursor.Text(cursor.U16());
  AppendQuoted(out, text, doubleQuoteToken, env.Style.QuoteOrder, env.Version);
  cursor.Skip();
}

// .F., .T. or .NULL., then FD.
[[gnu::noinline]] void AppendLoneWord(ExprText& out, RecordCursor& cursor) {
  const std::uint8_t t = cursor.Next();
  if (t == 0x2D) {
    out.append(".F.", 3);
  } else if (t == 0x61) {
    out.append(".T.", 3);
  } else {
    out.append(".NULL.", 6);
  }
  cursor.Skip();
}

// E0 or F7, the name's index, FD.
[[gnu::noinline]] void AppendLoneName(ExprText& out, const VfpRenderEnv& env,
                                      RecordCursor& cursor) {
  cursor.Skip();
  const std::string_view name = UnitNameOf(env, cursor.U16());
  CopyShortFirst(out.Extend(name.size()), name.data(), name.size());
  cursor.Skip();
}

// A field or memory variable: F4 and the alias's name index, or F5 and
// the work area letter, then E0 or F7 and the name's index, FD.
[[gnu::noinline]] void AppendLoneReference(ExprText& out, const VfpRenderEnv& env,
                                           RecordCursor& cursor) {
  const std::uint8_t token = cursor.Next();
  AppendVfpReference(out, env, cursor, token);
  cursor.Skip();
}

// Any other expression, with the operand machine: inline in the entry,
// whose lone operands still set up no frame (the machine's frame is made
// on this path only), so that a machine expression makes one call less.
[[gnu::always_inline]] inline void RenderAfterMarkInto(ExprText& out, VfpRenderEnv& env,
                                                       RecordCursor& cursor, int nesting) {
  VfpExprRenderer(env, cursor, out, nesting).RenderAfterMark();
}

}  // namespace

void AppendVfpExpr(std::string& out, VfpRenderEnv& env, RecordCursor& cursor, int nesting) {
  AppendRendered<false>(out, env, cursor, nesting);
}

void AppendVfpExprAfterMark(std::string& out, VfpRenderEnv& env, RecordCursor& cursor,
                            int nesting) {
  AppendRendered<true>(out, env, cursor, nesting);
}

// The expression machine only writes behind where it starts (ExprText is
// the line's type), so a line takes the expression in place.
void AppendVfpExpr(VfpLineText& out, VfpRenderEnv& env, RecordCursor& cursor, int nesting) {
  if (cursor.Peek() == 0xFC) {
    cursor.Skip();
    AppendVfpExprAfterMark(out, env, cursor, nesting);
    return;
  }
  VfpExprRenderer(env, cursor, out, nesting).RenderOperand();
}

// A Peek past the record's last byte gives 0xFE: a 0xFD found behind a
// lone operand puts the whole operand inside the record.
void AppendVfpExprAfterMark(VfpLineText& out, VfpRenderEnv& env, RecordCursor& cursor,
                            int nesting) {
  switch (cursor.Peek()) {
    case 0xF8:
      if (cursor.Peek(3) == 0xFD) return AppendLoneByteNumber(out, cursor);
      break;
    case 0xD9:
    case 0xFB: {
      const std::size_t n = cursor.Peek(1) | (cursor.Peek(2) << 8);
      if (n + 2 <= kMaxText && cursor.Peek(3 + n) == 0xFD) return AppendLoneString(out, env, cursor);
      break;
    }
    case 0x2D:
    case 0x61:
    case 0xE4:
      if (cursor.Peek(1) == 0xFD) return AppendLoneWord(out, cursor);
      break;
    case 0xE0:
    case 0xF7:
      if (cursor.Peek(3) == 0xFD) return AppendLoneName(out, env, cursor);
      break;
    case 0xF4:
      if (IsVfpNameToken(cursor.Peek(3)) && cursor.Peek(6) == 0xFD) {
        return AppendLoneReference(out, env, cursor);
      }
      break;
    case 0xF5:
      if (IsVfpNameToken(cursor.Peek(2)) && cursor.Peek(5) == 0xFD) {
        return AppendLoneReference(out, env, cursor);
      }
      break;
    default:
      break;
  }
  RenderAfterMarkInto(out, env, cursor, nesting);
}


void VfpExprRenderer::RenderOperand() {
  Step(cur_.Next(), true);
  Finish();
}

[[gnu::always_inline]] inline void VfpExprRenderer::Finish() {
  if (error_ >= 0) {
    WriteError();
    return;
  }
  if (depth_ > 1) JoinLeftovers();
  // The expression's text is cut to kMaxLineText characters.
  if (out_.size() - base_ > kMaxText) out_.Cut(base_ + kMaxText);
}

// The expression's text is the error's code alone.
void VfpExprRenderer::WriteError() {
  char buf[24];
  const int n = std::snprintf(buf, sizeof buf, "(%04X-ERROR)", static_cast<unsigned>(error_));
  out_.Cut(base_);
  out_.append(buf, static_cast<std::size_t>(n));
}

// Texts that did not reduce to one are joined with "?" so the damage shows.
void VfpExprRenderer::JoinLeftovers() {
  for (std::size_t i = depth_; i-- > 1;) out_.insert(Start(i), '?');
}

void VfpExprRenderer::Push(std::string_view text) {
  NewOperand();
  out_.append(text.data(), std::min(text.size(), kMaxText));
}

// The top operand is the tail of out_: it moves right by the text's length.
// Inline in the operator handlers.
[[gnu::always_inline]] inline void VfpExprRenderer::PrefixTop(std::string_view text) {
  const std::size_t at = Start(depth_ - 1);
  const std::size_t tail = out_.size() - at;
  const std::size_t n = text.size();
  if (n == 1) {  // most operators and signs
    out_.Extend(1);
    char* to = out_.data() + at;
    MoveOperand(to + 1, to, tail);
    to[0] = text[0];
    return;
  }
  out_.Extend(n);  // the new bytes are written below
  char* to = out_.data() + at;
  MoveOperand(to + n, to, tail);
  MoveFew(to, text.data(), n);
}

void VfpExprRenderer::SetTop(std::string_view text) {
  out_.Cut(Start(depth_ - 1));
  out_ += text;
}

void VfpExprRenderer::PushInteger(std::int64_t v) {
  char buf[24];
  char* end = buf + sizeof buf;
  char* p = end;
  const bool negative = v < 0;
  std::uint64_t u = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (negative) *--p = '-';
  Push(std::string_view(p, static_cast<std::size_t>(end - p)));
}

std::string VfpExprRenderer::Pop() {
  if (depth_ == 0) return {};
  --depth_;
  const std::size_t start = Start(depth_);
  std::string t(out_.View(start));
  out_.Cut(start);
  DropMarksFrom(depth_);
  return t;
}

void VfpExprRenderer::Resize(std::size_t n) {
  if (n < depth_) out_.Cut(Start(n));
  depth_ = n;
}

void VfpExprRenderer::DropMarksFrom(std::size_t n) {
  while (HasLists() && marks_.back() >= n) marks_.pop_back();
}

// The tokens below that build texts of their own are handled apart from
// Step, which runs for every token: its frame stays small.
void VfpExprRenderer::JoinWithBlank() {
  std::string right = Pop();
  std::string left = Pop();
  Push(left + " " + right);
}

void VfpExprRenderer::DropParentheses() {
  std::string top = Pop();
  std::string_view inner =
      top.size() >= 2 ? std::string_view(top).substr(1, top.size() - 2) : std::string_view();
  if (depth_ == 0) {
    NewOperand();
    out_ += inner;
  } else {
    SetTop(inner);
  }
}

void VfpExprRenderer::PushLineNumberCall() {
  std::string word(env_.Words.ApplyTrim(env_.Style.FunctionTrim, "LINENO"));
  Push(std::string(env_.Words.ApplyCase(env_.Style.FunctionCase, word)) + "()");
}

// Number, currency and date constants; inline in their token handler.
[[gnu::always_inline]] inline void VfpExprRenderer::PushConstant(std::uint8_t t) {
  const OutputStyle& style = env_.Style;
  switch (t) {
    case 0xFA: {
      int w = cur_.U8();
      int d = cur_.U8();
      double x = DoubleFrom(cur_.U64());
      bool folded = cur_.Peek() == 0xCC;
      bool ends = folded && (cur_.Peek(1) == 0xFD || cur_.Peek(1) == 0x03);
      Push(FormatVfpNumber(w, d, x, folded, ends));
      return;
    }
    case 0xE7: {
      char buf[64];
      std::int32_t v = static_cast<std::int32_t>(cur_.U32());
      std::snprintf(buf, sizeof buf, " %5.3f", v / 65536.0);
      Push(buf);
      return;
    }
    case 0xDE: {
      int w = cur_.U8();
      int d = cur_.U8();
      std::int64_t v = static_cast<std::int64_t>(cur_.U64());
      Push(std::string(FormatCurrency(w, d, v).View()));
      return;
    }
    case 0xEE:
      Push(std::string(FormatDate(DoubleFrom(cur_.U64()), style.DateStyle, env_.Version).View()));
      return;
    default:  // 0xE6
      Push(std::string(
          FormatDateTime(DoubleFrom(cur_.U64()), style.DateStyle, env_.Version).View()));
      return;
  }
}

namespace {

// What the expression machine does with a token: Step and the expression
// loop both look the token's kind up and dispatch on it.
enum class TokenKind : std::uint8_t {
  kNothing,   // 00 CC DF EB: no text
  kSkipWord,  // F0..F3 and a word that is not used
  kConcatenation,
  kGroup,
  kUnary,
  kChain,  // member chains, fields and memory variables
  kFalse,
  kTrue,
  kNull,
  kBlank,
  kUngroup,
  kString,
  kByteNumber,
  kWordNumber,
  kLongNumber,
  kConstant,  // number, currency, date and datetime constants
  kName,
  kSystemVariable,
  kSystemOption,
  kCall,
  kArguments,
  kSubquery,
  kInner,
  kEnd,        // FD
  kRecordEnd,  // FE
  kLater,      // FF forms of the later compilers
  kPageEA,     // EA x: the second function page
  kPage1A,
  kComma,
  kBinary,
  kFunction,
  kCount
};

constexpr std::array<TokenKind, 256> kTokenKinds = [] {
  std::array<TokenKind, 256> kinds{};
  for (int t = 0; t < 256; ++t) {
    kinds[t] =
        IsBinaryToken(static_cast<std::uint8_t>(t)) ? TokenKind::kBinary : TokenKind::kFunction;
  }
  auto set = [&kinds](std::initializer_list<int> tokens, TokenKind kind) {
    for (int t : tokens) kinds[t] = kind;
  };
  set({0x00, 0xCC, 0xDF, 0xEB}, TokenKind::kNothing);
  set({0xF0, 0xF1, 0xF2, 0xF3}, TokenKind::kSkipWord);
  set({0x02}, TokenKind::kConcatenation);
  set({0x03}, TokenKind::kGroup);
  set({0x0A, 0x63}, TokenKind::kUnary);
  set({0x18, 0xE1, 0xE2, 0xE3, 0xF4, 0xF5, 0xE5}, TokenKind::kChain);
  set({0x2D}, TokenKind::kFalse);
  set({0x61}, TokenKind::kTrue);
  set({0xE4}, TokenKind::kNull);
  set({0xDB}, TokenKind::kBlank);
  set({0xCA}, TokenKind::kUngroup);
  set({0xD9, 0xFB}, TokenKind::kString);
  set({0xF8}, TokenKind::kByteNumber);
  set({0xF9}, TokenKind::kWordNumber);
  set({0xE9}, TokenKind::kLongNumber);
  set({0xFA, 0xE7, 0xDE, 0xEE, 0xE6}, TokenKind::kConstant);
  set({0xE0, 0xF7}, TokenKind::kName);
  set({0xED}, TokenKind::kSystemVariable);
  set({0xEC}, TokenKind::kSystemOption);
  set({0xF6}, TokenKind::kCall);
  set({0x43}, TokenKind::kArguments);
  set({0xE8}, TokenKind::kSubquery);
  set({0xFC}, TokenKind::kInner);
  set({0xFD}, TokenKind::kEnd);
  set({0xFE}, TokenKind::kRecordEnd);
  set({0xFF}, TokenKind::kLater);
  set({0xEA}, TokenKind::kPageEA);
  set({0x1A}, TokenKind::kPage1A);
  set({0x07}, TokenKind::kComma);
  return kinds;
}();

// The jump of each token's kind, per token.
std::array<int, 256> TokenJumps(
    const int (&kindJumps)[static_cast<std::size_t>(TokenKind::kCount)]) {
  std::array<int, 256> jumps{};
  for (std::size_t t = 0; t < jumps.size(); ++t) {
    jumps[t] = kindJumps[static_cast<std::size_t>(kTokenKinds[t])];
  }
  return jumps;
}

}  // namespace

// The work of one token of each kind, for Step and the expression loop:
// a call of its handler or a few reads of the cursor.
[[gnu::always_inline]] inline bool VfpExprRenderer::StepPageEA() {
  const std::uint8_t x = cur_.U8();
  if (x == 0x19) return true;
  return Function(static_cast<std::uint16_t>(0xEA00 | x));
}

// The later compilers (header byte 0x20, as 6.0) use 0x1A as the first
// byte of a second two-byte function page (ICASE, CAST, BINDEVENT,
// XMLTOCURSOR, ...): 1A x ends an argument list like any function.
// In 6.0, 0x1A alone is ACCESS(), which takes no argument; so an
// open, non-empty argument list marks the two-byte form.
[[gnu::always_inline]] inline bool VfpExprRenderer::StepPage1A() {
  if (env_.Version == 0x60 && HasLists() && depth_ > marks_.back() + 1u) {
    return Function(static_cast<std::uint16_t>(0x1A00 | cur_.U8()));
  }
  return Function(0x1A);
}

// The items of an FF 00 value list are separated by commas.
[[gnu::always_inline]] inline bool VfpExprRenderer::StepComma() {
  if (cur_.Pos() <= valueListEnd_) return true;
  return Function(0x07);
}

// Inline in RenderOperand and after a chain, which step one token each.
[[gnu::always_inline]] inline bool VfpExprRenderer::Step(std::uint8_t t, bool single) {
  switch (kTokenKinds[t]) {
    case TokenKind::kNothing:
      return true;
    case TokenKind::kSkipWord:
      cur_.U16();
      return true;
    case TokenKind::kConcatenation:
      return ConcatenationToken(t);
    case TokenKind::kGroup:
      return GroupToken();
    case TokenKind::kUnary:
      return UnaryToken(t);
    case TokenKind::kChain:
      return Chain(t, single);
    case TokenKind::kFalse:
      return TextToken(".F.");
    case TokenKind::kTrue:
      return TextToken(".T.");
    case TokenKind::kNull:
      return TextToken(".NULL.");
    case TokenKind::kBlank:
      return TextToken(" ");
    case TokenKind::kUngroup:
      return UngroupToken();
    case TokenKind::kString:
      return StringToken(t);
    case TokenKind::kByteNumber:
      return ByteNumberToken();
    case TokenKind::kWordNumber:
      return WordNumberToken();
    case TokenKind::kLongNumber:
      return LongNumberToken();
    case TokenKind::kConstant:
      return ConstantToken(t);
    case TokenKind::kName:
      return NameToken();
    case TokenKind::kSystemVariable:
      return SystemVariableToken();
    case TokenKind::kSystemOption:
      return SystemOptionToken();
    case TokenKind::kCall:
      return CallToken(single);
    case TokenKind::kArguments:
      return ArgumentsToken();
    case TokenKind::kSubquery:
      return SubqueryToken();
    case TokenKind::kInner:
      if (nesting_ >= kExprNestingLimit) return true;
      return InnerExpressionToken();
    case TokenKind::kEnd:
      return false;
    case TokenKind::kRecordEnd:
      if (!cur_.AtEnd()) cur_.StepBack();
      return false;
    case TokenKind::kLater:
      return LaterOperand();
    case TokenKind::kPageEA:
      return StepPageEA();
    case TokenKind::kPage1A:
      return StepPage1A();
    case TokenKind::kComma:
      return StepComma();
    case TokenKind::kBinary:
      return BinaryToken(t);
    case TokenKind::kFunction:
    case TokenKind::kCount:
      break;
  }
  return Function(t);
}

// A string constant, one of the commonest operands: inline in the
// expression loop and the string token's handler.
[[gnu::always_inline]] inline void VfpExprRenderer::PushString(std::uint8_t t) {
  const std::string_view text = cur_.Text(cur_.U16());
  NewOperand();
  AppendQuoted(out_, text, t == 0xD9, env_.Style.QuoteOrder, env_.Version);
  // The new operand is the text and its delimiters: only a longer text
  // than a line holds is cut.
  if (text.size() + 2 > kMaxText) KeepTop();
}

bool VfpExprRenderer::CloseList(std::size_t& mark) {
  if (!HasLists()) return false;
  mark = marks_.back();
  marks_.pop_back();
  return mark < depth_;
}

// The call takes the place of its list: it is written over the list's mark
// and its arguments, which is where popping them and pushing the call would
// put it. Nearly every call closes a list and is built in place: the hints
// keep that path straight in the code.
void VfpExprRenderer::PushCall(std::string_view head, std::string_view separator, bool dropAt,
                               bool withArguments) {
  if (withArguments) {
    PushListCall(head, separator, dropAt);
  } else {
    PushEmptyCall(head);
  }
}

// PushCall of a call with arguments; inline in the function writers, which
// run for every function.
[[gnu::always_inline]] inline void VfpExprRenderer::PushListCall(std::string_view head,
                                                                 std::string_view separator,
                                                                 bool dropAt) {
  std::size_t mark;
  if (CloseList(mark)) [[likely]] {
    WriteCall(mark, head, separator, dropAt);
    return;
  }
  PushEmptyCall(head);
}

void VfpExprRenderer::PushEmptyCall(std::string_view head) {
  NewOperand();
  out_ += head;
  AppendFew(out_, "()");
  KeepTop();
}

// Where every argument keeps its text and the head and "(" need no less
// room than the mark, the call is built in place: each argument moves right
// by the same distance plus the separators before it, the last one first.
// Inline in the call writers.
[[gnu::always_inline]] inline void VfpExprRenderer::WriteCall(std::size_t mark,
                                                              std::string_view head,
                                                              std::string_view separator,
                                                              bool dropAt) {
  const std::size_t first = mark + 1;
  const std::size_t markStart = Start(mark);
  const std::size_t end = out_.size();
  const std::size_t markLength = End(mark) - markStart;
  const std::size_t open = head.size() + 1;
  bool inPlace = !dropAt && open >= markLength;
  for (std::size_t i = first; inPlace && i < depth_; ++i) {
    // No argument may start with kPrefixMark, read in place. The first
    // byte decides for nearly all (an empty last argument reads the
    // string's terminator).
    const std::size_t at = Start(i);
    inPlace = static_cast<unsigned char>(out_[at]) != 0xEA || End(i) - at < 2 ||
              static_cast<unsigned char>(out_[at + 1]) != 0xFF;
  }
  if (!inPlace) [[unlikely]] {
    WriteCallBehind(mark, head, separator, dropAt);
    return;
  }
  const std::size_t count = depth_ - first;
  const std::size_t gap = separator.size();
  const std::size_t separators = count > 1 ? (count - 1) * gap : 0;
  // All but the last of the new bytes are written below.
  const std::size_t grow = open - markLength + separators + 1;
  out_.Extend(grow)[grow - 1] = ')';
  char* text = out_.data();
  // The last argument moves furthest; each one before it moves one
  // separator less and ends where the one after it started.
  // The last argument has no separator after it.
  std::size_t shift = open - markLength + separators;
  std::size_t i = depth_;
  if (i > first) {
    std::size_t to = Start(--i);
    MoveOperand(text + to + shift, text + to, end - to);
    while (i-- > first) {
      shift -= gap;
      const std::size_t from = Start(i);
      MoveOperand(text + from + shift, text + from, to - from);
      char* at = text + to + shift;
      if (gap - 1 < 2) {  // ", " or ","
        at[0] = separator[0];
        at[gap - 1] = separator[gap - 1];
      } else {
        MoveFew(at, separator.data(), gap);
      }
      to = from;
    }
  }
  MoveFew(text + markStart, head.data(), head.size());
  text[markStart + head.size()] = '(';
  depth_ = first;
  // KeepTop of the call, which starts where its mark did.
  if (out_.size() > markStart + kMaxLineText) out_.Cut(markStart + kMaxLineText);
}

// A user function's call (F6 and its name): its arguments are joined
// without blanks. A single operand takes no arguments.
bool VfpExprRenderer::CallToken(bool single) {
  if (single) {
    PushEmptyCall(Name());
  } else {
    PushUserCall();
  }
  return true;
}

[[gnu::always_inline]] inline void VfpExprRenderer::PushUserCall() {
  PushListCall(Name(), ",", false);
}

bool VfpExprRenderer::Function(std::uint16_t code) {
  return PushFunction(code);
}

// Function, inline in the expression loop, where most functions are met.
[[gnu::always_inline]] inline bool VfpExprRenderer::PushFunction(std::uint16_t code) {
  // Valid until the next vocabulary call (CastCall takes a copy).
  const std::string_view name =
      code == 0x7F ? (env_.Style.CdxForm == 1 ? "MDX" : "CDX") : env_.Words.FunctionWord(code);
  // Most calls are a plain head and list; the forms of their own go apart.
  if (InsideSelect() || code == 0x47 || code == kCastCode || code == kInListCode) {
    return FunctionOfItsOwnForm(code, name);
  }
  if (!HasLists()) {
    // The expression is lost; its remaining tokens are still read (and
    // dropped) so that the statement does not take them for clauses.
    if (error_ < 0) error_ = code;
    return true;
  }
  const bool dropAt = code == 0x7E || code == 0xEA09 || code == 0xEA5A;
  PushListCall(name, ", ", dropAt);
  return true;
}

// The tokens up to 0xFD (or the record's 0xFE, left unread). Every handler
// jumps to the next token's handler itself: each of those jumps has a
// target history of its own (after an argument list opens, an operand
// comes; after an operand, an operator or a call), which predicts far
// better than one jump shared by all tokens. The record's 0xFE (also what
// a read past the record gives) ends the loop before it is stepped over.
void VfpExprRenderer::RenderAfterMark() {
  // Each kind's handler as its distance from the first: a table of
  // distances needs no relocation when the program is loaded.
#define KAVEX_HANDLER(label) \
  static_cast<int>(static_cast<char*>(&&label) - static_cast<char*>(&&nothing))
  static const int kKindJumps[] = {
      KAVEX_HANDLER(nothing),      KAVEX_HANDLER(skipWord),   KAVEX_HANDLER(concatenation),
      KAVEX_HANDLER(group),        KAVEX_HANDLER(unary),      KAVEX_HANDLER(chain),
      KAVEX_HANDLER(falseWord),    KAVEX_HANDLER(trueWord),   KAVEX_HANDLER(nullWord),
      KAVEX_HANDLER(blank),        KAVEX_HANDLER(ungroup),    KAVEX_HANDLER(string),
      KAVEX_HANDLER(byteNumber),   KAVEX_HANDLER(wordNumber), KAVEX_HANDLER(longNumber),
      KAVEX_HANDLER(constant),     KAVEX_HANDLER(name),       KAVEX_HANDLER(systemVariable),
      KAVEX_HANDLER(systemOption), KAVEX_HANDLER(call),       KAVEX_HANDLER(arguments),
      KAVEX_HANDLER(subquery),     KAVEX_HANDLER(inner),      KAVEX_HANDLER(end),
      KAVEX_HANDLER(end),          KAVEX_HANDLER(later),      KAVEX_HANDLER(pageEA),
      KAVEX_HANDLER(page1A),       KAVEX_HANDLER(comma),      KAVEX_HANDLER(binary),
      KAVEX_HANDLER(function)};
#undef KAVEX_HANDLER
  static_assert(std::size(kKindJumps) == static_cast<std::size_t>(TokenKind::kCount));
  // The same per token, made once: a jump reads one table.
  static const std::array<int, 256> kJumps = TokenJumps(kKindJumps);
  // The cursor held here is not looked up again after every handler.
  RecordCursor& cur = cur_;
  std::uint8_t t;
// The empty assembly text naming the handler keeps the compiler from
// merging the handlers' identical jumps back into one.
#define KAVEX_NEXT_TOKEN(site)                        \
  do {                                                \
    t = cur.Peek();                                   \
    asm volatile("# next token after " #site);        \
    goto*(static_cast<char*>(&&nothing) + kJumps[t]); \
  } while (false)

  KAVEX_NEXT_TOKEN(start);
nothing:
  cur.Skip();
  KAVEX_NEXT_TOKEN(nothing);
skipWord:
  cur.Skip();
  cur.U16();
  KAVEX_NEXT_TOKEN(skipWord);
concatenation:
  cur.Skip();
  ConcatenationToken(t);
  KAVEX_NEXT_TOKEN(concatenation);
group:
  cur.Skip();
  GroupToken();
  KAVEX_NEXT_TOKEN(group);
unary:
  cur.Skip();
  UnaryToken(t);
  KAVEX_NEXT_TOKEN(unary);
chain:
  // A field or memory variable, the commonest chain, is written here.
  cur.Skip();
  if (depth_ < kExprStackDepth && IsReference(cur, t)) {
    NewOperand();
    AppendVfpReference(out_, env_, cur, t);
  } else if (!Chain(t, false)) {
    goto end;
  }
  KAVEX_NEXT_TOKEN(chain);
falseWord:
  cur.Skip();
  TextToken(".F.");
  KAVEX_NEXT_TOKEN(falseWord);
trueWord:
  cur.Skip();
  TextToken(".T.");
  KAVEX_NEXT_TOKEN(trueWord);
nullWord:
  cur.Skip();
  TextToken(".NULL.");
  KAVEX_NEXT_TOKEN(nullWord);
blank:
  cur.Skip();
  TextToken(" ");
  KAVEX_NEXT_TOKEN(blank);
ungroup:
  cur.Skip();
  UngroupToken();
  KAVEX_NEXT_TOKEN(ungroup);
string:
  cur.Skip();
  PushString(t);
  KAVEX_NEXT_TOKEN(string);
byteNumber:
  // The commonest operand, written here.
  cur.Skip();
  NewOperand();
  AppendByteNumber(out_, cur.U16());  // the width, then the value
  KAVEX_NEXT_TOKEN(byteNumber);
wordNumber:
  cur.Skip();
  WordNumberToken();
  KAVEX_NEXT_TOKEN(wordNumber);
longNumber:
  cur.Skip();
  LongNumberToken();
  KAVEX_NEXT_TOKEN(longNumber);
constant:
  cur.Skip();
  ConstantToken(t);
  KAVEX_NEXT_TOKEN(constant);
name:
  cur.Skip();
  NameToken();
  KAVEX_NEXT_TOKEN(name);
systemVariable:
  cur.Skip();
  SystemVariableToken();
  KAVEX_NEXT_TOKEN(systemVariable);
systemOption:
  cur.Skip();
  SystemOptionToken();
  KAVEX_NEXT_TOKEN(systemOption);
call:
  cur.Skip();
  PushUserCall();
  KAVEX_NEXT_TOKEN(call);
arguments:
  // A plain argument list, nearly every 0x43, is opened here.
  cur.Skip();
  if (const std::uint8_t next = cur.Peek(); next != 0x13 && next != 0x15 && next != 0x04) {
    OpenList();
  } else {
    ArgumentsToken();
  }
  KAVEX_NEXT_TOKEN(arguments);
subquery:
  cur.Skip();
  SubqueryToken();
  KAVEX_NEXT_TOKEN(subquery);
inner:
  cur.Skip();
  if (nesting_ < kExprNestingLimit) InnerExpressionToken();
  KAVEX_NEXT_TOKEN(inner);
later:
  cur.Skip();
  LaterOperand();
  KAVEX_NEXT_TOKEN(later);
pageEA:
  cur.Skip();
  StepPageEA();
  KAVEX_NEXT_TOKEN(pageEA);
page1A:
  cur.Skip();
  StepPage1A();
  KAVEX_NEXT_TOKEN(pageEA);
comma:
  cur.Skip();
  StepComma();
  KAVEX_NEXT_TOKEN(comma);
binary:
  cur.Skip();
  Binary(t);
  KAVEX_NEXT_TOKEN(binary);
function:
  cur.Skip();
  PushFunction(t);
  KAVEX_NEXT_TOKEN(function);
#undef KAVEX_NEXT_TOKEN
end:
  // 0xFD is stepped over, 0xFE left for the caller.
  if (t == 0xFD) cur.Skip();
  Finish();
}

bool VfpExprRenderer::StepAfterChain(std::uint8_t t, bool single) {
  return Step(t, single);
}

bool VfpExprRenderer::ConcatenationToken(std::uint8_t t) {
  if (InsideSelect() && cur_.Pos() >= 3 && cur_.At(cur_.Pos() - 3) == 0xEA) {
    JoinWithBlank();
  } else {
    Binary(t);
  }
  return true;
}

bool VfpExprRenderer::BinaryToken(std::uint8_t t) {
  Binary(t);
  return true;
}

bool VfpExprRenderer::UnaryToken(std::uint8_t t) {
  Unary(t);
  return true;
}

bool VfpExprRenderer::GroupToken() {
  EnsureTop();
  PrefixTop("(");
  out_ += ')';
  return true;
}

bool VfpExprRenderer::UngroupToken() {
  DropParentheses();
  return true;
}

bool VfpExprRenderer::TextToken(std::string_view text) {
  NewOperand();  // a constant word: far below the longest line
  out_ += text;
  return true;
}


bool VfpExprRenderer::StringToken(std::uint8_t t) {
  PushString(t);
  return true;
}

bool VfpExprRenderer::ByteNumberToken() {
  NewOperand();
  AppendByteNumber(out_, cur_.U16());  // the width, then the value
  return true;
}

bool VfpExprRenderer::WordNumberToken() {
  cur_.U8();
  int v = static_cast<std::int16_t>(cur_.U16());
  PushInteger(v);
  if (v >= 1 && v <= 255) GroupToken();
  return true;
}

bool VfpExprRenderer::LongNumberToken() {
  int kind = cur_.U8();
  std::int32_t v = static_cast<std::int32_t>(cur_.U32());
  if (kind == 10 && env_.Style.LineNoForm == 0 && v >= 1 && v <= 32767) {
    PushLineNumberCall();
  } else {
    PushInteger(v);
  }
  return true;
}

bool VfpExprRenderer::ConstantToken(std::uint8_t t) {
  PushConstant(t);
  return true;
}

[[gnu::always_inline]] inline bool VfpExprRenderer::NameToken() {
  // UnitName gives at most 255 characters: no cut to the line's length.
  const std::string_view name = Name();
  NewOperand();
  CopyShortFirst(out_.Extend(name.size()), name.data(), name.size());  // Push, written in
  return true;
}

bool VfpExprRenderer::SystemVariableToken() {
  Push(SystemVariable(cur_.U8()));
  return true;
}

bool VfpExprRenderer::SystemOptionToken() {
  Push(SystemOption(cur_.U8()));
  return true;
}

bool VfpExprRenderer::SubqueryToken() {
  Subquery();
  return true;
}

bool VfpExprRenderer::InnerExpressionToken() {
  // The inner expression's text is the new operand.
  NewOperand();
  VfpExprRenderer inner(env_, cur_, out_, nesting_ + 1);
  inner.RenderAfterMark();
  return true;
}

// Operand forms of the later compilers that begin with FF (the 6.0 function
// table has no 0xFF):
// - FF 01, u16 n, n bytes: a binary constant (0h... in the source). An odd
//   count of hex digits is stored with a leading zero digit, so "0h3049"
//   comes back as "0h3049" and "0h304" as "0h0304".
// - FF 00, u16 n: the n bytes after it are the value list of x IN (a, b, c)
//   (43 x FF 00 0B 00 F8 01 07 F8 19 07 F8 1A D5 for ObjType IN (1,25,26)):
//   its items are pushed as arguments, the commas between them skipped.
// - FF 02: the missing last argument of ICASE(c1, r1, ..., cn, rn) without
//   an otherwise value (... FF 02 1A 0E); nothing is written for it.
bool VfpExprRenderer::LaterOperand() {
  switch (cur_.Peek()) {
    case 0x01:
      cur_.Next();
      Push(BinaryConstant(cur_.Text(cur_.U16())));
      return true;
    case 0x00: {
      cur_.Next();
      std::size_t n = cur_.U16();
      valueListEnd_ = cur_.Pos() + n;
      return true;
    }
    case 0x02:
      cur_.Next();
      return true;
    default:
      return Function(0xFF);
  }
}

void VfpExprRenderer::AppendSpaced(std::string& out, std::string_view word) {
  if (word.empty() || word[0] != '.') {
    out += word;
    return;
  }
  if (PlainLogicalWords()) {
    const std::size_t start = out.size();
    out += word;
    for (std::size_t i = start; i < out.size(); ++i) {
      if (out[i] == '.') out[i] = ' ';
    }
    return;
  }
  out += ' ';
  out += word;
  out += ' ';
}

namespace {

// The logical operator words (.AND., .OR. and the three NOT forms) as
// expressions write them. Their texts are not in the word list, so the
// vocabulary styles them anew at every call; they depend on nothing but the
// word and the options that trim, case and space it, so each is made once
// for the options in force and kept per thread.
class LogicalWords {
 public:
  static constexpr std::size_t kAnd = 0, kOr = 1, kNot = 2;  // kNot + NotOp form
  static constexpr std::size_t kCount = 5;

  // The word `which` for (trim, caseStyle, plain); `make` writes it into an
  // empty string when it is not at hand.
  template <typename Make>
  std::string_view Get(std::size_t which, int trim, int caseStyle, bool plain, Make make) {
    Word& w = words_[which];
    if (!w.made || w.trim != trim || w.caseStyle != caseStyle || w.plain != plain) {
      w.text.clear();
      make(w.text);
      w.trim = trim;
      w.caseStyle = caseStyle;
      w.plain = plain;
      w.made = true;
    }
    return w.text;
  }

 private:
  struct Word {
    bool made = false;
    bool plain = false;
    int trim = 0;
    int caseStyle = 0;
    std::string text;
  };
  std::array<Word, kCount> words_{};
};

LogicalWords& ThreadLogicalWords() {
  thread_local LogicalWords words;
  return words;
}

}  // namespace

// A dotted word (.AND., .OR.) goes through the clause style; symbols have
// no letters to style and no abbreviation point.
std::string_view VfpExprRenderer::DottedWord(std::uint8_t op, std::string_view text) {
  const OutputStyle& style = env_.Words.Style();  // the style ClauseWord applies
  const std::size_t which = op == kOpOr ? LogicalWords::kOr : LogicalWords::kAnd;
  return ThreadLogicalWords().Get(which, style.ClauseTrim, style.ClauseCase, PlainLogicalWords(),
                                  [&](std::string& out) {
                                    AppendSpaced(out, env_.Words.ClauseWord(text));
                                  });
}

std::string_view VfpExprRenderer::OperatorSymbol(std::uint8_t op) const {
  if (op == kOpPower) return env_.Style.PowerOp == 1 ? "^" : "**";
  if (op == kOpNotEqual) {
    return env_.Style.NotEqualOp == 1 ? "!=" : (env_.Style.NotEqualOp == 2 ? "#" : "<>");
  }
  return OperatorText(op);
}

// In place: the word goes in front of the right operand, which becomes part
// of the left one, as popping both and pushing the joined text would.
// Inline in the expression loop and the token handler, which run for every
// operator.
[[gnu::always_inline]] inline void VfpExprRenderer::Binary(std::uint8_t op) {
  const std::string_view symbol = OperatorSymbol(op);
  const bool dotted = !symbol.empty() && symbol[0] == '.';
  if (depth_ < 2) {
    BinaryOnShortStack(op, symbol, dotted);
    return;
  }
  DropMarksFrom(depth_ - 2);
  if (dotted) {
    PrefixTop(DottedWord(op, symbol));
  } else {
    PrefixTop(symbol);
  }
  --depth_;
  KeepTop();
}

// Damaged code: an operator with fewer than two operands joins what there
// is (its strings would give the handler above a large frame).
void VfpExprRenderer::BinaryOnShortStack(std::uint8_t op, std::string_view symbol, bool dotted) {
  const std::string word(dotted ? DottedWord(op, symbol) : symbol);
  std::string right = Pop();
  std::string left = Pop();
  Push(left + word + right);
}

// Inline in its token handler.
[[gnu::always_inline]] inline void VfpExprRenderer::Unary(std::uint8_t op) {
  if (op == 0x63) {
    EnsureTop();
    PrefixTop("-");
    return;
  }
  static constexpr std::string_view kNotWords[] = {".NOT.", "NOT ", "!"};
  const int form = env_.Style.NotOp >= 0 && env_.Style.NotOp <= 2 ? env_.Style.NotOp : 0;
  const int caseStyle = env_.Style.ClauseCase;
  const std::string_view word = ThreadLogicalWords().Get(
      LogicalWords::kNot + static_cast<std::size_t>(form), /*trim: none*/ 0, caseStyle,
      PlainLogicalWords(),
      [&](std::string& out) { AppendSpaced(out, env_.Words.ApplyCase(caseStyle, kNotWords[form])); });
  EnsureTop();
  PrefixTop(word);
}

std::string BinaryConstant(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s = "0h";
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    s += kHex[b >> 4];
    s += kHex[b & 15];
  }
  return s;
}

std::string QuoteVfpString(std::string_view text, bool doubleQuoteToken, int quoteOrder,
                           std::uint8_t version) {
  std::string quoted;
  AppendQuotedVfpString(quoted, text, doubleQuoteToken, quoteOrder, version);
  return quoted;
}

void AppendQuotedVfpString(std::string& out, std::string_view text, bool doubleQuoteToken,
                           int quoteOrder, std::uint8_t version) {
  AppendQuoted(out, text, doubleQuoteToken, quoteOrder, version);
}

void AppendQuotedVfpString(VfpLineText& out, std::string_view text, bool doubleQuoteToken,
                           int quoteOrder, std::uint8_t version) {
  AppendQuoted(out, text, doubleQuoteToken, quoteOrder, version);
}

// The most decimals a number token stores.
constexpr int kVfpMaxDecimals = 18;

namespace {

// The value rounded to 15 significant digits, as printf's "%0.14E" read
// back by strtod gives it: std::to_chars and std::from_chars round as
// exactly and skip printf's format parsing. An infinity or NaN goes
// through printf.
double RoundedToFifteenDigits(double value) {
  char buf[64];
  if (std::isfinite(value)) {
    auto printed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    double rounded = 0;
    if (printed.ec == std::errc() &&
        std::from_chars(buf, printed.ptr, rounded, std::chars_format::scientific).ec ==
            std::errc()) {
      return rounded;
    }
  }
  std::snprintf(buf, sizeof buf, "%0.14E", value);
  return std::strtod(buf, nullptr);
}

// printf's "%.*f" of the value into buf (zero-terminated).
void PrintFixed(char* buf, std::size_t size, int decimals, double value) {
  if (std::isfinite(value)) {
    auto printed = std::to_chars(buf, buf + size - 1, value, std::chars_format::fixed, decimals);
    if (printed.ec == std::errc()) {
      *printed.ptr = 0;
      return;
    }
  }
  std::snprintf(buf, size, "%.*f", decimals, value);
}

// Whole numbers below 2^32 (0 included, -0 not) have fewer than 15 digits:
// rounding to 15 gives them back as they are.
bool IsSmallWholeNumber(double value) {
  return std::fabs(value) < 4294967296.0 && value == std::trunc(value) &&
         !(value == 0 && std::signbit(value));
}

// "%.*f" of a small whole number whose lowest bit is set, as PrintFixed
// writes it: that bit is 2^-21 or less, which leaves up to 5 decimals
// zero. Its digits and the zeros, zero-terminated, without the library.
void PrintSmallWholeNumber(char* buf, int decimals, double value) {
  const bool negative = value < 0;
  std::uint64_t u = static_cast<std::uint64_t>(negative ? -value : value);
  char digits[12];
  char* d = digits + sizeof digits;
  do {
    *--d = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  char* p = buf;
  if (negative) *p++ = '-';
  while (d < digits + sizeof digits) *p++ = *d++;
  if (decimals > 0) {
    *p++ = '.';
    for (int i = 0; i < decimals; ++i) *p++ = '0';
  }
  *p = 0;
}

}  // namespace

std::string FormatVfpNumber(int width, int decimals, double value, bool folded, bool foldEnds) {
  char buf[400];
  if (!folded) {
    const bool small = IsSmallWholeNumber(value);
    double rounded = small ? value : RoundedToFifteenDigits(value);
    std::uint64_t bits;
    std::memcpy(&bits, &rounded, sizeof bits);
    bits |= 1;
    std::memcpy(&rounded, &bits, sizeof bits);
    if (decimals < 0) decimals = 0;
    if (decimals > 30) decimals = 30;
    if (small && decimals <= 5) {
      PrintSmallWholeNumber(buf, decimals, value);
    } else {
      PrintFixed(buf, sizeof buf, decimals, rounded);
    }
    // The width is that of the text the compiler read. The decimals are
    // capped at 18 (0.00000000000000000000 is FA 16 12: width 22), so a
    // wider text had more of them. A number with decimals and a wider text
    // was written with leading zeros (000000000.00 AS n is FA 0C 02); the
    // width of an integer is not used, a constant folded from #DEFINE
    // values gets width 10 or 11 ("00000000006"), which no source writes.
    int shortBy = width - static_cast<int>(std::strlen(buf));
    if (decimals == kVfpMaxDecimals && shortBy > 0 && decimals + shortBy <= 30) {
      // Only zeros are certain there: further digits were never stored.
      char wider[400];
      std::snprintf(wider, sizeof wider, "%.*f", decimals + shortBy, rounded);
      std::string_view extra = std::string_view(wider).substr(std::strlen(buf));
      if (extra.find_first_not_of('0') == std::string_view::npos) std::strcpy(buf, wider);
    } else if (decimals > 0 && shortBy > 0 && value >= 0 && width <= 64) {
      std::snprintf(buf, sizeof buf, "%0*.*f", width, decimals, rounded);
    }
    return buf;
  }
  if (foldEnds) {
    Fraction f = FractionOf(value);
    if (f.found && f.denominator != 1) {
      std::snprintf(buf, sizeof buf, "%i/%i", f.numerator, f.denominator);
      return buf;
    }
  }
  std::snprintf(buf, sizeof buf, "%-32.15G", value);
  std::string s(buf);
  std::size_t blank = s.find(' ');
  if (blank != std::string::npos) s.resize(blank);
  return "(" + s + ")";
}

}  // namespace kavex
