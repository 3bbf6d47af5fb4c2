// Clause pieces of a statement and their reordering into the order the
// source writes (the tables in fp2_clause_orders.h). A piece starts where a
// clause word, or the command's own operand, begins in the line; the
// pieces of a run are sorted by their rank in the run's table, stably, a
// word the table does not know taking the rank of the piece before it.
#include <algorithm>

#include "fp2/fp2_clause_orders.h"
#include "fp2/fp2_renderer.h"

namespace kavex {
namespace {

using fp2order::Family;
using fp2order::Run;

// The clause words are a few letters long: compared in place, where the
// library's compare would be a call per word of the same length.
bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The entry of `words` that is `word`, or nullptr.
const std::string_view* Find(std::span<const std::string_view> words, std::string_view word) {
  for (const std::string_view& w : words)
    if (SameWord(w, word)) return &w;
  return nullptr;
}

bool Contains(std::span<const std::string_view> words, std::string_view word) {
  return Find(words, word) != nullptr;
}

const Run* RunLedBy(const Family& family, std::string_view word) {
  for (const Run& r : family.Runs)
    if (SameWord(r.Lead, word)) return &r;
  return nullptr;
}

// The rank of a word in an order; npos when the order does not list it.
std::size_t RankOf(std::span<const std::string_view> order, std::string_view word) {
  const std::string_view* at = Find(order, word);
  return at ? static_cast<std::size_t>(at - order.data()) : std::string::npos;
}

// Piece indices in writing order; each run's lead stays first in its run.
std::vector<std::size_t> WritingOrder(const Family& family, const ClauseState& st) {
  std::vector<std::size_t> order;
  std::size_t i = 0;
  const std::size_t n = st.Pieces.size();
  while (i < n) {
    const Run* run = RunLedBy(family, st.Pieces[i].Word);
    std::size_t begin = i;
    if (run && !run->Lead.empty()) {
      order.push_back(i);
      begin = ++i;
    } else if (i == 0) {
      run = RunLedBy(family, "");
    }
    std::size_t end = begin;
    while (end < n) {
      const Run* next = RunLedBy(family, st.Pieces[end].Word);
      if (next && !next->Lead.empty()) break;
      ++end;
    }
    std::vector<std::pair<std::size_t, std::size_t>> ranked;  // rank, piece
    std::size_t rank = 0;
    for (std::size_t k = begin; k < end; ++k) {
      std::size_t r = run ? RankOf(run->Order, st.Pieces[k].Word) : std::string::npos;
      if (r != std::string::npos) rank = r;
      ranked.emplace_back(run ? rank : 0, k);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [r, k] : ranked) order.push_back(k);
    i = end;
  }
  return order;
}

// A word as the family's tables spell it, or "?" when none of them lists
// it. Pieces are only ever compared with the words of their family's
// tables, so this keeps every comparison's result and needs no copy of the
// word, whose text may not outlive the clause.
std::string_view TableWord(const Family& family, std::string_view word) {
  constexpr std::string_view kUnlisted = "?";
  if (word.empty()) return kUnlisted;
  for (const Run& r : family.Runs) {
    if (SameWord(r.Lead, word)) return r.Lead;
    if (const std::string_view* at = Find(r.Order, word)) return *at;
  }
  if (const std::string_view* at = Find(family.Flags, word)) return *at;
  if (const std::string_view* at = Find(family.OneItem, word)) return *at;
  return kUnlisted;
}

// No word of the tables carries a mark of the stored words ('|', '^') or
// a NUL: a stored word that has one is never a table word as it stands.
constexpr bool Unmarked(std::span<const std::string_view> words) {
  for (std::string_view word : words)
    for (char c : word)
      if (c == '|' || c == '^' || c == '\0') return false;
  return true;
}
static_assert([] {
  for (const Family& family : fp2order::kFamilies) {
    for (const Run& r : family.Runs)
      if (!Unmarked(std::span(&r.Lead, 1)) || !Unmarked(r.Order)) return false;
    if (!Unmarked(family.Flags) || !Unmarked(family.OneItem)) return false;
  }
  return true;
}());

}  // namespace

void NoteStoredClause(ClauseState& st, Vocabulary& words, std::uint8_t token,
                      std::string_view stored) {
  if (!st.Order) return;
  if (st.State == fp2order::kStateBrowse && st.First == 17) {
    NoteClause(st, token, FullClauseWord(words, stored));
    return;
  }
  // A stored word the tables list is its own full word (they have no
  // marks); one they do not list is looked for as its full word only when
  // that differs from it.
  std::string_view listed = TableWord(*st.Order, stored);
  if (listed == "?") {
    const std::string_view full = FullClauseWord(words, stored);
    if (full.data() != stored.data() || full.size() != stored.size())
      listed = TableWord(*st.Order, full);
  }
  st.Pieces.push_back({st.Line.size(), listed, token, 0});
}

void NoteClause(ClauseState& st, std::uint8_t token, std::string_view word) {
  if (!st.Order) return;
  // The field options of BROWSE FIELDS (:H, :R, =, ...) belong to the list.
  if (st.State == fp2order::kStateBrowse && st.First == 17 &&
      (word == "=" || word.starts_with(':')))
    return;
  st.Pieces.push_back({st.Line.size(), TableWord(*st.Order, word), token, 0});
}

void NoteOperand(ClauseState& st) {
  const bool continued = st.AfterComma;
  st.AfterComma = false;
  const Family* family = st.Order;
  if (!family || !fp2order::NotesOperands(*family) || continued) return;
  if (!st.Pieces.empty()) {
    ClausePiece& last = st.Pieces.back();
    const bool full = Contains(family->Flags, last.Word) ||
                      (Contains(family->OneItem, last.Word) && last.Items > 0);
    if (!full || last.Word.empty()) {
      ++last.Items;
      return;
    }
  }
  st.Pieces.push_back({st.Line.size(), std::string_view(), 0, 1});
}

void ReorderClauses(ClauseState& st) {
  const Family* family = st.Order;
  if (!family || st.Pieces.size() < 2) return;
  if (family->First != 0 && st.Pieces.front().Code != family->First) return;
  for (std::size_t i = 0; i < st.Pieces.size(); ++i) {
    if (st.Pieces[i].Start > st.Line.size()) return;
    if (i > 0 && st.Pieces[i].Start < st.Pieces[i - 1].Start) return;
  }
  std::vector<std::size_t> order = WritingOrder(*family, st);
  bool same = true;
  for (std::size_t i = 0; i < order.size(); ++i) same = same && order[i] == i;
  if (same) return;
  auto text = [&](std::size_t k) {
    std::size_t to = k + 1 < st.Pieces.size() ? st.Pieces[k + 1].Start : st.Line.size();
    return std::string_view(st.Line).substr(st.Pieces[k].Start, to - st.Pieces[k].Start);
  };
  // Built in the state's second line and swapped in, so that both keep
  // their storage for the statements to come.
  TextBuffer& line = st.Reordered;
  line.clear();
  line.append(st.Line.data(), st.Pieces.front().Start);
  for (std::size_t k : order) {
    std::string_view piece = text(k);
    if (!line.empty() && line.back() != ' ' && !piece.empty() && piece.front() != ' ') line += ' ';
    line += piece;
  }
  st.Line.swap(line);
}

}  // namespace kavex
