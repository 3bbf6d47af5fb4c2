#include "harness_files.h"

namespace kavex::test {

HarnessFiles::HarnessFiles(DecompileContext& context) : tmpBuf_(kSpillMemoryBytes) {
  spillFile_ = std::tmpfile();
  units_ = std::make_unique<UnitSummaryFile>();
  lines_ = std::make_unique<SpillList>(tmpBuf_.data(), kSpillMemoryBytes, spillFile_);
  context.Lines = lines_.get();
  context.Units = units_.get();
  context.Memory = &memory_;
}

HarnessFiles::~HarnessFiles() {
  lines_.reset();
  if (spillFile_) std::fclose(spillFile_);
}

void HarnessFiles::RenewUnits(DecompileContext& context) {
  units_ = std::make_unique<UnitSummaryFile>();
  context.Units = units_.get();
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
  for (std::uint32_t i = 0; units_->Read(i, u); ++i) out.push_back(u);
  return out;
}

}  // namespace kavex::test
