// RenderFp2Expr: an operand stack over the postfix token stream. Operands
// are pushed, operators combine the top ones, function codes close the
// innermost argument list opened by token 70. Parentheses come only from
// their own token (3), never from precedence.
#include "fp2/fp2_expr.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <vector>

#include "fp2/fp2_module.h"
#include "fp2/name_refs.h"
#include "fp2/operators.h"
#include "startup/operand_pool.h"
#include "vocab/literals.h"

namespace kavex {
namespace {

constexpr std::size_t kMaxOperands = 127;
constexpr std::size_t kMaxArgLists = 128;

template <typename... Args>
std::string Format(const char* fmt, Args... args) {
  char buf[128];
  int n = std::snprintf(buf, sizeof buf, fmt, args...);
  return std::string(buf, n < 0 ? 0 : std::min<std::size_t>(n, sizeof buf - 1));
}

// Appends the text of Format("%0*i", width, value) without printf: the
// value zero-padded behind its sign to `width` characters (0 .. 255), cut to
// the 127 characters of Format's buffer.
void AppendPaddedInt(int width, int value, std::string& text) {
  char digits[16];
  const unsigned magnitude =
      value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  const char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  const std::size_t n = static_cast<std::size_t>(end - digits);
  const std::size_t sign = value < 0 ? 1 : 0;
  const std::size_t pad = width > 0 && static_cast<std::size_t>(width) > n + sign
                              ? static_cast<std::size_t>(width) - n - sign
                              : 0;
  const std::size_t start = text.size();
  if (sign) text += '-';
  text.append(pad, '0');
  text.append(digits, n);
  if (text.size() - start > 127) text.resize(start + 127);
}

int Pick(std::int16_t value, int count) {
  return value >= 0 && value < count ? value : 0;
}

// Deeper nesting than any compiler writes; it bounds the recursion.
constexpr int kMaxExprNesting = 64;

class ExprMachine {
 public:
  ExprMachine(Fp2Env& env, TokenCursor& cursor, int nesting = 0)
      : env_(env), cur_(cursor), stacks_(ThreadOperandPool().Take()), nesting_(nesting) {}
  ~ExprMachine() {
    ThreadOperandPool().Give(std::move(stacks_), stack_.size() < used_ ? stack_.size() : used_);
  }
  ExprMachine(const ExprMachine&) = delete;
  ExprMachine& operator=(const ExprMachine&) = delete;

  // Both append the text to `out`.
  void RunExpression(std::string& out);
  void RunSingle(std::uint8_t token, std::string& out);

 private:
  // False when the expression must stop (an error text was set).
  bool Step(std::uint8_t token);
  // A new empty operand on top (the top one, emptied, when the stack is
  // full), to be written in place.
  std::string& PushSlot();
  void Push(std::string_view text);
  std::string Pop();
  std::string& Top();
  // Sets the number of operands; new ones are empty.
  void Resize(std::size_t n);
  // Forgets the argument lists opened at or above operand n.
  void DropListsFrom(std::size_t n);
  void AppendOperator(std::uint8_t code, std::string& out);
  void Finish(std::string& out);

  void Binary(std::uint8_t code);
  void Not();
  void ArgList();
  void SubQuery();
  void Alias();
  void WorkArea();
  void Number();
  void LongInt();
  bool Function(std::uint16_t code);
  void ArrayElement();
  std::string FunctionName(std::uint16_t code);
  // Replaces the innermost argument list and its arguments by the call.
  void CloseList(std::string_view name, std::uint16_t code, std::string_view sep);
  std::string Like(const std::vector<std::string>& args);
  std::string Modulus(const std::vector<std::string>& args);
  std::string Styled(std::string_view word);

  Fp2Env& env_;
  TokenCursor& cur_;
  OperandStorage stacks_;
  // The operands are the first depth_ slots; the slots above keep their
  // storage for the next operands.
  std::vector<std::string>& stack_ = stacks_.Texts;
  std::size_t depth_ = 0;
  std::size_t used_ = 0;  // slots written: the highest depth_ reached
  // Per open argument list, the operand that marks it.
  std::vector<std::size_t>& lists_ = stacks_.Marks;
  std::string prefix_;
  std::string error_;
  int nesting_ = 0;  // nesting of this machine inside others
};

std::string& ExprMachine::PushSlot() {
  if (depth_ >= kMaxOperands) {
    stack_[depth_ - 1].clear();
    return stack_[depth_ - 1];
  }
  if (depth_ == stack_.size()) stack_.emplace_back();
  std::string& slot = stack_[depth_++];
  if (depth_ > used_) used_ = depth_;
  slot.clear();
  return slot;
}

// `text` never lies in an operand slot.
void ExprMachine::Push(std::string_view text) {
  PushSlot().assign(text);
}

std::string ExprMachine::Pop() {
  if (depth_ == 0) return {};
  --depth_;
  std::string s = std::move(stack_[depth_]);
  DropListsFrom(depth_);
  return s;
}

std::string& ExprMachine::Top() {
  if (depth_ == 0) PushSlot();
  return stack_[depth_ - 1];
}

void ExprMachine::Resize(std::size_t n) {
  if (stack_.size() < n) stack_.resize(n);
  for (std::size_t i = depth_; i < n; ++i) stack_[i].clear();
  depth_ = n;
  if (depth_ > used_) used_ = depth_;
}

void ExprMachine::DropListsFrom(std::size_t n) {
  while (!lists_.empty() && lists_.back() >= n) lists_.pop_back();
}

std::string ExprMachine::Styled(std::string_view word) {
  return std::string(env_.Words.ApplyCase(env_.Style.ClauseCase, word));
}

// Only the word operators (.and., .or.) have letters to style and dots to
// turn into spaces; the others are written as they stand.
void ExprMachine::AppendOperator(std::uint8_t code, std::string& out) {
  if (code == kOpPower) {
    static constexpr std::array<std::string_view, 2> kPower = {"**", "^"};
    out += kPower[Pick(env_.Style.PowerOp, 2)];
  } else if (code == kOpNotEqual) {
    static constexpr std::array<std::string_view, 3> kNotEqual = {"<>", "!=", "#"};
    out += kNotEqual[Pick(env_.Style.NotEqualOp, 3)];
  } else if (std::string_view op = OperatorText(code); op[0] == '.') {
    out += LogicalOpText(env_, Styled(op));
  } else {
    out += op;
  }
}

// The left operand, the operator and the right operand, in the left
// operand's slot. A missing operand is empty text.
void ExprMachine::Binary(std::uint8_t code) {
  if (depth_ == 0) {
    AppendOperator(code, PushSlot());
    return;
  }
  if (depth_ == 1) {
    std::string& only = stack_[0];
    std::string op;
    AppendOperator(code, op);
    only.insert(0, op);
    DropListsFrom(0);
    return;
  }
  std::string& left = stack_[depth_ - 2];
  AppendOperator(code, left);
  left += stack_[depth_ - 1];
  --depth_;
  DropListsFrom(depth_ - 1);
}

void ExprMachine::Not() {
  static constexpr std::array<std::string_view, 3> kNot = {".NOT.", "NOT ", "!"};
  std::string word = LogicalOpText(env_, Styled(kNot[Pick(env_.Style.NotOp, 3)]));
  if (depth_ == 0) {
    Push(word);
    return;
  }
  DropListsFrom(depth_ - 1);
  stack_[depth_ - 1].insert(0, word);
}

void ExprMachine::ArgList() {
  Push("*()");
  lists_.push_back(depth_ - 1);
  if (lists_.size() > kMaxArgLists) lists_.erase(lists_.begin());
  std::uint8_t next = cur_.Peek();
  if (next == 19 || next == 21) {
    cur_.U8();
    Top() = "$";
    lists_.pop_back();
  } else if (next == 4) {
    cur_.U8();
    Push("*");
  }
}

void ExprMachine::SubQuery() {
  Push("*()");
  std::size_t at = depth_ - 1;
  lists_.push_back(at);
  std::string select = RenderFp2Select(env_, cur_);
  Push(select);
  std::uint8_t next = cur_.Peek();
  if (next >= 1 && next <= 20 && depth_ == at + 2) {
    stack_[at] = "(" + select + ")";
    --depth_;
  }
}

void ExprMachine::Alias() {
  std::string text = prefix_;
  prefix_.clear();
  AppendExprAliasField(cur_, text, AliasSeparator(env_.Style),
                       [this](TokenCursor& c) { return TokenName(env_, c); });
  Push(text);
}

void ExprMachine::WorkArea() {
  std::string text = prefix_;
  prefix_.clear();
  AppendWorkAreaField(cur_, text, MemvarSeparator(env_.Style),
                      [this](TokenCursor& c) { return TokenName(env_, c); });
  Push(text);
}

void ExprMachine::Number() {
  int width = cur_.U8();
  int decimals = cur_.U8();
  double v = cur_.F64();
  if (cur_.Peek() != fp2tok::kFolded) {
    Push(Format("%0*.*f", v < 0 ? width - 1 : width, decimals, v));
    return;
  }
  cur_.U8();
  if (cur_.Peek() != 0) {
    Fraction f = FractionOf(v);
    if (f.found) {
      Push(Format("(%i.0/%i)", f.numerator, f.denominator));
      return;
    }
  }
  std::string g = FoldedNumberText(v);
  Push("(" + g + ")");
}

void ExprMachine::LongInt() {
  std::uint8_t type = cur_.U8();
  std::int32_t v = cur_.S32();
  if (type == 10 && env_.Style.LineNoForm == 0 && v >= 1 && v <= 32767) {
    std::string word(env_.Words.ApplyTrim(env_.Style.FunctionTrim, "LINENO"));
    Push(std::string(env_.Words.ApplyCase(env_.Style.FunctionCase, word)) + "()");
    return;
  }
  Push(Format("%li", static_cast<long>(v)));
}

std::string ExprMachine::FunctionName(std::uint16_t code) {
  if (code == kFuncCdx) return env_.Style.CdxForm == 1 ? "MDX" : "CDX";
  return std::string(env_.Words.FunctionWord(code));
}

std::string ExprMachine::Like(const std::vector<std::string>& args) {
  auto word = [this](std::string_view w) { return std::string(env_.Words.ClauseWord(w)); };
  std::string text = (args.empty() ? std::string() : args[0]) + " ";
  if (cur_.Peek() == 10) {
    cur_.U8();
    text += word("NOT") + " ";
  }
  text += word("LIKE") + " " + (args.size() > 1 ? args[1] : std::string()) + " ";
  if (args.size() > 2) text += word("ESCAPE") + " " + args[2] + " ";
  return text;
}

std::string ExprMachine::Modulus(const std::vector<std::string>& args) {
  auto wrap = [](const std::string& a) {
    bool hasOp = a.find_first_of("+-*/%^") != std::string::npos;
    return hasOp && !IsParenthesized(a) ? "(" + a + ")" : a;
  };
  std::string text = wrap(args.empty() ? std::string() : args[0]) + "%" +
                     wrap(args.size() > 1 ? args[1] : std::string());
  std::uint8_t next = cur_.Peek();
  return next == kOpParentheses || next == kTokEndExpr ? text : "(" + text + ")";
}

void ExprMachine::CloseList(std::string_view name, std::uint16_t code, std::string_view sep) {
  std::size_t at = lists_.back();
  lists_.pop_back();
  const std::size_t first = at + 1;
  const std::size_t end = std::max(depth_, first);
  if (code == kFuncLookup || code == kFuncObjNum || code == kFuncIsBlank)
    for (std::size_t i = first; i < depth_; ++i)
      if (!stack_[i].empty() && stack_[i][0] == '@') stack_[i].erase(0, 1);
  const bool like = code == kFuncLike && env_.Command == fp2cmd::kSelectSql;
  if (like || (code == kFuncMod && env_.Style.ModulusOp == 1)) {
    std::vector<std::string> args;
    for (std::size_t i = first; i < depth_; ++i) args.push_back(std::move(stack_[i]));
    Resize(first);
    stack_[at] = like ? Like(args) : Modulus(args);
    return;
  }
  // The call is built behind the arguments' slots, then swapped into the
  // slot of the list mark.
  Resize(end + 1);
  std::string& text = stack_[end];
  text.assign(name);
  text += '(';
  for (std::size_t i = first; i < end; ++i) {
    const std::string& a = stack_[i];
    bool joined = code > 0xEAF0 && a.size() >= 2 && static_cast<std::uint8_t>(a[0]) == 0xEA &&
                  static_cast<std::uint8_t>(a[1]) == 0xFF;
    text.append(a, joined ? 2 : 0);
    if (!joined && i + 1 < end) text += sep;
  }
  text += ')';
  stack_[at].swap(text);
  Resize(first);
}

bool ExprMachine::Function(std::uint16_t code) {
  std::string name = FunctionName(code);
  bool select = env_.Command == fp2cmd::kSelectSql;
  if (select && code == kFuncSqlPrefix) {
    Push(std::string("\xEA\xFF") + name + " ");
    return true;
  }
  if (lists_.empty()) {
    error_ = Format("(%04X-ERROR)", code);
    return false;
  }
  CloseList(name, code, ", ");
  if (select && code == kFuncIn) {
    // 0xF8 read once more as a binary operator whose text is one space:
    // the operand before it, a space, IN(...).
    std::string right = Pop();
    std::string left = Pop();
    Push(left + " " + right);
  }
  return true;
}

void ExprMachine::ArrayElement() {
  std::string name = prefix_ + TokenName(env_, cur_);
  prefix_.clear();
  if (lists_.empty()) {
    Push(name + "()");
    return;
  }
  CloseList(name, 0, ",");
}

bool ExprMachine::Step(std::uint8_t t) {
  using namespace fp2tok;
  switch (t) {
    case kTokExpr: {
      // Nested expressions recurse; damaged code could nest them until the
      // stack runs out, so deeper ones end the expression with a marker.
      if (nesting_ >= kMaxExprNesting) {
        error_ = Format("(%04X-ERROR)", t);
        return false;
      }
      ExprMachine nested(env_, cur_, nesting_ + 1);
      nested.RunExpression(PushSlot());
      return true;
    }
    case kOpParentheses: {
      std::string& top = Top();
      top.insert(0, 1, '(');
      top += ')';
      return true;
    }
    case kOpNot:
      Not();
      return true;
    case kMinus:
      Top().insert(0, 1, '-');
      return true;
    case kPlus:
      Top().insert(0, 1, '+');
      return true;
    case kFalse:
      Push(".F.");
      return true;
    case kTrue:
      Push(".T.");
      return true;
    case kByRef: {
      std::uint8_t next = cur_.Peek();
      if (next >= kAlias && next <= kName)
        prefix_ = "@";
      else
        Push(Format("@?%i?", next));
      return true;
    }
    case kArgList:
      ArgList();
      return true;
    case kStrip: {
      std::string top = Pop();
      std::string inner = top.size() >= 2 ? top.substr(1, top.size() - 2) : std::string();
      if (depth_ == 0)
        Push(inner);
      else
        stack_[depth_ - 1] = inner;
      return true;
    }
    case kFolded:
    case kIgnored:
      return true;
    case 240:
    case 241:
    case 242:
    case 243:
      cur_.Skip(2);
      return true;
    case kFixed:
      Push(Format(" %5.3f", cur_.S32() / 65536.0));
      return true;
    case kSubQuery:
      SubQuery();
      return true;
    case kLongInt:
      LongInt();
      return true;
    case kSysOpt:
      Push(SysOptName(env_, cur_));
      return true;
    case kSysVar:
      Push(SysVarName(env_, cur_));
      return true;
    case kDate:
      Push(std::string(FormatDate(cur_.F64(), env_.Style.DateStyle, env_.Context.Version).View()));
      return true;
    case kAlias:
      Alias();
      return true;
    case kWorkArea:
      WorkArea();
      return true;
    case kArray:
      ArrayElement();
      return true;
    case kName: {
      std::string& name = PushSlot();
      name += prefix_;
      AppendTokenName(env_, cur_, name);
      prefix_.clear();
      return true;
    }
    case kByte: {
      int width = cur_.U8();
      AppendPaddedInt(width, cur_.U8(), PushSlot());
      return true;
    }
    case kWord: {
      int width = cur_.U8();
      AppendPaddedInt(width, cur_.S16(), PushSlot());
      return true;
    }
    case kNumber:
      Number();
      return true;
    case kString: {
      std::uint16_t n = cur_.U16();
      AppendQuoted(cur_.TextView(n), env_.Style.QuoteOrder, PushSlot());
      return true;
    }
    case kExtFunction: {
      std::uint8_t b = cur_.U8();
      if (b == 25) return true;
      return Function(static_cast<std::uint16_t>(0xEA00 + b));
    }
    case 0:
      prefix_.clear();
      return true;
    default:
      if (IsBinaryOperator(t)) {
        Binary(t);
        return true;
      }
      return Function(t);
  }
}

void ExprMachine::Finish(std::string& out) {
  if (!error_.empty()) {
    out += error_;
    return;
  }
  for (std::size_t i = 0; i < depth_; ++i) {
    if (i > 0) out += "?";
    out += stack_[i];
  }
}

void ExprMachine::RunExpression(std::string& out) {
  std::uint8_t t = 0;
  while (NextExprToken(cur_, t)) {
    if (!Step(t)) {
      SkipExprRest(cur_, true);
      break;
    }
  }
  Finish(out);
}

void ExprMachine::RunSingle(std::uint8_t token, std::string& out) {
  if (token == kTokEndRecord || token == kTokEndExpr) return;
  if (!Step(token)) {
    out += error_;
    return;
  }
  if (depth_ > 0) out += stack_[depth_ - 1];
}

}  // namespace

void AppendFp2Expr(Fp2Env& env, TokenCursor& cursor, std::string& out) {
  cursor.Back();
  cursor.PullBack();
  std::uint8_t token = cursor.U8();
  ExprMachine machine(env, cursor);
  if (token == kTokExpr) {
    machine.RunExpression(out);
    return;
  }
  if (token == kTokEndRecord) {
    cursor.Back();
    cursor.PullBack();
    return;
  }
  machine.RunSingle(token, out);
}

std::string RenderFp2Expr(Fp2Env& env, TokenCursor& cursor) {
  std::string text;
  AppendFp2Expr(env, cursor, text);
  return text;
}

}  // namespace kavex
