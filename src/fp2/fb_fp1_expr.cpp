// RenderFbExpr and RenderFp1Expr: the operand stack over the postfix token
// stream, as for FoxPro 2, with the token codes of the older compilers
// (fb_fp1_tables.h). Operators are written as stored: none of the output
// style's operator, reference or quote choices apply in these generations.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "fp2/fb_fp1_module.h"
#include "fp2/fb_fp1_render.h"
#include "fp2/fb_fp1_tables.h"
#include "fp2/fp2_expr.h"
#include "fp2/name_refs.h"
#include "fp2/operators.h"
#include "vocab/literals.h"

namespace kavex {
namespace {

// Push holds the operand stack to this many entries; a further operand overwrites the top one.
constexpr std::size_t kMaxOperands = 127;
// Open lists need a bound of their own, because a full operand stack reuses its top slot, which
// can then be marked again and again.
constexpr std::size_t kMaxArgLists = 128;

// The first snprintf only measures; the second writes into a buffer with one byte more for the
// NUL, which is then cut off.
template <typename... Args>
std::string Format(const char* fmt, Args... args) {
  int n = std::snprintf(nullptr, 0, fmt, args...);
  if (n <= 0) return {};
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), fmt, args...);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// Deeper nesting than any compiler writes; it bounds the recursion.
constexpr int kMaxOldExprNesting = 64;

// One machine renders one expression. Step takes a token at a time and turns it into operand text
// on stack_; operators rewrite the top entries, and Finish reads off what is left. A nested
// expression gets a machine of its own on the same cursor, so its operands and lists cannot mix
// with the outer ones.
class OldExprMachine {
 public:
  OldExprMachine(OldEnv& env, TokenCursor& cursor, const ExprCodes& codes, int depth = 0)
      : env_(env), cur_(cursor), codes_(codes), depth_(depth) {}
  std::string Run();

 private:
  bool Step(std::uint8_t token);
  bool Shared(std::uint8_t token);  // the operands both generations write alike
  bool Fp2Form(std::uint8_t token);
  void Push(std::string text);
  std::string Pop();
  std::string& Top();
  void Binary(unsigned opCode);
  void PrintPosition();
  void Number();
  void Alias();
  void WorkArea();
  void ArrayElement();
  bool Function(std::uint16_t code);
  std::string CloseList(const std::string& name);
  std::string Finish();

  OldEnv& env_;
  TokenCursor& cur_;
  const ExprCodes& codes_;
  int depth_;  // nesting of this machine inside others
  std::vector<std::string> stack_;
  // Indexes into stack_ of the placeholders where argument lists open, innermost last. Pop drops
  // marks whose slot is gone, so those kept point at existing entries.
  std::vector<std::size_t> lists_;
  // Text such as "@" that waits for the next operand name, which takes it and clears it.
  std::string prefix_;
  std::string error_;
};

void OldExprMachine::Push(std::string text) {
  if (stack_.size() >= kMaxOperands) {
    stack_.back() = std::move(text);
    return;
  }
  stack_.push_back(std::move(text));
}

// An empty stack yields empty text, so an operator short of an operand still renders.
std::string OldExprMachine::Pop() {
  if (stack_.empty()) return {};
  std::string s = std::move(stack_.back());
  stack_.pop_back();
  while (!lists_.empty() && lists_.back() >= stack_.size()) lists_.pop_back();
  return s;
}

std::string& OldExprMachine::Top() {
  if (stack_.empty()) stack_.emplace_back();
  return stack_.back();
}

// The right operand was pushed last and so comes off first: with A and B on the stack, the result
// is A, the operator, B.
void OldExprMachine::Binary(unsigned opCode) {
  std::string right = Pop();
  std::string left = Pop();
  Push(left + std::string(OperatorText(opCode)) + right);
}

// The print position ("$") stands in for the argument list just opened,
// which is closed again.
void OldExprMachine::PrintPosition() {
  Top() = std::string(codes_.PrintPosText);
  // The list is closed only if its placeholder is the top entry, that is, if no argument has been
  // pushed since.
  if (!lists_.empty() && lists_.back() + 1 == stack_.size()) lists_.pop_back();
}

void OldExprMachine::Number() {
  int width = cur_.U8();
  int decimals = cur_.U8();
  double v = cur_.F64();
  // Without the folded marker the stored width and decimals shape the text: width 6, decimals 2
  // and value 3.5 give "  3.50".
  if (cur_.Peek() != fp2tok::kFolded) {
    Push(Format("%*.*f", width, decimals, v));
    return;
  }
  cur_.U8();
  std::uint8_t next = cur_.Peek();
  // A fraction is tried only where the number ends the expression or is put in parentheses next;
  // in front of another operator an unbracketed n/d could group differently.
  if (next == kTokEndExpr || next == kOpParentheses) {
    Fraction f = FractionOf(v);
    if (f.found) {
      Push(Format("%i/%i", f.numerator, f.denominator));
      return;
    }
  }
  std::string g = FoldedNumberText(v);
  Push(codes_.FoldedInParens ? "(" + g + ")" : g);
}

void OldExprMachine::Alias() {
  std::string text = " " + prefix_;
  prefix_.clear();
  AppendExprAliasField(cur_, text, "->", [this](TokenCursor& c) { return OldTokenName(env_, c); });
  Push(text);
}

void OldExprMachine::WorkArea() {
  std::string text = " " + prefix_;
  prefix_.clear();
  AppendWorkAreaField(cur_, text, "->", [this](TokenCursor& c) { return OldTokenName(env_, c); });
  Push(text);
}

// Needs an open list. Joins the entries above the placeholder: with "*()", "A" and "B" on the
// stack and the name F it returns F(A,B) and leaves the placeholder on top, which the caller
// overwrites.
std::string OldExprMachine::CloseList(const std::string& name) {
  std::size_t at = lists_.back();
  lists_.pop_back();
  std::string text = name + "(";
  for (std::size_t i = at + 1; i < stack_.size(); ++i) {
    if (i > at + 1) text += ",";
    text += stack_[i];
  }
  stack_.resize(at + 1);
  return text + ")";
}

void OldExprMachine::ArrayElement() {
  std::string name = prefix_ + OldTokenName(env_, cur_);
  prefix_.clear();
  if (lists_.empty()) {
    Push(name + "()");
    return;
  }
  std::string text = CloseList(name);
  stack_.back() = text;
}

bool OldExprMachine::Function(std::uint16_t code) {
  std::string name(env_.Words.FunctionWord(code));
  // A call needs an open list even when it has no arguments. Without one the token cannot be
  // placed, and code 0x41 ends the expression as "(0041-ERROR)".
  if (lists_.empty()) {
    error_ = Format("(%04X-ERROR)", code);
    return false;
  }
  std::string text = CloseList(name);
  stack_.back() = text;
  return true;
}

bool OldExprMachine::Shared(std::uint8_t t) {
  switch (t) {
    case kOpParentheses:
      Top() = "(" + Top() + ")";
      return true;
    case fp2tok::kDate:
      Push(std::string(
          FormatDate(cur_.F64(), env_.Style.DateStyle, VersionOf(env_.Module.Generation()))
              .View()));
      return true;
    case 240:
    case 241:
    case 242:
    case 243:
      cur_.Skip(codes_.SkipAfter);
      return true;
    case fp2tok::kAlias:
      Alias();
      return true;
    case fp2tok::kWorkArea:
      WorkArea();
      return true;
    case fp2tok::kArray:
      ArrayElement();
      return true;
    case fp2tok::kName:
      Push(prefix_ + OldTokenName(env_, cur_));
      prefix_.clear();
      return true;
    case fp2tok::kByte:
      cur_.U8();
      Push(Format("%i", cur_.U8()));
      return true;
    case fp2tok::kWord:
      cur_.U8();
      Push(Format("%i", cur_.S16()));
      return true;
    case fp2tok::kNumber:
      Number();
      return true;
    case fp2tok::kString: {
      std::uint8_t n = cur_.U8();
      Push(QuoteString(cur_.Text(n), 0));
      return true;
    }
    case fp2tok::kFolded:
      return true;
    default:
      return false;
  }
}

// FoxPro 1.0 tokens that keep their FoxPro 2 meaning.
bool OldExprMachine::Fp2Form(std::uint8_t t) {
  switch (t) {
    case kTokExpr: {
      OldExprMachine nested(env_, cur_, codes_, depth_ + 1);
      // A nested failure stays local: its error text becomes one operand here and the outer
      // expression goes on.
      Push(nested.Run());
      return true;
    }
    case fp2tok::kByRef: {
      std::uint8_t next = cur_.Peek();
      // The token is only peeked at; the next Step handles the operand itself and puts the prefix
      // in front.
      if (next >= fp2tok::kAlias && next <= fp2tok::kName)
        prefix_ = "@";
      else
        Push(Format("@?%i?", next));
      return true;
    }
    case fp2tok::kStrip: {
      std::string top = Pop();
      // Cuts the first and last character and lets the rest replace the entry below: "*()" and
      // "(A)" leave just "A". Fewer than two characters leave nothing.
      std::string inner = top.size() >= 2 ? top.substr(1, top.size() - 2) : std::string();
      if (stack_.empty())
        Push(inner);
      else
        stack_.back() = inner;
      return true;
    }
    case fp2tok::kFixed:
      // A 16.16 fixed-point value: 98304 / 65536 prints as " 1.500".
      Push(Format(" %5.3f", cur_.S32() / 65536.0));
      return true;
    case fp2tok::kLongInt: {
      std::uint8_t type = cur_.U8();
      std::int32_t v = cur_.S32();
      if (type == 10 && env_.Style.LineNoForm == 0 && v >= 1 && v <= 32767) {
        std::string word(env_.Words.ApplyTrim(env_.Style.FunctionTrim, "LINENO"));
        Push(std::string(env_.Words.ApplyCase(env_.Style.FunctionCase, word)) + "()");
      } else {
        Push(Format("%li", static_cast<long>(v)));
      }
      return true;
    }
    case fp2tok::kIgnored:
      return true;
    case fp2tok::kSysVar:
      Push(std::string(env_.Words.LookupWord(KeywordTable::kSysVarFP1, cur_.U8())));
      return true;
    case 0:
      prefix_.clear();
      return true;
    default:
      return false;
  }
}

bool OldExprMachine::Step(std::uint8_t t) {
  // Nested expressions recurse; damaged code could nest them until the stack
  // runs out, so deeper ones end the expression with a marker.
  if (codes_.Fp2Forms && t == kTokExpr && depth_ >= kMaxOldExprNesting) {
    char text[16];
    std::snprintf(text, sizeof text, "(%04X-ERROR)", t);
    error_ = text;
    return false;
  }
  // The shared codes are tried first, so a code claimed there never reaches the FoxPro 1.0 forms
  // or the operators below.
  if (Shared(t)) return true;
  if (codes_.Fp2Forms && Fp2Form(t)) return true;
  if (IsOldBinaryOperator(t)) {
    Binary(t);
  } else if (t == codes_.ExactEqual) {
    Binary(20);
  } else if (t == codes_.Not) {
    std::string top = Pop();
    Push(std::string(codes_.NotText) + top);
  } else if (t == codes_.UnaryPlus) {
    Top() = " +" + Top();
  } else if (t == codes_.UnaryMinus) {
    Top() = " -" + Top();
  } else if (t == codes_.True) {
    Push(".T.");
  } else if (t == codes_.False) {
    Push(".F.");
  } else if (t == codes_.ArgList) {
    Push("*()");
    // The mark is the placeholder's own slot; arguments land above it.
    lists_.push_back(stack_.size() - 1);
    // Beyond the limit the outermost mark is given up and the innermost stay usable.
    if (lists_.size() > kMaxArgLists) lists_.erase(lists_.begin());
  } else if (t == codes_.PrintPos1 || t == codes_.PrintPos2) {
    PrintPosition();
  } else if (t == fp2tok::kSysVar) {
    Push("?SysVar?");  // FoxBASE+ has no system variable table: no byte follows
  } else if (t == 0) {
    return true;
  } else {
    return Function(t);
  }
  return true;
}

std::string OldExprMachine::Finish() {
  if (!error_.empty()) return error_;
  std::string text;
  // A well-formed stream leaves one entry. Extra ones are joined with "?", as in A?B, so that
  // leftovers stay visible.
  for (std::size_t i = 0; i < stack_.size(); ++i) {
    if (i > 0) text += "?";
    text += stack_[i];
  }
  return text;
}

std::string OldExprMachine::Run() {
  std::uint8_t t = 0;
  while (NextExprToken(cur_, t)) {
    if (!Step(t)) {
      // Step may stop in the middle of the token stream; the rest is passed over before the caller
      // reads on with the same cursor.
      SkipExprRest(cur_, codes_.Fp2Forms);
      break;
    }
  }
  return Finish();
}

}  // namespace

std::string RenderFbExpr(OldEnv& env, TokenCursor& cursor) {
  return OldExprMachine(env, cursor, kFbExprCodes).Run();
}

std::string RenderFp1Expr(OldEnv& env, TokenCursor& cursor) {
  return OldExprMachine(env, cursor, kFp1ExprCodes).Run();
}

std::string RenderOldExpr(OldEnv& env, TokenCursor& cursor) {
  return env.FoxBase() ? RenderFbExpr(env, cursor) : RenderFp1Expr(env, cursor);
}

}  // namespace kavex
