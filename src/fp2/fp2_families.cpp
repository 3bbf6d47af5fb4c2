// Clause forms of particular command families: the SET argument, the TO
// list of AVERAGE/SUM/CALCULATE, RANGE, COLOR and RGB.
#include <cstdio>

#include "fp2/fp2_module.h"
#include "fp2/fp2_renderer.h"
#include "vocab/literals.h"

namespace kavex {
namespace {

// Turns the clause tokens of several command families back into source text. Each renderer peeks
// at the cursor, consumes a token only once it knows the form, and hands expressions, names and
// references to the shared helpers. Text goes into one of two buffers of the ClauseState: Line for
// what is written at once, Trailing for what is collected apart from it. A token that no branch
// takes ends a list and stays at the cursor for the caller.
constexpr std::uint8_t kSetColor = 7;
constexpr std::uint8_t kSetVolume = 103;
constexpr std::uint8_t kSetKey = 120;
// RGB takes six colour values, but the screen generator writes seven slots
// (COLOR RGB(0,0,0,,,,), six commas); a stricter bound left the last comma
// to the clause loop, which wrote it behind the ')'. The bound only keeps a
// hostile list short.
constexpr int kMaxRgbCommas = 16;

// A space and the styled clause word, and a space behind it with
// `spaceAfter`.
void AppendWord(Fp2Env& env, TextBuffer& out, std::string_view w, bool spaceAfter = false) {
  out += ' ';
  out += env.Words.ClauseWord(w);
  if (spaceAfter) out += ' ';
}

// SET KEY TO ... IN: one operand into the trailing part.
void SetKeyOperand(Fp2Env& env, TokenCursor& cur, ClauseState& st) {
  std::uint8_t b = cur.Peek();
  if (b == fp2tok::kName) {
    cur.U8();
    AppendTokenName(env, cur, st.Trailing);
  } else if (b == fp2tok::kByte) {
    // The value is the third byte: the token and the byte behind it are passed over first.
    cur.U8();
    cur.U8();
    char buf[8];
    std::snprintf(buf, sizeof buf, "%i", cur.U8());
    st.Trailing += buf;
  } else if (b == kTokExpr) {
    cur.U8();
    AppendFp2Expr(env, cur, st.Trailing);
  }
}

}  // namespace

void RenderSetArgument(Fp2Env& env, TokenCursor& cur, ClauseState& st) {
  // With no argument the end marker stays unread, and First and Last keep their values.
  if (cur.Peek() == kTokEndRecord) return;
  std::uint8_t a = cur.U8();
  if (a == kSetColor) st.Color = true;
  st.Line += ' ';
  st.Line += env.Words.SetArgWord(a);
  st.First = st.Last = a;
  if (a == kSetVolume) {
    st.Line += ' ';
    std::uint8_t t = cur.U8();
    if (t == fp2tok::kString) {
      // A 16-bit length comes before the characters, which go in without delimiters.
      std::uint16_t n = cur.U16();
      st.Line += cur.TextView(n);
    } else {
      AppendFp2Expr(env, cur, st.Line);
    }
    AppendWord(env, st.Line, "TO");
  } else if (a == kSetKey && cur.Peek() == 40 && cur.Peek(1) == 22) {
    // TO goes into Line but IN and its operand into Trailing, so whatever is still added to Line
    // comes between them.
    AppendWord(env, st.Line, "TO", true);
    AppendWord(env, st.Trailing, "IN", true);
    cur.Skip(2);
    SetKeyOperand(env, cur, st);
  }
}

void RenderToList(Fp2Env& env, TokenCursor& cur, ClauseState& st) {
  TextBuffer& out = st.Trailing;
  AppendWord(env, out, "TO");
  if (cur.Peek() == 4) {
    cur.U8();
    AppendWord(env, out, "ARRAY");
  }
  for (;;) {
    cur.PullBack();
    std::uint8_t b = cur.Peek();
    if (b == fp2tok::kComma) {
      cur.U8();
      out += ",";
      continue;
    }
    // Checked before the token is consumed, so the default case below can only be a name.
    if (b != fp2tok::kSysVar && b != fp2tok::kAlias && b != fp2tok::kWorkArea &&
        b != fp2tok::kArray && b != fp2tok::kName)
      return;
    cur.U8();
    switch (b) {
      case fp2tok::kSysVar:
        out += ' ';
        out += SysVarName(env, cur);
        break;
      case fp2tok::kAlias:
        RenderAliasRef(env, cur, out);
        break;
      case fp2tok::kWorkArea:
        RenderWorkAreaRef(env, cur, out);
        break;
      case fp2tok::kArray:
        RenderArrayRef(env, cur, out);
        break;
      default:
        // The space goes before the name and none follows a comma, so two names give " TO a, b".
        out += ' ';
        AppendTokenName(env, cur, out);
        break;
    }
  }
}

}  // namespace kavex

namespace kavex {

void RenderRange(Fp2Env& env, TokenCursor& cur, ClauseState& st) {
  AppendWord(env, st.Line, "RANGE", true);
  if (cur.Peek() == kTokExpr) {
    cur.U8();
    AppendFp2Expr(env, cur, st.Line);
  }
  // The comma is taken only together with an expression behind it; a lone comma stays at the
  // cursor. Without a lower bound the text becomes "RANGE ,10".
  if (cur.Peek() == fp2tok::kComma && cur.Peek(1) == kTokExpr) {
    cur.Skip(2);
    st.Line += ",";
    AppendFp2Expr(env, cur, st.Line);
  }
}

// The caller has already consumed the RGB token and sees to any space before the word.
void AppendRgb(Fp2Env& env, TokenCursor& cur, TextBuffer& text) {
  text += env.Words.ClauseWord("RGB");
  text += '(';
  int commas = 0;
  for (;;) {
    cur.PullBack();
    std::uint8_t b = cur.Peek();
    if (b == kTokExpr) {
      cur.U8();
      AppendFp2Expr(env, cur, text);
    } else if (b == fp2tok::kComma && commas < kMaxRgbCommas) {
      cur.U8();
      ++commas;
      text += ",";
    } else {
      break;
    }
  }
  text += ')';
}

void RenderColorClause(Fp2Env& env, TokenCursor& cur, ClauseState& st) {
  st.Color = true;
  TextBuffer& out = st.Trailing;
  AppendWord(env, out, "COLOR", true);
  for (;;) {
    cur.PullBack();
    std::uint8_t b = cur.Peek();
    switch (b) {
      case fp2tok::kComma:
        cur.U8();
        out += ",";
        break;
      case 66:
        cur.U8();
        AppendRgb(env, cur, out);
        break;
      case 215:
        // Passes over the token and one more byte, so that the cursor stands on the 16-bit name
        // index. The name ends the clause.
        cur.Skip(2);
        out += env.Words.ClauseWord("SET");
        out += ' ';
        AppendTokenName(env, cur, out);
        return;
      // Writes only the word; the loop goes on, and the scheme's number arrives as the next token.
      case 217:
        cur.U8();
        out += env.Words.ClauseWord("SCHEME");
        out += ' ';
        break;
      case fp2tok::kByte: {
        cur.Skip(2);
        out += ColorPairText(cur.U8()).View();
        // A pair followed by a comma gets no space, so the comma sits directly behind it.
        if (cur.Peek() != fp2tok::kComma) out += ' ';
        break;
      }
      case fp2tok::kString: {
        cur.U8();
        std::uint16_t n = cur.U16();
        // The first pair of the order is used: order 2 gives double quotes, order 4 brackets.
        std::string_view pair = QuotePair(env.Style.QuoteOrder, 0);
        out += pair[0];
        out += cur.TextView(n);
        out += pair[1];
        break;
      }
      case kTokExpr:
        cur.U8();
        AppendFp2Expr(env, cur, out);
        break;
      default:
        return;
    }
  }
}

}  // namespace kavex
