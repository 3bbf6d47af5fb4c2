// Test-side wiring of the Visual FoxPro decompiler: a decompile context with
// its own keyword layer, line index, unit file and memory, and a minimal
// reading of the 41-byte Visual FoxPro container header so that corpus files
// can be decompiled without the file identification layer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fp2/decompile_context.h"
#include "options/settings.h"
#include "startup/list_file.h"
#include "startup/named_memory.h"
#include "startup/random_input.h"
#include "startup/spill_list.h"
#include "vfp/vfp_module.h"
#include "vocab/keywords.h"

namespace kavex::test {

class VfpHarness {
 public:
  explicit VfpHarness(std::uint8_t version = 0x50, OutputStyle style = {});
  ~VfpHarness();
  VfpHarness(const VfpHarness&) = delete;
  VfpHarness& operator=(const VfpHarness&) = delete;

  // Prepares `module` (the bytes of one module, header at 0). Returns the
  // pre-pass status, or -1 when the analysis was abandoned.
  int Prepare(std::vector<std::uint8_t> module);
  std::vector<std::string> Lines();
  std::string Text();  // the lines joined by "\n"
  std::vector<UnitSummary> Units();

  void SetProgress(VfpModule::ProgressFn progress) { progress_ = std::move(progress); }
  VfpModule& Module() { return *module_; }
  DecompileContext& Context() { return context_; }
  OutputStyle& Style() { return style_; }
  NamedMemory& Memory() { return memory_; }
  SpillList& LineIndex() { return lines_.List(); }

 private:
  OutputStyle style_;
  Vocabulary words_;
  NamedMemory memory_;
  std::unique_ptr<UnitSummaryFile> units_;
  SpillStore lines_;
  DecompileContext context_;
  std::unique_ptr<MemoryInput> input_;
  std::unique_ptr<VfpModule> module_;
  VfpModule::ProgressFn progress_;
};

struct VfpComponent {
  std::uint8_t Kind = 0;
  std::uint32_t Start = 0;
  std::uint32_t End = 0;
};

// The generation of a Visual FoxPro container (0x30, 0x50, 0x60), or 0 when
// the file is not a plain one.
std::uint8_t VfpContainerVersion(const std::vector<std::uint8_t>& file);
std::vector<VfpComponent> VfpContainerComponents(const std::vector<std::uint8_t>& file);

// Every program component of a plain container, decompiled and joined.
std::string DecompileVfpContainer(const std::vector<std::uint8_t>& file, const OutputStyle& style);

// The first clause code below 0xD0 that no table of the 5.0 vocabulary
// knows (its word is the miss text and it pairs with nothing after SET),
// or -1.
int FirstUnknownClauseCode(Vocabulary& words);

}  // namespace kavex::test
