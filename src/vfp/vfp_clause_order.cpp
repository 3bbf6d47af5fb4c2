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
// - TEXT TO var stores ADDITIVE (0x01) after TEXTMERGE and NOSHOW
//   (4D 28 F7 v 60 CE 01 C3 ...); it is written right after the variable,
//   the place the documented syntax gives it and most sources use.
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
  tableOpen_ = false;
  textTargetOpen_ = false;
  if (moveFrom_ != std::string::npos && moveTo_ == std::string::npos) moveTo_ = line_.size();
  if (moveFrom_ != std::string::npos) return;
  if (c_ == 0x3E && (k == 0x03 || k == 0x1E || k == 0x23 || k == 0x24)) {
    moveFrom_ = line_.size();
    moveDest_ = commandEnd_;
  } else if (c_ == 0x4D && f_ == 0x28 && k == 0x01 && textTargetEnd_ != std::string::npos) {
    moveFrom_ = line_.size();
    moveDest_ = textTargetEnd_;
  }
}

void VfpStatement::NoteOperand() {
  if (c_ == 0x51 && !useTableSeen_) {
    useTableSeen_ = true;
    tableOpen_ = true;
  }
  if (c_ == 0x4D && q_ == 0x28 && f_ == 0x28 && textTargetEnd_ == std::string::npos) {
    textTargetOpen_ = true;
  }
}

// A chain (M. name, alias.field) is several operand tokens; the end moves
// with each until the next clause keyword.
void VfpStatement::AfterOperand() {
  if (tableOpen_) tableEnd_ = line_.size();
  if (textTargetOpen_) textTargetEnd_ = line_.size();
}

// Moves the texts the rules above set aside into their places.
void VfpStatement::PlaceReorderedClauses() {
  if (moveFrom_ != std::string::npos && moveDest_ <= moveFrom_ && moveFrom_ <= line_.size()) {
    std::size_t to =
        moveTo_ == std::string::npos || moveTo_ > line_.size() ? line_.size() : moveTo_;
    std::string clause = line_.substr(moveFrom_, to - moveFrom_);
    line_.erase(moveFrom_, to - moveFrom_);
    line_.insert(moveDest_, clause);
  }
  if (c_ == 0x51) {
    std::size_t at = tableEnd_ <= line_.size() ? tableEnd_ : line_.size();
    line_.insert(at, useIn_);
    line_ += useFlags_;
  }
}

}  // namespace kavex
