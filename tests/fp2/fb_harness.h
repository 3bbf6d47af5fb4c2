// Runs the FoxBASE+ and FoxPro 1.0 pre-passes and renderers over bytes in
// memory.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fb_fixture.h"
#include "fp2/decompile_context.h"
#include "fp2/fb_fp1_module.h"
#include "harness_files.h"
#include "options/settings.h"
#include "startup/named_memory.h"
#include "startup/random_input.h"
#include "startup/spill_list.h"
#include "vocab/keywords.h"

namespace kavex::test::fbfp1 {

class OldHarness {
 public:
  explicit OldHarness(Gen generation);
  OldHarness(const OldHarness&) = delete;
  OldHarness& operator=(const OldHarness&) = delete;

  // Runs PrepareFb or PrepareFp1 over the module bytes.
  int Prepare(const Code& module);
  int Prepare(const ModuleSpec& blueprint) { return Prepare(BuildModule(blueprint)); }
  std::vector<std::string> Lines();
  std::string Line(std::uint32_t n) { return std::string(module_->Line(n)); }
  std::vector<LineEntry> Entries() const { return files_.Entries(); }
  std::vector<UnitSummary> Units() const { return files_.Units(); }

  OutputStyle Style;
  DecompileContext Context;
  FbFp1Module& Module() { return *module_; }

 private:
  Gen generation_;
  Vocabulary words_;
  HarnessFiles files_;
  std::unique_ptr<MemoryInput> input_;
  std::unique_ptr<FbFp1Module> module_;
};

// The lines of a main program made of one statement list, rendered.
std::vector<std::string> RenderMain(Gen g, const std::vector<Stmt>& body,
                                    const std::vector<std::string>& names,
                                    const OutputStyle& style = {});
// The line of a single statement.
std::string RenderOne(Gen g, const Stmt& s, const std::vector<std::string>& names = {},
                      const OutputStyle& style = {});

}  // namespace kavex::test::fbfp1
