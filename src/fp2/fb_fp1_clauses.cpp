// The clause loop shared by FoxBASE+ and FoxPro 1.0 statements: punctuation,
// names, strings and expressions; every other code is a clause word of the
// generation's single table, written as stored.
#include <cstdio>

#include "fp2/fb_fp1_module.h"
#include "fp2/fb_fp1_render.h"
#include "fp2/fp2_expr.h"
#include "fp2/fp2_renderer.h"
#include "fp2/name_refs.h"

namespace kavex {

bool OldEnv::FoxBase() const {
  return Module.IsFoxBase();
}

KeywordTable OldClauseTable(const OldEnv& env) {
  return env.FoxBase() ? KeywordTable::kKeyWrdFB : KeywordTable::kKeyWrdFP1;
}

std::string OldClauseWord(OldEnv& env, std::uint8_t code) {
  return std::string(env.Words.LookupWord(OldClauseTable(env), code));
}

std::string OldTokenName(OldEnv& env, TokenCursor& cursor) {
  std::uint16_t index = cursor.U16();
  if (!env.Module.HasName(index)) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "!_name=0x%04X_?", index);
    return buf;
  }
  return std::string(env.Words.VariableWord(env.Module.NameAt(index)));
}

void OldAliasRef(OldEnv& env, TokenCursor& cur, std::string& out) {
  AppendSpace(out);
  AppendAliasField(cur, out, "->", [&env](TokenCursor& c) { return OldTokenName(env, c); });
}

void OldWorkAreaRef(OldEnv& env, TokenCursor& cur, std::string& out) {
  AppendSpace(out);
  AppendWorkAreaField(cur, out, "->", [&env](TokenCursor& c) { return OldTokenName(env, c); });
}

void OldPlainName(OldEnv& env, TokenCursor& cur, std::string& out) {
  AppendSpace(out);
  out += OldTokenName(env, cur);
}

// FoxBASE+ leaves the subscripts to the clause loop; FoxPro 1.0 collects
// them here.
void OldArrayRef(OldEnv& env, TokenCursor& cur, std::string& out) {
  AppendSpace(out);
  out += OldTokenName(env, cur);
  std::size_t open = out.size();
  out += "(";
  if (env.FoxBase()) return;
  AppendSubscripts(cur, out, open, [&](std::string& text) {
    AppendSpaceOrParen(text);
    text += RenderFp1Expr(env, cur);
  });
}

namespace {

// A string outside expressions: written bare, after a space unless it is
// empty or begins with one.
void StringToken(TokenCursor& cur, OldClauseState& st) {
  std::uint8_t n = cur.U8();
  std::string text = cur.Text(n);
  if (!text.empty() && text[0] != ' ') st.Line += ' ';
  st.Line += text;
}

void CommonToken(OldEnv& env, TokenCursor& cur, OldClauseState& st, std::uint8_t t) {
  switch (t) {
    case 2:
      st.Line += "(";
      return;
    case 3:
      st.Line += ")";
      return;
    case fp2tok::kComma:
      st.Line += ",";
      return;
    case 16:
      st.Line += "=";
      return;
    case fp2tok::kAlias:
      OldAliasRef(env, cur, st.Line);
      return;
    case fp2tok::kWorkArea:
      OldWorkAreaRef(env, cur, st.Line);
      return;
    case fp2tok::kArray:
      OldArrayRef(env, cur, st.Line);
      return;
    case fp2tok::kName:
      OldPlainName(env, cur, st.Line);
      return;
    case fp2tok::kSysVar:
      st.Line += ' ';
      if (env.FoxBase())
        st.Line += "?SysVar?";  // no table and no code byte in FoxBASE+
      else
        st.Line += env.Words.LookupWord(KeywordTable::kSysVarFP1, cur.U8());
      return;
    case fp2tok::kWord:
      cur.Skip(3);
      return;
    case fp2tok::kString:
      StringToken(cur, st);
      return;
    case kTokExpr:
      AppendSpaceOrParen(st.Line);
      st.Line += RenderOldExpr(env, cur);
      return;
    default:
      st.Line += ' ';
      st.Line += OldClauseWord(env, t);
      return;
  }
}

}  // namespace

void RenderOldClauses(OldEnv& env, TokenCursor& cur, OldClauseState& st) {
  std::uint8_t t = 0;
  while (NextClauseToken(cur, t)) {
    bool done = env.FoxBase() ? FbClauseForm(env, cur, st, t) : Fp1ClauseForm(env, cur, st, t);
    if (!done) CommonToken(env, cur, st, t);
    ++st.Counter;
  }
}

}  // namespace kavex
