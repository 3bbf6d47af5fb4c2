// RenderFp2Line and its parts. A statement is written as its command word,
// then its clauses token by token, then a trailing part that collects the
// clauses the compiler stores before tokens the source writes first (COLOR,
// TO lists, IN alias, the value of RETURN).
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fp2/fp2_expr.h"
#include "fp2/token_cursor.h"
#include "startup/short_moves.h"
#include "startup/text_buffer.h"
#include "vocab/keywords.h"

namespace kavex {

class Fp2Module;
namespace fp2order {
struct Family;
}

inline constexpr std::size_t kLineBufferSize = 8192;
inline constexpr std::size_t kTrailingBufferSize = 1024;

// Where a clause word, or the command's own operand (Word ""), begins in
// the line; Items counts the operand items that followed it. Word is a word
// of the family's tables, or "?" for a word they do not list.
struct ClausePiece {
  std::size_t Start = 0;
  std::string_view Word;
  std::uint8_t Code = 0;
  int Items = 0;
};

// The values a statement starts with, written only here: Reset takes
// them all back at once.
struct ClauseScalars {
  // The family of the commands written in a clause order of their own
  // (nullptr for the others, which note no pieces).
  const fp2order::Family* Order = nullptr;
  // Length of Line up to the end of the command word: where a clause that
  // the compiler stores later but the source writes first is inserted.
  std::size_t CommandEnd = 0;
  int State = 0;    // the command code normalised for table keys
  int First = 0;    // first clause code (0 until one is resolved)
  int Last = 0;     // last clause code
  int Counter = 1;  // raised after every token
  std::uint8_t Command = 0;
  bool Color = false;
  // An operand (name, expression, string) has been written: ACTIVATE
  // WINDOW defers the flags it finds before one.
  bool NamesSeen = false;
  bool AfterComma = false;
};

// The clause context of one statement: the scalars, and the texts and
// pieces, which keep their storage from statement to statement so that a
// renderer reusing one state for every line does not allocate per line.
// Every value that a statement starts anew belongs in ClauseScalars.
struct ClauseState : ClauseScalars {
  TextBuffer Line;
  TextBuffer Trailing;
  // ACTIVATE WINDOW: the flag words the compiler stores before the window
  // names, written after them.
  TextBuffer Deferred;
  // The clause pieces of a statement with a clause-order family.
  std::vector<ClausePiece> Pieces;
  // Where ReorderClauses builds the line it swaps in (no value of its own).
  TextBuffer Reordered;

  // The state a statement of `command` starts with.
  void Reset(std::uint8_t command) {
    // Copied from a constant, which costs less than building the defaults
    // anew.
    static constexpr ClauseScalars kFresh{};
    static_cast<ClauseScalars&>(*this) = kFresh;
    Command = command;
    Line.clear();
    Trailing.clear();
    Deferred.clear();
    Pieces.clear();
  }
};

// Nothing but the scalars and the kept containers: a member added to
// ClauseState itself would escape Reset.
static_assert(sizeof(ClauseState) ==
              (sizeof(ClauseScalars) + alignof(TextBuffer) - 1) / alignof(TextBuffer) *
                      alignof(TextBuffer) +
                  4 * sizeof(TextBuffer) + sizeof(std::vector<ClausePiece>));

// Appends a space unless the text already ends with one (a std::string of
// the older generations' renderers or a TextBuffer).
template <typename Text>
inline void AppendSpace(Text& text) {
  if (text.empty() || text.back() != ' ') text += ' ';
}
// Appends a space unless the text ends with a space or "(".
template <typename Text>
inline void AppendSpaceOrParen(Text& text) {
  if (text.empty() || (text.back() != ' ' && text.back() != '(')) text += ' ';
}

// Appends `spaces` spaces and then `word`. Both are written as one block of
// fixed size into the room behind the text, which then takes in their
// length of it: a copy of variable length would take a call or a chain of
// tests, which costs more than these few bytes. More spaces than MaxSpaces
// or a longer word take the plain appends.
inline constexpr std::size_t kStagedWord = 16;
template <std::size_t MaxSpaces>
inline void AppendSpacesAndWord(TextBuffer& text, std::size_t spaces, std::string_view word) {
  if (spaces > MaxSpaces || word.size() > kStagedWord) {
    text.AppendFill(spaces, ' ');
    text += word;
    return;
  }
  constexpr std::size_t kBlock = MaxSpaces + kStagedWord;
  const std::size_t at = text.size();
  text.reserve(at + kBlock);
  char* to = text.End();
  std::memset(to, ' ', kBlock);
  MoveFew(to + spaces, word.data(), word.size());
  text.ExtendReserved(spaces + word.size());
}
// A line's indent and command word (the indent of most lines is a few
// levels deep).
inline void AppendIndentAndWord(TextBuffer& text, std::size_t spaces, std::string_view word) {
  AppendSpacesAndWord<32>(text, spaces, word);
}
// A word, after a space unless `spaced` is false or the text ends with one
// (AppendSpace).
inline void AppendSpacedWord(TextBuffer& text, bool spaced, std::string_view word) {
  const bool space = spaced && (text.empty() || text.back() != ' ');
  AppendSpacesAndWord<16>(text, space ? 1 : 0, word);
}

// A space, then ALIAS.FIELD (or ALIAS.*); a work-area letter and name; an
// array with its subscripts.
void RenderAliasRef(Fp2Env& env, TokenCursor& cur, TextBuffer& out);
void RenderWorkAreaRef(Fp2Env& env, TokenCursor& cur, TextBuffer& out);
void RenderArrayRef(Fp2Env& env, TokenCursor& cur, TextBuffer& out);
// The tokens of the clause loop (StatementLine) other than expressions,
// names, commas and clause words. Out of line: their locals and calls would
// otherwise give the loop's common tokens a heavy entry and exit.
[[gnu::noinline]] void RenderOtherToken(Fp2Env& env, TokenCursor& cur, ClauseState& st,
                                        std::uint8_t token);
// ClauseOrderOf, the clause-order family of a command, is in
// fp2_clause_orders.h.
// The clause pieces: a clause word about to be written at the line's end,
// an operand token about to be written, and the pieces put into the order
// of the command's family once the clause loop is done. Each does nothing
// when the statement has no family (st.Order).
void NoteClause(ClauseState& st, std::uint8_t token, std::string_view word);
void NoteOperand(ClauseState& st);
void ReorderClauses(ClauseState& st);

// Clause keyword resolution for one token (special forms, then the tables).
// The commands some rule of fp2_clause_words.cpp singles out take
// ResolveRuledClauseWord; the others, most of them, write the tables' word
// here, in the clause loop.
//
// The rules of every normalised command code, one bit per rule (0: none).
extern const std::array<std::uint16_t, 256> kClauseWordRules;
[[gnu::noinline]] void ResolveRuledClauseWord(Fp2Env& env, TokenCursor& cur, ClauseState& st,
                                              std::uint8_t token);
// The "-[.. .. .. ..]" of a clause code no table knows, and its list entry.
[[gnu::noinline]] void ReportUnknownClause(Fp2Env& env, ClauseState& st, std::uint8_t token);

// The word of the most specific table that knows the context. It lies in
// the keyword block, or in the miss buffer for an unknown key: valid until
// the next lookup; the styled word until the next lookup or styling.
[[gnu::always_inline]] inline Vocabulary::StyledClauseWord ClauseTableWord(Fp2Env& env,
                                                                           const ClauseState& st,
                                                                           std::uint8_t token) {
  auto b = [](int v) { return static_cast<std::uint8_t>(v); };
  return env.Words.ClauseTableWordStyled(KeywordTable::kKeyW1_FP2, st.State != 0 && st.Last != 0,
                                         st.State != 0, b(st.State), b(st.First), b(st.Last),
                                         token);
}

// The word as ApplyTrim(0, ...) gives it. A word without marks ('|', '^')
// and without a NUL, short enough for the trim buffer, is that already.
inline constexpr std::array<bool, 256> kClauseWordMarks = [] {
  std::array<bool, 256> marks{};
  marks['|'] = marks['^'] = marks[0] = true;
  return marks;
}();
inline std::string_view FullClauseWord(Vocabulary& words, std::string_view word) {
  if (word.size() >= Vocabulary::kStyleBufferSize) return words.ApplyTrim(0, word);
  for (char c : word)
    if (kClauseWordMarks[static_cast<unsigned char>(c)]) return words.ApplyTrim(0, word);
  return word;
}

// NoteClause for a word as the tables store it, marks and all: noted as
// its full word (FullClauseWord), which styles nothing.
void NoteStoredClause(ClauseState& st, Vocabulary& words, std::uint8_t token,
                      std::string_view stored);

// The word at the line's end. Statements whose clauses are put in order
// note it first (NoteStoredClause styles nothing: the styled word stays
// valid).
[[gnu::always_inline]] inline void WriteClauseWord(Fp2Env& env, ClauseState& st,
                                                   std::uint8_t token,
                                                   const Vocabulary::StyledClauseWord& words) {
  if (st.Order) NoteStoredClause(st, env.Words, token, words.word);
  AppendSpacedWord(st.Line, words.word.empty() || words.word[0] != ')', words.styled);
}

// The miss text of the tables ("!_err=...").
inline bool IsUnknownClauseWord(std::string_view word) {
  return !word.empty() && word[0] == '!';
}

inline void NoteClauseCode(ClauseState& st, std::uint8_t token) {
  if (st.First == 0) st.First = token;
  st.Last = token;
}

[[gnu::always_inline]] inline void ResolveClauseWord(Fp2Env& env, TokenCursor& cur,
                                                     ClauseState& st, std::uint8_t token) {
  if (kClauseWordRules[static_cast<std::uint8_t>(st.State)] != 0) {
    ResolveRuledClauseWord(env, cur, st, token);
    return;
  }
  const Vocabulary::StyledClauseWord words = ClauseTableWord(env, st, token);
  WriteClauseWord(env, st, token, words);
  if (IsUnknownClauseWord(words.word)) ReportUnknownClause(env, st, token);
  NoteClauseCode(st, token);
}

// The COLOR clause (token 13), collected in the trailing part.
void RenderColorClause(Fp2Env& env, TokenCursor& cur, ClauseState& st);
// "RGB(" with up to five comma-separated expressions and ")", appended to
// `out`; the byte that ended the list is left at the cursor.
void AppendRgb(Fp2Env& env, TokenCursor& cur, TextBuffer& out);
// The SET argument and the SET forms that precede the clause loop.
void RenderSetArgument(Fp2Env& env, TokenCursor& cur, ClauseState& st);
// The TO list of AVERAGE, SUM and CALCULATE, into the trailing part.
void RenderToList(Fp2Env& env, TokenCursor& cur, ClauseState& st);
// RANGE of @ ... GET and MODIFY.
void RenderRange(Fp2Env& env, TokenCursor& cur, ClauseState& st);

class Fp2Renderer {
 public:
  explicit Fp2Renderer(Fp2Module& module) : module_(module) {}
  std::string_view RenderLine(std::uint32_t n);

 private:
  // The PROCEDURE or FUNCTION line of procedure k, into st_.Line.
  void HeaderLine(std::uint32_t k, std::uint8_t kind);
  // The statement at r, into st_.Line. Compiled into RenderLine, the one
  // caller, which every line goes through: one entry and exit instead of two.
  [[gnu::always_inline]] inline void StatementLine(std::uint32_t r, std::uint8_t level);
  // The viewer's code bytes: the record's bytes in hex, appended; the line
  // of the bytes-only mode (offset, length, command word, bytes).
  void AppendCodeBytes(std::uint32_t r, std::uint32_t terminator, TextBuffer& out) const;
  void CodeBytesOnlyLine(std::uint32_t r, std::uint32_t length, std::uint32_t terminator);

  Fp2Module& module_;
  // PROCEDURE and FUNCTION as the header lines write them: the literal
  // words styled by the command trim and case they were made with (none
  // yet: a trim no option value equals).
  struct HeaderWords {
    std::int32_t Trim = INT32_MIN;
    std::int32_t Case = 0;
    std::string Procedure;
    std::string Function;
  };
  HeaderWords headerWords_;
  // The statement being rendered, kept from line to line for its storage;
  // its Line is the text RenderLine returns, valid until the next call.
  ClauseState st_;
};

}  // namespace kavex
