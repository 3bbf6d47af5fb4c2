// FoxBASE+ clause forms: the TO list of AVERAGE, SUM and CALCULATE, the
// colour context of clause 141 and small numbers.
#include <cstdio>

#include "fp2/fb_fp1_render.h"
#include "fp2/fp2_expr.h"
#include "fp2/fp2_module.h"
#include "vocab/literals.h"

namespace kavex {
namespace {

constexpr std::uint8_t kFbTo = 108;
constexpr std::uint8_t kFbColorContext = 141;

bool TakesToList(std::uint8_t command) {
  return command == fp2cmd::kAverage || command == fp2cmd::kSum || command == fp2cmd::kCalculate;
}

// " TO" and the names, separated by commas, into the trailing part; the
// byte that ends the list is left for the clause loop.
void FbToList(OldEnv& env, TokenCursor& cur, OldClauseState& st) {
  st.Trailing += ' ';
  st.Trailing += OldClauseWord(env, kFbTo);
  for (;;) {
    cur.PullBack();
    std::uint8_t b = cur.Peek();
    if (b == fp2tok::kComma) {
      cur.U8();
      st.Trailing += ",";
    } else if (b == fp2tok::kName) {
      cur.U8();
      OldPlainName(env, cur, st.Trailing);
    } else {
      return;
    }
  }
}

// A small number: the width byte is read and not used. In a colour context
// the value is an attribute and only its colour pair is written.
void FbValue(TokenCursor& cur, OldClauseState& st) {
  cur.U8();
  std::uint8_t value = cur.U8();
  if (st.Color) {
    st.Line += ' ';
    st.Line += ColorPairText(value).View();
    return;
  }
  char buf[8];
  std::snprintf(buf, sizeof buf, " %i", value);
  st.Line += buf;
}

}  // namespace

bool FbClauseForm(OldEnv& env, TokenCursor& cur, OldClauseState& st, std::uint8_t token) {
  if (token == kFbTo && TakesToList(st.Command)) {
    FbToList(env, cur, st);
    return true;
  }
  if (token == fp2tok::kByte) {
    FbValue(cur, st);
    return true;
  }
  if (token == kFbColorContext) st.Color = true;  // then written as its word
  return false;
}

}  // namespace kavex
