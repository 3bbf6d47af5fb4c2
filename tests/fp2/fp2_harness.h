// Runs the FoxPro 2 pre-pass and renderer over bytes in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fp2/decompile_context.h"
#include "fp2/fp2_expr.h"
#include "fp2/fp2_module.h"
#include "fp2_fixture.h"
#include "harness_files.h"
#include "options/settings.h"
#include "startup/list_file.h"
#include "startup/named_memory.h"
#include "startup/random_input.h"
#include "startup/spill_list.h"
#include "vocab/keywords.h"

namespace kavex::test::fp2 {

class Fp2Harness {
 public:
  explicit Fp2Harness(std::uint8_t version = kVersionFoxPro25, std::uint8_t versionByte = 0x0C);
  Fp2Harness(const Fp2Harness&) = delete;
  Fp2Harness& operator=(const Fp2Harness&) = delete;

  // Runs PrepareFp2 over the module bytes; false when it was abandoned.
  bool Prepare(const Code& module);
  bool Prepare(const ModuleSpec& blueprint) { return Prepare(BuildModule(blueprint)); }
  std::vector<std::string> Lines();
  std::string Line(std::uint32_t n) { return std::string(module_->Line(n)); }
  std::vector<LineEntry> Entries() const { return files_.Entries(); }
  std::vector<UnitSummary> Units() const { return files_.Units(); }

  OutputStyle Style;
  DecompileContext Context;
  Fp2Module& Module() { return *module_; }

 private:
  Vocabulary words_;
  HarnessFiles files_;
  std::unique_ptr<MemoryInput> input_;
  std::unique_ptr<Fp2Module> module_;
};

// A module whose main program has the name table `names`, prepared and
// loaded, with the expression environment of a statement `command`: token
// streams go to the expression renderer directly, behind a caller's text.
class ExprRig {
 public:
  ExprRig(const std::vector<std::string>& names, std::uint8_t command);
  bool Ready() const { return env_.has_value(); }
  // Appends the expression of the statement `command tokens` to `out` as a
  // clause renderer does; returns the cursor's position after it, counted
  // from the record's start.
  std::uint32_t Append(const Code& tokens, std::string& out);
  // The same through AppendFp2ExprToken, given the token just read.
  std::uint32_t AppendToken(const Code& tokens, std::string& out);
  // The same through AppendFp2ExprBody, after the 0xFC the tokens start with.
  std::uint32_t AppendBody(const Code& tokens, std::string& out);

 private:
  template <typename Render>
  std::uint32_t Run(const Code& tokens, std::string& out, Render render);
  std::uint8_t command_;
  Fp2Harness harness_;
  std::optional<Fp2Env> env_;
};

// The lines of the main program of one statement list, rendered.
std::vector<std::string> RenderMain(const std::vector<Stmt>& body,
                                    const std::vector<std::string>& names,
                                    const OutputStyle& style = {});
// The line of a single statement.
std::string RenderOne(const Stmt& s, const std::vector<std::string>& names = {},
                      const OutputStyle& style = {});

// A row of an expression table: the tokens between 0xFC and 0xFD and the
// text expected for them.
struct ExprCase {
  const char* Label;
  Code Tokens;
  std::string Expected;
};
// The text after "= " of a one-expression "=" statement, or the whole line
// in <> when it does not start so.
std::string RenderExpr(const Code& tokens, const std::vector<std::string>& names,
                       const OutputStyle& style = {});

}  // namespace kavex::test::fp2
