// The seam of the Visual FoxPro SQL SELECT renderers. A SELECT is stored as
// a block of clause tokens of its own: a whole statement (command 0x6F) or a
// subquery inside an expression (token 0xE8, then a u16 block length). Until
// the section renderers are built, a SELECT is written as its keyword and
// the visible marker below, and its block is stepped over so that the rest
// of the record renders normally.
#pragma once

#include <string>
#include <string_view>

#include "vfp/vfp_render_env.h"

namespace kavex {

inline constexpr std::string_view kVfpSqlMarker = "*sql*";

// The cursor stands just after 0xE8, at the block's length word; on return
// it stands at the token that ended the block.
std::string RenderVfpSubquery(VfpRenderEnv& env, RecordCursor& cursor);

// A SELECT statement of a 5.0/6.0 module: the text after the command word.
// The cursor stands just after the command byte; the whole record is used.
std::string RenderVfpSelectStatement(VfpRenderEnv& env, RecordCursor& cursor);

}  // namespace kavex
