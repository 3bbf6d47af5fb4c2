// RenderVfpExpr: Visual FoxPro postfix expression byte code back to infix
// source text. Operands push texts on a bounded stack, operators combine
// them; parentheses are tokens of their own, so no precedence is needed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// A string constant in delimiters: 0xD9 strings in double quotes when they
// hold none; otherwise the QuoteOrder order (always order 1 for 5.0/6.0).
std::string QuoteVfpString(std::string_view text, bool doubleQuoteToken, int quoteOrder,
                           std::uint8_t version);
void AppendQuotedVfpString(std::string& out, std::string_view text, bool doubleQuoteToken,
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

// The operand storage of one expression: the operand slots, the marks of
// the open argument lists and the text a member chain is joined in.
struct OperandLevel {
  std::vector<std::string> Texts;  // slots above the depth keep their storage
  std::vector<std::size_t> Marks;  // stack positions of the open argument lists
  std::string Chain;
};

// The operand levels of the thread, one per nesting depth of the open
// expressions; a level keeps at most kKeptCapacity bytes per text.
struct OperandLevels {
  static constexpr std::size_t kKeptLevels = 8;
  static constexpr std::size_t kKeptCapacity = 1024;
  std::array<std::unique_ptr<OperandLevel>, kKeptLevels> kept;
  std::size_t open = 0;
};

OperandLevels& ThreadOperandLevels();

// The operand texts of one expression. A popped slot keeps its storage for
// the next operand. Expressions nest strictly (an inner one is done before
// the outer one goes on), so the thread keeps one OperandLevel per nesting
// depth and an expression takes the one of its depth: most operands are
// written without an allocation and no storage changes hands.
class OperandStack {
 public:
  // Taken and given back once per expression: the common case, a kept
  // level that already exists, is inline.
  OperandStack() : levels_(&ThreadOperandLevels()) {
    OperandLevels& levels = *levels_;
    if (levels.open < OperandLevels::kKeptLevels && levels.kept[levels.open]) {
      level_ = levels.kept[levels.open].get();
      ++levels.open;
    } else {
      TakeNewLevel();
    }
  }
  ~OperandStack() {
    --levels_->open;
    if (own_) return;
    for (std::size_t i = 0; i < used_; ++i) ShrinkToKept(level_->Texts[i]);
    ShrinkToKept(level_->Chain);
    level_->Marks.clear();
  }
  OperandStack(const OperandStack&) = delete;
  OperandStack& operator=(const OperandStack&) = delete;

  std::size_t size() const { return depth_; }
  bool empty() const { return depth_ == 0; }
  std::string& operator[](std::size_t i) { return level_->Texts[i]; }
  std::string& back() { return level_->Texts[depth_ - 1]; }
  // A new operand on top, emptied.
  std::string& PushSlot() {
    std::vector<std::string>& slots = level_->Texts;
    if (depth_ == slots.size()) slots.emplace_back();
    std::string& slot = slots[depth_++];
    if (depth_ > used_) used_ = depth_;
    slot.clear();
    return slot;
  }
  void PopSlot() { --depth_; }
  // Keeps the first n operands (n not above size()).
  void Resize(std::size_t n) { depth_ = n; }
  std::vector<std::size_t>& Marks() { return level_->Marks; }
  // Where a member chain is joined before it is pushed.
  std::string& ChainText() { return level_->Chain; }

 private:
  void TakeNewLevel();
  // A kept level gives back what its texts grew beyond kKeptCapacity: the
  // check runs for every text an expression wrote (inline), the release
  // seldom.
  static void ShrinkToKept(std::string& text) {
    if (text.capacity() > OperandLevels::kKeptCapacity) Release(text);
  }
  static void Release(std::string& text);

  OperandLevels* levels_;  // the thread's
  OperandLevel* level_;
  std::unique_ptr<OperandLevel> own_;  // past the depths the thread keeps
  std::size_t depth_ = 0;
  std::size_t used_ = 0;  // slots written since the level was taken
};

class VfpExprRenderer {
 public:
  VfpExprRenderer(VfpRenderEnv& env, RecordCursor& cursor, int nesting)
      : env_(env), cur_(cursor), nesting_(nesting) {}
  // Appends the expression's text to out.
  void RenderInto(std::string& out);

 private:
  bool Step(std::uint8_t token, bool single);  // false: the expression is over
  // The handlers Step jumps to, true as the expression goes on; out of line
  // so that Step keeps no frame.
  [[gnu::noinline]] bool ConcatenationToken(std::uint8_t t);
  [[gnu::noinline]] bool BinaryToken(std::uint8_t t);
  [[gnu::noinline]] bool UnaryToken(std::uint8_t t);
  [[gnu::noinline]] bool GroupToken();
  [[gnu::noinline]] bool UngroupToken();
  [[gnu::noinline]] bool TextToken(std::string_view text);
  [[gnu::noinline]] bool StringToken(std::uint8_t t);
  [[gnu::noinline]] bool ByteNumberToken();
  [[gnu::noinline]] bool WordNumberToken();
  [[gnu::noinline]] bool LongNumberToken();
  [[gnu::noinline]] bool ConstantToken(std::uint8_t t);
  [[gnu::noinline]] bool NameToken();
  [[gnu::noinline]] bool SystemVariableToken();
  [[gnu::noinline]] bool SystemOptionToken();
  [[gnu::noinline]] bool CallToken(bool single);
  [[gnu::noinline]] bool ArgumentsToken();
  [[gnu::noinline]] bool SubqueryToken();
  [[gnu::noinline]] bool InnerExpressionToken();
  // The two top operands joined with a blank.
  void JoinWithBlank();
  // The top operand without its first and last character.
  void DropParentheses();
  void PushLineNumberCall();
  void PushConstant(std::uint8_t token);
  void Push(std::string text);
  void Push(std::string_view text);
  // The slot a new operand is written into: a new top, or the top itself
  // when the stack is full; emptied. The writer keeps it to kMaxLineText.
  std::string& NewOperand() {
    if (stack_.size() >= kExprStackDepth) {
      stack_.back().clear();
      return stack_.back();
    }
    return stack_.PushSlot();
  }
  void Push(const char* text) { Push(std::string_view(text)); }
  std::string Pop();
  // Forgets the argument lists opened at or above operand n.
  void DropMarksFrom(std::size_t n);
  std::string& Top();
  void Binary(std::uint8_t op);
  void Unary(std::uint8_t op);
  bool Chain(std::uint8_t token, bool single);
  bool Function(std::uint16_t code);
  // Appends name(arguments) of a user function call.
  void AppendUserCall(std::string& out, bool single);
  void OpenArguments();
  void Subquery();
  // Valid until the next vocabulary call.
  std::string_view SystemVariable(std::uint8_t code);
  std::string_view SystemOption(std::uint8_t code);
  void SelectLike();
  bool CastCall(const std::string& name);
  bool LaterOperand();
  bool InList();
  void Modulus();
  void AppendOperatorWord(std::string& out, std::uint8_t op);
  void AppendSpaced(std::string& out, std::string_view word);
  // Appends the texts pushed since the innermost open list's mark, joined;
  // the mark and the arguments leave the stack and the list is closed.
  void AppendArguments(std::string& out, std::string_view separator, bool dropAt);
  // The arguments above operand `mark`, joined onto out.
  void JoinArguments(std::string& out, std::size_t mark, std::string_view separator, bool dropAt);
  // Pushes head(arguments) of the innermost open list, which it closes, or
  // head() when there is no list on the stack or withArguments is false.
  void PushCall(std::string_view head, std::string_view separator, bool dropAt, bool withArguments);
  // Closes the innermost open list: its mark leaves marks_; false when no
  // list is open or its slot has left the stack.
  bool CloseList(std::size_t& mark);
  std::vector<std::string> TakeArguments();
  void OpenList();
  std::string_view Name() { return UnitNameOf(env_, cur_.U16()); }
  // A number token's text, pushed without a formatting call.
  void PushInteger(std::int64_t v);
  void Finish(std::string& out);
  bool InsideSelect() const { return env_.Command == 0x6F; }

  VfpRenderEnv& env_;
  RecordCursor& cur_;
  int nesting_;
  OperandStack stack_;
  std::vector<std::size_t>& marks_ = stack_.Marks();  // stack positions of open argument lists
  std::string error_;                                 // set when a function has no list open
  std::size_t valueListEnd_ = 0;  // end of an FF 00 value list (its commas are no tokens)
};

}  // namespace kavex
