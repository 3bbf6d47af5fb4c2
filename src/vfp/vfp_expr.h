// RenderVfpExpr: Visual FoxPro postfix expression byte code back to infix
// source text. Operands are written one behind the other on a bounded
// stack, operators combine the top ones; parentheses are tokens of their
// own, so no precedence is needed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "startup/short_moves.h"
#include "startup/text_buffer.h"
#include "vfp/vfp_module.h"
#include "vfp/vfp_render_env.h"

namespace kavex {

inline constexpr std::size_t kExprStackDepth = 127;
// CAST of the later compilers' 0x1A function page.
inline constexpr std::uint16_t kCastCode = 0x1A0F;
// x IN (value list) of the later compilers, after an FF 00 list.
inline constexpr std::uint16_t kInListCode = 0xD5;
inline constexpr int kExprNestingLimit = 64;

// The cursor stands at the first byte of the operand: 0xFC renders tokens
// up to 0xFD (or the record's 0xFE, left unread); any other byte renders one
// operand (a token, or a chain of member tokens ending in a name). On return
// the cursor is just past the last token used.
std::string RenderVfpExpr(VfpRenderEnv& env, RecordCursor& cursor, int nesting = 0);
// The same text appended to `out` (at most kMaxLineText characters of it),
// so that a caller building a line needs no string of its own.
void AppendVfpExpr(std::string& out, VfpRenderEnv& env, RecordCursor& cursor, int nesting = 0);
// AppendVfpExpr for a caller that has just read the expression's 0xFC: the
// cursor stands on the first token after it.
void AppendVfpExprAfterMark(std::string& out, VfpRenderEnv& env, RecordCursor& cursor,
                            int nesting = 0);
// The same written straight into a line being built: the expression is
// rendered behind the line's text, with no buffer of its own and no copy.
void AppendVfpExpr(VfpLineText& out, VfpRenderEnv& env, RecordCursor& cursor, int nesting = 0);
void AppendVfpExprAfterMark(VfpLineText& out, VfpRenderEnv& env, RecordCursor& cursor,
                            int nesting = 0);

// A string constant in delimiters: 0xD9 strings in double quotes when they
// hold none; otherwise the QuoteOrder order (always order 1 for 5.0/6.0).
std::string QuoteVfpString(std::string_view text, bool doubleQuoteToken, int quoteOrder,
                           std::uint8_t version);
void AppendQuotedVfpString(std::string& out, std::string_view text, bool doubleQuoteToken,
                           int quoteOrder, std::uint8_t version);
void AppendQuotedVfpString(VfpLineText& out, std::string_view text, bool doubleQuoteToken,
                           int quoteOrder, std::uint8_t version);

// Number constant 0xFA (width, decimals, value) as written; `folded` when
// 0xCC follows and `foldEnds` when the byte after it is 0xFD or 0x03.
// "0h" and the bytes in hexadecimal, two digits each.
std::string BinaryConstant(std::string_view bytes);
std::string FormatVfpNumber(int width, int decimals, double value, bool folded, bool foldEnds);

// A few characters (a separator, an operator symbol) written in place: an
// append call and its copy cost more than the characters themselves.
inline void AppendFew(std::string& out, std::string_view few) {
  for (char c : few) out.push_back(c);
}

// What joins an alias or a memory-variable prefix to the name after it, by
// the AliasRef or MemvarRef option.
inline std::string_view ReferenceMark(int option) {
  return option == 1 ? "->" : ".";
}

// The text of expressions while they are rendered: the line being built
// (VfpLineText, the same type), in which a statement's expressions are
// written straight behind its text, or for a caller that wants a string
// of its own the buffer AppendVfpExpr keeps per thread, from which the
// expression is handed on in one append when it ends.
using ExprText = TextBuffer;

// A few characters (a separator, an operator symbol) appended.
inline void AppendFew(ExprText& out, std::string_view few) {
  out.append(few.data(), few.size());
}

// ReferenceMark appended: the mark of one character as a push.
inline void AppendReferenceMark(ExprText& out, int option) {
  if (option == 1) {
    out.append("->", 2);
  } else {
    out.push_back('.');
  }
}

// `text` (not in out) and the ReferenceMark after it, in one step: one
// room test and one new length for an alias or memory-variable prefix,
// copied with the short sizes asked first (aliases are short names).
inline void AppendMarked(ExprText& out, std::string_view text, int option) {
  const std::size_t n = text.size();
  if (option == 1) {
    char* to = out.Extend(n + 2);
    CopyShortFirst(to, text.data(), n);
    to[n] = '-';
    to[n + 1] = '>';
  } else {
    char* to = out.Extend(n + 1);
    CopyShortFirst(to, text.data(), n);
    to[n] = '.';
  }
}

// An operand's text moved within the expression (the ranges may overlap):
// MoveFew up to 16 bytes, in place; longer ones out of line, up to 64 as
// 16-byte loads that all come before the stores, where MoveFew would call
// the library. Operands behind an operator or in an argument list are
// mostly that short.
void MoveLongerOperand(char* to, const char* from, std::size_t n);
inline void MoveOperand(char* to, const char* from, std::size_t n) {
  if (n <= 16) {
    MoveFew(to, from, n);
  } else {
    MoveLongerOperand(to, from, n);
  }
}

inline bool IsVfpNameToken(std::uint8_t t) {
  return t == 0xE0 || t == 0xF7;
}

// A field or memory variable, the commonest member chain: after its F4
// (`token`, the alias's name index follows) or F5 (the work area letter),
// E0 or F7 and the name's index, which ends the chain. The caller has
// seen the name token inside the record.
[[gnu::always_inline]] inline void AppendVfpReference(ExprText& out, const VfpRenderEnv& env,
                                                      RecordCursor& cursor, std::uint8_t token) {
  if (token == 0xF4) {
    AppendMarked(out, UnitNameOf(env, cursor.U16()), env.Style.AliasRef);
  } else {
    const char area = static_cast<char>(cursor.U8() + 64);
    AppendMarked(out, std::string_view(&area, 1), env.Style.MemvarRef);
  }
  cursor.Skip();
  const std::string_view name = UnitNameOf(env, cursor.U16());
  CopyShortFirst(out.Extend(name.size()), name.data(), name.size());
}

// The marks of an expression's open argument lists, innermost last: real
// code opens a few at a time, which are kept in place; damaged code may
// open any number, the ones beyond those in a vector.
class ListMarks {
 public:
  bool empty() const { return count_ == 0; }
  std::uint8_t back() const { return count_ <= kInPlace ? inPlace_[count_ - 1] : beyond_.back(); }
  void push_back(std::uint8_t mark) {
    if (count_ < kInPlace) {
      inPlace_[count_] = mark;
    } else {
      PushBeyond(mark);
    }
    ++count_;
  }
  void pop_back() {
    if (count_ > kInPlace) beyond_.pop_back();
    --count_;
  }

 private:
  [[gnu::cold, gnu::noinline]] void PushBeyond(std::uint8_t mark) { beyond_.push_back(mark); }

  static constexpr std::size_t kInPlace = 64;
  std::size_t count_ = 0;
  std::array<std::uint8_t, kInPlace> inPlace_;
  std::vector<std::uint8_t> beyond_;
};

// The operands of one expression are written straight into the expression
// text, one behind the other: in postfix order the operands an operator
// combines are the last ones, so a binary operator only puts its word
// between the top two, and a call only rewrites the tail from its list mark
// on. The stack holds no text of its own, just where each operand starts;
// the top one runs to the end of the text.
class VfpExprRenderer {
 public:
  // The expression is written behind what `out` holds now.
  VfpExprRenderer(VfpRenderEnv& env, RecordCursor& cursor, ExprText& out, int nesting);
  VfpExprRenderer(const VfpExprRenderer&) = delete;
  VfpExprRenderer& operator=(const VfpExprRenderer&) = delete;
  // Appends the expression's text to out: the tokens after a 0xFC the
  // caller read, or a single operand.
  [[gnu::noinline]] void RenderAfterMark();
  [[gnu::noinline]] void RenderOperand();

 private:
  // One token, for a single operand; false: the expression is over. The
  // expression loop jumps to the same handlers; a chain ending in a token
  // of its own steps it through StepAfterChain.
  bool Step(std::uint8_t token, bool single);
  // The steps of EA x, 1A (x) and 07 (a comma or a function).
  bool StepPageEA();
  bool StepPage1A();
  bool StepComma();
  bool StepAfterChain(std::uint8_t token, bool single);
  // The leftovers and the length limit once the tokens are read.
  void Finish();
  // The handlers Step and the expression loop jump to, true as the
  // expression goes on; out of line so that the loop stays small.
  [[gnu::noinline]] bool ConcatenationToken(std::uint8_t t);
  [[gnu::noinline]] bool BinaryToken(std::uint8_t t);
  [[gnu::noinline]] bool UnaryToken(std::uint8_t t);
  [[gnu::noinline]] bool GroupToken();
  [[gnu::noinline]] bool UngroupToken();
  [[gnu::noinline]] bool TextToken(std::string_view text);
  [[gnu::noinline]] bool StringToken(std::uint8_t t);
  void PushString(std::uint8_t t);
  [[gnu::noinline]] bool ByteNumberToken();
  [[gnu::noinline]] bool WordNumberToken();
  [[gnu::noinline]] bool LongNumberToken();
  [[gnu::noinline]] bool ConstantToken(std::uint8_t t);
  bool NameToken();  // inline in the expression loop: the most common operand
  [[gnu::noinline]] bool SystemVariableToken();
  [[gnu::noinline]] bool SystemOptionToken();
  [[gnu::noinline]] bool CallToken(bool single);
  [[gnu::noinline]] bool ArgumentsToken();
  [[gnu::noinline]] bool SubqueryToken();
  [[gnu::noinline]] bool InnerExpressionToken();

  // Operand i runs from Start(i) to End(i) of out_.
  std::size_t Start(std::size_t i) const { return starts_[i]; }
  std::size_t End(std::size_t i) const { return i + 1 < depth_ ? Start(i + 1) : out_.size(); }
  std::string_view Text(std::size_t i) const { return {out_.data() + Start(i), End(i) - Start(i)}; }
  // A new empty operand on top, or the top itself, emptied, when the stack
  // is full: its text is what is appended to out_ next.
  void NewOperand() {
    if (depth_ < kExprStackDepth) {
      starts_[depth_++] = static_cast<std::uint32_t>(out_.size());
    } else {
      out_.Cut(Start(depth_ - 1));
    }
  }
  // Cuts the top operand to kMaxLineText characters.
  void KeepTop() {
    const std::size_t limit = Start(depth_ - 1) + kMaxLineText;
    if (out_.size() > limit) out_.Cut(limit);
  }
  // A new operand of `text` (never in out_), at most kMaxLineText of it.
  void Push(std::string_view text);
  // An operand on top when there is none.
  void EnsureTop() {
    if (depth_ == 0) NewOperand();
  }
  // Puts `text` (not in out_) in front of the top operand.
  void PrefixTop(std::string_view text);
  // Replaces the top operand's text by `text` (not in out_).
  void SetTop(std::string_view text);
  std::string Pop();
  // Keeps the first n operands (n not above the depth).
  void Resize(std::size_t n);
  bool HasLists() const { return !marks_.empty(); }
  // Forgets the argument lists opened at or above operand n.
  void DropMarksFrom(std::size_t n);
  // The two top operands joined with a blank.
  void JoinWithBlank();
  // The top operand without its first and last character.
  void DropParentheses();
  void PushLineNumberCall();
  void PushConstant(std::uint8_t token);
  void Binary(std::uint8_t op);
  [[gnu::cold, gnu::noinline]] void BinaryOnShortStack(std::uint8_t op, std::string_view symbol,
                                                       bool dotted);
  void Unary(std::uint8_t op);
  bool Chain(std::uint8_t token, bool single);
  // A chain token whose name follows at once: a field (F4, the alias's
  // index, the name token) or a memory variable (F5, the area letter).
  static bool IsReference(const RecordCursor& cur, std::uint8_t token) {
    return (token == 0xF4 && IsVfpNameToken(cur.Peek(2))) ||
           (token == 0xF5 && IsVfpNameToken(cur.Peek(1)));
  }
  [[gnu::cold, gnu::noinline]] bool ChainApart(std::uint8_t token, bool single);
  template <bool kInSlot>
  bool ChainInto(ExprText& s, std::uint8_t token, bool single);
  void ChainArguments();
  bool Function(std::uint16_t code);
  bool PushFunction(std::uint16_t code);
  // A user function's call with the open list's arguments.
  void PushUserCall();
  [[gnu::noinline]] bool FunctionOfItsOwnForm(std::uint16_t code, std::string_view name);
  void Subquery();
  // Valid until the next vocabulary call.
  std::string_view SystemVariable(std::uint8_t code);
  std::string_view SystemOption(std::uint8_t code);
  void SelectLike();
  bool CastCall(const std::string& name);
  bool LaterOperand();
  bool InList();
  void Modulus();
  // The operator's text as the options give it, and a dotted one's word.
  std::string_view OperatorSymbol(std::uint8_t op) const;
  // The word as the clause style writes it; valid until the next logical
  // word is made for other options.
  std::string_view DottedWord(std::uint8_t op, std::string_view text);
  // Dotted words are written with blanks for their dots (AndOrOp, or any
  // SELECT) instead of between blanks.
  bool PlainLogicalWords() const { return env_.Style.AndOrOp == 1 || InsideSelect(); }
  void AppendSpaced(std::string& out, std::string_view word);
  // Appends the texts pushed since the innermost open list's mark, joined,
  // to `out` (not out_); the mark and the arguments leave the stack and the
  // list is closed.
  void AppendArguments(ExprText& out, std::string_view separator, bool dropAt);
  // The arguments above operand `mark`, joined onto out (not out_).
  void JoinArguments(ExprText& out, std::size_t mark, std::string_view separator, bool dropAt);
  // Pushes head(arguments) of the innermost open list, which it closes, or
  // head() when there is no list on the stack or withArguments is false.
  void PushCall(std::string_view head, std::string_view separator, bool dropAt, bool withArguments);
  void PushListCall(std::string_view head, std::string_view separator, bool dropAt);
  // head() as a new operand.
  [[gnu::noinline]] void PushEmptyCall(std::string_view head);
  // Replaces the list mark `mark` and the arguments above it by the call.
  void WriteCall(std::size_t mark, std::string_view head, std::string_view separator, bool dropAt);
  void WriteCallBehind(std::size_t mark, std::string_view head, std::string_view separator,
                       bool dropAt);
  // Closes the innermost open list: its mark leaves marks_; false when no
  // list is open or its operand has left the stack.
  bool CloseList(std::size_t& mark);
  std::vector<std::string> TakeArguments();
  // The list's operand holds "*()" until the list is closed (an expression
  // left with an open list shows it). Inline in its callers: it runs for
  // every argument list.
  [[gnu::always_inline]] void OpenList() {
    NewOperand();
    // One append: three pushes, each with its own growth test, cost more.
    out_.append("*()", 3);
    marks_.push_back(static_cast<std::uint8_t>(depth_ - 1));
  }
  std::string_view Name() { return UnitNameOf(env_, cur_.U16()); }
  // A number token's text, pushed without a formatting call.
  void PushInteger(std::int64_t v);
  [[gnu::noinline]] void JoinLeftovers();
  [[gnu::noinline]] void WriteError();
  bool InsideSelect() const { return env_.Command == 0x6F; }

  VfpRenderEnv& env_;
  RecordCursor& cur_;
  ExprText& out_;
  const std::size_t base_;  // where this expression's text starts in out_
  int nesting_;
  // Per operand (the first depth_), where it starts in out_: a line or an
  // expression's buffer, far below 4 GiB (a record holds 64 KiB, operands
  // are cut to the longest line).
  std::array<std::uint32_t, kExprStackDepth> starts_;
  std::size_t depth_ = 0;
  // Per open argument list, the operand that marks it; lists left open
  // (damaged code) end with the expression.
  ListMarks marks_;
  // The code of the first function found with no list open, or -1: the
  // expression is then written as "(%04X-ERROR)" of it.
  int error_ = -1;
  std::size_t valueListEnd_ = 0;  // end of an FF 00 value list (its commas are no tokens)
};

}  // namespace kavex
