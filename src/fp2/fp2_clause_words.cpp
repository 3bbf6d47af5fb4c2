// Clause codes to words: the special forms of some command families, then
// the most specific keyword table that knows the key.
#include <array>
#include <cstdio>
#include <optional>

#include "fp2/fp2_module.h"
#include "fp2/fp2_renderer.h"
#include "startup/list_file.h"

namespace kavex {
namespace {

// In BROWSE FIELDS, some clause codes end the field list.
void EndBrowseFields(TokenCursor& cur, ClauseState& st, std::uint8_t token) {
  if (st.State != fp2cmd::kBrowse || st.First != 17) return;
  std::uint8_t next = cur.Peek();
  bool ends = ((token == 202 || token == 204 || token == 207 || token == 212) && next != 16) ||
              (token == 214 && next != fp2tok::kByte && next != kTokExpr);
  if (ends) st.First = st.Last = 0;
}

// Special forms that write their own text; true when the token is done.
bool SpecialForm(Fp2Env& env, TokenCursor& cur, ClauseState& st, std::uint8_t token) {
  if (token == 212 && (st.State == fp2cmd::kAt || st.State == fp2cmd::kModify)) {
    NoteClause(st, token, "RANGE");
    RenderRange(env, cur, st);
    return true;
  }
  if (token == 22 && (st.State == fp2cmd::kGoto || st.State == fp2cmd::kSkip)) {
    st.Trailing += ' ';
    st.Trailing += env.Words.ClauseWord("IN");
    st.Trailing += ' ';
    std::uint8_t b = cur.U8();
    AppendFp2Expr(env, cur, st.Trailing);
    (void)b;
    return true;
  }
  if (token == 2 && st.State == fp2cmd::kCalculate) {
    st.First = 2;
    return true;
  }
  if (token == 40 && (st.State == fp2cmd::kAverage || st.State == fp2cmd::kSum ||
                      st.State == fp2cmd::kCalculate)) {
    RenderToList(env, cur, st);
    return true;
  }
  return false;
}

constexpr std::uint8_t kClauseOff = 0x1F;
constexpr std::uint8_t kClauseOn = 0x20;
constexpr std::uint8_t kClauseIn = 0x16;
constexpr std::uint8_t kClauseAll = 0x03;
constexpr std::uint8_t kClauseFields = 0x11;
constexpr std::uint8_t kClausePrompt = 0x22;
constexpr std::uint8_t kClauseWindow = 0x2C;
constexpr std::uint8_t kClausePopup = 0xD3;
constexpr std::uint8_t kClauseStructure = 0xD9;
constexpr std::uint8_t kSetCompatible = 0x41;

// Words of special forms that then go the general way.
std::optional<std::string_view> SpecialWord(const ClauseState& st, std::uint8_t token) {
  if (st.State == fp2cmd::kAt && st.First == 209 && token == 223) return "VERB";
  if (st.State == fp2cmd::kUse && st.Counter == 1 && token == 201) return "EXCLUSIVE";
  if (st.State == fp2cmd::kDefine && st.First == 6 && (st.Last == 45 || st.Last == 203) &&
      token == 6)
    return "";
  // SET COMPATIBLE FOXPLUS and DB4 compile to the OFF and ON codes; the
  // command takes no TO (SET COMPATIBLE TO DB4 does not compile).
  if (st.State == fp2cmd::kSet && st.First == kSetCompatible &&
      (token == kClauseOff || token == kClauseOn))
    return token == kClauseOff ? "FOXPLUS" : "DB4";
  // DEFINE POPUP ... PROMPT FIELD <expr>: the FIELDS code after PROMPT.
  if (st.State == fp2cmd::kDefine && st.First == kClausePopup && st.Last == kClausePrompt &&
      token == kClauseFields)
    return "FIELD";
  return std::nullopt;
}

// Clause words the compiler stores elsewhere than the source writes them:
// COPY STRUCTURE TO stores STRUCTURE behind the file name, ACTIVATE WINDOW
// its flags (SAME, NOSHOW, TOP, BOTTOM) before the window names. True when
// the word was placed.
bool PlaceMovedWord(Fp2Env& env, ClauseState& st, std::uint8_t token, std::string_view word) {
  if (st.State == fp2cmd::kCopy && token == kClauseStructure && st.CommandEnd <= st.Line.size()) {
    st.Line.insert(st.CommandEnd, " " + std::string(env.Words.ClauseWord(word)));
    st.CommandEnd = st.Line.size();
    return true;
  }
  if (st.State == fp2cmd::kActivate && st.First == kClauseWindow && !st.NamesSeen &&
      token != kClauseWindow && token != kClauseIn && token != kClauseAll) {
    st.Deferred += ' ';
    st.Deferred += env.Words.ClauseWord(word);
    return true;
  }
  return false;
}

// The word lies in the keyword block, or in the miss buffer for an unknown
// key: valid until the next lookup.
[[gnu::always_inline]] inline std::string_view TableWord(Fp2Env& env, const ClauseState& st,
                                                         std::uint8_t token) {
  auto b = [](int v) { return static_cast<std::uint8_t>(v); };
  return env.Words.ClauseTableWord(KeywordTable::kKeyW1_FP2, st.State != 0 && st.Last != 0,
                                   st.State != 0, b(st.State), b(st.First), b(st.Last), token);
}

[[gnu::noinline]] void ReportUnknown(Fp2Env& env, ClauseState& st, std::uint8_t token) {
  char context[32];
  std::snprintf(context, sizeof context, "-[%02X %02X %02X %02X] ", st.State & 0xFF,
                st.First & 0xFF, st.Last & 0xFF, token);
  st.Line += context;
  ListFile* list = env.Context.List;
  if (!list || !list->IsOpen()) return;
  std::string command(env.Words.CommandWord(static_cast<std::uint16_t>(st.State)));
  std::string first(
      st.State == fp2cmd::kSet
          ? env.Words.SetArgWord(static_cast<std::uint16_t>(st.First))
          : env.Words.LookupWord(KeywordTable::kKeyW1_FP2, static_cast<std::uint16_t>(st.First)));
  char head[40];
  std::snprintf(head, sizeof head, "FP%02X-[%02X %02X %02X %02X] ", env.Context.Version,
                st.State & 0xFF, st.First & 0xFF, st.Last & 0xFF, token);
  list->ListWrite(std::string(head) + command + " " + first + " \r\n");
}

// The word as ApplyTrim(0, ...) gives it. A word without marks ('|', '^')
// and without a NUL, short enough for the trim buffer, is that already.
std::string_view FullWord(Vocabulary& words, std::string_view word) {
  if (word.size() < Vocabulary::kStyleBufferSize) {
    bool marked = false;
    for (char c : word) marked |= c == '|' || c == '^' || c == '\0';
    if (!marked) return word;
  }
  return words.ApplyTrim(0, word);
}

// The commands that EndBrowseFields, SpecialForm, SpecialWord,
// PlaceMovedWord or the steps after the word single out (every State they
// compare with is listed here); the clause words of the others go straight
// to the tables.
constexpr std::array<bool, 256> kRuledStates = [] {
  std::array<bool, 256> ruled{};
  for (std::uint8_t s : {fp2cmd::kAt, fp2cmd::kAverage, fp2cmd::kBrowse, fp2cmd::kCopy,
                         fp2cmd::kGoto, fp2cmd::kModify, fp2cmd::kSkip, fp2cmd::kSum, fp2cmd::kUse,
                         fp2cmd::kSet, fp2cmd::kDefine, fp2cmd::kActivate, fp2cmd::kCalculate})
    ruled[s] = true;
  return ruled;
}();

bool Ruled(const ClauseState& st) {
  return st.State >= 0 && st.State < static_cast<int>(kRuledStates.size()) &&
         kRuledStates[static_cast<std::size_t>(st.State)];
}

// The word at the line's end, noted for statements whose clauses are put
// in order (they need the plain word).
[[gnu::always_inline]] inline void WriteClauseWord(Fp2Env& env, ClauseState& st, std::uint8_t token,
                                                   std::string_view word) {
  if (st.Order) NoteClause(st, token, FullWord(env.Words, word));
  if (word.empty() || word[0] != ')') AppendSpace(st.Line);
  st.Line += env.Words.ClauseWord(word);
}

bool IsUnknownWord(std::string_view word) {
  return !word.empty() && word[0] == '!';
}

void NoteClauseCode(ClauseState& st, std::uint8_t token) {
  if (st.First == 0) st.First = token;
  st.Last = token;
}

// The clause words of the commands kRuledStates lists. Out of line, so
// that the other commands' words take the short way.
[[gnu::noinline]] void ResolveRuledClauseWord(Fp2Env& env, TokenCursor& cur, ClauseState& st,
                                              std::uint8_t token) {
  EndBrowseFields(cur, st, token);
  if (SpecialForm(env, cur, st, token)) return;
  const std::optional<std::string_view> special = SpecialWord(st, token);
  const std::string_view word = special ? *special : TableWord(env, st, token);
  const bool unknown = IsUnknownWord(word);
  if (unknown || !PlaceMovedWord(env, st, token, word)) WriteClauseWord(env, st, token, word);
  if (unknown) ReportUnknown(env, st, token);
  NoteClauseCode(st, token);
  if (st.State == fp2cmd::kBrowse && token == 17) st.First = 17;
  if (st.State == fp2cmd::kSet && st.First == 96 && st.Last == 203 && cur.Peek() == kTokExpr) {
    st.Line += ' ';
    st.Line += env.Words.ClauseWord("TO");
  }
}

}  // namespace

void ResolveClauseWord(Fp2Env& env, TokenCursor& cur, ClauseState& st, std::uint8_t token) {
  if (Ruled(st)) {
    ResolveRuledClauseWord(env, cur, st, token);
    return;
  }
  const std::string_view word = TableWord(env, st, token);
  WriteClauseWord(env, st, token, word);
  if (IsUnknownWord(word)) ReportUnknown(env, st, token);
  NoteClauseCode(st, token);
}

}  // namespace kavex
