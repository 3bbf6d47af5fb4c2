// RenderFp2Line: one LineIndex entry to one line of source, and the clause
// loop of a statement. The procedure is reloaded into Pr_Memo only when the
// line belongs to another one.
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "fp2/fp2_clause_orders.h"
#include "fp2/fp2_module.h"
#include "fp2/fp2_renderer.h"
#include "startup/code_spans.h"
#include "startup/spill_list.h"

namespace kavex {
namespace {

constexpr std::string_view kCorrupted = "corrupted";

std::string Hex(const char* fmt, unsigned a, unsigned b = 0) {
  char buf[16];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

// The command code normalised for the table keys: the commands that share
// another's clauses take its code. One load per statement.
constexpr std::array<std::uint8_t, 256> kNormalisedState = [] {
  std::array<std::uint8_t, 256> state{};
  for (std::size_t c = 0; c < state.size(); ++c) state[c] = static_cast<std::uint8_t>(c);
  state[fp2cmd::kPrint2] = fp2cmd::kPrint;
  state[fp2cmd::kEdit] = state[fp2cmd::kChange] = fp2cmd::kBrowse;
  state[fp2cmd::kOn2] = fp2cmd::kOn;
  return state;
}();

int NormalisedState(std::uint8_t command) {
  return kNormalisedState[command];
}

// What comes before a statement's clause loop, by command code: for most
// commands nothing, so one load and test per statement.
enum class BeforeClauses : std::uint8_t { kNothing, kPrintBytes, kSetArgument };
constexpr std::array<BeforeClauses, 256> kBeforeClauses = [] {
  std::array<BeforeClauses, 256> before{};
  before[fp2cmd::kPrint] = before[fp2cmd::kPrint2] = BeforeClauses::kPrintBytes;
  before[fp2cmd::kSet] = BeforeClauses::kSetArgument;
  return before;
}();

constexpr int kSayGetSum = 415;  // 206 SAY + 209 GET

// @ ... SAY | GET: a SAY after a GET, or a GET after a SAY, starts a new
// segment, and the COLOR collected for the one before is written first.
void SayGetSegment(ClauseState& st, std::uint8_t token) {
  if (st.State != fp2cmd::kAt) return;
  if (st.First == 0) {
    st.First = token;
  } else if (st.First == kSayGetSum - token) {
    st.First = token;
    if (!st.Trailing.empty()) NoteClause(st, 13, "COLOR");
    st.Line += st.Trailing;
    st.Trailing.clear();
  }
}

// What the clause loop does with a token, and what it notes for it, by
// the token's code: one table load per token instead of a chain of tests.
// One byte per token: the way in the low bits, then the two notes.
enum class TokenWay : std::uint8_t { kClauseWord, kSayGet, kExpr, kName, kComma, kOther };
constexpr std::uint8_t kWayBits = 7;
constexpr std::uint8_t kOperandBit = 8;  // a name, expression or string: NamesSeen
constexpr std::uint8_t kItemBit = 16;    // an operand item of a clause-order piece

constexpr std::array<std::uint8_t, 256> kTokenInfo = [] {
  std::array<std::uint8_t, 256> info{};
  auto way = [&info](std::uint8_t t, TokenWay w) { info[t] = static_cast<std::uint8_t>(w); };
  for (std::uint8_t t : {std::uint8_t{13}, std::uint8_t{66}, fp2tok::kFixed, fp2tok::kSubQuery,
                         fp2tok::kSysOpt, fp2tok::kSysVar, fp2tok::kAlias, fp2tok::kWorkArea,
                         fp2tok::kArray, fp2tok::kByte, fp2tok::kWord, fp2tok::kString})
    way(t, TokenWay::kOther);
  way(fp2tok::kComma, TokenWay::kComma);
  for (std::uint8_t t : {std::uint8_t{52}, std::uint8_t{206}, std::uint8_t{209}})
    way(t, TokenWay::kSayGet);
  way(kTokExpr, TokenWay::kExpr);
  way(fp2tok::kName, TokenWay::kName);
  for (std::uint8_t t : {kTokExpr, fp2tok::kAlias, fp2tok::kWorkArea, fp2tok::kArray,
                         fp2tok::kName, fp2tok::kString})
    info[t] |= kOperandBit | kItemBit;
  for (std::uint8_t t : {fp2tok::kByte, fp2tok::kFixed, fp2tok::kSysVar}) info[t] |= kItemBit;
  return info;
}();

[[gnu::always_inline]] inline void ClauseToken(Fp2Env& env, TokenCursor& cur, ClauseState& st,
                                               std::uint8_t t, TokenWay way) {
  // Nearly half the tokens: tested before the table of ways.
  if (way == TokenWay::kExpr) {
    // NextClauseToken read it (0xFC, the one token of this way) before
    // the terminator.
    if (st.State == fp2cmd::kReturn) {
      st.Trailing += ' ';
      AppendFp2ExprBody(env, cur, st.Trailing);
    } else {
      AppendSpaceOrParen(st.Line);
      AppendFp2ExprBody(env, cur, st.Line);
    }
    return;
  }
  switch (way) {
    case TokenWay::kExpr:
      return;
    case TokenWay::kName:
      AppendSpaceOrParen(st.Line);
      AppendTokenName(env, cur, st.Line);
      return;
    case TokenWay::kComma:
      if (st.State == fp2cmd::kSet && st.First == 120 && st.Last == 212 &&
          cur.Peek() == kTokEndRecord)
        return;
      st.Line += ',';
      return;
    case TokenWay::kOther:
      RenderOtherToken(env, cur, st, t);
      return;
    case TokenWay::kSayGet:
      SayGetSegment(st, t);
      ResolveClauseWord(env, cur, st, t);
      return;
    case TokenWay::kClauseWord:
      ResolveClauseWord(env, cur, st, t);
      return;
  }
}

// The states whose statements read the token count (USE) or whether an
// operand was seen (ACTIVATE).
constexpr std::array<bool, 256> kNotingStates = [] {
  std::array<bool, 256> noting{};
  noting[fp2cmd::kUse] = noting[fp2cmd::kActivate] = true;
  return noting;
}();

// The clause loop: tokens from the cursor up to the record end. With
// kNotes, what three kinds of statement read is noted around every token:
// USE (the token count), ACTIVATE (an operand seen) and the families that
// note operands (after a comma); without, the loop tests nothing of it.
template <bool kNotes>
[[gnu::always_inline]] inline void ClauseLoop(Fp2Env& env, TokenCursor& cur, ClauseState& st,
                                              bool notesOperands) {
  std::uint8_t t = 0;
  while (NextClauseToken(cur, t)) {
    const std::uint8_t info = kTokenInfo[t];
    if constexpr (kNotes) {
      if (info & kOperandBit) st.NamesSeen = true;
      if (notesOperands && (info & kItemBit)) NoteOperand(st);
    }
    ClauseToken(env, cur, st, t, static_cast<TokenWay>(info & kWayBits));
    if constexpr (kNotes) {
      st.AfterComma = t == fp2tok::kComma;
      if (st.State == fp2cmd::kUse) {
        if (st.Last == 208) st.First = 208;
        if (st.Last == 22 && st.Counter == 2) st.Counter = 0;
      }
      ++st.Counter;
    }
  }
}

// The few statements that note: out of line, so that StatementLine holds
// only the loop of the others.
[[gnu::noinline]] void NotingClauseLoop(Fp2Env& env, TokenCursor& cur, ClauseState& st,
                                        bool notesOperands) {
  ClauseLoop<true>(env, cur, st, notesOperands);
}

// The statement's clauses. Compiled into StatementLine, which calls it for
// every statement.
[[gnu::always_inline]] inline void RenderClauses(Fp2Env& env, TokenCursor& cur, ClauseState& st) {
  // Only a family that notes operands needs to hear of them (the comma
  // flag NoteOperand clears is set anew after every token).
  const bool notesOperands = st.Order && fp2order::NotesOperands(*st.Order);
  if (notesOperands || kNotingStates[static_cast<std::uint8_t>(st.State)]) [[unlikely]] {
    NotingClauseLoop(env, cur, st, notesOperands);
    return;
  }
  ClauseLoop<false>(env, cur, st, false);
}

}  // namespace

std::string_view Fp2Renderer::RenderLine(std::uint32_t n) {
  DecompileContext& ctx = module_.Context();
  if (n >= module_.LineCount() || !ctx.Lines) return kEndOfLines;
  SpillRecord e = ctx.Lines->Get(n);
  if (static_cast<std::int32_t>(e.First) != module_.LoadedProcedure()) {
    if (!module_.LoadProcedure(e.First)) {
      module_.ForgetLoadedProcedure();
      return kCorrupted;
    }
  }
  module_.ApplyNameCase();
  TextBuffer& line = st_.Line;
  if (e.Second == 0) {
    HeaderLine(e.First, e.Third);
  } else if (e.Second == kOverlappingCode) {
    line.assign(kCorrupted);
  } else {
    StatementLine(e.Second, e.Third);
  }
  if (line.size() >= kLineBufferSize) line.Cut(kLineBufferSize - 1);
  return line;
}

// Here rather than with the module, so that the renderer's entry is
// inlined into the call every line makes.
std::string_view Fp2Module::Line(std::uint32_t n) {
  return renderer_->RenderLine(n);
}

void Fp2Renderer::HeaderLine(std::uint32_t k, std::uint8_t kind) {
  Vocabulary& words = *module_.Context().Words;
  const OutputStyle& style = *module_.Context().Style;
  if (headerWords_.Trim != style.CommandTrim || headerWords_.Case != style.CommandCase) {
    auto styled = [&](std::string_view word) {
      return std::string(words.ApplyCase(style.CommandCase, words.ApplyTrim(style.CommandTrim, word)));
    };
    headerWords_ = {style.CommandTrim, style.CommandCase, styled("PROCEDURE"), styled("FUNCTION")};
  }
  // Assigned, not replaced: the line keeps its storage for the statements.
  TextBuffer& line = st_.Line;
  line.assign(kind == kKindProcedure ? headerWords_.Procedure : headerWords_.Function);
  line += ' ';
  line += words.VariableWord(module_.ProcedureName(k));
}

void Fp2Renderer::AppendCodeBytes(std::uint32_t r, std::uint32_t terminator,
                                  TextBuffer& out) const {
  for (std::uint32_t i = r + 2; i <= terminator; ++i) out += Hex("%02X ", module_.Memo()[i]);
}

void Fp2Renderer::CodeBytesOnlyLine(std::uint32_t r, std::uint32_t length,
                                    std::uint32_t terminator) {
  char head[64];
  std::snprintf(head, sizeof head, "%04X %04X: %-12s ... ", r - 2, length,
                std::string(module_.Context().Words->CommandWord(module_.Memo()[r + 2])).c_str());
  TextBuffer& line = st_.Line;
  line.assign(head);
  AppendCodeBytes(r, terminator, line);
  line += '\xFE';
}

void Fp2Renderer::StatementLine(std::uint32_t r, std::uint8_t level) {
  DecompileContext& ctx = module_.Context();
  Vocabulary& words = *ctx.Words;
  const OutputStyle& style = *ctx.Style;
  const std::uint8_t* memo = module_.Memo();
  const std::uint32_t codeEnd = 2 + module_.CodeLength();
  ClauseState& st = st_;
  if (r + 3 > codeEnd) {
    st.Line.assign(kCorrupted);
    return;
  }
  // The little-endian record length, its two bytes read at once (r + 3
  // lies within the code).
  std::uint16_t stored;
  std::memcpy(&stored, memo + r, sizeof stored);
  if constexpr (std::endian::native == std::endian::big)
    stored = static_cast<std::uint16_t>(stored >> 8 | stored << 8);
  std::uint32_t length = stored;
  std::uint32_t terminator = r + (length < 3 ? 3 : length) - 1;
  if (terminator >= codeEnd) terminator = codeEnd - 1;
  std::uint8_t command = memo[r + 2];

  if (ctx.ShowCodeBytes && ctx.CodeBytesOnly) {
    CodeBytesOnlyLine(r, length, terminator);
    return;
  }
  if (command == fp2cmd::kEndProc) {
    st.Line.assign("*");
    return;
  }

  st.Reset(command);
  if (ctx.ShowCodeBytes) {
    st.Line += '\xFE';
    AppendCodeBytes(r, terminator, st.Line);
    st.Line += '\xFE';
  }
  const std::size_t indent =
      static_cast<std::size_t>(level) *
      static_cast<std::size_t>(style.IndentWidth > 0 ? style.IndentWidth : 0);
  TokenCursor cur(memo, r + 3, terminator);
  Fp2Env env{module_, ctx, words, style, command};

  if (command == fp2cmd::kText) {
    // A text record ending in 0xFE carries four bytes before the
    // terminator that are not text.
    std::uint32_t end = terminator;
    if (memo[terminator] == 0xFE) end = terminator >= r + 7 ? terminator - 4 : r + 3;
    if (end < r + 3) end = r + 3;
    st.Line.AppendFill(indent + 1, ' ');
    st.Line.append(reinterpret_cast<const char*>(memo + r + 3), end - (r + 3));
    return;
  }
  if (command == fp2cmd::kRawText) {
    std::uint16_t n = cur.U16();
    st.Line += cur.TextView(n);
    return;
  }
  // The word stays valid up to the clause loop, which may style other
  // command words (and so grow the command word cache).
  std::string_view word = words.CommandWord(command);
  AppendIndentAndWord(st.Line, indent + 1, word);
  st.CommandEnd = st.Line.size();
  st.State = !word.empty() && word[0] == '*' ? 1 : NormalisedState(command);
  st.Order = ClauseOrderOf(st.State);
  const BeforeClauses before = kBeforeClauses[command];
  if (before != BeforeClauses::kNothing) [[unlikely]] {
    // The print commands' three bytes before the clauses are no tokens.
    if (before == BeforeClauses::kPrintBytes)
      cur.Skip(3);
    else
      RenderSetArgument(env, cur, st);
  }
  RenderClauses(env, cur, st);
  if (st.Order) ReorderClauses(st);
  if (st.Trailing.size() >= kTrailingBufferSize) st.Trailing.Cut(kTrailingBufferSize - 1);
  // Most statements have neither.
  if (!st.Deferred.empty()) st.Line += st.Deferred;
  if (!st.Trailing.empty()) st.Line += st.Trailing;
}

}  // namespace kavex
