// The clause loop of a FoxPro 2 statement: names, constants, strings and
// expressions, and the clause codes turned into words.
#include <array>
#include <cstdio>

#include "fp2/fp2_clause_orders.h"
#include "fp2/fp2_module.h"
#include "fp2/fp2_renderer.h"
#include "fp2/name_refs.h"
#include "vocab/literals.h"

namespace kavex {
namespace {

constexpr int kSayGetSum = 415;  // 206 SAY + 209 GET

}  // namespace

void RenderAliasRef(Fp2Env& env, TokenCursor& cur, std::string& out) {
  AppendSpace(out);
  AppendAliasField(cur, out, AliasSeparator(env.Style),
                   [&env](TokenCursor& c, std::string& o) { AppendTokenName(env, c, o); });
}

void RenderWorkAreaRef(Fp2Env& env, TokenCursor& cur, std::string& out) {
  AppendSpace(out);
  AppendWorkAreaField(cur, out, MemvarSeparator(env.Style),
                      [&env](TokenCursor& c, std::string& o) { AppendTokenName(env, c, o); });
}

// An array with subscripts: "(" ... ")" closed by 3, or "[" ... "]" by 22.
void RenderArrayRef(Fp2Env& env, TokenCursor& cur, std::string& out) {
  AppendSpace(out);
  AppendTokenName(env, cur, out);
  std::size_t open = out.size();
  out += "(";
  AppendSubscripts(cur, out, open, [&](std::string& text) {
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

void SayGetSegment(ClauseState& st, std::uint8_t token) {
  if (st.State != fp2cmd::kAt) return;
  if (st.First == 0) {
    st.First = token;
  } else if (st.First == kSayGetSum - token) {
    st.First = token;
    if (!st.Trailing.empty()) NoteClause(st, 13, "COLOR");
    st.Line += st.Trailing;
    st.Trailing.clear();
  }
}

// The tokens of the clause loop other than expressions, names and clause
// words. Kept out of line: their locals and calls would otherwise give the
// loop's common tokens a heavy entry and exit.
[[gnu::noinline]] void OtherToken(Fp2Env& env, TokenCursor& cur, ClauseState& st, std::uint8_t t) {
  switch (t) {
    case fp2tok::kComma:
      if (st.State == fp2cmd::kSet && st.First == 120 && st.Last == 212 &&
          cur.Peek() == kTokEndRecord)
        return;
      st.Line += ",";
      return;
    case 13:
      RenderColorClause(env, cur, st);
      return;
    case 66:
      AppendSpace(st.Line);
      st.Line += RenderRgb(env, cur);
      return;
    case fp2tok::kFixed: {
      char buf[32];
      std::snprintf(buf, sizeof buf, " %5.3f", cur.S32() / 65536.0);
      st.Line += buf;
      return;
    }
    case fp2tok::kSubQuery: {
      // The block's first item brings its own space; one space separates
      // it from the command word.
      std::string select = RenderFp2Select(env, cur);
      if (select.empty()) return;
      AppendSpace(st.Line);
      st.Line += std::string_view(select).substr(select[0] == ' ' ? 1 : 0);
      return;
    }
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

// What the clause loop does with a token, and what it notes for it, by
// the token's code: one table load per token instead of a chain of tests.
// One byte per token: the way in the low bits, then the two notes.
enum class TokenWay : std::uint8_t { kClauseWord, kSayGet, kExpr, kName, kOther };
constexpr std::uint8_t kWayBits = 7;
constexpr std::uint8_t kOperandBit = 8;  // a name, expression or string: NamesSeen
constexpr std::uint8_t kItemBit = 16;    // an operand item of a clause-order piece

constexpr std::array<std::uint8_t, 256> kTokenInfo = [] {
  std::array<std::uint8_t, 256> info{};
  auto way = [&info](std::uint8_t t, TokenWay w) { info[t] = static_cast<std::uint8_t>(w); };
  for (std::uint8_t t : {fp2tok::kComma, std::uint8_t{13}, std::uint8_t{66}, fp2tok::kFixed,
                         fp2tok::kSubQuery, fp2tok::kSysOpt, fp2tok::kSysVar, fp2tok::kAlias,
                         fp2tok::kWorkArea, fp2tok::kArray, fp2tok::kByte, fp2tok::kWord,
                         fp2tok::kString})
    way(t, TokenWay::kOther);
  for (std::uint8_t t : {std::uint8_t{52}, std::uint8_t{206}, std::uint8_t{209}})
    way(t, TokenWay::kSayGet);
  way(kTokExpr, TokenWay::kExpr);
  way(fp2tok::kName, TokenWay::kName);
  for (std::uint8_t t : {kTokExpr, fp2tok::kAlias, fp2tok::kWorkArea, fp2tok::kArray,
                         fp2tok::kName, fp2tok::kString})
    info[t] |= kOperandBit | kItemBit;
  for (std::uint8_t t : {fp2tok::kByte, fp2tok::kFixed, fp2tok::kSysVar}) info[t] |= kItemBit;
  return info;
}();

void ClauseToken(Fp2Env& env, TokenCursor& cur, ClauseState& st, std::uint8_t t, TokenWay way) {
  switch (way) {
    case TokenWay::kExpr:
      // NextClauseToken read it before the terminator.
      if (st.State == fp2cmd::kReturn) {
        st.Trailing += ' ';
        AppendFp2ExprToken(env, cur, t, st.Trailing);
      } else {
        AppendSpaceOrParen(st.Line);
        AppendFp2ExprToken(env, cur, t, st.Line);
      }
      return;
    case TokenWay::kName:
      AppendSpaceOrParen(st.Line);
      AppendTokenName(env, cur, st.Line);
      return;
    case TokenWay::kOther:
      OtherToken(env, cur, st, t);
      return;
    case TokenWay::kSayGet:
      SayGetSegment(st, t);
      ResolveClauseWord(env, cur, st, t);
      return;
    case TokenWay::kClauseWord:
      ResolveClauseWord(env, cur, st, t);
      return;
  }
}

}  // namespace

void RenderClauses(Fp2Env& env, TokenCursor& cur, ClauseState& st) {
  std::uint8_t t = 0;
  // Only a family that notes operands needs to hear of them (the comma
  // flag NoteOperand clears is set anew after every token).
  const bool notesOperands = st.Order && fp2order::NotesOperands(*st.Order);
  while (NextClauseToken(cur, t)) {
    const std::uint8_t info = kTokenInfo[t];
    if (info & kOperandBit) st.NamesSeen = true;
    if (notesOperands && (info & kItemBit)) NoteOperand(st);
    ClauseToken(env, cur, st, t, static_cast<TokenWay>(info & kWayBits));
    st.AfterComma = t == fp2tok::kComma;
    if (st.State == fp2cmd::kUse) {
      if (st.Last == 208) st.First = 208;
      if (st.Last == 22 && st.Counter == 2) st.Counter = 0;
    }
    ++st.Counter;
  }
}

}  // namespace kavex
