#include "vfp/vfp_sql.h"

#include "vocab/keywords.h"

namespace kavex {

std::string RenderVfpSubquery(VfpRenderEnv& env, RecordCursor& cursor) {
  std::size_t start = cursor.Pos();
  std::uint16_t length = cursor.U16();
  // The block ends L bytes after its length word, or at the record's end.
  cursor.Seek(start + 2 + length);
  return std::string(env.Words.ClauseWord("SELECT")) + " " + std::string(kVfpSqlMarker);
}

std::string RenderVfpSelectStatement(VfpRenderEnv&, RecordCursor& cursor) {
  cursor.Seek(cursor.Last());
  return std::string(kVfpSqlMarker);
}

}  // namespace kavex
