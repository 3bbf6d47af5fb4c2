#include "harness_files.h"

namespace kavex::test {

HarnessFiles::HarnessFiles(DecompileContext& context)
    : units_(std::make_unique<UnitSummaryFile>()) {
  context.Lines = &lines_.List();
  context.Units = units_.get();
  context.Memory = &memory_;
}

void HarnessFiles::RenewUnits(DecompileContext& context) {
  units_ = std::make_unique<UnitSummaryFile>();
  context.Units = units_.get();
}

std::vector<LineEntry> HarnessFiles::Entries() const {
  std::vector<LineEntry> out;
  for (std::uint32_t i = 0; i < lines_.List().Count(); ++i) {
    SpillRecord r = lines_.List().Get(i);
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
