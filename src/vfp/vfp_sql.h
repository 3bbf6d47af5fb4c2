// The Visual FoxPro SQL SELECT renderers. A SELECT is stored as a block of
// clause tokens of its own: a whole statement (command 0x6F) or a subquery
// inside an expression (token 0xE8, then a u16 block length). Generation
// 0x30 writes the clauses in the order they are stored; 0x50 and 0x60 store
// the FROM list before the field list and the clauses in their own order,
// so the 5.0 renderer cuts its text into sections and joins them in source
// order.
#pragma once

#include <string>
#include <string_view>

#include "vfp/vfp_render_env.h"

namespace kavex {

// How deep SELECT blocks may nest (through 0xE8 tokens of a block or of its
// expressions); a deeper block is written as the marker and stepped over.
inline constexpr int kSqlNestingLimit = 16;
// Written for a SELECT block that cannot be read: one nested too deep, or
// one whose length runs past the record.
inline constexpr std::string_view kSqlDamageMarker = "corrupted";

// The block at the cursor (its u16 length word); the cursor is left at the
// token that ended the block (0xEA, 0xFE or the first byte after it).
// Generation 0x30: tokens in stored order, nested SELECTs in parentheses.
std::string RenderSqlVfp3(VfpRenderEnv& env, RecordCursor& cursor);
// Generations 0x50/0x60: sections joined in their fixed order, nested
// SELECTs after a blank without parentheses.
std::string RenderSqlVfp5(VfpRenderEnv& env, RecordCursor& cursor);

// A 0xE8 token of an expression or of a statement's clauses: the cursor
// stands just after 0xE8. The renderer of the module's generation; the text
// has no leading blank, and inside it expressions follow the SELECT rules.
std::string RenderVfpSubquery(VfpRenderEnv& env, RecordCursor& cursor);

// A SELECT statement of a 5.0/6.0 module: the text after the command word
// (without a leading blank). The cursor stands just after the command byte;
// the whole record is the block.
std::string RenderVfpSelectStatement(VfpRenderEnv& env, RecordCursor& cursor);

}  // namespace kavex
