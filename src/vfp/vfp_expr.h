// RenderVfpExpr: Visual FoxPro postfix expression byte code back to infix
// source text. Operands push texts on a bounded stack, operators combine
// them; parentheses are tokens of their own, so no precedence is needed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "startup/operand_pool.h"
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

// A string constant in delimiters: 0xD9 strings in double quotes when they
// hold none; otherwise the QuoteOrder order (always order 1 for 5.0/6.0).
std::string QuoteVfpString(std::string_view text, bool doubleQuoteToken, int quoteOrder,
                           std::uint8_t version);

// Number constant 0xFA (width, decimals, value) as written; `folded` when
// 0xCC follows and `foldEnds` when the byte after it is 0xFD or 0x03.
// "0h" and the bytes in hexadecimal, two digits each.
std::string BinaryConstant(std::string_view bytes);
std::string FormatVfpNumber(int width, int decimals, double value, bool folded, bool foldEnds);

// The operand texts of one expression. A popped slot keeps its storage for
// the next operand, and the slots go back to a pool of the thread when the
// expression is done, so that most operands are written without an
// allocation.
class OperandStack {
 public:
  OperandStack();
  ~OperandStack();
  OperandStack(const OperandStack&) = delete;
  OperandStack& operator=(const OperandStack&) = delete;

  std::size_t size() const { return depth_; }
  bool empty() const { return depth_ == 0; }
  std::string& operator[](std::size_t i) { return slots_[i]; }
  std::string& back() { return slots_[depth_ - 1]; }
  // A new operand on top, emptied.
  std::string& PushSlot();
  void PopSlot() { --depth_; }
  // Keeps the first n operands (n not above size()).
  void Resize(std::size_t n) { depth_ = n; }
  // The stack positions of the open argument lists, pooled with the slots.
  std::vector<std::size_t>& Marks() { return storage_.Marks; }

 private:
  OperandStorage storage_;
  std::vector<std::string>& slots_ = storage_.Texts;
  std::size_t depth_ = 0;
};

class VfpExprRenderer {
 public:
  VfpExprRenderer(VfpRenderEnv& env, RecordCursor& cursor, int nesting)
      : env_(env), cur_(cursor), nesting_(nesting) {}
  std::string Render();

 private:
  bool Step(std::uint8_t token, bool single);  // false: the expression is over
  void Push(std::string text);
  void Push(std::string_view text);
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
  std::string SystemVariable(std::uint8_t code);
  std::string SystemOption(std::uint8_t code);
  void SelectLike();
  bool CastCall(const std::string& name);
  bool LaterOperand();
  bool InList();
  void Modulus();
  std::string OperatorWord(std::uint8_t op);
  std::string Spaced(std::string_view word);
  // Appends the texts pushed since the innermost open list's mark, joined;
  // the mark and the arguments leave the stack and the list is closed.
  void AppendArguments(std::string& out, std::string_view separator, bool dropAt);
  std::vector<std::string> TakeArguments();
  void OpenList(std::string markText);
  std::string_view Name() { return UnitNameOf(env_, cur_.U16()); }
  // A number token's text, pushed without a formatting call.
  void PushInteger(std::int64_t v, int width = 0);
  std::string Finish();
  bool InsideSelect() const { return env_.Command == 0x6F; }

  VfpRenderEnv& env_;
  RecordCursor& cur_;
  int nesting_;
  OperandStack stack_;
  std::vector<std::size_t>& marks_ = stack_.Marks();  // stack positions of open argument lists
  std::string call_;                                  // a call being joined, before it is pushed
  std::string error_;                                 // set when a function has no list open
  std::size_t valueListEnd_ = 0;  // end of an FF 00 value list (its commas are no tokens)
};

}  // namespace kavex
