/*
 * Turns a stored SELECT block into text, with one renderer for generation 0x30 and one for the
 * later layout. Each renderer first counts itself in the nesting depth and switches the command
 * code to SELECT; both are undone on every return. Nested blocks read through the caller's cursor,
 * so the outer block goes on from wherever the inner one stopped.
 */
#include "vfp/vfp_sql.h"

#include "vfp/vfp_sql_block.h"

namespace kavex {

namespace {

std::string WithoutLeadingBlank(std::string text) {
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

// Keeps what was rendered of a block cut short and puts the marker after it; with no text the
// marker stands alone.
std::string Marked(std::string text) {
  if (!text.empty()) text += ' ';
  return text + std::string(kSqlDamageMarker);
}

}  // namespace

std::string RenderSqlVfp3(VfpRenderEnv& env, RecordCursor& cursor) {
  SqlNesting nesting;
  SqlCommandScope scope(env);
  SqlBlock block(env, cursor);
  bool whole = block.OpenCounted();
  // Tested only after OpenCounted(), because Skip() needs the block's end to move the cursor
  // there.
  if (nesting.TooDeep()) {
    block.Skip();
    return std::string(kSqlDamageMarker);
  }
  std::string out;
  std::uint8_t t = 0;
  while (block.Next(t)) {
    if (t == sqltok::kNested) {
      out += " (" + RenderSqlVfp3(env, cursor) + ")";
    } else {
      block.Write(t, out);
    }
    if (out.size() >= kMaxLineText) {
      block.Skip();
      break;
    }
  }
  return whole ? out : Marked(out);
}

std::string RenderSqlVfp5(VfpRenderEnv& env, RecordCursor& cursor) {
  SqlNesting nesting;
  SqlCommandScope scope(env);
  SqlBlock block(env, cursor);
  bool whole = block.OpenCounted();
  if (nesting.TooDeep()) {
    block.Skip();
    return std::string(kSqlDamageMarker);
  }
  std::string out = RenderSql5Block(env, block);
  return whole ? out : Marked(out);
}

std::string RenderVfpSubquery(VfpRenderEnv& env, RecordCursor& cursor) {
  std::string text = env.Version == 0x30 ? RenderSqlVfp3(env, cursor) : RenderSqlVfp5(env, cursor);
  return WithoutLeadingBlank(std::move(text));
}

// The block of a 5.0 statement is the record itself, up to its 0xFE; the
// command byte 0x6F that opens it is already read.
std::string RenderVfpSelectStatement(VfpRenderEnv& env, RecordCursor& cursor) {
  // A statement counts as the first nesting level, which leaves 15 for the subqueries inside it.
  SqlNesting nesting;
  SqlCommandScope scope(env);
  SqlBlock block(env, cursor);
  block.OpenRecord();
  return WithoutLeadingBlank(RenderSql5Block(env, block));
}

}  // namespace kavex
