// Reading one SQL SELECT block: its extent, its tokens and the text of every
// token that both generations write alike. Private to the SQL renderers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vfp/vfp_render_env.h"

namespace kavex {

// The command code of SELECT; also the first byte of a 5.0 statement block.
inline constexpr std::uint8_t kSqlSelect = 0x6F;

namespace sqltok {
inline constexpr std::uint8_t kSelectWord = 0x00;
inline constexpr std::uint8_t kAll = 0x03;
inline constexpr std::uint8_t kClose = 0x03;
inline constexpr std::uint8_t kComma = 0x07;
inline constexpr std::uint8_t kBracketClose = 0x16;
inline constexpr std::uint8_t kFrom = 0x15;
inline constexpr std::uint8_t kAs = 0x51;
inline constexpr std::uint8_t kDistinct = 0xBE;
inline constexpr std::uint8_t kUnion = 0xC4;
inline constexpr std::uint8_t kWhere = 0xC6;
inline constexpr std::uint8_t kStar = 0xC7;
inline constexpr std::uint8_t kNested = 0xE8;
inline constexpr std::uint8_t kFunction2 = 0xEA;
inline constexpr std::uint8_t kSysOpt = 0xEC;
inline constexpr std::uint8_t kSysVar = 0xED;
inline constexpr std::uint8_t kAlias = 0xF4;
inline constexpr std::uint8_t kArea = 0xF5;
inline constexpr std::uint8_t kArray = 0xF6;
inline constexpr std::uint8_t kName = 0xF7;
inline constexpr std::uint8_t kByte = 0xF8;
inline constexpr std::uint8_t kWord = 0xF9;
inline constexpr std::uint8_t kText = 0xFB;
inline constexpr std::uint8_t kExpr = 0xFC;
inline constexpr std::uint8_t kRecordEnd = 0xFE;
}  // namespace sqltok

class SqlBlock {
 public:
  SqlBlock(VfpRenderEnv& env, RecordCursor& cursor) : env_(env), cur_(cursor) {}

  // Reads the u16 length at the cursor. False when the block runs past the
  // record's last byte (the block then ends there).
  bool OpenCounted();
  // The rest of the record is the block (a 5.0 statement).
  void OpenRecord() { end_ = cur_.Last(); }

  // The next token; false at the block's end, where a 0xEA or 0xFE token
  // is left unread.
  bool Next(std::uint8_t& token);
  // Steps over the rest of the block (a block that is not rendered).
  void Skip() { cur_.Seek(end_); }

  // Appends the text of a token that is neither a nested SELECT nor one of
  // the words that open a 5.0 section.
  void Write(std::uint8_t token, std::string& out);
  // " " + the clause word of a keyword token.
  std::string Keyword(std::uint8_t token);
  std::string Word(const char* word);

  RecordCursor& Cursor() { return cur_; }

 private:
  std::string Name();
  // A name after an alias or a work area: its token byte, then the index.
  std::string NameAfterPrefix();
  std::string ArrayText();

  VfpRenderEnv& env_;
  RecordCursor& cur_;
  std::size_t end_ = 0;
};

// Counts SELECT blocks being rendered, so that nesting through expressions
// and through block tokens alike stops at kSqlNestingLimit.
class SqlNesting {
 public:
  SqlNesting();
  ~SqlNesting();
  SqlNesting(const SqlNesting&) = delete;
  SqlNesting& operator=(const SqlNesting&) = delete;
  bool TooDeep() const;
};

// While a SELECT block is rendered its expressions follow the SELECT rules
// (the statement's command code reads 0x6F), also inside other statements.
class SqlCommandScope {
 public:
  explicit SqlCommandScope(VfpRenderEnv& env) : env_(env), saved_(env.Command) {
    env.Command = kSqlSelect;
  }
  ~SqlCommandScope() { env_.Command = saved_; }
  SqlCommandScope(const SqlCommandScope&) = delete;
  SqlCommandScope& operator=(const SqlCommandScope&) = delete;

 private:
  VfpRenderEnv& env_;
  std::uint8_t saved_;
};

// The 5.0 section renderer over an opened block (vfp_sql_sections.cpp).
std::string RenderSql5Block(VfpRenderEnv& env, SqlBlock& block);

}  // namespace kavex
