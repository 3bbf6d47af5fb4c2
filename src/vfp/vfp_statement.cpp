#include "vfp/vfp_statement.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "options/settings.h"
#include "vfp/vfp_expr.h"
#include "vfp/vfp_layout.h"
#include "vfp/vfp_module.h"
#include "vfp/vfp_sql.h"
#include "vocab/keywords.h"
#include "vocab/literals.h"

namespace kavex {

namespace {

constexpr std::array<char, 16> kBlanks = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                          ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// A 0xF9 operand of these commands is a jump distance, not source text.
bool IsBlockCommand(std::uint8_t c) {
  switch (c) {
    case 0x0C:
    case 0x18:
    case 0x1B:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x25:
    case 0x32:
    case 0x76:
    case 0x7E:
    case 0x7F:
    case 0x84:
    case 0x85:
    case 0xA6:
    case 0xA7:
    case 0xB5:
    case 0xB6:
    case 0xBA:  // TRY, CATCH, FINALLY (later compilers)
    case 0xBB:
    case 0xBC:
      return true;
    default:
      return false;
  }
}

// Tokens that render an operand (a name, text, expression or chain).
bool IsOperandToken(std::uint8_t t) {
  switch (t) {
    case 0xD9:
    case 0xE1:
    case 0xE3:
    case 0xE5:
    case 0xED:
    case 0xF4:
    case 0xF5:
    case 0xF6:
    case 0xF7:
    case 0xFB:
    case 0xFC:
      return true;
    default:
      return false;
  }
}

// The indent width kept to 0 .. 64: one unsigned test for the widths
// inside, which are all but every line's.
constexpr int IndentStep(int width) {
  if (static_cast<unsigned>(width) <= 64) [[likely]]
    return width;
  return width < 0 ? 0 : 64;
}

constexpr std::uint8_t NormalisedCommand(std::uint8_t c) {
  if (c == 0x03) return 0x02;
  if (c == 0x19 || c == 0x0D) return 0x09;
  if (c == 0x7B) return 0x31;
  return c;
}

// What the statement text does with a command byte, found with one table
// read instead of a test per form.
enum CommandTrait : std::uint8_t {
  kVerbatimLine = 1,      // 0xD9, 0xFB: the line as stored
  kKeptText = 2,          // source text the compiler kept
  kSelectStatement = 4,   // SELECT, for the SQL renderer (5.0 and 6.0)
  kSkipsThreeBytes = 8,   // ? and ??
  kTailFirst = 16,        // SORT, TOTAL
  kSetCommand = 32,       // SET and its argument
  kNotesOperands = 64,    // USE, ACTIVATE, TEXT: NoteOperand has rules
  kLParametersWord = 128  // written as LPARAMETERS
};

struct CommandTraits {
  std::uint8_t Normalised = 0;  // the code for the clause tables
  std::uint8_t Traits = 0;
};

constexpr std::array<CommandTraits, 256> MakeCommandTraits() {
  std::array<CommandTraits, 256> all{};
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::uint8_t c = static_cast<std::uint8_t>(i);
    const std::uint8_t n = NormalisedCommand(c);
    std::uint8_t traits = 0;
    if (c == 0xD9 || c == 0xFB) traits |= kVerbatimLine;
    if (c == kVfpCmdText || c == 0xB4) traits |= kKeptText;
    if (c == 0x6F) traits |= kSelectStatement;
    if (c == 0x02 || c == 0x03) traits |= kSkipsThreeBytes;
    if (n == 0x49 || n == 0x4E) traits |= kTailFirst;
    if (n == 0x47) traits |= kSetCommand;
    if (n == 0x51 || n == 0x74 || n == 0x4D) traits |= kNotesOperands;
    if (c == 0xAF) traits |= kLParametersWord;
    all[i] = {n, traits};
  }
  return all;
}

constexpr std::array<CommandTraits, 256> kCommandTraits = MakeCommandTraits();

// The command word. LPARAMETERS (0xAF) is the name the statement is
// documented and written by (489 of the 493 full or four-letter forms in the
// corpus sources); the command table holds LPARAMETER. CommandTrim cuts
// both to LPAR. Inline where every line asks for it.
[[gnu::always_inline]] inline std::string_view CommandWordOf(VfpRenderEnv& env,
                                                             std::uint8_t command) {
  if (!(kCommandTraits[command].Traits & kLParametersWord)) return env.Words.CommandWord(command);
  return env.Module.CommandLiteral(LiteralCommand::kLParameters);
}

}  // namespace

void VfpStatement::RenderLine() {
  RenderStatementText();
}

// The display prefix of the viewer before the text, or instead of it.
void VfpStatement::RenderWithCodeBytes(bool codeBytesOnly) {
  std::string prefix = CodeBytesPrefix(codeBytesOnly);
  if (codeBytesOnly || prefix.size() > 2000) {
    line_.assign(prefix);
    return;
  }
  RenderStatementText();
  line_.insert(0, prefix);
}

// The line's leading blanks in place of the last line's text: up to 16
// are written as 16 into the buffer's room and the line is cut to length,
// which takes no fill call.
[[gnu::always_inline]] inline void VfpStatement::StartWithBlanks(std::size_t n) {
  if (n <= kBlanks.size()) {
    std::memcpy(line_.Restart(n, kBlanks.size()), kBlanks.data(), kBlanks.size());
    return;
  }
  std::memset(line_.Restart(n, n), ' ', n);
}

// StartWithBlanks and the command word after the blanks, in one step:
// one room test and one new length for the start of most lines.
[[gnu::always_inline]] inline void VfpStatement::StartWithCommandWord(std::size_t n,
                                                                     std::string_view word) {
  const std::size_t size = n + word.size();
  char* to;
  if (n <= kBlanks.size()) {
    to = line_.Restart(size, std::max(size, kBlanks.size()));
    std::memcpy(to, kBlanks.data(), kBlanks.size());
  } else {
    to = line_.Restart(size, size);
    std::memset(to, ' ', n);
  }
  CopyShort(to + n, word.data(), word.size());
}

// What the line before set aside is emptied where this line's clauses
// start, the only part of a line that sets texts aside or reads them: the
// lines without clauses leave them alone, and a line left by an exception
// leaves nothing for the next. A command with plain clauses sets aside
// COLOR's tail alone.
[[gnu::always_inline]] inline void VfpStatement::EmptySetAsideTexts() {
  if (kCommandsWithPlainClauses[c_]) {
    tail_.clear();
  } else {
    texts_.Clear();
  }
}

// Inline in RenderLine and in the code-byte display.
[[gnu::always_inline]] inline void VfpStatement::RenderStatementText() {
  // The traits alone first: the normalised code is read where it is kept.
  const std::uint8_t traits = kCommandTraits[command_].Traits;
  if (traits & kVerbatimLine) {
    RenderVerbatim();
    return;
  }
  const std::size_t blanks =
      static_cast<std::size_t>(IndentStep(env_.Style.IndentWidth) * level_) + 1;
  if (traits & kKeptText) {
    StartWithBlanks(blanks);
    RenderText(command_);
  } else if ((traits & kSelectStatement) && (env_.Version == 0x50 || env_.Version == 0x60)) {
    StartWithBlanks(blanks);
    line_ += CommandWordOf(env_, command_);
    line_ += ' ';
    line_ += RenderVfpSelectStatement(env_, cur_);
  } else {
    StartWithCommandWord(blanks, CommandWordOf(env_, command_));
    commandEnd_ = line_.size();
    waitAt_ = commandEnd_;
    if (traits & kSkipsThreeBytes) {
      cur_.Next(), cur_.Next(), cur_.Next();
    }
    c_ = kCommandTraits[command_].Normalised;
    EmptySetAsideTexts();
    if (traits & kTailFirst) {
      sortLike_ = true;
      tail_.assign(line_.View(0));
      line_.clear();
      commandEnd_ = 0;
    }
    if (traits & kSetCommand) SetPrefix();
    if (traits & kNotesOperands) {
      RenderClauses<true>();
    } else {
      RenderClauses<false>();
    }
    FinishLine();
  }
  KeepToLineBound(line_);
}

// Source text the compiler kept: the bytes after the command byte, less the
// last byte, and less the four bytes (a jump) before a final 0xFE.
void VfpStatement::RenderText(std::uint8_t) {
  Bytes unit = env_.Module.UnitBytes();
  std::size_t last = cur_.Last();
  std::size_t end = last;
  if (unit[last] == kVfpRecordEnd) end = last >= offset_ + 7 ? last - 4 : offset_ + 3;
  std::size_t from = offset_ + 3;
  if (end > from) line_.append(reinterpret_cast<const char*>(unit.data()) + from, end - from);
}

std::string_view VfpStatement::CommandText() {
  return CommandWordOf(env_, command_);
}

void VfpStatement::RenderVerbatim() {
  std::uint16_t n = cur_.U16();
  line_.assign(cur_.Text(n));
}

// The clause loop, inline in the statement text, its one caller. Only the
// commands NoteOperand has a rule for have operands to note (the ends it
// records are opened there alone): the loop is built with and without the
// notes, so that most statements run it without their tests. Only clause
// keywords and COLOR add to the tail, whose length is checked after them.
template <bool kNotesOperands>
[[gnu::always_inline]] inline void VfpStatement::RenderClauses() {
  bool tailRoom = tail_.size() < kMaxLineText;
  // The code the item before a comma used (TextArgument's), which no
  // handler reads: a local, kept in a register across the handler calls.
  std::uint8_t listCode = 0;
  // A rule that uses up the record moves the cursor to its end.
  while (line_.size() < kMaxLineText && tailRoom) {
    // The byte Peek gave is stepped over without a second bound test.
    const std::uint8_t t = cur_.Peek();
    if (t == kVfpRecordEnd) break;
    cur_.Skip();
    ++position_;
    if (t == 0x07) {
      if (!(c_ == 0x47 && q_ == 0xC7 && cur_.Peek() == kVfpRecordEnd)) line_ += ',';
      afterComma_ = true;
      continue;
    }
    if (!afterComma_) listCode = lastToken_;
    const bool noted = kNotesOperands && IsOperandToken(t);
    if (noted) NoteOperand();
    // Clause keywords, the most common step, take a direct call: the
    // indirect one is left to the operands.
    const TokenStep step = kTokenSteps[t];
    const bool tailTouched =
        step == &KeywordStep ? KeywordStep(*this, t, listCode) : step(*this, t, listCode);
    if (tailTouched) tailRoom = tail_.size() < kMaxLineText;
    if (noted) AfterOperand();
    lastToken_ = t;
    afterComma_ = false;
  }
}

void VfpStatement::Blank() {
  if (line_.empty() || (line_.back() != ' ' && line_.back() != '.')) line_ += ' ';
}

// A loop of its own: find() calls memchr for these one to three characters.
void VfpStatement::BlankUnlessAfter(std::string_view chars) {
  if (!line_.empty()) {
    for (char c : chars) {
      if (line_.back() == c) return;
    }
  }
  line_ += ' ';
}

std::string_view VfpStatement::Name(std::uint16_t i) const {
  return UnitNameOf(env_, i);
}

// The cursor stands past the expression's 0xFC.
void VfpStatement::AppendExpression(VfpLineText& out) {
  AppendVfpExprAfterMark(out, env_, cur_);
}

// The opening bracket is known only at the end of the list: ']' closes an
// array element.
void VfpStatement::AppendArgList(VfpLineText& out, std::uint16_t name) {
  out += Name(name);
  const std::size_t open = out.size();
  out += '(';
  char close = ')';
  for (;;) {
    std::uint8_t t = cur_.Peek();
    if (t == kVfpRecordEnd) break;
    cur_.Skip();
    if (t == 0x03) break;
    if (t == 0x16) {
      close = ']';
      break;
    }
    if (t == 0xFC) {
      AppendExpression(out);
    } else if (t == 0x07) {
      out += ", ";
    }
  }
  if (close == ']') out[open] = '[';
  out += close;
}

void VfpStatement::AppendRgbList(VfpLineText& out) {
  out += env_.Words.ClauseWord("RGB");
  out += '(';
  for (int i = 0; i < 6 && cur_.Peek() == 0xFC; ++i) {
    cur_.Skip();
    AppendExpression(out);
    if (cur_.Peek() != 0x07) break;
    cur_.Next();
    out += ',';
  }
  out += ')';
}

void VfpStatement::ColorClause() {
  VfpLineText text;
  text += ' ';
  text += env_.Words.ClauseWord("COLOR");
  text += ' ';
  bool saved = colour_;
  colour_ = true;
  for (bool more = true; more;) {
    switch (cur_.Peek()) {
      case 0x07:
        cur_.Next();
        text += ",";
        break;
      case 0x42:
        cur_.Next();
        AppendRgbList(text);
        break;
      case 0x4E:
        cur_.Next();
        text += std::string(env_.Words.ClauseWord("SCHEME")) + " ";
        break;
      case 0xCA:
        cur_.Next();
        text += std::string(env_.Words.ClauseWord("SET")) + " ";
        if (cur_.Peek() == 0xFC) AppendVfpExpr(text, env_, cur_);
        more = false;
        break;
      case 0xF8: {
        cur_.Next();
        cur_.U8();
        text += ColorPairText(cur_.U8()).View();
        if (cur_.Peek() != 0x07) text += " ";
        break;
      }
      case 0xFB: {
        cur_.Next();
        std::string_view item = cur_.Text(cur_.U16());
        std::string q = QuoteVfpString("", false, env_.Style.QuoteOrder, env_.Version);
        text += q.substr(0, 1) + std::string(item) + q.substr(1, 1);
        break;
      }
      case 0xFC:
        AppendVfpExpr(text, env_, cur_);
        break;
      default:
        more = false;
        break;
    }
  }
  colour_ = saved;
  if (ClauseInPlace(0x0D)) {
    line_ += text.View(0);
  } else {
    tail_ += text.View(0);
  }
}

// The operand tokens' handlers; every other code is a clause keyword.
constexpr std::array<VfpStatement::TokenStep, 256> VfpStatement::TokenSteps() {
  std::array<TokenStep, 256> steps{};
  steps.fill(&KeywordStep);
  steps[0xFB] = &TextStep;
  steps[0x0D] = &ColorStep;
  steps[0x42] = &OperandStep<&VfpStatement::RgbToken>;
  steps[0xD9] = &OperandStep<&VfpStatement::QuotedTextToken>;
  steps[0xDF] = &SkippedStep;
  steps[0xE1] = &OperandStep<&VfpStatement::SystemVariableMemberToken>;
  steps[0xE2] = &OperandStep<&VfpStatement::DotToken>;
  steps[0xE3] = &OperandStep<&VfpStatement::ClassScopeToken>;
  steps[0xE4] = &OperandStep<&VfpStatement::NullToken>;
  steps[0xE5] = &OperandStep<&VfpStatement::ArgListMemberToken>;
  steps[0xE7] = &OperandStep<&VfpStatement::FractionToken>;
  steps[0xE8] = &OperandStep<&VfpStatement::SubqueryToken>;
  steps[0xEC] = &OperandStep<&VfpStatement::SystemOptionToken>;
  steps[0xED] = &OperandStep<&VfpStatement::SystemVariableToken>;
  steps[0xF4] = &OperandStep<&VfpStatement::AliasToken>;
  steps[0xF5] = &OperandStep<&VfpStatement::MemvarAreaToken>;
  steps[0xF6] = &OperandStep<&VfpStatement::ArgListToken>;
  steps[0xF7] = &OperandStep<&VfpStatement::NameToken>;
  steps[0xF8] = &OperandStep<&VfpStatement::ByteNumberToken>;
  steps[0xF9] = &OperandStep<&VfpStatement::WordNumberToken>;
  steps[0xFC] = &OperandStep<&VfpStatement::ExpressionToken>;
  return steps;
}

constexpr std::array<VfpStatement::TokenStep, 256> VfpStatement::kTokenSteps = TokenSteps();

bool VfpStatement::ColorStep(VfpStatement& statement, std::uint8_t, std::uint8_t) {
  statement.ColorToken();
  return true;
}

void VfpStatement::ColorToken() {
  ColorClause();
}

void VfpStatement::RgbToken() {
  Blank();
  AppendRgbList(line_);
}

void VfpStatement::QuotedTextToken() {
  std::string_view text = cur_.Text(cur_.U16());
  line_ += " \"";
  line_ += text;
  line_ += '"';
}

void VfpStatement::SystemVariableMemberToken() {
  SystemVariableToken();
  line_ += '.';
}

void VfpStatement::DotToken() {
  BlankUnlessAfter(" ");
  line_ += ".";
}

void VfpStatement::ClassScopeToken() {
  Blank();
  line_ += Name(cur_.U16());
  line_ += "::";
  if (cur_.Peek() == 0xF4) {
    cur_.Next();
    AliasToken();
    return;
  }
  if (cur_.Peek() == 0xF7) {
    cur_.Next();
    std::uint16_t j = cur_.U16();
    line_ += Name(j);
    if (cur_.Peek() == 0xF7 && cur_.Peek(1) == (j & 0xFF) && cur_.Peek(2) == (j >> 8)) {
      cur_.Next(), cur_.Next(), cur_.Next();
    }
  }
}

void VfpStatement::NullToken() {
  BlankUnlessAfter(" ");
  line_ += ".NULL.";
}

void VfpStatement::ArgListMemberToken() {
  ArgListToken();
  line_ += '.';
}

void VfpStatement::FractionToken() {
  char buf[64];
  std::snprintf(buf, sizeof buf, " %5.3f", static_cast<std::int32_t>(cur_.U32()) / 65536.0);
  line_ += buf;
}

void VfpStatement::SubqueryToken() {
  BlankUnlessAfter(" ");
  line_ += RenderVfpSubquery(env_, cur_);
}

void VfpStatement::SystemOptionToken() {
  BlankUnlessAfter(" ");
  KeywordTable table =
      env_.Version == 0x30 ? KeywordTable::kSysOptVFP_30 : KeywordTable::kSysOptVFP_50;
  line_ += env_.Words.LookupWord(table, cur_.U8());
}

void VfpStatement::SystemVariableToken() {
  Blank();
  line_ += env_.Words.LookupWord(KeywordTable::kSysVarVFP, cur_.U8());
}

void VfpStatement::AliasToken() {
  const int alias = env_.Style.AliasRef;
  Blank();
  AppendMarked(line_, Name(cur_.U16()), alias);
  while (cur_.Peek() == 0xF4) {
    cur_.Skip();
    AppendMarked(line_, Name(cur_.U16()), alias);
  }
  if (cur_.Peek() == 0xC7) {
    cur_.Next();
    line_ += "*";
  }
}

void VfpStatement::MemvarAreaToken() {
  Blank();
  const char area = static_cast<char>(cur_.U8() + 64);
  AppendMarked(line_, std::string_view(&area, 1), env_.Style.MemvarRef);
}

void VfpStatement::ArgListToken() {
  Blank();
  AppendArgList(line_, cur_.U16());
}

// The blank and the name in one step: one room test and one new length.
void VfpStatement::NameToken() {
  const std::string_view name = Name(cur_.U16());
  bool blank = true;
  if (!line_.empty()) {
    const char last = line_.back();
    blank = last != ' ' && last != '(' && last != '.';
  }
  char* to = line_.Extend(name.size() + (blank ? 1 : 0));
  if (blank) *to++ = ' ';
  CopyShortFirst(to, name.data(), name.size());
}

void VfpStatement::ByteNumberToken() {
  char buf[64];
  int w = cur_.U8();
  int v = cur_.U8();
  if ((q_ == 0x11 || c_ == 0x17 || c_ == 0x2B) && q_ != 0x16) return;
  if (colour_) {
    BlankUnlessAfter(" ");
    line_ += ColorPairText(static_cast<std::uint8_t>(v)).View();
    return;
  }
  bool area = v >= 1 && v <= 10 && w == 1 &&
              (c_ == 0x46 || (c_ == 0x47 && (f_ == 0x2D || f_ == 0x4E)) || q_ == 0x16 ||
               (c_ == 0x29 && f_ == 0xD1));
  if (area) {
    std::snprintf(buf, sizeof buf, " %c", v + 64);
  } else {
    std::snprintf(buf, sizeof buf, " %i", v);
  }
  line_ += buf;
}

// The operand of most of these tokens is a block command's jump, which is
// stepped over as the three bytes are read (no further than the record's
// last byte).
void VfpStatement::WordNumberToken() {
  if (IsBlockCommand(c_)) {
    cur_.Seek(cur_.Pos() + 3);
    return;
  }
  char buf[64];
  cur_.U8();
  unsigned v = cur_.U16();
  std::snprintf(buf, sizeof buf, " %u", v);
  line_ += buf;
}

// Most expressions end with a call of the expression renderer that keeps
// nothing to do after it; WAIT's message has its own handler.
void VfpStatement::ExpressionToken() {
  if (IsWaitMessage()) {
    WaitMessageToken();
    return;
  }
  BlankUnlessAfter(" (");
  AppendExpression(line_);
}

// Rendered in place like any expression, and moved out again when it is
// the statement's last token.
void VfpStatement::WaitMessageToken() {
  const std::size_t before = line_.size();
  BlankUnlessAfter(" (");
  const std::size_t start = line_.size();
  AppendExpression(line_);
  if (cur_.Peek() == kVfpRecordEnd) {
    texts_.WaitMessage.assign(line_.View(start));
    line_.Cut(before);
  }
}

// Splits put the clauses the compiler stores after a TO list (or after
// RETURN's TO) back before it; SORT and TOTAL start with their tail.
// Inline in RenderStatementText, its one caller.
[[gnu::always_inline]] inline void VfpStatement::FinishLine() {
  // A command with plain clauses sets nothing aside but COLOR's tail.
  if (kCommandsWithPlainClauses[c_]) {
    if (!tail_.empty()) line_ += tail_.View(0);
    return;
  }
  PlaceReorderedClauses();
  if (splitAt_ != std::string::npos && splitAt_ >= commandEnd_ && splitAt_ <= line_.size()) {
    JoinSplit();
  } else if (sortLike_) {
    line_.insert(0, tail_.View(0));
  } else if (!tail_.empty()) {
    line_ += tail_.View(0);
  }
}

void VfpStatement::JoinSplit() {
  std::string head(line_.View(0, commandEnd_));
  std::string before(line_.View(commandEnd_, splitAt_ - commandEnd_));
  std::string after(line_.View(splitAt_));
  line_.assign(head + after + std::string(tail_.View(0)) + (returnSplit_ ? " " : "") + before);
}

}  // namespace kavex
