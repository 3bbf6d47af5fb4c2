#include "fp2_harness.h"

namespace kavex::test::fp2 {

Fp2Harness::Fp2Harness(std::uint8_t version, std::uint8_t versionByte)
    : words_(Style, version), tmpBuf_(kSpillMemoryBytes) {
  spillFile_ = std::tmpfile();
  unitFile_ = std::tmpfile();
  lines_ = std::make_unique<SpillList>(tmpBuf_.data(), kSpillMemoryBytes, spillFile_);
  Context.Words = &words_;
  Context.Style = &Style;
  Context.Lines = lines_.get();
  Context.Units = unitFile_;
  Context.Memory = &memory_;
  Context.Version = version;
  Context.VersionByte = versionByte;
  module_ = std::make_unique<Fp2Module>(Context);
}

Fp2Harness::~Fp2Harness() {
  module_.reset();
  lines_.reset();
  if (spillFile_) std::fclose(spillFile_);
  if (unitFile_) std::fclose(unitFile_);
}

bool Fp2Harness::Prepare(const Code& module) {
  input_ = std::make_unique<MemoryInput>(module);
  if (unitFile_) {
    std::fclose(unitFile_);
    unitFile_ = std::tmpfile();
    Context.Units = unitFile_;
  }
  try {
    return PrepareFp2(*module_, *input_) == 1;
  } catch (const AnalysisAbandoned&) {
    return false;
  }
}

std::vector<std::string> Fp2Harness::Lines() {
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < module_->LineCount(); ++i) out.push_back(Line(i));
  return out;
}

std::vector<LineEntry> Fp2Harness::Entries() const {
  std::vector<LineEntry> out;
  for (std::uint32_t i = 0; i < lines_->Count(); ++i) {
    SpillRecord r = lines_->Get(i);
    out.push_back(LineEntry{r.First, r.Second, r.Third});
  }
  return out;
}

std::vector<UnitSummary> Fp2Harness::Units() const {
  std::vector<UnitSummary> out;
  UnitSummary u;
  for (std::uint32_t i = 0; ReadUnitSummary(unitFile_, i, u); ++i) out.push_back(u);
  return out;
}

std::vector<std::string> RenderMain(const std::vector<Stmt>& body,
                                    const std::vector<std::string>& names,
                                    const OutputStyle& style) {
  Fp2Harness h;
  h.Style = style;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", body, names, true});
  if (!h.Prepare(blueprint)) return {"<rejected>"};
  return h.Lines();
}

std::string RenderOne(const Stmt& s, const std::vector<std::string>& names,
                      const OutputStyle& style) {
  std::vector<std::string> lines = RenderMain({s}, names, style);
  return lines.empty() ? "<none>" : lines[0];
}

}  // namespace kavex::test::fp2
