// Clause rules that move or reword clauses, and the clause keyword lookup
// through the four Visual FoxPro clause tables.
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
void VfpStatement::AppendOperand(std::string& out) {
  AppendVfpExpr(out, env_, cur_);
}

// TO targets of SCATTER, SORT, TOTAL, SUM, AVERAGE, CALCULATE: names, member
// chains, calls, texts and expressions separated by ", ". A target ends at
// its name, call, text or expression; the list goes on only after a comma,
// so an expression stored after the list (SUM a TO x is stored
// 4B 28 F7 x FC a FD) is not taken for a target.
void VfpStatement::AppendTargetList(std::string& s) {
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

// Asked only for the commands HasClauseRule (vfp_statement.h) names.
bool VfpStatement::ClauseRule(std::uint8_t k) {
  Vocabulary& w = env_.Words;
  if (position_ == 2 && q_ == 0x2C &&
      ((c_ == 0x40 && k == 0x15) || (c_ == 0x44 && k == 0x28) || (c_ == 0x87 && k == 0x16))) {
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
    return true;
  }
  if (c_ == 0x47 && f_ == 0x7E && k == 0x02) {
    tail_ += " " + Word(w, "ALIAS") + " ";
    AppendOperand(tail_);
    return true;
  }
  if (c_ == 0x47 && f_ == 0x7E && k == 0x01) {
    line_ += tail_;
    tail_.clear();
    return false;
  }
  if (c_ == 0x09 && f_ == 0x11) {
    std::uint8_t next = cur_.Peek();
    bool ends = ((k == 0xBD || k == 0xBF || k == 0xC2 || k == 0xC7) && next != 0x10) ||
                (k == 0xC9 && next != 0xF8 && next != 0xFC);
    if (ends) f_ = q_ = 0;
    return false;
  }
  if (k == 0xC7 && (c_ == 0x04 || c_ == 0x2F)) {
    line_ += " " + Word(w, "RANGE") + " ";
    if (cur_.Peek() == 0xFC) AppendVfpExpr(line_, env_, cur_);
    if (cur_.Peek() == 0x07 && cur_.Peek(1) == 0xFC) {
      cur_.Next();
      line_ += ',';
      AppendVfpExpr(line_, env_, cur_);
    }
    return true;
  }
  bool inTail = c_ == 0x23 || c_ == 0x3E || c_ == 0x48 || c_ == 0x51 || c_ == 0x06 || c_ == 0x14 ||
                (c_ == 0x47 && f_ == 0x28);
  if (k == 0x16 && inTail) {
    q_ = 0x16;
    position_ = 0;
    std::string& to = c_ == 0x51 ? useIn_ : tail_;
    to += " " + Word(w, "IN") + " ";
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
    return true;
  }
  // DEFINE MENU and DEFINE POPUP store IN WINDOW w as IN and the name; the
  // window form is the one these statements are written with (IN SCREEN
  // has a word of its own).
  if (k == 0x16 && c_ == 0x73 && (f_ == 0x1C || f_ == 0xC6) && cur_.Peek() == 0xF7) {
    Keyword(k);
    line_ += " " + Word(w, "WINDOW");
    return true;
  }
  // CLEAR DLLS 'a', 'b' stores the list after 0x02 (0E 56 02 FB a 07 FB b),
  // which is no word of the statement.
  if (c_ == 0x0E && f_ == 0x56 && k == 0x02) return true;
  if (k == 0x02 && c_ == 0x7D) {
    f_ = 0x02;
    return true;
  }
  if (k == 0x28 && c_ == 0x42) {
    splitAt_ = line_.size();
    returnSplit_ = true;
    return false;
  }
  bool sumLike = c_ == 0x08 || c_ == 0x4B || c_ == 0x7D;
  if (k == 0x28 && (sumLike || c_ == 0x5E || c_ == 0x49 || c_ == 0x4E)) {
    if (sumLike) splitAt_ = line_.size();
    // SCATTER's TO takes its place among the clauses (SCATTER TO a MEMO);
    // the others go to the end of the line.
    std::string& to = c_ == 0x5E ? line_ : tail_;
    if (c_ == 0x5E) NoteSegment(k);
    to += " " + Word(w, "TO");
    if (cur_.Peek() == 0x04) {
      cur_.Next();
      to += " " + Word(w, "ARRAY");
    }
    to += ' ';
    AppendTargetList(to);
    return true;
  }
  if (c_ == 0x04 && (k == 0x34 || k == 0xC1 || k == 0xC4)) {
    if (f_ != 0 && f_ + k == 389) {
      f_ = k;
      line_ += tail_;
      tail_.clear();
    }
    return false;
  }
  if (c_ == 0x31 && f_ == 0xBC && position_ > 1 && k == 0xBC && cur_.Peek() == 0xFB) {
    Keyword(k);
    cur_.Next();
    line_ += " " + Word(w, "MENU") + " " + std::string(cur_.Text(cur_.U16()));
    if (cur_.Peek() == 0xFE) line_ += " ";
    return true;
  }
  if (c_ == 0x47 && f_ == 0x60 && k == 0xBE) {
    Keyword(k);
    if (cur_.Peek() == 0x07 && cur_.Peek(1) == 0xFE) cur_.Next();
    if (cur_.Peek() != 0xFE) line_ += " " + Word(w, "TO");
    q_ = 0;
    return true;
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
// one-byte table.
std::string_view VfpStatement::ClauseKeywordWord(std::uint8_t k) {
  if (kVfpCommandsWithOwnClauses[c_] && VfpMayHaveOwnClause(c_, f_)) return SearchedClauseWord(k);
  std::string_view stored =
      env_.Words.ClauseTableWord(KeywordTable::kKeyW1_VFP, f_ && q_, f_ != 0, c_, f_, q_, k);
  if (!stored.empty() && stored[0] == '!') return SearchedClauseWord(k);
  return env_.Words.ClauseWord(stored);
}

void VfpStatement::Keyword(std::uint8_t k) {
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
  if (word.empty() || word[0] != ')') line_ += ' ';
  line_ += word;
  if (!word.empty() && word[0] == '!') MarkUnknownClause(k);
  bool keepFields = c_ == 0x09 && q_ == 0x11;
  q_ = k;
  if (f_ == 0) f_ = k;
  if (c_ == 0x51 && k == 0xC3) f_ = 0xC3;
  if (keepFields) f_ = 0x11;
}

}  // namespace kavex
