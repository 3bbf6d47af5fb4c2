// The tokens of a FoxPro 2 statement's clause loop (fp2_line.cpp) other than
// expressions, names and clause words: constants, strings, references and
// the COLOR, RGB and subquery forms.
#include <array>
#include <cstdio>

#include "fp2/fp2_clause_orders.h"
#include "fp2/fp2_module.h"
#include "fp2/fp2_renderer.h"
#include "fp2/name_refs.h"
#include "vocab/literals.h"

namespace kavex {
void RenderAliasRef(Fp2Env& env, TokenCursor& cur, TextBuffer& out) {
  AppendSpace(out);
  AppendAliasField(cur, out, AliasSeparator(env.Style),
                   [&env](TokenCursor& c, TextBuffer& o) { AppendTokenName(env, c, o); });
}

void RenderWorkAreaRef(Fp2Env& env, TokenCursor& cur, TextBuffer& out) {
  AppendSpace(out);
  AppendWorkAreaField(cur, out, MemvarSeparator(env.Style),
                      [&env](TokenCursor& c, TextBuffer& o) { AppendTokenName(env, c, o); });
}

// An array with subscripts: "(" ... ")" closed by 3, or "[" ... "]" by 22.
void RenderArrayRef(Fp2Env& env, TokenCursor& cur, TextBuffer& out) {
  AppendSpace(out);
  AppendTokenName(env, cur, out);
  std::size_t open = out.size();
  out += "(";
  AppendSubscripts(cur, out, open, [&](TextBuffer& text) {
    AppendSpaceOrParen(text);
    AppendFp2Expr(env, cur, text);
  });
}

namespace {

void SmallNumber(TokenCursor& cur, ClauseState& st) {
  cur.U8();
  std::uint8_t value = cur.U8();
  bool shown =
      st.Last == 22 || (st.Last != 17 && st.State != fp2cmd::kDisplay && st.State != fp2cmd::kList);
  if (!shown) return;
  if (st.Color) {
    st.Line += ' ';
    st.Line += ColorPairText(value).View();
    return;
  }
  char buf[8];
  std::snprintf(buf, sizeof buf, " %i", value);
  st.Line += buf;
}

// The block is written in place. Its first item brings its own space; one
// space separates it from the command word (AppendSpace before the block
// without its own), and an empty block writes nothing.
void SubQueryBlock(Fp2Env& env, TokenCursor& cur, TextBuffer& line) {
  const std::size_t at = line.size();
  AppendFp2Select(env, cur, line);
  if (line.size() == at) return;
  const bool spaced = at > 0 && line[at - 1] == ' ';
  if (line[at] == ' ') {
    if (spaced) line.erase(at, 1);
  } else if (!spaced) {
    line.insert(at, ' ');
  }
}

bool QuotedByContext(const ClauseState& st) {
  if (st.Last == 44) return true;
  if (st.First == 44 && st.Last != 18 && st.Last != 21 && st.Last != 40) return true;
  if (st.State == fp2cmd::kRelease && st.Last == 208) return true;
  return st.Color;
}

// Strings outside expressions are names (files, windows, menus) written
// bare, except where the context wants a quoted name.
void StringToken(TokenCursor& cur, ClauseState& st) {
  std::uint16_t n = cur.U16();
  const std::string_view text = cur.TextView(n);
  if (st.State == fp2cmd::kBackslash || st.State == fp2cmd::kBackslash2 ||
      st.State == fp2cmd::kHelp) {
    st.Line += text;
  } else if (QuotedByContext(st)) {
    st.Line += " '";
    st.Line += text;
    st.Line += '\'';
  } else {
    if (!text.empty() && text[0] != ' ') st.Line += ' ';
    st.Line += text;
  }
  if (st.State == fp2cmd::kOn && st.First == 204) cur.Seek(cur.End());
}

}  // namespace

void RenderOtherToken(Fp2Env& env, TokenCursor& cur, ClauseState& st, std::uint8_t t) {
  switch (t) {
    case 13:
      RenderColorClause(env, cur, st);
      return;
    case 66:
      AppendSpace(st.Line);
      AppendRgb(env, cur, st.Line);
      return;
    case fp2tok::kFixed: {
      char buf[32];
      std::snprintf(buf, sizeof buf, " %5.3f", cur.S32() / 65536.0);
      st.Line += buf;
      return;
    }
    case fp2tok::kSubQuery:
      SubQueryBlock(env, cur, st.Line);
      return;
    case fp2tok::kSysOpt:
      AppendSpace(st.Line);
      st.Line += SysOptName(env, cur);
      return;
    case fp2tok::kSysVar:
      AppendSpace(st.Line);
      st.Line += SysVarName(env, cur);
      return;
    case fp2tok::kAlias:
      RenderAliasRef(env, cur, st.Line);
      return;
    case fp2tok::kWorkArea:
      RenderWorkAreaRef(env, cur, st.Line);
      return;
    case fp2tok::kArray:
      RenderArrayRef(env, cur, st.Line);
      return;
    case fp2tok::kByte:
      SmallNumber(cur, st);
      return;
    case fp2tok::kWord:
      cur.Skip(3);
      return;
    case fp2tok::kString:
      StringToken(cur, st);
      return;
    default:
      return;
  }
}

}  // namespace kavex
