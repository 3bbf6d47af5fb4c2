#include "harness_files.h"

namespace kavex::test {

HarnessFiles::HarnessFiles(DecompileContext& context) : tmpBuf_(kSpillMemoryBytes) {
  spillFile_ = std::tmpfile();
  unitFile_ = std::tmpfile();
  lines_ = std::make_unique<SpillList>(tmpBuf_.data(), kSpillMemoryBytes, spillFile_);
  context.Lines = lines_.get();
  context.Units = unitFile_;
  context.Memory = &memory_;
}

HarnessFiles::~HarnessFiles() {
  lines_.reset();
  if (spillFile_) std::fclose(spillFile_);
  if (unitFile_) std::fclose(unitFile_);
}

void HarnessFiles::RenewUnits(DecompileContext& context) {
  if (unitFile_) std::fclose(unitFile_);
  unitFile_ = std::tmpfile();
  context.Units = unitFile_;
}

std::vector<LineEntry> HarnessFiles::Entries() const {
  std::vector<LineEntry> out;
  for (std::uint32_t i = 0; i < lines_->Count(); ++i) {
    SpillRecord r = lines_->Get(i);
    out.push_back(LineEntry{r.First, r.Second, r.Third});
  }
  return out;
}

std::vector<UnitSummary> HarnessFiles::Units() const {
  std::vector<UnitSummary> out;
  UnitSummary u;
  for (std::uint32_t i = 0; ReadUnitSummary(unitFile_, i, u); ++i) out.push_back(u);
  return out;
}

}  // namespace kavex::test
