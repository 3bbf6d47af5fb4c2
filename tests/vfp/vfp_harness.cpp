/*
 * Runs a module image through the analyser and hands tests the resulting text lines and unit
 * summaries. Preparing a module comes first, since without one there are no lines. The container
 * helpers read a component table, cut out the byte range of each usable module and give it a
 * harness of its own.
 */
#include "vfp_harness.h"

#include <algorithm>

#include "startup/byte_reader.h"

namespace kavex::test {

VfpHarness::VfpHarness(std::uint8_t version, OutputStyle style)
    : style_(style), words_(style_, version), units_(std::make_unique<UnitSummaryFile>()) {
  // The context stores raw pointers to members, so the harness must stay at one address while they
  // are in use.
  context_.Words = &words_;
  context_.Style = &style_;
  context_.Lines = &lines_.List();
  context_.Units = units_.get();
  context_.Memory = &memory_;
  context_.Version = version;
}

VfpHarness::~VfpHarness() {
  // The module goes first, while everything the context points to still exists.
  module_.reset();
}

int VfpHarness::Prepare(std::vector<std::uint8_t> module) {
  // The old module was built on *input_, so it must be gone before that input is replaced.
  module_.reset();
  input_ = std::make_unique<MemoryInput>(std::move(module));
  module_ = std::make_unique<VfpModule>(context_, *input_);
  if (progress_) module_->SetProgress(progress_);
  units_ = std::make_unique<UnitSummaryFile>();
  context_.Units = units_.get();
  try {
    return module_->Prepare();
  } catch (const AnalysisAbandoned&) {
    // Only an abandoned analysis becomes -1; other exceptions reach the caller.
    return -1;
  }
}

std::vector<std::string> VfpHarness::Lines() {
  std::vector<std::string> out;
  if (!module_) return out;
  for (std::uint32_t i = 0; i < module_->LineCount(); ++i) out.emplace_back(module_->Line(i));
  return out;
}

std::string VfpHarness::Text() {
  std::string s;
  for (const std::string& l : Lines()) s += l + "\n";
  return s;
}

std::vector<UnitSummary> VfpHarness::Units() {
  std::vector<UnitSummary> out;
  UnitSummary u;
  for (std::uint32_t i = 0; units_->Read(i, u); ++i) out.push_back(u);
  return out;
}

std::uint8_t VfpContainerVersion(const std::vector<std::uint8_t>& file) {
  if (file.size() < 41 || file[0] != 0xFE || file[1] != 0xF2) return 0;
  if (file[2] != 0xFD && file[2] != 0xFF) return 0;
  if (file[3] == 0x20) return 0x60;
  if (file[3] == 0x1F) return 0x50;
  return 0x30;
}

std::vector<VfpComponent> VfpContainerComponents(const std::vector<std::uint8_t>& file) {
  std::vector<VfpComponent> out;
  // A nonzero version also guarantees 41 bytes, enough for the header reads below.
  if (VfpContainerVersion(file) == 0) return out;
  Bytes b(file);
  std::uint16_t count = Le16(b, 5);
  std::uint32_t dir = Le32(b, 9);
  for (std::uint32_t i = 0; i < count; ++i) {
    // The 64-bit sum cannot wrap for a huge directory offset. Entries are 25 bytes apart but only
    // 9 are read: with dir 41, entry 2 starts at 91 and needs a file of 100 bytes.
    std::uint64_t at = std::uint64_t(dir) + 25ull * i;
    if (at + 9 > file.size()) break;
    out.push_back({file[at], Le32(b, at + 1), Le32(b, at + 5)});
  }
  return out;
}

std::string DecompileVfpContainer(const std::vector<std::uint8_t>& file, const OutputStyle& style) {
  std::uint8_t version = VfpContainerVersion(file);
  std::string text;
  for (const VfpComponent& c : VfpContainerComponents(file)) {
    if (c.Kind != 0 || c.Start >= file.size() || c.End <= c.Start) continue;
    // An end past the file is cut back: in a 1000-byte file, 900 to 1200 yields 100 bytes.
    std::uint32_t end = std::min<std::uint32_t>(c.End, static_cast<std::uint32_t>(file.size()));
    VfpHarness h(version, style);
    std::vector<std::uint8_t> module(file.begin() + c.Start, file.begin() + end);
    if (h.Prepare(std::move(module)) < 0) continue;
    text += h.Text();
  }
  return text;
}

int FirstUnknownClauseCode(Vocabulary& words) {
  // The vocabulary stays on this version after the call.
  words.SetVersion(0x50);
  for (int k = 0x01; k < 0xD0; ++k) {
    if (k == 0x07 || k == 0x0D || k == 0x42) continue;
    bool noPair = !words.LookupWord2(KeywordTable::kKeyW2_VFP, 0x21, static_cast<std::uint8_t>(k));
    std::string w(words.LookupWord(KeywordTable::kKeyW1_VFP, static_cast<std::uint16_t>(k)));
    // A code counts as unknown when it has no pair under 0x21 and its single word starts with '!'.
    if (noPair && !w.empty() && w[0] == '!') return k;
  }
  return -1;
}

}  // namespace kavex::test
