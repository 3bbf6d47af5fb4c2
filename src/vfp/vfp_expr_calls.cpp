// Argument lists, the calls written in forms of their own (CAST, IN, LIKE,
// MOD as %) and member chains of Visual FoxPro expressions. The plain calls
// are written in vfp_expr.cpp, beside the expression loop that inlines them.
#include <cstdio>
#include <cstring>

#include "options/settings.h"
#include "vfp/vfp_expr.h"
#include "vfp/vfp_sql.h"
#include "vocab/keywords.h"

namespace kavex {

namespace {

// A prefix text (a SELECT word such as ALL before its operand) carries these
// two bytes so the argument join can tell it from an argument.
constexpr std::string_view kPrefixMark = "\xEA\xFF";

bool ContinuesChain(std::uint8_t t) {
  return t == 0x18 || t == 0xE1 || t == 0xE2 || t == 0xE3 || t == 0xF4 || t == 0xF5 || t == 0xE5;
}

// One whole parenthesised group: "(" whose matching ")" is the last character.
bool WholeGroup(std::string_view s) {
  if (s.size() < 2 || s.front() != '(' || s.back() != ')') return false;
  int depth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '(') ++depth;
    if (s[i] == ')' && --depth == 0) return i + 1 == s.size();
  }
  return false;
}

}  // namespace

std::vector<std::string> VfpExprRenderer::TakeArguments() {
  std::vector<std::string> args;
  std::size_t mark;
  if (!CloseList(mark)) return args;
  for (std::size_t i = mark + 1; i < depth_; ++i) args.emplace_back(Text(i));
  Resize(mark);
  return args;
}

void VfpExprRenderer::JoinArguments(ExprText& out, std::size_t mark, std::string_view separator,
                                    bool dropAt) {
  bool joinNext = true;  // no separator before the first argument or after a prefix
  for (std::size_t i = mark + 1; i < depth_; ++i) {
    std::string_view a = Text(i);
    if (dropAt && !a.empty() && a[0] == '@') a.remove_prefix(1);
    bool prefix = a.starts_with(kPrefixMark);
    if (prefix) a.remove_prefix(kPrefixMark.size());
    if (!joinNext) AppendFew(out, separator);
    out += a;
    joinNext = prefix;
  }
}

void VfpExprRenderer::AppendArguments(ExprText& out, std::string_view separator, bool dropAt) {
  std::size_t mark;
  if (!CloseList(mark)) return;
  JoinArguments(out, mark, separator, dropAt);
  Resize(mark);
}

// The call is built behind the arguments, then moved over the list mark.
void VfpExprRenderer::WriteCallBehind(std::size_t mark, std::string_view head,
                                      std::string_view separator, bool dropAt) {
  const std::size_t first = mark + 1;
  const std::size_t call = out_.size();
  const std::size_t args = first < depth_ ? Start(first) : call;
  // The arguments are copied from out_ into out_: no reallocation may move
  // them meanwhile.
  out_.reserve(call + head.size() + (call - args) + (depth_ - first) * separator.size() + 2);
  out_ += head;
  out_ += '(';
  bool joinNext = true;  // no separator before the first argument or after a prefix
  for (std::size_t i = first; i < depth_; ++i) {
    const std::size_t to = i + 1 < depth_ ? Start(i + 1) : call;
    std::string_view a(out_.data() + Start(i), to - Start(i));
    if (dropAt && !a.empty() && a[0] == '@') a.remove_prefix(1);
    bool prefix = a.starts_with(kPrefixMark);
    if (prefix) a.remove_prefix(kPrefixMark.size());
    if (!joinNext) AppendFew(out_, separator);
    out_.append(a.data(), a.size());
    joinNext = prefix;
  }
  out_ += ')';
  out_.erase(Start(mark), call - Start(mark));
  depth_ = first;
  KeepTop();
}

// The token handler of 0x43: an argument list, or the forms of 43 with a
// byte of their own after it.
bool VfpExprRenderer::ArgumentsToken() {
  std::uint8_t next = cur_.Peek();
  if (next == 0x13 || next == 0x15) {
    cur_.Next();
    Push("$");
    return true;
  }
  OpenList();
  if (next == 0x04) {
    cur_.Next();
    Push("*");
  }
  return true;
}

std::string_view VfpExprRenderer::SystemVariable(std::uint8_t code) {
  return env_.Words.LookupWord(KeywordTable::kSysVarVFP, code);
}

std::string_view VfpExprRenderer::SystemOption(std::uint8_t code) {
  KeywordTable table =
      env_.Version == 0x30 ? KeywordTable::kSysOptVFP_30 : KeywordTable::kSysOptVFP_50;
  return env_.Words.LookupWord(table, code);
}

// A SELECT used as an operand: a list is opened so that what follows can
// take it as an argument; before an operator it becomes one parenthesised
// operand instead.
void VfpExprRenderer::Subquery() {
  OpenList();
  std::string text = RenderVfpSubquery(env_, cur_);
  std::uint8_t next = cur_.Peek();
  if (next >= 1 && next <= 20) {
    // The list's mark is the top operand.
    SetTop("(" + text + ")");
    return;
  }
  Push(text);
}

// The arguments of a member call (the innermost open list, below the chain
// on top) are joined behind the chain's text, which then takes the list's
// place: [mark][arguments][chain] becomes [chain arguments], as popping
// them all and pushing the chain would leave the stack. Nothing is joined
// when no list is open below the chain.
void VfpExprRenderer::ChainArguments() {
  const std::size_t top = depth_ - 1;
  if (!HasLists()) return;
  const std::size_t mark = marks_.back();
  marks_.pop_back();
  if (mark >= top) return;
  const std::size_t chain = Start(top);
  // The arguments are copied from out_ into out_: no reallocation may move
  // them meanwhile.
  out_.reserve(out_.size() + (chain - Start(mark + 1)) + (top - mark));
  bool joinNext = true;  // no separator before the first argument or after a prefix
  for (std::size_t i = mark + 1; i < top; ++i) {
    std::string_view a(out_.data() + Start(i), Start(i + 1) - Start(i));
    const bool prefix = a.starts_with(kPrefixMark);
    if (prefix) a.remove_prefix(kPrefixMark.size());
    if (!joinNext) out_ += ',';
    out_.append(a.data(), a.size());
    joinNext = prefix;
  }
  out_.erase(Start(mark), chain - Start(mark));
  depth_ = mark + 1;  // the chain starts where the mark did
}

// The chain is written as the new top operand, and a member call's
// arguments are joined behind it (ChainArguments). On a full stack the
// chain is built in a text of its own and takes the top's place only at
// its end. A chain given up before the token after it is stepped leaves
// the stack as it was, less the arguments its calls took.
bool VfpExprRenderer::Chain(std::uint8_t token, bool single) {
  if (depth_ < kExprStackDepth) {
    NewOperand();
    // A field or memory variable ends with its name: written as ChainInto
    // would write it, without its loop.
    if (IsReference(cur_, token)) {
      AppendVfpReference(out_, env_, cur_, token);
      return true;
    }
    return ChainInto<true>(out_, token, single);
  }
  return ChainApart(token, single);
}

bool VfpExprRenderer::ChainApart(std::uint8_t token, bool single) {
  ExprText apart;
  return ChainInto<false>(apart, token, single);
}

// The chain's tokens written into s: the top operand (kInSlot) or the
// text apart. One loop for both, built for each, so that the common one
// writes straight into the expression with no test of where it writes.
template <bool kInSlot>
bool VfpExprRenderer::ChainInto(ExprText& s, std::uint8_t token, bool single) {
  // The cursor held here is not looked up again after every call.
  RecordCursor& cur = cur_;
  auto name = [&] { return UnitNameOf(env_, cur.U16()); };
  // Where the chain starts in s: the top operand's start, which moves only
  // when a member call's arguments take the list's place.
  std::size_t start = kInSlot ? Start(depth_ - 1) : 0;
  auto keep = [&] {
    if (s.size() > start + kMaxLineText) s.Cut(start + kMaxLineText);
  };
  auto arguments = [&] {
    if constexpr (kInSlot) {
      ChainArguments();
      start = Start(depth_ - 1);
    } else {
      AppendArguments(s, ",", false);
    }
  };
  auto pushed = [&] {
    if constexpr (kInSlot) {
      keep();
    } else {
      Push(s.View(0));
    }
    return true;
  };
  std::uint8_t t = token;
  for (;;) {
    switch (t) {
      case 0x18:
        s.push_back('@');
        break;
      case 0xE1:
        s += SystemVariable(cur.U8());
        s += '.';
        break;
      case 0xE2:
        s.push_back('.');
        break;
      case 0xE3:
        s += name();
        AppendFew(s, "::");
        break;
      case 0xF4:
        AppendMarked(s, name(), env_.Style.AliasRef);
        if (cur.Peek() == 0xC7) {
          cur.Next();
          s += '*';
          return pushed();
        }
        break;
      case 0xF5: {
        const char area = static_cast<char>(cur.U8() + 64);
        AppendMarked(s, std::string_view(&area, 1), env_.Style.MemvarRef);
        break;
      }
      case 0xE5:
        s += name();
        s += '(';
        arguments();
        AppendFew(s, ").");
        break;
    }
    keep();
    t = cur.Next();
    if (ContinuesChain(t)) continue;
    switch (t) {
      case 0xE0:
      case 0xF7: {
        const std::string_view last = name();
        CopyShortFirst(s.Extend(last.size()), last.data(), last.size());
        return pushed();
      }
      case 0xED:
        s += SystemVariable(cur.U8());
        return pushed();
      case 0xEC:
        s += SystemOption(cur.U8());
        return pushed();
      case 0xF6:
        s += name();
        s += '(';
        if (!single) arguments();
        s += ')';
        return pushed();
      default:
        if constexpr (kInSlot) {
          --depth_;
          out_.Cut(Start(depth_));
        }
        return StepAfterChain(t, single);
    }
  }
}

// Function for the calls inside SELECT and the calls written in a form of
// their own (MOD as %, CAST, IN).
bool VfpExprRenderer::FunctionOfItsOwnForm(std::uint16_t code, std::string_view name) {
  if (InsideSelect() && (code & 0xFF) == 0xFF) {
    NewOperand();
    out_ += kPrefixMark;
    out_ += name;
    out_ += ' ';
    KeepTop();
    return true;
  }
  if (!HasLists()) {
    if (error_ < 0) error_ = code;
    return true;
  }
  if (InsideSelect() && code == 0xCF) {
    SelectLike();
    return true;
  }
  if (code == 0x47 && env_.Style.ModulusOp == 1) {
    Modulus();
    return true;
  }
  if (code == kCastCode && CastCall(std::string(name))) return true;
  if (code == kInListCode && InList()) return true;
  bool dropAt = code == 0x7E || code == 0xEA09 || code == 0xEA5A;
  PushCall(name, ", ", dropAt, true);
  if (InsideSelect() && code == 0xEAF8) {
    // IN joins its left operand with a blank instead of an operator.
    JoinWithBlank();
  }
  return true;
}

// CAST (Visual FoxPro 9, 1A 0F) stores its type as arguments: the value,
// the type letter as a string or a name expression in parentheses, the
// width and decimals where the source gives them, and last a flag that is
// .NULL. where the source writes no NULL clause: CAST(e AS C(254)) is
// e, "C", 254, .NULL. and the call 1A 0F; CAST(e AS I) is e, "I", .NULL.
// (every CAST of the corpus, 17 lines, has that flag and no NULL clause).
// Another flag is left as a further argument, not read as a clause.
bool VfpExprRenderer::CastCall(const std::string& name) {
  if (!HasLists()) return false;
  std::size_t mark = marks_.back();
  std::size_t count = depth_ > mark ? depth_ - mark - 1 : 0;
  if (count < 3 || count > 5) return false;
  const std::string_view type = Text(mark + 2);
  bool quoted = type.size() >= 3 && (type.front() == '\'' || type.front() == '"');
  if (!quoted && !WholeGroup(type)) return false;
  std::vector<std::string> a = TakeArguments();
  std::string flag = a.back();
  a.pop_back();
  std::string s = name + "(" + a[0] + " " + std::string(env_.Words.ClauseWord("AS")) + " " +
                  (quoted ? a[1].substr(1, a[1].size() - 2) : a[1]);
  for (std::size_t i = 2; i < a.size(); ++i) s += (i == 2 ? "(" : ",") + a[i];
  if (a.size() > 2) s += ")";
  if (flag != ".NULL.") s += ", " + flag;
  Push(s + ")");
  return true;
}

// x IN (a, b, c): D5 closes a list of x and the items of an FF 00 value
// list (the 6.0 function table has no D5).
bool VfpExprRenderer::InList() {
  if (!HasLists() || depth_ < marks_.back() + 3u) return false;
  std::vector<std::string> a = TakeArguments();
  std::string s = a[0] + " " + std::string(env_.Words.ClauseWord("IN")) + " (";
  for (std::size_t i = 1; i < a.size(); ++i) s += (i > 1 ? "," : "") + a[i];
  Push(s + ")");
  return true;
}

void VfpExprRenderer::SelectLike() {
  std::vector<std::string> a = TakeArguments();
  a.resize(std::max<std::size_t>(a.size(), 2));
  std::string s = a[0] + " ";
  if (cur_.Peek() == 0x0A) {
    cur_.Next();
    s += std::string(env_.Words.ClauseWord("NOT")) + " ";
  }
  s += std::string(env_.Words.ClauseWord("LIKE")) + " " + a[1] + " ";
  if (a.size() > 2) s += std::string(env_.Words.ClauseWord("ESCAPE")) + " " + a[2] + " ";
  Push(s);
}

void VfpExprRenderer::Modulus() {
  std::vector<std::string> a = TakeArguments();
  a.resize(std::max<std::size_t>(a.size(), 2));
  auto wrap = [](const std::string& s) {
    bool hasOp = s.find_first_of("+-*/%^") != std::string::npos;
    return hasOp && !WholeGroup(s) ? "(" + s + ")" : s;
  };
  std::string s = wrap(a[0]) + "%" + wrap(a[1]);
  std::uint8_t next = cur_.Peek();
  if (next != 0x03 && next != 0xFD) s = "(" + s + ")";
  Push(s);
}

}  // namespace kavex
