/*
 * Turns module bytes into rendered lines for the tests of both old generations. The constructor
 * ties words, style and version to one Context and builds the module on it; Prepare then loads the
 * bytes, and Lines asks for each line in turn. RenderMain and RenderOne run this whole path for a
 * module with only a main program.
 */
#include "fb_harness.h"

namespace kavex::test::fbfp1 {

OldHarness::OldHarness(Gen generation)
    : generation_(generation),
      words_(Style, generation == Gen::kFb ? kVersionFoxBase : kVersionFoxPro10),
      files_(Context) {
  // Context keeps pointers to these members, so a Style changed after construction, as in
  // RenderMain, still counts.
  Context.Words = &words_;
  Context.Style = &Style;
  Context.Version = generation == Gen::kFb ? kVersionFoxBase : kVersionFoxPro10;
  module_ = std::make_unique<FbFp1Module>(Context);
}

int OldHarness::Prepare(const Code& module) {
  // Held in a member so that the input outlives this call.
  input_ = std::make_unique<MemoryInput>(module);
  files_.RenewUnits(Context);
  return generation_ == Gen::kFb ? PrepareFb(*module_, *input_) : PrepareFp1(*module_, *input_);
}

std::vector<std::string> OldHarness::Lines() {
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < module_->LineCount(); ++i) out.push_back(Line(i));
  return out;
}

std::vector<std::string> RenderMain(Gen g, const std::vector<Stmt>& body,
                                    const std::vector<std::string>& names,
                                    const OutputStyle& style) {
  OldHarness h(g);
  h.Style = style;
  ModuleSpec blueprint;
  blueprint.Generation = g;
  Proc main;
  main.Body = body;
  main.Names = names;
  blueprint.Procs.push_back(main);
  h.Prepare(blueprint);
  return h.Lines();
}

std::string RenderOne(Gen g, const Stmt& s, const std::vector<std::string>& names,
                      const OutputStyle& style) {
  std::vector<std::string> lines = RenderMain(g, {s}, names, style);
  // Drops the lines after the first, such as the closing "*".
  return lines.empty() ? "<none>" : lines[0];
}

}  // namespace kavex::test::fbfp1
