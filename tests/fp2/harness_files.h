// The line index, unit summary file and named memory a test harness lends
// its DecompileContext, and what the pre-pass wrote into them. Shared by the
// FoxPro 2 and the FoxBASE+/FoxPro 1.0 harnesses.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fp2/decompile_context.h"
#include "startup/line_provider.h"
#include "startup/named_memory.h"
#include "startup/spill_list.h"
#include "vocab/keywords.h"

namespace kavex::test {

class HarnessFiles {
 public:
  // Sets the context's Lines, Units and Memory.
  explicit HarnessFiles(DecompileContext& context);
  HarnessFiles(const HarnessFiles&) = delete;
  HarnessFiles& operator=(const HarnessFiles&) = delete;

  // A fresh unit summary file for the next pre-pass.
  void RenewUnits(DecompileContext& context);
  std::vector<LineEntry> Entries() const;
  std::vector<UnitSummary> Units() const;

 private:
  NamedMemory memory_;
  std::unique_ptr<UnitSummaryFile> units_;
  SpillStore lines_;
};

}  // namespace kavex::test
