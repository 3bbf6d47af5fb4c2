// Clauses the compiler stores in an order of its own and the source writes
// elsewhere. The compiler keeps no trace of the order the source used, so
// these rules write the order the command's documented syntax gives and
// the corpus sources use most:
// - WAIT stores its message after every clause (52 2C 3A FC msg FD); it is
//   written after WINDOW when WINDOW is the first clause, else right after
//   WAIT ("WAIT WINDOW 'msg' NOWAIT", "WAIT 'msg' TIMEOUT 1").
// - USE stores IN and the flags EXCLUSIVE (0xBC at clause position 1),
//   SHARED (0xC2) and NOUPDATE (0xBE) before the table name
//   (51 16 F9 .. C2 BE FB name 02 F7 alias); IN is written right after the
//   table, the flags after everything else.
// - ACTIVATE WINDOW stores NOSHOW, SAME and the like before the names; they
//   are written after them ("ACTIVATE WINDOW w NOSHOW").
// - APPEND, DELETE and SET ORDER store IN (work area) first; it goes to the
//   tail as for GOTO, REPLACE, SKIP ("APPEND BLANK IN a", "SET ORDER TO t
//   DESCENDING IN a").
// - REPLACE stores its scope (ALL, NEXT n, REST, RECORD n) after the WITH
//   list; it is written right after REPLACE.
// - TEXT TO var stores ADDITIVE (0x01) after TEXTMERGE and NOSHOW
//   (4D 28 F7 v 60 CE 01 C3 ...); it is written right after the variable,
//   the place the documented syntax gives it and most sources use.
#include <algorithm>
#include <array>
#include <span>

#include "vfp/vfp_statement.h"
#include "vocab/keywords.h"

namespace kavex {

namespace {

// Clause orders of the menu statements as the menu generator writes them
// and the compiler does not keep (the compiler stores, for a bar, PROMPT,
// FONT, STYLE, MESSAGE, SKIP FOR, KEY, PICTRES; for a pad PROMPT, FONT,
// STYLE, COLOR, KEY; for a popup FONT, STYLE, COLOR, then SHADOW, MARGIN,
// IN, RELATIVE, or FROM, RELATIVE, SHORTCUT). The generator writes a bar or
// pad with a font in its own order, font first. A clause not listed keeps
// its place behind the clause before it (FOR behind SKIP).
//   DEFINE BAR n OF p PROMPT "x" KEY CTRL+S, "CTRL+S" SKIP FOR c MESSAGE "m"
//   DEFINE PAD n OF m PROMPT "x" COLOR SCHEME 3 KEY ALT+F, ""
//   DEFINE PAD n OF m FONT 'Arial',8 STYLE 'N' COLOR RGB(...) PROMPT "x" KEY ALT+F, ""
//   DEFINE POPUP p MARGIN RELATIVE SHADOW COLOR SCHEME 4
//   DEFINE POPUP p SHORTCUT RELATIVE FROM MROW(),MCOL()
//   DEFINE POPUP p IN WINDOW w MARGIN RELATIVE FONT 'Arial',8 STYLE 'N' COLOR RGB(...)
constexpr std::array<std::uint8_t, 9> kBarOrder = {0xC3, 0x22, 0x40, 0x41, 0x0D,
                                                   0x17, 0xC9, 0x5F, 0x1D};
constexpr std::array<std::uint8_t, 9> kBarFontOrder = {0xC3, 0x40, 0x41, 0x0D, 0x22,
                                                       0x17, 0xC9, 0x5F, 0x1D};
constexpr std::array<std::uint8_t, 9> kPopupOrder = {0xC6, 0x16, 0x57, 0xC8, 0xCC,
                                                     0xCF, 0x15, 0x40, 0x41};
// WAIT stores NOCLEAR before NOWAIT (52 2C D0 3A FC msg FD); the documented
// order, which the sources use, is TO, WINDOW [AT], NOWAIT, CLEAR|NOCLEAR,
// TIMEOUT: "WAIT WINDOW 'x' NOWAIT NOCLEAR".
constexpr std::array<std::uint8_t, 7> kWaitOrder = {0x28, 0x2C, 0x05, 0x3A, 0x0C, 0xD0, 0xCE};
// GATHER stores MEMO first (5F 1B 4A F7 o). The corpus sources write
// MEMVAR, then FIELDS, then FROM or NAME, and MEMO last ("GATHER FIELDS a,
// b FROM arr" 16 lines and never the other way, "GATHER MEMVAR FIELDS a",
// "GATHER NAME o MEMO" 15 lines with MEMO last and none before).
constexpr std::array<std::uint8_t, 5> kGatherOrder = {0xC2, 0x11, 0x15, 0x4A, 0x1B};
// SCATTER stores MEMO first as well (5E 1B 28 F7 a); the sources write
// FIELDS, then TO, then MEMVAR, MEMO, NAME and BLANK ("SCATTER FIELDS a TO
// arr" 16 lines, "SCATTER TO arr MEMO" 10 against 1, "SCATTER MEMVAR
// MEMO", "SCATTER MEMO NAME o", "SCATTER MEMVAR MEMO BLANK").
constexpr std::array<std::uint8_t, 6> kScatterOrder = {0x11, 0x28, 0xC2, 0x1B, 0x4A, 0x08};

// DO FORM stores TO before WITH and LINKED after it
// (18 14 FB f 4A F7 n 28 F7 v D1 FC .. BE); the documented order is
// DO FORM f NAME n LINKED WITH ... TO v.
constexpr std::array<std::uint8_t, 5> kDoFormOrder = {0x14, 0x4A, 0xBE, 0xD1, 0x28};
// REPORT FORM stores NOCONSOLE after TO PRINTER (3F 14 FB f C4 28 21 39 C7
// ..); the sources write NOEJECT NOCONSOLE TO PRINTER RANGE 1, 1 (33 lines
// with NOCONSOLE before TO, none after), as the documented syntax has it.
constexpr std::array<std::uint8_t, 4> kReportOrder = {0xC4, 0x39, 0x28, 0xC7};
// COPY STRUCTURE TO t is stored as COPY TO t STRUCTURE (11 28 FB t CC).
constexpr std::array<std::uint8_t, 2> kCopyOrder = {0xCC, 0x28};

bool IsMenuItem(std::uint8_t first) {
  return first == 0x06 || first == 0xBC;
}

// The orders by command and first clause; the entries of a command follow
// each other. The only list of the commands with an order: the note of
// every clause keyword asks the table built from it.
constexpr int kAnyFirst = -1;
struct CommandOrder {
  std::uint8_t Command;
  int First;  // kAnyFirst: whatever the first clause
  std::span<const std::uint8_t> Order;
};
constexpr CommandOrder kCommandOrders[] = {
    {0x18, 0x14, kDoFormOrder},      {0x11, 0x28, kCopyOrder},
    {0x3F, 0x14, kReportOrder},      {0x52, kAnyFirst, kWaitOrder},
    {0x5F, kAnyFirst, kGatherOrder}, {0x5E, kAnyFirst, kScatterOrder},
    {0x73, 0x06, kBarOrder},         {0x73, 0xBC, kBarOrder},
    {0x73, 0xC6, kPopupOrder},
};
constexpr std::size_t kOrderCount = std::size(kCommandOrders);

// Per command, one past the index of its first entry (0: none).
constexpr std::array<std::uint8_t, 256> FirstOrders() {
  std::array<std::uint8_t, 256> first{};
  for (std::size_t i = kOrderCount; i-- > 0;) {
    first[kCommandOrders[i].Command] = static_cast<std::uint8_t>(i + 1);
  }
  return first;
}
constexpr std::array<std::uint8_t, 256> kFirstOrderOf = FirstOrders();

constexpr std::array<bool, 256> OrderedCommands() {
  std::array<bool, 256> ordered{};
  for (std::size_t c = 0; c < ordered.size(); ++c) ordered[c] = kFirstOrderOf[c] != 0;
  return ordered;
}

std::span<const std::uint8_t> ClauseOrder(std::uint8_t command, std::uint8_t first) {
  for (std::size_t i = kFirstOrderOf[command]; i > 0 && i <= kOrderCount; ++i) {
    const CommandOrder& o = kCommandOrders[i - 1];
    if (o.Command != command) break;
    if (o.First == kAnyFirst || o.First == first) return o.Order;
  }
  return {};
}

}  // namespace

const std::array<bool, 256> VfpStatement::kCommandsWithClauseOrder = OrderedCommands();

void VfpStatement::NoteOrderedSegment(std::uint8_t k) {
  if (!ClauseOrder(c_, firstKey_).empty()) texts_.Segments.push_back({line_.size(), k});
}

// COLOR of a menu bar or pad stays among the clauses (its place is set by
// the order above); elsewhere it goes to the tail.
bool VfpStatement::ClauseInPlace(std::uint8_t code) {
  if (c_ != 0x73 || !IsMenuItem(firstKey_) || texts_.Segments.empty()) {
    return false;
  }
  texts_.Segments.push_back({line_.size(), code});
  return true;
}

void VfpStatement::ReorderSegments() {
  std::span<const std::uint8_t> order = ClauseOrder(c_, firstKey_);
  if (order.empty() || texts_.Segments.empty() || texts_.Segments.front().Start > line_.size()) return;
  bool font = std::any_of(texts_.Segments.begin(), texts_.Segments.end(),
                          [](const Segment& s) { return s.Code == 0x40; });
  if (IsMenuItem(firstKey_) && font) order = kBarFontOrder;
  struct Piece {
    std::size_t rank;
    std::string text;
  };
  std::vector<Piece> pieces;
  std::size_t rank = 0;
  for (std::size_t i = 0; i < texts_.Segments.size(); ++i) {
    std::size_t from = std::min(texts_.Segments[i].Start, line_.size());
    std::size_t to =
        i + 1 < texts_.Segments.size() ? std::min(texts_.Segments[i + 1].Start, line_.size()) : line_.size();
    if (to < from) to = from;
    auto at = std::find(order.begin(), order.end(), texts_.Segments[i].Code);
    if (at != order.end()) rank = static_cast<std::size_t>(at - order.begin());
    pieces.push_back({rank, std::string(line_.View(from, to - from))});
  }
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const Piece& a, const Piece& b) { return a.rank < b.rank; });
  line_.Cut(texts_.Segments.front().Start);
  for (const Piece& p : pieces) line_ += p.text;
}

// SUM, AVERAGE and CALCULATE store the scope first (4B 03 28 04 F7 a:
// SUM ALL TO ARRAY a); the expression list is stored after the TO list and
// is written first, and the scope follows it, as the documented syntax
// has it and the sources write it (3 lines): "SUM x ALL TO y", "SUM ALL
// TO ARRAY a". The split of FinishLine puts the TO list after the text
// from splitAt_ on, so the scope goes to the end of that text.
void VfpStatement::PlaceSumScope() {
  std::size_t to = moveTo_ == std::string::npos || moveTo_ > line_.size() ? line_.size() : moveTo_;
  if (splitAt_ == std::string::npos || moveFrom_ > to || splitAt_ < to || splitAt_ > line_.size()) {
    return;
  }
  std::string clause(line_.View(moveFrom_, to - moveFrom_));
  line_.erase(moveFrom_, to - moveFrom_);
  splitAt_ -= clause.size();
  line_ += clause;
}

void VfpStatement::PlaceWaitMessage() {
  std::size_t at = waitAt_ <= line_.size() ? waitAt_ : line_.size();
  line_.insert(at, " " + std::string(texts_.WaitMessage.View(0)));
}

void VfpStatement::PlaceMovedClause() {
  if (moveDest_ > moveFrom_ || moveFrom_ > line_.size()) return;
  std::size_t to = moveTo_ == std::string::npos || moveTo_ > line_.size() ? line_.size() : moveTo_;
  std::string clause(line_.View(moveFrom_, to - moveFrom_));
  line_.erase(moveFrom_, to - moveFrom_);
  line_.insert(moveDest_, clause);
}

void VfpStatement::PlaceUseIn() {
  std::size_t at = tableEnd_ <= line_.size() ? tableEnd_ : line_.size();
  line_.insert(at, texts_.UseIn.View(0));
}

void VfpStatement::PlaceUseFlags() {
  line_ += texts_.UseFlags.View(0);
}

}  // namespace kavex
