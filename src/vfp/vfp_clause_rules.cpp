// Clause rules that move or reword clauses, and the clause keyword lookup
// through the four Visual FoxPro clause tables.
#include <array>
#include <cstdio>

#include "options/settings.h"
#include "startup/list_file.h"
#include "vfp/vfp_expr.h"
#include "vfp/vfp_later_words.h"
#include "vfp/vfp_module.h"
#include "vfp/vfp_statement.h"
#include "vocab/keywords.h"

namespace kavex {

namespace {

std::string Word(Vocabulary& words, std::string_view w) {
  return std::string(words.ClauseWord(w));
}

}  // namespace

// The next operand at the cursor (one token or chain, or a whole 0xFC
// expression).
void VfpStatement::AppendOperand(VfpLineText& out) {
  AppendVfpExpr(out, env_, cur_);
}

// TO targets of SCATTER, SORT, TOTAL, SUM, AVERAGE, CALCULATE: names, member
// chains, calls, texts and expressions separated by ", ". A target ends at
// its name, call, text or expression; the list goes on only after a comma,
// so an expression stored after the list (SUM a TO x is stored
// 4B 28 F7 x FC a FD) is not taken for a target.
void VfpStatement::AppendTargetList(VfpLineText& s) {
  const char* alias = env_.Style.AliasRef == 1 ? "->" : ".";
  const char* memvar = env_.Style.MemvarRef == 1 ? "->" : ".";
  for (;;) {
    bool complete = false;
    switch (cur_.Peek()) {
      case 0xF7:
        cur_.Next();
        s += Name(cur_.U16());
        complete = true;
        break;
      case 0xE1:
        cur_.Next();
        s += env_.Words.LookupWord(KeywordTable::kSysVarVFP, cur_.U8());
        s += '.';
        continue;
      case 0xE2:
        cur_.Next();
        s += ".";
        continue;
      case 0xE5:
        cur_.Next();
        AppendArgList(s, cur_.U16());
        s += '.';
        continue;
      case 0xED:
        cur_.Next();
        s += env_.Words.LookupWord(KeywordTable::kSysVarVFP, cur_.U8());
        complete = true;
        break;
      case 0xF4:
        cur_.Next();
        s += Name(cur_.U16());
        s += alias;
        continue;
      case 0xF5:
        cur_.Next();
        s += static_cast<char>(cur_.U8() + 64);
        s += memvar;
        continue;
      case 0xF6:
        cur_.Next();
        AppendArgList(s, cur_.U16());
        complete = true;
        break;
      case 0xFB:
        cur_.Next();
        s += cur_.Text(cur_.U16());
        complete = true;
        break;
      case 0xFC:
        AppendVfpExpr(s, env_, cur_);
        complete = true;
        break;
      default:
        return;
    }
    if (!complete || cur_.Peek() != 0x07) return;
    cur_.Next();
    s += ", ";
  }
}

// SAVE WINDOW w TO f, RESTORE WINDOW w FROM f and ... WINDOW w IN are
// written with the file or place last.
VfpStatement::RuleOutcome VfpStatement::WindowFileRule(std::uint8_t k) {
  if (position_ != 2 || q_ != 0x2C ||
      !((c_ == 0x40 && k == 0x15) || (c_ == 0x44 && k == 0x28) || (c_ == 0x87 && k == 0x16))) {
    return RuleOutcome::kPass;
  }
  Vocabulary& w = env_.Words;
  tail_ += " " + Word(w, k == 0x15 ? "FROM" : (k == 0x28 ? "TO" : "IN")) + " ";
  if (k != 0x16 && cur_.Peek() == 0xFB) {
    cur_.Next();
    tail_ += cur_.Text(cur_.U16());
  } else {
    if (cur_.Peek() == 0x1B) {
      cur_.Next();
      tail_ += Word(w, "MEMO") + " ";
    }
    AppendOperand(tail_);
  }
  return RuleOutcome::kWritten;
}

// SET RELATION's ALIAS goes to the tail, which ADDITIVE (0x01) closes.
VfpStatement::RuleOutcome VfpStatement::RelationAliasRule(std::uint8_t k) {
  if (f_ != 0x7E) return RuleOutcome::kPass;
  if (k == 0x02) {
    tail_ += " " + Word(env_.Words, "ALIAS") + " ";
    AppendOperand(tail_);
    return RuleOutcome::kWritten;
  }
  if (k == 0x01) {
    line_ += tail_.View(0);
    tail_.clear();
    return RuleOutcome::kKeyword;
  }
  return RuleOutcome::kPass;
}

// The FIELDS list of BROWSE ends at the clauses that cannot follow a field.
VfpStatement::RuleOutcome VfpStatement::BrowseFieldsRule(std::uint8_t k) {
  if (f_ != 0x11) return RuleOutcome::kPass;
  std::uint8_t next = cur_.Peek();
  bool ends = ((k == 0xBD || k == 0xBF || k == 0xC2 || k == 0xC7) && next != 0x10) ||
              (k == 0xC9 && next != 0xF8 && next != 0xFC);
  if (ends) f_ = q_ = 0;
  return RuleOutcome::kKeyword;
}

VfpStatement::RuleOutcome VfpStatement::RangeRule(std::uint8_t k) {
  if (k != 0xC7) return RuleOutcome::kPass;
  line_ += " " + Word(env_.Words, "RANGE") + " ";
  if (cur_.Peek() == 0xFC) AppendVfpExpr(line_, env_, cur_);
  if (cur_.Peek() == 0x07 && cur_.Peek(1) == 0xFC) {
    cur_.Next();
    line_ += ',';
    AppendVfpExpr(line_, env_, cur_);
  }
  return RuleOutcome::kWritten;
}

// IN (a work area) goes to the tail; USE writes it right after the table.
VfpStatement::RuleOutcome VfpStatement::InToTailRule(std::uint8_t k) {
  if (k != 0x16 || (c_ == 0x47 && f_ != 0x28)) return RuleOutcome::kPass;
  q_ = 0x16;
  position_ = 0;
  VfpLineText& to = c_ == 0x51 ? texts_.UseIn : tail_;
  to += ' ';
  to += env_.Words.ClauseWord("IN");
  to += ' ';
  if (cur_.Peek() == 0xF8 && cur_.Peek(1) == 1 && cur_.Peek(2) >= 1 && cur_.Peek(2) <= 10) {
    cur_.Next(), cur_.Next();
    to += static_cast<char>(cur_.U8() + 64);
  } else if (cur_.Peek() == 0xF9) {
    cur_.Next();
    cur_.U8();
    to += std::to_string(cur_.U16());
  } else {
    AppendOperand(to);
  }
  return RuleOutcome::kWritten;
}

// DEFINE MENU and DEFINE POPUP store IN WINDOW w as IN and the name; the
// window form is the one these statements are written with (IN SCREEN
// has a word of its own).
VfpStatement::RuleOutcome VfpStatement::InWindowRule(std::uint8_t k) {
  if (k != 0x16 || (f_ != 0x1C && f_ != 0xC6) || cur_.Peek() != 0xF7) return RuleOutcome::kPass;
  Keyword(k);
  line_ += " " + Word(env_.Words, "WINDOW");
  return RuleOutcome::kWritten;
}

// CLEAR DLLS 'a', 'b' stores the list after 0x02 (0E 56 02 FB a 07 FB b),
// which is no word of the statement.
VfpStatement::RuleOutcome VfpStatement::DllListRule(std::uint8_t k) {
  return f_ == 0x56 && k == 0x02 ? RuleOutcome::kWritten : RuleOutcome::kPass;
}

// CALCULATE's 0x02 is no word; it stands as the first clause.
VfpStatement::RuleOutcome VfpStatement::CalculateRule(std::uint8_t k) {
  if (k != 0x02) return RuleOutcome::kPass;
  f_ = 0x02;
  return RuleOutcome::kWritten;
}

VfpStatement::RuleOutcome VfpStatement::ReturnToRule(std::uint8_t k) {
  if (k != 0x28) return RuleOutcome::kPass;
  splitAt_ = line_.size();
  returnSplit_ = true;
  return RuleOutcome::kKeyword;
}

VfpStatement::RuleOutcome VfpStatement::TargetListRule(std::uint8_t k) {
  if (k != 0x28) return RuleOutcome::kPass;
  Vocabulary& w = env_.Words;
  bool sumLike = c_ == 0x08 || c_ == 0x4B || c_ == 0x7D;
  if (sumLike) splitAt_ = line_.size();
  // SCATTER's TO takes its place among the clauses (SCATTER TO a MEMO);
  // the others go to the end of the line.
  VfpLineText& to = c_ == 0x5E ? line_ : tail_;
  if (c_ == 0x5E) NoteSegment(k);
  to += " " + Word(w, "TO");
  if (cur_.Peek() == 0x04) {
    cur_.Next();
    to += " " + Word(w, "ARRAY");
  }
  to += ' ';
  AppendTargetList(to);
  return RuleOutcome::kWritten;
}

VfpStatement::RuleOutcome VfpStatement::JoinedFirstRule(std::uint8_t k) {
  if (k != 0x34 && k != 0xC1 && k != 0xC4) return RuleOutcome::kPass;
  if (f_ != 0 && f_ + k == 389) {
    f_ = k;
    line_ += tail_.View(0);
    tail_.clear();
  }
  return RuleOutcome::kKeyword;
}

VfpStatement::RuleOutcome VfpStatement::OnBarMenuRule(std::uint8_t k) {
  if (f_ != 0xBC || position_ <= 1 || k != 0xBC || cur_.Peek() != 0xFB) return RuleOutcome::kPass;
  Keyword(k);
  cur_.Next();
  line_ += " " + Word(env_.Words, "MENU") + " " + std::string(cur_.Text(cur_.U16()));
  if (cur_.Peek() == 0xFE) line_ += " ";
  return RuleOutcome::kWritten;
}

VfpStatement::RuleOutcome VfpStatement::SetToRule(std::uint8_t k) {
  if (f_ != 0x60 || k != 0xBE) return RuleOutcome::kPass;
  Keyword(k);
  if (cur_.Peek() == 0x07 && cur_.Peek(1) == 0xFE) cur_.Next();
  if (cur_.Peek() != 0xFE) line_ += " " + Word(env_.Words, "TO");
  q_ = 0;
  return RuleOutcome::kWritten;
}

// The clause rules with the commands (normalised codes) each is tried for,
// in the order they are tried. The only list of the commands with a rule:
// the short-cut of KeywordToken and ClauseRule both use the tables built
// from it.
struct VfpStatement::ClauseRuleEntry {
  RuleOutcome (VfpStatement::*Apply)(std::uint8_t k);
  std::array<std::uint8_t, 7> Commands;  // the first Count
  std::size_t Count;
};

constexpr VfpStatement::ClauseRuleEntry VfpStatement::kClauseRules[] = {
    {&VfpStatement::WindowFileRule, {0x40, 0x44, 0x87}, 3},
    {&VfpStatement::RelationAliasRule, {0x47}, 1},
    {&VfpStatement::BrowseFieldsRule, {0x09}, 1},
    {&VfpStatement::RangeRule, {0x04, 0x2F}, 2},
    {&VfpStatement::InToTailRule, {0x23, 0x3E, 0x48, 0x51, 0x06, 0x14, 0x47}, 7},
    {&VfpStatement::InWindowRule, {0x73}, 1},
    {&VfpStatement::DllListRule, {0x0E}, 1},
    {&VfpStatement::CalculateRule, {0x7D}, 1},
    {&VfpStatement::ReturnToRule, {0x42}, 1},
    {&VfpStatement::TargetListRule, {0x08, 0x4B, 0x7D, 0x5E, 0x49, 0x4E}, 6},
    {&VfpStatement::JoinedFirstRule, {0x04}, 1},
    {&VfpStatement::OnBarMenuRule, {0x31}, 1},
    {&VfpStatement::SetToRule, {0x47}, 1},
};

namespace {

using RulesOfCommands = std::array<std::array<std::uint8_t, 4>, 256>;

// Per command, one past the index of each rule it is tried with, in order.
template <std::size_t N, typename Entry>
constexpr RulesOfCommands RulesByCommand(const Entry (&rules)[N]) {
  RulesOfCommands of{};
  for (std::size_t r = 0; r < N; ++r) {
    for (std::size_t i = 0; i < rules[r].Count; ++i) {
      std::array<std::uint8_t, 4>& list = of[rules[r].Commands[i]];
      std::size_t n = 0;
      while (list[n] != 0) ++n;  // past the end: not a constant expression
      list[n] = static_cast<std::uint8_t>(r + 1);
    }
  }
  return of;
}

constexpr std::array<bool, 256> RuledCommands(const RulesOfCommands& rulesOf) {
  std::array<bool, 256> ruled{};
  for (std::size_t c = 0; c < ruled.size(); ++c) ruled[c] = rulesOf[c][0] != 0;
  return ruled;
}

}  // namespace

constexpr std::array<std::array<std::uint8_t, VfpStatement::kMostRulesOfACommand>, 256>
    VfpStatement::kRulesOf = RulesByCommand(kClauseRules);
const std::array<bool, 256> VfpStatement::kCommandsWithClauseRules = RuledCommands(kRulesOf);

// Asked only for the commands kCommandsWithClauseRules names.
bool VfpStatement::ClauseRule(std::uint8_t k) {
  for (std::uint8_t r : kRulesOf[c_]) {
    if (r == 0) break;
    // The entry is named first: GCC 12's bounds check of the array read
    // inside a member-pointer call reports a wrong index.
    const ClauseRuleEntry& rule = kClauseRules[r - 1];
    const RuleOutcome outcome = (this->*rule.Apply)(k);
    if (outcome != RuleOutcome::kPass) return outcome == RuleOutcome::kWritten;
  }
  return false;
}

// APPEND FROM and COPY TO store DELIMITED WITH BLANK and WITH TAB as WITH
// CHARACTER BLANK and WITH CHARACTER TAB (BE D1 BF 08, BE D1 BF C4); the
// source writes no CHARACTER there, and it is written only before the
// character itself (BE D1 BF FB ";").
bool VfpStatement::IsDelimiterMark(std::uint8_t k) const {
  bool copyLike = (c_ == 0x06 && f_ == 0x15) || (c_ == 0x11 && f_ == 0x28);
  return copyLike && q_ == 0xD1 && k == 0xBF && (cur_.Peek() == 0x08 || cur_.Peek() == 0xC4);
}

// A clause code no table knows: its codes follow the marker in the line,
// and the list file gets them with the command's words.
void VfpStatement::MarkUnknownClause(std::uint8_t k) {
  Vocabulary& w = env_.Words;
  char buf[64];
  std::snprintf(buf, sizeof buf, "-[%02X %02X %02X %02X] ", c_, f_, q_, k);
  line_ += buf;
  if (env_.List) {
    std::string commandWord(CommandText());
    std::string fWord(c_ == 0x47 ? w.SetArgWord(f_) : w.LookupWord(KeywordTable::kKeyW1_VFP, f_));
    char head[64];
    std::snprintf(head, sizeof head, "VFP%02X-[%02X %02X %02X %02X] ", env_.Version, c_, f_, q_, k);
    env_.List->ListWrite(std::string(head) + commandWord + " " + fWord + "\r\n");
  }
}

// The clause word as the tables give it, the most specific key first, with
// the words of vfp_later_words.h between them. A view into the word list,
// so that the styled word comes from the vocabulary's cache: a copy of it
// would be styled anew every time.
std::string_view VfpStatement::SearchedClauseWord(std::uint8_t k) {
  Vocabulary& w = env_.Words;
  std::optional<std::string_view> found;
  if (f_ && q_) found = w.LookupWord4(KeywordTable::kKeyW4_VFP, c_, f_, q_, k);
  if (!found && f_) found = w.LookupWord3(KeywordTable::kKeyW3_VFP, c_, f_, k);
  if (!found && f_) found = VfpLaterClause(c_, f_, k);
  if (!found) found = w.LookupWord2(KeywordTable::kKeyW2_VFP, c_, k);
  if (!found) found = VfpExactClause(c_, k);
  std::string_view stored = found ? *found : w.LookupWord(KeywordTable::kKeyW1_VFP, k);
  // The miss text is a marker and keeps its own letters.
  return !stored.empty() && stored[0] == '!' && !found ? stored : w.ClauseWord(stored);
}

// The vocabulary remembers the word of each context (the tables in the
// same order, without the words of vfp_later_words.h): asked for the
// contexts that can have none of those, and searched again for a word that
// starts with '!', which keeps its letters only when it comes from the
// one-byte table. The styled word comes with the context's word, from the
// same slot; most come from the command's row, which holds no word that
// starts with '!'. Inline in Keyword and PlainKeyword.
[[gnu::always_inline]] inline std::string_view VfpStatement::ClauseKeywordWord(std::uint8_t k) {
  if (kVfpCommandsWithOwnClauses[c_] && VfpMayHaveOwnClause(c_, f_)) return SearchedClauseWord(k);
  const std::string_view styled = env_.Words.RowStyledClauseWord(f_ != 0, c_, f_, k);
  if (styled.data() != nullptr) [[likely]]
    return styled;
  return ClauseTableKeywordWord(k);
}

// The word of a context no row holds.
std::string_view VfpStatement::ClauseTableKeywordWord(std::uint8_t k) {
  const Vocabulary::StyledClauseWord words = env_.Words.ClauseTableWordStyled(
      KeywordTable::kKeyW1_VFP, f_ && q_, f_ != 0, c_, f_, q_, k);
  if (!words.word.empty() && words.word[0] == '!') return SearchedClauseWord(k);
  return words.styled;
}

// A clause word after a blank (none before a word that starts with ')'):
// the blank and the word in one step, one room test and one new length.
[[gnu::always_inline]] inline void VfpStatement::AppendKeywordWord(std::string_view word) {
  const bool blank = word.empty() || word[0] != ')';
  char* to = line_.Extend(word.size() + (blank ? 1 : 0));
  if (blank) *to++ = ' ';
  CopyShortFirst(to, word.data(), word.size());
}

// Inline in the clause token handler below, which runs for every clause
// keyword; the rules that write a keyword of their own call it too.
[[gnu::always_inline]] inline void VfpStatement::Keyword(std::uint8_t k) {
  Vocabulary& w = env_.Words;
  NoteSegment(k);
  if (IsDelimiterMark(k)) {
    q_ = k;
    return;
  }
  // A view into the vocabulary's buffers: it is written to the line before
  // the next vocabulary call.
  std::string_view word;
  if (c_ == 0x04 && f_ == 0xC4 && k == 0xD2) {
    word = w.ClauseWord("VERB");
  } else if (c_ == 0x51 && position_ == 1 && k == 0xBC) {
    word = w.ClauseWord("EXCLUSIVE");
  } else {
    word = ClauseKeywordWord(k);
  }
  AppendKeywordWord(word);
  if (!word.empty() && word[0] == '!') MarkUnknownClause(k);
  bool keepFields = c_ == 0x09 && q_ == 0x11;
  q_ = k;
  if (f_ == 0) f_ = k;
  if (c_ == 0x51 && k == 0xC3) f_ = 0xC3;
  if (keepFields) f_ = 0x11;
}

namespace {

// The commands whose clause keywords the notes of vfp_statement.h, Keyword
// or KeywordToken look at beyond the word itself: USE, ACTIVATE, WAIT,
// the scope moves (0x3E, SUM, AVERAGE, CALCULATE), TEXT, the delimiter
// marks (APPEND, COPY), the VERB of 0x04, BROWSE's FIELDS and the menu
// items' COLOR place (0x73).
constexpr std::array<std::uint8_t, 13> kClauseWatchingCommands = {
    0x51, 0x74, 0x52, 0x3E, 0x08, 0x4B, 0x7D, 0x4D, 0x06, 0x11, 0x04, 0x09, 0x73};

}  // namespace

// Read from the other tables once they are made: constant-initialised
// tables are set before any table built at start-up.
std::array<bool, 256> VfpStatement::PlainClauseCommands() {
  std::array<bool, 256> plain{};
  for (std::size_t c = 0; c < plain.size(); ++c) {
    plain[c] = !kCommandsWithClauseRules[c] && !kCommandsWithClauseOrder[c];
  }
  for (std::uint8_t c : kClauseWatchingCommands) plain[c] = false;
  return plain;
}

const std::array<bool, 256> VfpStatement::kCommandsWithPlainClauses = PlainClauseCommands();

// A clause keyword of a command kCommandsWithPlainClauses names: no rule,
// order, use flag, move or segment note applies, the word and the clause
// codes are all there is. Inline in KeywordToken.
[[gnu::always_inline]] inline void VfpStatement::PlainKeyword(std::uint8_t k) {
  const std::string_view word = ClauseKeywordWord(k);
  AppendKeywordWord(word);
  if (!word.empty() && word[0] == '!') MarkUnknownClause(k);
  q_ = k;
  if (f_ == 0) f_ = k;
}

// Next to Keyword, so that it is written inline here; written into its
// step.
[[gnu::always_inline]] inline void VfpStatement::KeywordToken(std::uint8_t t) {
  if (kCommandsWithPlainClauses[c_]) {
    PlainKeyword(t);
    return;
  }
  bool flag = IsUseFlag(t);
  bool firstWindow = c_ == 0x52 && f_ == 0 && t == 0x2C;
  NoteClauseStart(t);
  std::size_t mark = line_.size();
  if (!kCommandsWithClauseRules[c_] || !ClauseRule(t)) Keyword(t);
  if (flag && mark <= line_.size()) {
    texts_.UseFlags += line_.View(mark);
    line_.Cut(mark);
  }
  // USE t AGAIN IN 0: the corpus sources write IN after an AGAIN that
  // follows the table (22 to 6).
  if (c_ == 0x51 && t == 0xBC && !flag && mark == tableEnd_) tableEnd_ = line_.size();
  if (firstWindow) waitAt_ = line_.size();
}

bool VfpStatement::KeywordStep(VfpStatement& statement, std::uint8_t t, std::uint8_t) {
  statement.KeywordToken(t);
  return true;
}

}  // namespace kavex
