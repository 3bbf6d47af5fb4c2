// The SET argument and the SET forms whose operands stand apart from the
// clause loop (ORDER TO (n), VOLUME, KEY TO ... IN).
#include <cstdio>

#include "vfp/vfp_expr.h"
#include "vfp/vfp_statement.h"
#include "vocab/keywords.h"

namespace kavex {

// The argument code picks the word and decides which operands are read here; in any other form
// they stay unread at the cursor. A bare SET, or a record already used up, peeks as 0xFE and adds
// nothing.
void VfpStatement::SetPrefix() {
  if (cur_.Peek() == 0xFE) return;
  std::uint8_t a = cur_.Next();
  Vocabulary& w = env_.Words;
  line_ += " ";
  line_ += w.SetArgWord(a);
  f_ = q_ = a;
  if (a == 0x07) colour_ = true;
  // The bytes after the code are only peeked until all three match. Next() then takes the second
  // 0x28 and leaves the cursor on 0xFC, which RenderVfpExpr reads itself.
  if (a == 0x28 && cur_.Peek() == 0x28 && cur_.Peek(1) == 0xFC && cur_.Peek(2) == 0xF8) {
    cur_.Next();
    line_ += " " + std::string(w.ClauseWord("TO")) + " (" + RenderVfpExpr(env_, cur_) + ")";
  } else if (a == 0x67) {
    line_ += " ";
    if (cur_.Peek() == 0xFB) {
      cur_.Next();
      line_ += cur_.Text(cur_.U16());
    } else {
      line_ += RenderVfpExpr(env_, cur_);
    }
    line_ += " " + std::string(w.ClauseWord("TO"));
  } else if ((a == 0x78 || a == 0x79) && cur_.Peek() == 0x28 && cur_.Peek(1) == 0x16) {
    cur_.Next(), cur_.Next();
    line_ += " " + std::string(w.ClauseWord("TO")) + " ";
    // IN and its operand gather in tail_, so line_ stops right after TO.
    tail_ += " " + std::string(w.ClauseWord("IN")) + " ";
    char buf[16];
    switch (cur_.Peek()) {
      case 0xF7:
        cur_.Next();
        tail_ += Name(cur_.U16());
        break;
      case 0xF8:
        cur_.Next();
        cur_.U8();
        // The first byte is skipped and the second becomes a letter: 1 + 64 = 65 gives A.
        std::snprintf(buf, sizeof buf, "%c", cur_.U8() + 64);
        tail_ += buf;
        break;
      case 0xF9:
        cur_.Next();
        cur_.U8();
        std::snprintf(buf, sizeof buf, "%i", cur_.U16());
        tail_ += buf;
        break;
      case 0xFC:
        tail_ += RenderVfpExpr(env_, cur_);
        break;
      default:
        break;
    }
  }
}

}  // namespace kavex
