// The FoxBASE+ and FoxPro 1.0 renderers: expressions, the clause loop and
// the command families that differ from FoxPro 2. Clause words come from
// one table per generation (KeyWrdFB, KeyWrdFP1) by code alone and are
// written as stored; names are qualified with "->" whatever the output
// style says.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fp2/decompile_context.h"
#include "fp2/token_cursor.h"
#include "options/settings.h"
#include "vocab/keywords.h"

namespace kavex {

class FbFp1Module;

struct OldEnv {
  FbFp1Module& Module;
  DecompileContext& Context;
  Vocabulary& Words;
  const OutputStyle& Style;
  std::uint8_t Command = 0;
  bool FoxBase() const;
};

// The clause context of one statement.
struct OldClauseState {
  std::uint8_t Command = 0;
  int Counter = 1;  // raised after every token
  bool Color = false;
  bool WidthThreeSeen = false;  // FoxPro 1.0 DISPLAY/LIST: the first width-3 value is dropped
  std::string Line;
  std::string Trailing;
};

// The cursor stands behind the 0xFC that opened the expression; the tokens
// up to the matching 0xFD (consumed) or the record end (not consumed) are
// rendered.
std::string RenderFbExpr(OldEnv& env, TokenCursor& cursor);
std::string RenderFp1Expr(OldEnv& env, TokenCursor& cursor);
// The generation's expression renderer.
std::string RenderOldExpr(OldEnv& env, TokenCursor& cursor);

// The name whose 16-bit index follows at the cursor, with VariableCase; an
// index beyond the name table gives "!_name=0x%04X_?".
std::string OldTokenName(OldEnv& env, TokenCursor& cursor);
// The clause table of the generation: KeyWrdFB or KeyWrdFP1.
KeywordTable OldClauseTable(const OldEnv& env);
// A clause word by code, as stored (the not-found text on a miss).
std::string OldClauseWord(OldEnv& env, std::uint8_t code);

// Name references, each preceded by exactly one space: a space that ends
// the text is dropped first. ALIAS->FIELD, A->NAME, ARRAY( (FoxBASE+: the
// subscripts follow as tokens) or ARRAY(i,j) (FoxPro 1.0).
void OldAliasRef(OldEnv& env, TokenCursor& cur, std::string& out);
void OldWorkAreaRef(OldEnv& env, TokenCursor& cur, std::string& out);
void OldArrayRef(OldEnv& env, TokenCursor& cur, std::string& out);
void OldPlainName(OldEnv& env, TokenCursor& cur, std::string& out);

// The clause loop: tokens from the cursor up to the record end.
void RenderOldClauses(OldEnv& env, TokenCursor& cur, OldClauseState& st);
// Generation forms tried before the common tokens; true when the token is
// done.
bool FbClauseForm(OldEnv& env, TokenCursor& cur, OldClauseState& st, std::uint8_t token);
bool Fp1ClauseForm(OldEnv& env, TokenCursor& cur, OldClauseState& st, std::uint8_t token);

}  // namespace kavex
