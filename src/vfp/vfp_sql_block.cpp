/*
 * Reads a SELECT block token by token and writes the text of the tokens both layouts share. The
 * block must be opened before Next() or Skip(), since both rely on the end set there. Next() hands
 * out a token byte, and Write() must then consume exactly that token's operands, or the following
 * bytes would be taken for tokens.
 */
#include "vfp/vfp_sql_block.h"

#include <cstdio>

#include "fp2/fp2_expr.h"
#include "vfp/vfp_expr.h"
#include "vfp/vfp_sql.h"
#include "vocab/keywords.h"

namespace kavex {

namespace {

// SELECT blocks being rendered on this thread.
thread_local int sqlDepth = 0;

}  // namespace

SqlNesting::SqlNesting() {
  ++sqlDepth;
}

SqlNesting::~SqlNesting() {
  --sqlDepth;
}

// The constructor has already counted the asking block, so the 16th still passes and the 17th is
// too deep.
bool SqlNesting::TooDeep() const {
  return sqlDepth > kSqlNestingLimit;
}

// The length counts from behind its own two bytes: a word at 100 holding 20 ends the block at 122.
// If the record's last byte is at 110, the end becomes 110 and the result is false.
bool SqlBlock::OpenCounted() {
  std::size_t start = cur_.Pos();
  std::size_t length = cur_.U16();
  std::size_t end = start + 2 + length;
  end_ = end < cur_.Last() ? end : cur_.Last();
  return end <= cur_.Last();
}

bool SqlBlock::Next(std::uint8_t& token) {
  if (cur_.Pos() >= end_) return false;
  std::uint8_t next = cur_.Peek();
  // Peeked, not read, so the ending token is still there for the caller.
  if (next == sqltok::kFunction2 || next == sqltok::kRecordEnd) return false;
  token = cur_.Next();
  return true;
}

std::string SqlBlock::Word(const char* word) {
  return std::string(env_.Words.ClauseWord(word));
}

std::string SqlBlock::Keyword(std::uint8_t token) {
  // The word paired with SELECT wins; the single-code table serves only tokens without such a
  // pair.
  auto paired = env_.Words.LookupWord2(KeywordTable::kKeyW2_VFP, kSqlSelect, token);
  std::string stored = paired ? std::string(*paired)
                              : std::string(env_.Words.LookupWord(KeywordTable::kKeyW1_VFP, token));
  return " " + std::string(env_.Words.ClauseWord(stored));
}

std::string SqlBlock::Name() {
  return std::string(UnitNameOf(env_, cur_.U16()));
}

// The compiler stores the name after an alias or a work area as a name
// token of its own; an array or call takes its arguments along.
std::string SqlBlock::NameAfterPrefix() {
  std::uint8_t next = cur_.Peek();
  if (next == sqltok::kName || next == 0xE0) {
    cur_.Next();
    return Name();
  }
  if (next == sqltok::kArray) {
    cur_.Next();
    return ArrayText();
  }
  // Any other token stays unread and the prefix is left with no name behind it.
  return {};
}

// Name, then arguments up to 0x03 ")" or 0x16 "]" (or the record's end).
std::string SqlBlock::ArrayText() {
  std::string s = Name();
  // The closing token decides the bracket shape, so the opening one is written as a parenthesis
  // and its place kept for replacing it later.
  std::size_t open = s.size();
  s += '(';
  for (;;) {
    std::uint8_t t = cur_.Peek();
    if (t == sqltok::kRecordEnd) {
      s += ')';
      break;
    }
    cur_.Next();
    if (t == sqltok::kClose) {
      s += ')';
      break;
    }
    if (t == sqltok::kBracketClose) {
      s[open] = '[';
      s += ']';
      break;
    }
    if (t == sqltok::kComma) s += ',';
    if (t == sqltok::kExpr) {
      // RenderVfpExpr expects to read the 0xFC itself, so the cursor goes back onto it.
      cur_.StepBack();
      s += " " + RenderVfpExpr(env_, cur_);
    }
  }
  return s;
}

void SqlBlock::Write(std::uint8_t token, std::string& out) {
  switch (token) {
    case sqltok::kSelectWord:
      out += Word("SELECT");
      break;
    case sqltok::kAll:
      out += " " + Word("ALL");
      break;
    case sqltok::kComma:
      out += ',';
      break;
    case sqltok::kSysOpt:
      break;
    case sqltok::kSysVar:
      out += " ";
      out += env_.Words.LookupWord(KeywordTable::kSysVarVFP, cur_.U8());
      break;
    case sqltok::kAlias: {
      std::string_view sep = AliasSeparator(env_.Style);
      out += " " + Name() + std::string(sep);
      // Prefixes may be chained: each further alias token adds its name and a separator before the
      // final name or star.
      while (cur_.Peek() == sqltok::kAlias) {
        cur_.Next();
        out += Name() + std::string(sep);
      }
      if (cur_.Peek() == sqltok::kStar) {
        cur_.Next();
        out += '*';
      } else {
        out += NameAfterPrefix();
      }
      break;
    }
    case sqltok::kArea:
      out += ' ';
      // Work area 1 becomes A, 2 becomes B.
      out += static_cast<char>(cur_.U8() + 64);
      out += MemvarSeparator(env_.Style);
      out += NameAfterPrefix();
      break;
    case sqltok::kArray:
      out += " " + ArrayText();
      break;
    case sqltok::kName:
      out += " " + Name();
      break;
    case sqltok::kByte: {
      cur_.U8();
      char buf[8];
      std::snprintf(buf, sizeof buf, " %i", cur_.U8());
      out += buf;
      break;
    }
    // Writes nothing, but its three operand bytes still have to be read.
    case sqltok::kWord:
      cur_.U8();
      cur_.U16();
      break;
    case sqltok::kText: {
      std::uint16_t n = cur_.U16();
      out += " " + std::string(cur_.Text(n));
      break;
    }
    case sqltok::kExpr:
      cur_.StepBack();
      out += " " + RenderVfpExpr(env_, cur_);
      break;
    default:
      out += Keyword(token);
      break;
  }
}

}  // namespace kavex
