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
// - APPEND, DELETE and SET ORDER store IN (work area) first; it goes to the
//   tail as for GOTO, REPLACE, SKIP ("APPEND BLANK IN a", "SET ORDER TO t
//   DESCENDING IN a").
// - REPLACE stores its scope (ALL, NEXT n, REST, RECORD n) after the WITH
//   list; it is written right after REPLACE.
#include "vfp/vfp_statement.h"

namespace kavex {

bool VfpStatement::IsWaitMessage() const {
  if (c_ != 0x52 || position_ <= 1 || afterComma_) return false;
  // TIMEOUT (0xCE) and AT (0x05) take the expression that follows them.
  return lastToken_ != 0xCE && lastToken_ != 0x05;
}

bool VfpStatement::IsUseFlag(std::uint8_t k) const {
  if (c_ != 0x51 || useTableSeen_) return false;
  return (k == 0xBC && position_ == 1) || k == 0xC2 || k == 0xBE;
}

void VfpStatement::NoteClauseStart(std::uint8_t k) {
  if (c_ == 0x51) useTableSeen_ = useTableSeen_ || (!IsUseFlag(k) && k != 0x16);
  if (scopeFrom_ != std::string::npos && scopeTo_ == std::string::npos) scopeTo_ = line_.size();
  if (c_ == 0x3E && (k == 0x03 || k == 0x1E || k == 0x23 || k == 0x24) &&
      scopeFrom_ == std::string::npos) {
    scopeFrom_ = line_.size();
  }
}

void VfpStatement::NoteOperand() {
  if (c_ == 0x51 && !useTableSeen_) {
    useTableSeen_ = true;
    tableEnd_ = std::string::npos;
    tablePending_ = true;
  }
}

void VfpStatement::AfterOperand() {
  if (tablePending_) {
    tableEnd_ = line_.size();
    tablePending_ = false;
  }
}

// Moves the texts the rules above set aside into their places.
void VfpStatement::PlaceReorderedClauses() {
  if (scopeFrom_ != std::string::npos && scopeFrom_ >= commandEnd_ && scopeFrom_ <= line_.size()) {
    std::size_t to =
        scopeTo_ == std::string::npos || scopeTo_ > line_.size() ? line_.size() : scopeTo_;
    std::string scope = line_.substr(scopeFrom_, to - scopeFrom_);
    line_.erase(scopeFrom_, to - scopeFrom_);
    line_.insert(commandEnd_, scope);
  }
  if (c_ == 0x51) {
    std::size_t at = tableEnd_ <= line_.size() ? tableEnd_ : line_.size();
    line_.insert(at, useIn_);
    line_ += useFlags_;
  }
}

}  // namespace kavex
