// FoxPro 1.0 clause forms: DO WHILE, RANGE, the COLOR clause, the field
// options of BROWSE/CHANGE/EDIT, the TO list of AVERAGE, SUM and CALCULATE,
// and small numbers.
#include <algorithm>
#include <cstdio>

#include "fp2/fb_fp1_render.h"
#include "fp2/fb_fp1_tables.h"
#include "fp2/fp2_expr.h"
#include "fp2/fp2_module.h"
#include "vocab/literals.h"

namespace kavex {
namespace {

constexpr std::uint8_t kFp1CloseParen = 22;
constexpr std::uint8_t kFp1Range = 95;
constexpr std::uint8_t kFp1While = 120;
// Read as a byte of its own behind the WHILE code; it writes no text.
constexpr std::uint8_t kFp1Macros = 0xCD;  // follows WHILE after DO
constexpr std::uint8_t kFp1To = 112;
constexpr std::uint8_t kFp1Array = 172;
constexpr std::uint8_t kFp1Color = 141;
constexpr std::uint8_t kFp1Scheme = 201;

std::string Word(OldEnv& env, std::string_view w) {
  return std::string(env.Words.ClauseWord(w));
}

bool TakesToList(std::uint8_t command) {
  return command == fp2cmd::kAverage || command == fp2cmd::kSum || command == fp2cmd::kCalculate;
}

bool IsFieldList(std::uint8_t command) {
  return command == fp2cmd::kBrowse || command == fp2cmd::kChange || command == fp2cmd::kEdit;
}

// " RANGE ", an optional expression, then "," and a second one.
void Range(OldEnv& env, TokenCursor& cur, OldClauseState& st) {
  st.Line += ' ' + Word(env, "RANGE") + ' ';
  // RenderFp1Expr expects the cursor behind the opening 0xFC, so that byte is consumed here first.
  // Without a first expression the line reads " RANGE ,b".
  if (cur.Peek() == kTokExpr) {
    cur.U8();
    st.Line += RenderFp1Expr(env, cur);
  }
  // The comma is taken only together with an expression opening right behind it; a comma followed
  // by anything else stays unread for the clause loop.
  if (cur.Peek() == fp2tok::kComma && cur.Peek(1) == kTokExpr) {
    cur.Skip(2);
    st.Line += ",";
    st.Line += RenderFp1Expr(env, cur);
  }
}

// COLOR and its items into the trailing part; any other byte ends the
// clause and is left for the clause loop.
void ColorClause(OldEnv& env, TokenCursor& cur, OldClauseState& st) {
  // The flag outlasts this clause: nothing here resets it, so small numbers met later in the
  // statement are written by Value as colour pairs.
  st.Color = true;
  std::string& out = st.Trailing;
  out += ' ' + OldClauseWord(env, kFp1Color) + ' ';
  for (;;) {
    cur.PullBack();
    std::uint8_t b = cur.Peek();
    if (b == fp2tok::kComma) {
      cur.U8();
      out += ",";
    } else if (b == kFp1Scheme) {
      cur.U8();
      out += OldClauseWord(env, kFp1Scheme) + ' ';
      if (cur.Peek() == kTokExpr) {
        cur.U8();
        out += RenderFp1Expr(env, cur);
      }
    } else if (b == fp2tok::kByte) {
      // Skips the token and its width byte, so that U8 then reads the value, the same layout Value
      // consumes.
      cur.Skip(2);
      out += ColorPairText(cur.U8()).View();
    } else {
      // The byte was only peeked at, so the cursor still stands on it.
      return;
    }
  }
}

void ToList(OldEnv& env, TokenCursor& cur, OldClauseState& st) {
  std::string& out = st.Trailing;
  // No space follows TO, because ARRAY, the system variable and the name helpers each bring their
  // own leading space.
  out += ' ' + Word(env, "TO");
  if (cur.Peek() == kFp1Array) {
    cur.U8();
    out += ' ' + Word(env, "ARRAY");
  }
  for (;;) {
    cur.PullBack();
    std::uint8_t b = cur.Peek();
    switch (b) {
      case fp2tok::kComma:
        cur.U8();
        out += ",";
        break;
      case fp2tok::kSysVar:
        cur.U8();
        // LookupWord gives only the word, unlike the name helpers, which put the space before the
        // name themselves.
        out += ' ';
        out += env.Words.LookupWord(KeywordTable::kSysVarFP1, cur.U8());
        break;
      case fp2tok::kAlias:
        cur.U8();
        OldAliasRef(env, cur, out);
        break;
      case fp2tok::kWorkArea:
        cur.U8();
        OldWorkAreaRef(env, cur, out);
        break;
      case fp2tok::kArray:
        cur.U8();
        OldArrayRef(env, cur, out);
        break;
      case fp2tok::kName:
        cur.U8();
        OldPlainName(env, cur, out);
        break;
      default:
        return;
    }
  }
}

// A small number: a colour pair in a colour context; DISPLAY and LIST drop
// their first value of width 3; otherwise the value.
void Value(TokenCursor& cur, OldClauseState& st) {
  // Both bytes are read before any decision, so the cursor stands behind the number even when
  // nothing is written.
  std::uint8_t width = cur.U8();
  std::uint8_t value = cur.U8();
  if (st.Color) {
    st.Line += ' ';
    st.Line += ColorPairText(value).View();
    return;
  }
  // For LIST with two width-3 values 10 and 20, the first sets the flag and vanishes, the second
  // gives " 20". Values of another width are written and leave the flag alone.
  if ((st.Command == fp2cmd::kDisplay || st.Command == fp2cmd::kList) && width == 3 &&
      !st.WidthThreeSeen) {
    st.WidthThreeSeen = true;
    return;
  }
  // A byte needs at most a space, three digits and the NUL, five of the eight characters.
  char buf[8];
  std::snprintf(buf, sizeof buf, " %i", value);
  st.Line += buf;
}

}  // namespace

// The token itself is already consumed. On false neither the cursor nor the state has been
// touched, so the caller can still try the common tokens.
bool Fp1ClauseForm(OldEnv& env, TokenCursor& cur, OldClauseState& st, std::uint8_t token) {
  if (token == kFp1CloseParen) {
    st.Line += ")";
  } else if (token == fp2tok::kByte) {
    Value(cur, st);
  } else if (st.Command == fp2cmd::kDo && token == kFp1While && st.Counter == 1) {
    // Counter starts at 1 and rises after every token, so this matches only a WHILE directly
    // behind DO.
    st.Line += ' ' + OldClauseWord(env, token);
    if (cur.Peek() == kFp1Macros) cur.U8();
  } else if (token == kFp1Range) {
    Range(env, cur, st);
  } else if (token == kFp1Color) {
    ColorClause(env, cur, st);
  } else if (token == kFp1To && TakesToList(st.Command)) {
    ToList(env, cur, st);
  } else if (IsFieldList(st.Command) && std::find(kFp1FieldOptions.begin(), kFp1FieldOptions.end(),
                                                  token) != kFp1FieldOptions.end()) {
    std::string word = OldClauseWord(env, token);
    // An empty clause word leaves just the colon.
    st.Line += " :";
    if (!word.empty()) st.Line += word[0];
  } else {
    return false;
  }
  return true;
}

}  // namespace kavex
