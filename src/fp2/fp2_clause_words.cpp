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

// The rules below that single out commands. A rule asks Applies for the
// commands it applies to rather than comparing the state itself, so that
// kRuleStates names every command of every rule, and the commands it does
// not name take the short way to the tables (ResolveClauseWord).
enum Rule : std::uint16_t {
  kEndBrowseFields = 1 << 0,  // codes that end the BROWSE FIELDS list
  kRangeClause = 1 << 1,      // RANGE of @ ... GET and MODIFY
  kInClause = 1 << 2,         // IN of GOTO and SKIP, in the trailing part
  kCalculateList = 1 << 3,    // the code 2 of CALCULATE
  kToList = 1 << 4,           // the TO list of AVERAGE, SUM, CALCULATE
  kVerbWord = 1 << 5,         // VERB of @ ... GET
  kExclusiveWord = 1 << 6,    // EXCLUSIVE of USE
  kBareDefine = 1 << 7,       // the code 6 of DEFINE that writes no word
  kCompatibleWord = 1 << 8,   // SET COMPATIBLE FOXPLUS | DB4
  kFieldWord = 1 << 9,        // DEFINE POPUP ... PROMPT FIELD
  kStructureWord = 1 << 10,   // COPY STRUCTURE, moved before the file
  kActivateFlags = 1 << 11,   // ACTIVATE WINDOW flags, moved behind the names
  kBrowseFields = 1 << 12,    // FIELDS starts the BROWSE field list
  kSetTo = 1 << 13,           // the TO some SET commands do not store
  kLastRule = kSetTo,
};

struct RuleState {
  Rule rule;
  std::uint8_t state;  // normalised command code
};

constexpr RuleState kRuleStates[] = {
    {kEndBrowseFields, fp2cmd::kBrowse}, {kRangeClause, fp2cmd::kAt},
    {kRangeClause, fp2cmd::kModify},     {kInClause, fp2cmd::kGoto},
    {kInClause, fp2cmd::kSkip},          {kCalculateList, fp2cmd::kCalculate},
    {kToList, fp2cmd::kAverage},         {kToList, fp2cmd::kSum},
    {kToList, fp2cmd::kCalculate},       {kVerbWord, fp2cmd::kAt},
    {kExclusiveWord, fp2cmd::kUse},      {kBareDefine, fp2cmd::kDefine},
    {kCompatibleWord, fp2cmd::kSet},     {kFieldWord, fp2cmd::kDefine},
    {kStructureWord, fp2cmd::kCopy},     {kActivateFlags, fp2cmd::kActivate},
    {kBrowseFields, fp2cmd::kBrowse},    {kSetTo, fp2cmd::kSet},
};

}  // namespace

// The rules of every state (fp2_renderer.h: the clause loop reads it).
constexpr std::array<std::uint16_t, 256> kClauseWordRules = [] {
  std::array<std::uint16_t, 256> rules{};
  for (const RuleState& r : kRuleStates) rules[r.state] |= r.rule;
  return rules;
}();

namespace {

// Every rule names its commands.
static_assert([] {
  unsigned named = 0;
  for (const RuleState& r : kRuleStates) named |= r.rule;
  return named == (kLastRule << 1) - 1u;
}());

// The state is a command byte, normalised (StatementLine).
std::uint16_t RulesOf(const ClauseState& st) {
  return kClauseWordRules[static_cast<std::uint8_t>(st.State)];
}

bool Applies(std::uint16_t rules, Rule rule) {
  return (rules & rule) != 0;
}

// In BROWSE FIELDS, some clause codes end the field list.
void EndBrowseFields(TokenCursor& cur, ClauseState& st, std::uint16_t rules, std::uint8_t token) {
  if (!Applies(rules, kEndBrowseFields) || st.First != 17) return;
  std::uint8_t next = cur.Peek();
  bool ends = ((token == 202 || token == 204 || token == 207 || token == 212) && next != 16) ||
              (token == 214 && next != fp2tok::kByte && next != kTokExpr);
  if (ends) st.First = st.Last = 0;
}

// Special forms that write their own text; true when the token is done.
bool SpecialForm(Fp2Env& env, TokenCursor& cur, ClauseState& st, std::uint16_t rules,
                 std::uint8_t token) {
  if (token == 212 && Applies(rules, kRangeClause)) {
    NoteClause(st, token, "RANGE");
    RenderRange(env, cur, st);
    return true;
  }
  if (token == 22 && Applies(rules, kInClause)) {
    st.Trailing += ' ';
    st.Trailing += env.Words.ClauseWord("IN");
    st.Trailing += ' ';
    std::uint8_t b = cur.U8();
    AppendFp2Expr(env, cur, st.Trailing);
    (void)b;
    return true;
  }
  if (token == 2 && Applies(rules, kCalculateList)) {
    st.First = 2;
    return true;
  }
  if (token == 40 && Applies(rules, kToList)) {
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
std::optional<std::string_view> SpecialWord(const ClauseState& st, std::uint16_t rules,
                                            std::uint8_t token) {
  if (Applies(rules, kVerbWord) && st.First == 209 && token == 223) return "VERB";
  if (Applies(rules, kExclusiveWord) && st.Counter == 1 && token == 201) return "EXCLUSIVE";
  if (Applies(rules, kBareDefine) && st.First == 6 && (st.Last == 45 || st.Last == 203) &&
      token == 6)
    return "";
  // SET COMPATIBLE FOXPLUS and DB4 compile to the OFF and ON codes; the
  // command takes no TO (SET COMPATIBLE TO DB4 does not compile).
  if (Applies(rules, kCompatibleWord) && st.First == kSetCompatible &&
      (token == kClauseOff || token == kClauseOn))
    return token == kClauseOff ? "FOXPLUS" : "DB4";
  // DEFINE POPUP ... PROMPT FIELD <expr>: the FIELDS code after PROMPT.
  if (Applies(rules, kFieldWord) && st.First == kClausePopup && st.Last == kClausePrompt &&
      token == kClauseFields)
    return "FIELD";
  return std::nullopt;
}

// Clause words the compiler stores elsewhere than the source writes them:
// COPY STRUCTURE TO stores STRUCTURE behind the file name, ACTIVATE WINDOW
// its flags (SAME, NOSHOW, TOP, BOTTOM) before the window names. True when
// the word was placed.
bool PlaceMovedWord(Fp2Env& env, ClauseState& st, std::uint16_t rules, std::uint8_t token,
                    std::string_view word) {
  if (Applies(rules, kStructureWord) && token == kClauseStructure &&
      st.CommandEnd <= st.Line.size()) {
    const std::string_view styled = env.Words.ClauseWord(word);
    st.Line.insert(st.CommandEnd, styled);
    st.Line.insert(st.CommandEnd, ' ');
    st.CommandEnd = st.Line.size();
    return true;
  }
  if (Applies(rules, kActivateFlags) && st.First == kClauseWindow && !st.NamesSeen &&
      token != kClauseWindow && token != kClauseIn && token != kClauseAll) {
    st.Deferred += ' ';
    st.Deferred += env.Words.ClauseWord(word);
    return true;
  }
  return false;
}

}  // namespace

void ReportUnknownClause(Fp2Env& env, ClauseState& st, std::uint8_t token) {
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

// The clause words of the commands some rule applies to. Out of line, so
// that the other commands' words take the short way.
void ResolveRuledClauseWord(Fp2Env& env, TokenCursor& cur, ClauseState& st, std::uint8_t token) {
  // Looked up again rather than passed: the short way then tests the
  // table in place.
  const std::uint16_t rules = RulesOf(st);
  EndBrowseFields(cur, st, rules, token);
  if (SpecialForm(env, cur, st, rules, token)) return;
  const std::optional<std::string_view> special = SpecialWord(st, rules, token);
  Vocabulary::StyledClauseWord words =
      special ? Vocabulary::StyledClauseWord{*special, {}} : ClauseTableWord(env, st, token);
  const bool unknown = IsUnknownClauseWord(words.word);
  if (unknown || !PlaceMovedWord(env, st, rules, token, words.word)) {
    if (special) words.styled = env.Words.ClauseWord(*special);
    WriteClauseWord(env, st, token, words);
  }
  if (unknown) ReportUnknownClause(env, st, token);
  NoteClauseCode(st, token);
  if (Applies(rules, kBrowseFields) && token == 17) st.First = 17;
  if (Applies(rules, kSetTo) && st.First == 96 && st.Last == 203 && cur.Peek() == kTokExpr) {
    st.Line += ' ';
    st.Line += env.Words.ClauseWord("TO");
  }
}

}  // namespace kavex
