// AppendFp2Select: the length-prefixed token block of an SQL SELECT (the
// body of command 111, or a sub-query inside an expression). Clause words
// come from KeyW2_FP2 with the state 111, then KeyW1_FP2.
#include <cstdio>

#include "fp2/fp2_expr.h"
#include "fp2/fp2_module.h"
#include "fp2/name_refs.h"

namespace kavex {
namespace {

void Space(TextBuffer& out) {
  out += ' ';
}

void SelectArray(Fp2Env& env, TokenCursor& cur, TextBuffer& out) {
  Space(out);
  AppendTokenName(env, cur, out);
  // Kept as an index, not a pointer, because `out` can grow while the subscripts are appended;
  // AppendSubscripts may still have to turn this "(" into "[".
  std::size_t open = out.size();
  out += "(";
  AppendSubscripts(cur, out, open, [&](TextBuffer& text) {
    Space(text);
    AppendFp2Expr(env, cur, text);
  });
}

std::string ClauseText(Fp2Env& env, std::uint8_t token) {
  auto word = env.Words.LookupWord2(KeywordTable::kKeyW2_FP2, fp2cmd::kSelectSql, token);
  // Copied before ClauseWord runs, since a looked-up word may lie in a buffer that the next lookup
  // reuses.
  std::string stored = word ? std::string(*word)
                            : std::string(env.Words.LookupWord(KeywordTable::kKeyW1_FP2, token));
  return std::string(env.Words.ClauseWord(stored));
}

// Sub-queries nest through AppendFp2Select (also by way of the expression
// renderer); damaged code could nest them until the stack runs out.
constexpr int kMaxSelectNesting = 16;
// Counts the blocks being rendered on this thread. Blocks 1 to 16 are written out; a 17th inside
// them finds the count at 16 and is refused.
thread_local int selectNesting = 0;

class NestingGuard {
 public:
  NestingGuard() { ++selectNesting; }
  ~NestingGuard() { --selectNesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

}  // namespace

// Reads the u16 length, then turns one token per pass into text until that many bytes are used up.
// With the length at offset 100 and a value of 5, the tokens fill 102 to 106 and `end` is 107. The
// limit is tested between tokens, not inside one.
void AppendFp2Select(Fp2Env& env, TokenCursor& cur, TextBuffer& out) {
  std::uint16_t length = cur.U16();
  std::uint32_t end = cur.Pos() + length;
  if (selectNesting >= kMaxSelectNesting) {
    // Too deep to be real: the block is passed over whole.
    cur.Seek(end < cur.End() ? end : cur.End());
    out += "corrupted";
    return;
  }
  NestingGuard nesting;
  // Taking the text as well selects PutName's appending branch, which needs no temporary string.
  auto name = [&env](TokenCursor& c, TextBuffer& text) { AppendTokenName(env, c, text); };
  while (cur.Pos() < end) {
    cur.PullBack();
    std::uint8_t t = cur.U8();
    if (t == fp2tok::kExtFunction || t == kTokEndRecord) {
      // The terminator is put back so that the caller still finds it at the cursor.
      cur.Back();
      break;
    }
    switch (t) {
      case 0:
        // No space comes first, so a sub-query reads "(SELECT".
        out += env.Words.ClauseWord("SELECT");
        break;
      case 3:
        Space(out);
        out += env.Words.ClauseWord("ALL");
        break;
      case fp2tok::kComma:
        out += ",";
        break;
      case fp2tok::kSubQuery:
        Space(out);
        out += '(';
        // The nested block starts with its own length; one refused for depth shows as
        // "(corrupted)".
        AppendFp2Select(env, cur, out);
        out += ')';
        break;
      case fp2tok::kSysOpt:
        break;
      case fp2tok::kSysVar:
        Space(out);
        out += SysVarName(env, cur);
        break;
      case fp2tok::kAlias:
        Space(out);
        AppendAliasField(cur, out, AliasSeparator(env.Style), name);
        break;
      case fp2tok::kWorkArea:
        Space(out);
        AppendWorkAreaField(cur, out, MemvarSeparator(env.Style), name);
        break;
      case fp2tok::kArray:
        SelectArray(env, cur, out);
        break;
      case fp2tok::kName:
        Space(out);
        AppendTokenName(env, cur, out);
        break;
      case fp2tok::kByte: {
        // The first operand byte is dropped and the second printed: 3, 25 gives " 25".
        cur.U8();
        char buf[8];
        std::snprintf(buf, sizeof buf, " %i", cur.U8());
        out += buf;
        break;
      }
      case fp2tok::kWord:
        // Nothing is written, but the operand bytes must be passed or they would be read as
        // tokens.
        cur.Skip(3);
        break;
      case fp2tok::kString: {
        std::uint16_t n = cur.U16();
        Space(out);
        out += cur.TextView(n);
        break;
      }
      case kTokExpr:
        Space(out);
        AppendFp2Expr(env, cur, out);
        break;
      default:
        Space(out);
        out += ClauseText(env, t);
        break;
    }
  }
}

}  // namespace kavex
