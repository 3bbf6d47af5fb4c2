// AppendFp2Expr: an operand stack over the postfix token stream. Operands
// are pushed, operators combine the top ones, function codes close the
// innermost argument list opened by token 70. Parentheses come only from
// their own token (3), never from precedence.
//
// The operands are written straight into the caller's text, one behind the
// other: in postfix order the operands an operator combines are the last
// ones, so a binary operator only puts its text between the top two, and a
// call only rewrites the tail from its list mark on. The stack holds no
// text of its own, just where each operand starts.
#include "fp2/fp2_expr.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fp2/fp2_module.h"
#include "fp2/name_refs.h"
#include "fp2/operators.h"
#include "startup/short_moves.h"
#include "vocab/literals.h"

namespace kavex {
namespace {

constexpr std::size_t kMaxOperands = 127;
constexpr std::size_t kMaxArgLists = 128;

// Appends what snprintf writes into a 128-byte buffer (at most 127
// characters).
template <typename... Args>
void AppendFormat(TextBuffer& out, const char* fmt, Args... args) {
  char buf[128];
  int n = std::snprintf(buf, sizeof buf, fmt, args...);
  out.append(buf, n < 0 ? 0 : std::min<std::size_t>(n, sizeof buf - 1));
}


// Appends the text of printf's "%0*i" (width, value) as AppendFormat would:
// the value zero-padded behind its sign to `width` characters, cut to 127
// characters. The short texts of real code are written character by
// character, which costs less than a copy through the library; compiled
// into the token loop, like Step, as integer constants are among the most
// frequent tokens.
//
// One digit with no padding, the commonest constants: true when the value
// was one and is written.
[[gnu::always_inline]] inline bool AppendOneDigit(int width, int value, TextBuffer& text) {
  if (value < 0 || value >= 10 || width > 1) return false;
  text.push_back(static_cast<char>('0' + value));
  return true;
}
// The others.
[[gnu::always_inline]] inline void AppendPaddedDigits(int width, int value, TextBuffer& text) {
  constexpr std::size_t kKept = 127;
  unsigned magnitude =
      value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  char digits[10];  // lowest first
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const std::size_t sign = value < 0 ? 1 : 0;
  const std::size_t pad = width > 0 && static_cast<std::size_t>(width) > n + sign
                              ? static_cast<std::size_t>(width) - n - sign
                              : 0;
  // One growth test for the whole text.
  const std::size_t start = text.size();
  const std::size_t length = sign + pad + n;
  char* to = text.Extend(length);
  if (sign) *to++ = '-';
  if (pad > 0) {
    std::memset(to, '0', pad);
    to += pad;
  }
  while (n > 0) *to++ = digits[--n];
  if (length > kKept) text.Cut(start + kKept);
}
[[gnu::always_inline]] inline void AppendPaddedInt(int width, int value, TextBuffer& text) {
  if (!AppendOneDigit(width, value, text)) AppendPaddedDigits(width, value, text);
}

// The functions whose arguments are written without their "@".
bool DropsRefs(std::uint16_t code) {
  return code == kFuncLookup || code == kFuncObjNum || code == kFuncIsBlank;
}

int Pick(std::int16_t value, int count) {
  return value >= 0 && value < count ? value : 0;
}

// Deeper nesting than any compiler writes; it bounds the recursion.
constexpr int kMaxExprNesting = 64;

// The logical operator words (.and., .or. and the three NOT forms) as
// expressions write them: cased by ClauseCase and spaced by their form
// (AndOrOp, or any SELECT). Nearly every condition has one, and their text
// depends on nothing but those options, so each is made once for the
// options in force and kept per thread, like the list marks.
class LogicalWords {
 public:
  static constexpr std::size_t kAnd = 0, kOr = 1, kNot = 2;  // kNot + NotOp form
  static constexpr std::size_t kCount = 5;

  std::string_view Get(const Fp2Env& env, std::size_t which, std::string_view word) {
    const bool plain = env.Style.AndOrOp == 1 || env.Command == fp2cmd::kSelectSql;
    if (env.Style.ClauseCase != caseStyle_ || plain != plain_) {
      made_ = {};
      caseStyle_ = env.Style.ClauseCase;
      plain_ = plain;
    }
    if (!made_[which]) {
      texts_[which] = LogicalOpText(env, env.Words.ApplyCase(env.Style.ClauseCase, word));
      made_[which] = true;
    }
    return texts_[which].View();
  }

 private:
  int caseStyle_ = -1;
  bool plain_ = false;
  std::array<bool, kCount> made_{};
  std::array<LiteralText, kCount> texts_{};
};

LogicalWords& ThreadLogicalWords() {
  thread_local LogicalWords words;
  return words;
}

class ExprMachine {
 public:
  // The operands are written behind the text `out` holds now.
  ExprMachine(Fp2Env& env, TokenCursor& cursor, TextBuffer& out, int nesting = 0)
      : env_(env), cur_(cursor), out_(out), base_(out.size()), nesting_(nesting) {}
  ExprMachine(const ExprMachine&) = delete;
  ExprMachine& operator=(const ExprMachine&) = delete;

  // The tokens up to the expression's end (the cursor stands behind its
  // 0xFC); the text is left behind what `out` held.
  void Run();
  // `token` alone, of which only the top operand is kept. Apart from Run,
  // whose token loop then tests nothing but the tokens.
  [[gnu::noinline]] void RunOne(std::uint8_t token);

 private:
  // False when the expression must stop: at its end (0xFD consumed, a
  // record end left at the cursor) or when an error code was set. Compiled
  // into Run's token loop: a call per token costs as much as many of the
  // steps themselves.
  [[gnu::always_inline]] inline bool Step(std::uint8_t token);
  // A nested expression (0xFC) as one operand.
  bool Nested();

  std::size_t Start(std::size_t i) const { return base_ + starts_[i]; }
  // A new empty operand on top (the top one, emptied, when the stack is
  // full): its text is what is appended to out_ next.
  [[gnu::always_inline]] void PushSlot() {
    if (depth_ < kMaxOperands) [[likely]]
      starts_[depth_++] = static_cast<std::uint32_t>(out_.size() - base_);
    else
      ClearTop();
  }
  void ClearTop();
  void Push(std::string_view text);
  // The same for a constant: its length known here, the copy needs no
  // library call.
  template <std::size_t N>
  [[gnu::always_inline]] void Push(const char (&text)[N]) {
    PushSlot();
    out_.append(text, N - 1);
  }
  // An operand on top when there is none.
  void EnsureTop();
  std::string Pop();
  // Sets the number of operands; new ones are empty.
  void Resize(std::size_t n);
  // Replaces the top operand's text.
  void SetTop(std::string_view text);
  // Puts `text` (not in out_) in front of the top operand.
  void PrefixTop(std::string_view text);
  // The same for one character (the signs and parentheses). Out of the
  // token loop, whose size would keep the compiler from inlining the
  // string's growth here.
  [[gnu::noinline]] void PrefixTop(char c) { InsertAtTop(c); }
  [[gnu::always_inline]] void InsertAtTop(char c) {
    const std::size_t at = Start(depth_ - 1);
    out_ += c;  // grows out_ by one; the byte is overwritten below
    char* to = out_.data() + at;
    MoveFew(to + 1, to, out_.size() - 1 - at);
    to[0] = c;
  }
  // The "@" a by-reference token left for this name, once.
  void AppendByRef() {
    if (byRef_) out_ += '@';
    byRef_ = false;
  }

  bool HasLists() const { return lists_ > 0; }
  void OpenList(std::size_t at) {
    if (lists_ == marks_.size()) [[unlikely]]
      DropOutermostList();
    marks_[lists_++] = static_cast<std::uint8_t>(at);
  }
  void DropOutermostList() {
    std::memmove(marks_.data(), marks_.data() + 1, lists_ - 1);
    --lists_;
  }
  std::size_t LastList() const { return marks_[lists_ - 1]; }
  // Forgets the argument lists opened at or above operand n.
  void DropListsFrom(std::size_t n);
  // Finish and Binary are compiled into Run and RunOne alike: with two
  // callers the compiler would call them, which costs Run more than their
  // size saves.
  [[gnu::always_inline]] inline void Finish();

  [[gnu::always_inline]] inline void Binary(std::uint8_t code);
  // `op` is not in this expression's text. Compiled into Binary, which runs for
  // about one token in four.
  [[gnu::always_inline]] inline void Combine(std::string_view op);
  // The same for the operators of one character, which need no text of
  // their own: no word to style, no option to pick a form. One call out of
  // the token loop for all of it (about one token in five).
  [[gnu::noinline]] void Combine(char op);
  [[gnu::noinline]] void CombineRare(char op);
  template <std::uint8_t kCode>
  [[gnu::always_inline]] bool CombineOneChar() {
    static_assert(OperatorText(kCode).size() == 1);
    Combine(OperatorText(kCode)[0]);
    return true;
  }
  // The operands below the new top are done with: lists opened above them
  // are forgotten.
  [[gnu::always_inline]] inline void Combined();
  // The rarer tokens (NOT, sub-queries, numbers, long integers) stay out of
  // Run's token loop: compiled into it, they would leave the compiler no
  // room to inline the common tokens' string appends.
  [[gnu::noinline]] void Not();
  [[gnu::noinline]] void ArgList();
  [[gnu::noinline]] void ArgListRare();
  [[gnu::noinline]] void SubQuery();
  void NameReference(bool workArea);
  [[gnu::noinline]] void Number();
  [[gnu::noinline]] void LongInt();
  bool Function(std::uint16_t code);
  void ArrayElement();
  std::string_view FunctionName(std::uint16_t code);
  // Takes the innermost argument list off and returns the operand that
  // marks it; its arguments are the operands above.
  std::size_t CloseList();
  // Replaces the list mark `at` and its arguments by the call of `name`
  // (not in out_).
  void WriteCall(std::size_t at, std::string_view name, std::uint16_t code, std::string_view sep);
  // The same for a name that was appended to out_ from `call` on.
  void WriteCallBehind(std::size_t at, std::size_t call, std::uint16_t code,
                       std::string_view sep);
  // LIKE in a SELECT and MOD written as an operator: their own texts.
  // This, SqlPrefix and JoinIn are the SELECT's and the options' rare
  // forms, kept out of Function so that its common call stays short.
  [[gnu::noinline]] void WriteOperatorCall(std::size_t at, bool like);
  // The SQL prefix code: its word as an operand of its own.
  [[gnu::noinline]] void SqlPrefix(std::string_view name);
  // IN(...) of a SELECT joined to the operand before it by one space.
  [[gnu::noinline]] void JoinIn();
  std::string Like(const std::vector<std::string>& args);
  std::string Modulus(const std::vector<std::string>& args);
  void SetError(unsigned code) { error_ = static_cast<int>(code); }

  Fp2Env& env_;
  TokenCursor& cur_;
  TextBuffer& out_;
  const std::size_t base_;  // where this expression's text starts in out_
  // Per operand (the first depth_), its start relative to base_ (the text
  // of one expression stays far below 4 GiB); the top one runs to the end
  // of out_.
  std::array<std::uint32_t, kMaxOperands> starts_;
  std::size_t depth_ = 0;
  // Per open argument list (the first lists_), the operand that marks it.
  // Lists left open (damaged code) end with the machine. Token 70 keeps
  // kMaxArgLists of them; sub-queries, which open theirs without that
  // bound, only fill the rest behind, which real code never reaches.
  std::array<std::uint8_t, 2 * kMaxArgLists> marks_;
  std::size_t lists_ = 0;
  bool byRef_ = false;  // an "@" before the next name
  int error_ = -1;      // the code of an "(%04X-ERROR)" ending, or -1
  int nesting_ = 0;     // nesting of this machine inside others
};

void ExprMachine::ClearTop() {
  out_.Cut(Start(depth_ - 1));
}

// `text` never lies in this expression's text.
void ExprMachine::Push(std::string_view text) {
  PushSlot();
  out_ += text;
}

void ExprMachine::EnsureTop() {
  if (depth_ == 0) PushSlot();
}

std::string ExprMachine::Pop() {
  if (depth_ == 0) return {};
  --depth_;
  const std::size_t start = Start(depth_);
  std::string s(out_.View(start));
  out_.Cut(start);
  DropListsFrom(depth_);
  return s;
}

void ExprMachine::Resize(std::size_t n) {
  if (n < depth_) out_.Cut(Start(n));
  for (std::size_t i = depth_; i < n; ++i)
    starts_[i] = static_cast<std::uint32_t>(out_.size() - base_);
  depth_ = n;
}

void ExprMachine::SetTop(std::string_view text) {
  out_.Cut(Start(depth_ - 1));
  out_ += text;
}

// The top operand is the tail of out_: it moves right by the text's length.
void ExprMachine::PrefixTop(std::string_view text) {
  const std::size_t at = Start(depth_ - 1);
  const std::size_t tail = out_.size() - at;
  const std::size_t n = text.size();
  out_.Extend(n);  // the bytes are written below
  char* to = out_.data() + at;
  MoveFew(to + n, to, tail);
  MoveFew(to, text.data(), n);
}

void ExprMachine::DropListsFrom(std::size_t n) {
  while (HasLists() && LastList() >= n) --lists_;
}

// Only the word operators (.and., .or.) have letters to style and dots to
// turn into spaces; the others are written as they stand.
void ExprMachine::Binary(std::uint8_t code) {
  std::string_view op = OperatorText(code);
  if (op[0] == '.') {
    // .and. and .or. (.not. is no binary operator)
    const std::size_t which = code == kOpOr ? LogicalWords::kOr : LogicalWords::kAnd;
    Combine(ThreadLogicalWords().Get(env_, which, op));
    return;
  }
  if (code == kOpPower) {
    static constexpr std::array<std::string_view, 2> kPower = {"**", "^"};
    op = kPower[Pick(env_.Style.PowerOp, 2)];
  } else if (code == kOpNotEqual) {
    static constexpr std::array<std::string_view, 3> kNotEqual = {"<>", "!=", "#"};
    op = kNotEqual[Pick(env_.Style.NotEqualOp, 3)];
  }
  Combine(op);
}

// The left operand, the operator and the right operand as one operand. A
// missing operand is empty text.
void ExprMachine::Combine(std::string_view op) {
  if (depth_ == 0) {
    Push(op);
    return;
  }
  if (op.size() == 1)
    PrefixTop(op[0]);
  else
    PrefixTop(op);
  Combined();
}

// The common case (a right operand of up to 32 characters, room for one
// more in out_) calls nothing: the tests of the string's growth and of
// MoveFew's library move are made here first, so the compiler drops theirs,
// and the frame needs no saved registers. Everything else goes to
// CombineRare.
void ExprMachine::Combine(char op) {
  if (depth_ == 0) [[unlikely]]
    return CombineRare(op);
  const std::size_t size = out_.size();
  const std::size_t at = Start(depth_ - 1);
  const std::size_t tail = size - at;
  if (!out_.Fits(1) || tail > 32) [[unlikely]]
    return CombineRare(op);
  out_.PushReserved(op);  // the byte is overwritten below
  char* to = out_.data() + at;
  if (tail > 16) {
    // Two 16-byte moves that overlap, both loads first.
    char head[16], last[16];
    std::memcpy(head, to, 16);
    std::memcpy(last, to + tail - 16, 16);
    std::memcpy(to + 1, head, 16);
    std::memcpy(to + 1 + tail - 16, last, 16);
  } else {
    MoveFew(to + 1, to, tail);
  }
  to[0] = op;
  Combined();
}

void ExprMachine::CombineRare(char op) {
  if (depth_ == 0) {
    PushSlot();
    out_ += op;
    return;
  }
  InsertAtTop(op);
  Combined();
}

void ExprMachine::Combined() {
  if (depth_ == 1) {
    DropListsFrom(0);
    return;
  }
  --depth_;
  DropListsFrom(depth_ - 1);
}

void ExprMachine::Not() {
  static constexpr std::array<std::string_view, 3> kNot = {".NOT.", "NOT ", "!"};
  const int form = Pick(env_.Style.NotOp, 3);
  const std::string_view word =
      ThreadLogicalWords().Get(env_, LogicalWords::kNot + static_cast<std::size_t>(form), kNot[form]);
  if (depth_ == 0) {
    Push(word);
    return;
  }
  DropListsFrom(depth_ - 1);
  PrefixTop(word);
}

// The common list (room for its mark in out_ and on both stacks, no
// "$" or "*" form behind it) calls nothing: the string's growth test is the
// one made here, which the compiler drops, and the frame needs no saved
// registers. The rest goes to ArgListRare.
void ExprMachine::ArgList() {
  const std::uint8_t next = cur_.Peek();
  const std::size_t size = out_.size();
  if (next == 19 || next == 21 || next == 4 || depth_ >= kMaxOperands ||
      lists_ >= kMaxArgLists || !out_.Fits(3)) [[unlikely]]
    return ArgListRare();
  out_.AppendReserved("*()", 3);
  marks_[lists_++] = static_cast<std::uint8_t>(depth_);
  starts_[depth_++] = static_cast<std::uint32_t>(size - base_);
}

void ExprMachine::ArgListRare() {
  Push("*()");
  OpenList(depth_ - 1);
  if (lists_ > kMaxArgLists) DropOutermostList();
  std::uint8_t next = cur_.Peek();
  if (next == 19 || next == 21) {
    cur_.U8();
    SetTop("$");
    --lists_;
  } else if (next == 4) {
    cur_.U8();
    Push("*");
  }
}

// The block is written straight behind the list mark as an operand of its
// own, and the mark stays open: a call may still close it. Followed by an
// operator, mark and block become one operand, the block in parentheses.
void ExprMachine::SubQuery() {
  Push("*()");
  const std::size_t at = depth_ - 1;
  OpenList(at);
  PushSlot();
  AppendFp2Select(env_, cur_, out_);
  std::uint8_t next = cur_.Peek();
  if (next >= 1 && next <= 20 && depth_ == at + 2) {
    --depth_;
    const std::size_t mark = Start(at);
    out_[mark] = '(';
    out_.erase(mark + 1, 2);
    out_ += ')';
  }
}

void ExprMachine::NameReference(bool workArea) {
  PushSlot();
  AppendByRef();
  auto name = [this](TokenCursor& c, TextBuffer& text) { AppendTokenName(env_, c, text); };
  if (workArea)
    AppendWorkAreaField(cur_, out_, MemvarSeparator(env_.Style), name);
  else
    AppendExprAliasField(cur_, out_, AliasSeparator(env_.Style), name);
}

void ExprMachine::Number() {
  int width = cur_.U8();
  int decimals = cur_.U8();
  double v = cur_.F64();
  PushSlot();
  if (cur_.Peek() != fp2tok::kFolded) {
    AppendFormat(out_, "%0*.*f", v < 0 ? width - 1 : width, decimals, v);
    return;
  }
  cur_.U8();
  if (cur_.Peek() != 0) {
    Fraction f = FractionOf(v);
    if (f.found) {
      AppendFormat(out_, "(%i.0/%i)", f.numerator, f.denominator);
      return;
    }
  }
  out_ += '(';
  out_ += FoldedNumberText(v);
  out_ += ')';
}

void ExprMachine::LongInt() {
  std::uint8_t type = cur_.U8();
  std::int32_t v = cur_.S32();
  PushSlot();
  if (type == 10 && env_.Style.LineNoForm == 0 && v >= 1 && v <= 32767) {
    std::string_view word = env_.Words.ApplyTrim(env_.Style.FunctionTrim, "LINENO");
    out_ += env_.Words.ApplyCase(env_.Style.FunctionCase, word);
    out_ += "()";
    return;
  }
  char digits[16];
  out_.append(digits, static_cast<std::size_t>(
                         std::to_chars(digits, digits + sizeof digits, v).ptr - digits));
}

// Valid until the next styled word of the vocabulary.
std::string_view ExprMachine::FunctionName(std::uint16_t code) {
  if (code == kFuncCdx) return env_.Style.CdxForm == 1 ? "MDX" : "CDX";
  return env_.Words.FunctionWord(code);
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

std::size_t ExprMachine::CloseList() {
  const std::size_t at = LastList();
  --lists_;
  if (depth_ < at + 1) Resize(at + 1);
  return at;
}

// Where no argument loses its first characters and the name and "(" need
// no less room than the mark, the call is built in place: each argument
// moves right by the same distance plus the separators before it, the last
// one first.
void ExprMachine::WriteCall(std::size_t at, std::string_view name, std::uint16_t code,
                            std::string_view sep) {
  const bool dropRefs = DropsRefs(code);
  const std::size_t first = at + 1;
  const std::size_t mark = Start(at);
  const std::size_t end = out_.size();
  const std::size_t markLength = (first < depth_ ? Start(first) : end) - mark;
  const std::size_t head = name.size() + 1;
  if (dropRefs || code > 0xEAF0 || head < markLength) {
    out_ += name;
    WriteCallBehind(at, end, code, sep);
    return;
  }
  const std::size_t count = depth_ - first;
  const std::size_t seps = count > 1 ? (count - 1) * sep.size() : 0;
  // All but the last of the new bytes are written below.
  const std::size_t grown = head - markLength + seps + 1;
  out_.Extend(grown)[grown - 1] = ')';
  char* text = out_.data();
  for (std::size_t i = depth_; i-- > first;) {
    const std::size_t from = Start(i);
    const std::size_t to = i + 1 < depth_ ? Start(i + 1) : end;
    const std::size_t shift = head - markLength + (i - first) * sep.size();
    MoveFew(text + from + shift, text + from, to - from);
    if (i + 1 < depth_) MoveFew(text + to + shift, sep.data(), sep.size());
  }
  MoveFew(text + mark, name.data(), name.size());
  text[mark + name.size()] = '(';
  depth_ = first;
}

// The call is built behind the arguments, then moved over the list mark.
void ExprMachine::WriteCallBehind(std::size_t at, std::size_t call, std::uint16_t code,
                                  std::string_view sep) {
  const std::size_t first = at + 1;
  const bool dropRefs = DropsRefs(code);
  const std::size_t args = first < depth_ ? Start(first) : call;
  // The arguments are copied from out_ into out_: no reallocation may move
  // them meanwhile.
  out_.reserve(out_.size() + (call - args) + (depth_ - first) * sep.size() + 2);
  out_ += '(';
  for (std::size_t i = first; i < depth_; ++i) {
    const std::size_t end = i + 1 < depth_ ? Start(i + 1) : call;
    std::string_view a(out_.data() + Start(i), end - Start(i));
    if (dropRefs && !a.empty() && a[0] == '@') a.remove_prefix(1);
    bool joined = code > 0xEAF0 && a.size() >= 2 && static_cast<std::uint8_t>(a[0]) == 0xEA &&
                  static_cast<std::uint8_t>(a[1]) == 0xFF;
    if (joined) a.remove_prefix(2);
    out_.append(a.data(), a.size());
    if (!joined && i + 1 < depth_) out_ += sep;
  }
  out_ += ')';
  out_.erase(Start(at), call - Start(at));
  depth_ = first;
}

void ExprMachine::WriteOperatorCall(std::size_t at, bool like) {
  const std::size_t first = at + 1;
  std::vector<std::string> args;
  for (std::size_t i = first; i < depth_; ++i) {
    const std::size_t end = i + 1 < depth_ ? Start(i + 1) : out_.size();
    args.emplace_back(out_.data() + Start(i), end - Start(i));
  }
  Resize(first);
  SetTop(like ? Like(args) : Modulus(args));
}

bool ExprMachine::Function(std::uint16_t code) {
  std::string_view name = FunctionName(code);
  bool select = env_.Command == fp2cmd::kSelectSql;
  if (select && code == kFuncSqlPrefix) {
    SqlPrefix(name);
    return true;
  }
  if (!HasLists()) {
    SetError(code);
    return false;
  }
  const std::size_t at = CloseList();
  const bool like = code == kFuncLike && select;
  if (like || (code == kFuncMod && env_.Style.ModulusOp == 1)) {
    WriteOperatorCall(at, like);
  } else {
    WriteCall(at, name, code, ", ");
  }
  if (select && code == kFuncIn) JoinIn();
  return true;
}

void ExprMachine::SqlPrefix(std::string_view name) {
  PushSlot();
  out_ += "\xEA\xFF";
  out_ += name;
  out_ += ' ';
}

// 0xF8 read once more as a binary operator whose text is one space: the
// operand before it, a space, IN(...).
void ExprMachine::JoinIn() {
  const std::string right = Pop();
  std::string joined = Pop();
  joined += ' ';
  joined += right;
  Push(joined);
}

void ExprMachine::ArrayElement() {
  if (!HasLists()) {
    PushSlot();
    AppendByRef();
    AppendTokenName(env_, cur_, out_);
    out_ += "()";
    return;
  }
  const std::size_t at = CloseList();
  const std::size_t call = out_.size();
  AppendByRef();
  AppendTokenName(env_, cur_, out_);
  WriteCallBehind(at, call, 0, ",");
}

// Nested expressions recurse; damaged code could nest them until the stack
// runs out, so deeper ones end the expression with a marker.
bool ExprMachine::Nested() {
  if (nesting_ >= kMaxExprNesting) {
    SetError(kTokExpr);
    return false;
  }
  PushSlot();
  ExprMachine nested(env_, cur_, out_, nesting_ + 1);
  nested.Run();
  return true;
}

// The case labels of Step's binary operators: those of one character,
// written as they stand, and the others. IsBinaryOperator holds for
// exactly these.
constexpr std::array<std::uint8_t, 9> kOneCharOperators = {1, 2, 4, 6, 8, 12, 13, 16, 17};
constexpr std::array<std::uint8_t, 7> kOtherOperators = {kOpPower, kOpAnd, kOpOr, 14,
                                                         kOpNotEqual, 18, 20};
static_assert([] {
  unsigned listed = 0;
  for (std::uint8_t c : kOneCharOperators)
    listed += IsBinaryOperator(c) && OperatorText(c).size() == 1 ? 1 : 0;
  for (std::uint8_t c : kOtherOperators)
    listed += IsBinaryOperator(c) && OperatorText(c).size() > 1 ? 1 : 0;
  unsigned all = 0;
  for (unsigned c = 0; c < 256; ++c) all += IsBinaryOperator(c) ? 1 : 0;
  return listed == all && all == kOneCharOperators.size() + kOtherOperators.size();
}());

bool ExprMachine::Step(std::uint8_t t) {
  using namespace fp2tok;
  switch (t) {
    // The ends take their place in the jump table too, which saves the
    // loop two tests per token.
    case kTokEndExpr:
      return false;
    case kTokEndRecord:
      cur_.Back();
      return false;
    case kTokExpr:
      return Nested();
    case kOpParentheses:
      EnsureTop();
      PrefixTop('(');
      out_ += ')';
      return true;
    case kOpNot:
      Not();
      return true;
    case kMinus:
      EnsureTop();
      PrefixTop('-');
      return true;
    case kPlus:
      EnsureTop();
      PrefixTop('+');
      return true;
    case kFalse:
      Push(".F.");
      return true;
    case kTrue:
      Push(".T.");
      return true;
    case kByRef: {
      std::uint8_t next = cur_.Peek();
      if (next >= kAlias && next <= kName) {
        byRef_ = true;
      } else {
        PushSlot();
        AppendFormat(out_, "@?%i?", next);
      }
      return true;
    }
    case kArgList:
      ArgList();
      return true;
    case kStrip: {
      std::string top = Pop();
      std::string_view inner =
          top.size() >= 2 ? std::string_view(top).substr(1, top.size() - 2) : std::string_view();
      if (depth_ == 0)
        Push(inner);
      else
        SetTop(inner);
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
      PushSlot();
      AppendFormat(out_, " %5.3f", cur_.S32() / 65536.0);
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
      Push(FormatDate(cur_.F64(), env_.Style.DateStyle, env_.Context.Version).View());
      return true;
    case kAlias:
      NameReference(false);
      return true;
    case kWorkArea:
      NameReference(true);
      return true;
    case kArray:
      ArrayElement();
      return true;
    case kName:
      PushSlot();
      AppendByRef();
      AppendTokenName(env_, cur_, out_);
      return true;
    case kByte: {
      int width = cur_.U8();
      PushSlot();
      AppendPaddedInt(width, cur_.U8(), out_);
      return true;
    }
    case kWord: {
      int width = cur_.U8();
      PushSlot();
      AppendPaddedInt(width, cur_.S16(), out_);
      return true;
    }
    case kNumber:
      Number();
      return true;
    case kString: {
      std::uint16_t n = cur_.U16();
      PushSlot();
      AppendQuoted(cur_.TextView(n), env_.Style.QuoteOrder, out_);
      return true;
    }
    case kExtFunction: {
      std::uint8_t b = cur_.U8();
      if (b == 25) return true;
      return Function(static_cast<std::uint16_t>(0xEA00 + b));
    }
    case 0:
      byRef_ = false;
      return true;
    // The binary operators (kOneCharOperators, kOtherOperators) as cases
    // of their own, so that one jump table takes every token.
    // Each with its own constant: one shared case would be reached by bit
    // tests instead of the table.
    case 1:
      return CombineOneChar<1>();
    case 2:
      return CombineOneChar<2>();
    case 4:
      return CombineOneChar<4>();
    case 6:
      return CombineOneChar<6>();
    case 8:
      return CombineOneChar<8>();
    case 12:
      return CombineOneChar<12>();
    case 13:
      return CombineOneChar<13>();
    case 16:
      return CombineOneChar<16>();
    case 17:
      return CombineOneChar<17>();
    case kOpPower:
    case kOpAnd:
    case kOpOr:
    case 14:
    case kOpNotEqual:
    case 18:
    case 20:
      Binary(t);
      return true;
    // 255 as a case of its own: with a case for the highest byte value,
    // the jump table needs no range test.
    case 255:
      return Function(255);
    default:
      return Function(t);
  }
}

// An error replaces the whole text; leftover operands are joined with "?".
void ExprMachine::Finish() {
  if (error_ >= 0) {
    out_.Cut(base_);
    AppendFormat(out_, "(%04X-ERROR)", error_);
    return;
  }
  for (std::size_t i = depth_; i-- > 1;) out_.insert(Start(i), '?');
}

void ExprMachine::Run() {
  // As NextExprToken reads them: a cursor at or past the terminator stops
  // on it.
  for (;;) {
    if (cur_.AtOrPastEnd()) {
      cur_.Seek(cur_.End());
      break;
    }
    if (!Step(cur_.U8())) {
      if (error_ >= 0) SkipExprRest(cur_, true);
      break;
    }
  }
  Finish();
}

void ExprMachine::RunOne(std::uint8_t token) {
  if (token == kTokEndRecord || token == kTokEndExpr) return;
  if (!Step(token)) {
    Finish();
    return;
  }
  if (depth_ > 1) out_.erase(base_, starts_[depth_ - 1]);
}

}  // namespace

void AppendFp2Expr(Fp2Env& env, TokenCursor& cursor, TextBuffer& out) {
  cursor.Back();
  cursor.PullBack();
  AppendFp2ExprToken(env, cursor, cursor.U8(), out);
}

namespace {

// The machine's way.
[[gnu::noinline]] void RunMachine(Fp2Env& env, TokenCursor& cursor, TextBuffer& out) {
  ExprMachine machine(env, cursor, out);
  machine.Run();
}

// The constants of more than one digit, out of LoneByte's way.
[[gnu::noinline]] void AppendPaddedDigitsCall(int width, int value, TextBuffer& out) {
  AppendPaddedDigits(width, value, out);
}

// An expression of one small integer or one string, the commonest ones
// (the rows and columns of @ ... SAY and GET, the texts they show), is
// written as the machine writes it, without setting a machine up, and
// consumed with its 0xFD; any other goes the machine's way. `at` holds the
// token and the two bytes behind it (TokenCursor::Ahead). The cursor moves
// on before the text is written, so that a one-digit constant or a string
// needs no frame.
constexpr std::uint32_t kLoneHead = 3;  // the token, then a width and value or a length

[[gnu::noinline]] void LoneByte(Fp2Env& env, TokenCursor& cursor, TextBuffer& out,
                                const std::uint8_t* at) {
  if (cursor.Peek(kLoneHead) != kTokEndExpr) return RunMachine(env, cursor, out);
  const int width = at[1];
  const int value = at[2];
  cursor.Skip(kLoneHead + 1);
  if (AppendOneDigit(width, value, out)) return;
  AppendPaddedDigitsCall(width, value, out);
}

[[gnu::noinline]] void LoneString(Fp2Env& env, TokenCursor& cursor, TextBuffer& out,
                                  const std::uint8_t* at) {
  const std::uint32_t n = at[1] | std::uint32_t{at[2]} << 8;
  // Found behind the text, the end vouches that all of it lies before the
  // terminator.
  if (cursor.Peek(kLoneHead + n) != kTokEndExpr) return RunMachine(env, cursor, out);
  cursor.Skip(kLoneHead + n + 1);
  AppendQuoted({reinterpret_cast<const char*>(at + kLoneHead), n}, env.Style.QuoteOrder, out);
}

}  // namespace

// Each way is a call of its own, so that this one needs no frame.
void AppendFp2ExprBody(Fp2Env& env, TokenCursor& cursor, TextBuffer& out) {
  const std::uint8_t* at = cursor.Ahead(kLoneHead);
  if (at && at[0] == fp2tok::kByte) return LoneByte(env, cursor, out, at);
  if (at && at[0] == fp2tok::kString) return LoneString(env, cursor, out, at);
  RunMachine(env, cursor, out);
}

void AppendFp2ExprToken(Fp2Env& env, TokenCursor& cursor, std::uint8_t token,
                        TextBuffer& out) {
  if (token == kTokEndRecord) {
    cursor.Back();
    cursor.PullBack();
    return;
  }
  if (token == kTokExpr) return AppendFp2ExprBody(env, cursor, out);
  ExprMachine machine(env, cursor, out);
  machine.RunOne(token);
}

}  // namespace kavex
