#include "fb_harness.h"

namespace kavex::test::fbfp1 {

OldHarness::OldHarness(Gen generation)
    : generation_(generation),
      words_(Style, generation == Gen::kFb ? kVersionFoxBase : kVersionFoxPro10),
      tmpBuf_(kSpillMemoryBytes) {
  spillFile_ = std::tmpfile();
  unitFile_ = std::tmpfile();
  lines_ = std::make_unique<SpillList>(tmpBuf_.data(), kSpillMemoryBytes, spillFile_);
  Context.Words = &words_;
  Context.Style = &Style;
  Context.Lines = lines_.get();
  Context.Units = unitFile_;
  Context.Memory = &memory_;
  Context.Version = generation == Gen::kFb ? kVersionFoxBase : kVersionFoxPro10;
  module_ = std::make_unique<FbFp1Module>(Context);
}

OldHarness::~OldHarness() {
  module_.reset();
  lines_.reset();
  if (spillFile_) std::fclose(spillFile_);
  if (unitFile_) std::fclose(unitFile_);
}

int OldHarness::Prepare(const Code& module) {
  input_ = std::make_unique<MemoryInput>(module);
  if (unitFile_) std::fclose(unitFile_);
  unitFile_ = std::tmpfile();
  Context.Units = unitFile_;
  return generation_ == Gen::kFb ? PrepareFb(*module_, *input_) : PrepareFp1(*module_, *input_);
}

std::vector<std::string> OldHarness::Lines() {
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < module_->LineCount(); ++i) out.push_back(Line(i));
  return out;
}

std::vector<LineEntry> OldHarness::Entries() const {
  std::vector<LineEntry> out;
  for (std::uint32_t i = 0; i < lines_->Count(); ++i) {
    SpillRecord r = lines_->Get(i);
    out.push_back(LineEntry{r.First, r.Second, r.Third});
  }
  return out;
}

std::vector<UnitSummary> OldHarness::Units() const {
  std::vector<UnitSummary> out;
  UnitSummary u;
  for (std::uint32_t i = 0; ReadUnitSummary(unitFile_, i, u); ++i) out.push_back(u);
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
  return lines.empty() ? "<none>" : lines[0];
}

}  // namespace kavex::test::fbfp1
