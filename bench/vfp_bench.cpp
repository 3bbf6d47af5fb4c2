// The Visual FoxPro decompiler's inner loops on real code: the largest
// later-compiler module of the corpus (codegen.FXP, 1,042 source lines),
// read by path at run time. The cases are skipped, with a message, when the
// corpus is not there.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/corpus_root.h"
#include "vfp/vfp_harness.h"

namespace kavex {
namespace {

namespace fs = std::filesystem;

constexpr const char* kModulePath = "vfp7-9/VFPX+CodePlex/vfp2c32/vfp2c32front/codegen.FXP";

// The module bytes of the corpus file (its one program component), or none.
std::vector<std::uint8_t> CorpusModule() {
  fs::path root = test::CorpusRoot(KAVEX_SOURCE_DIR);
  if (root.empty()) return {};
  std::ifstream in(root / kModulePath, std::ios::binary);
  std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  for (const test::VfpComponent& c : test::VfpContainerComponents(file)) {
    if (c.Kind == 0 && c.Start < c.End && c.End <= file.size())
      return std::vector<std::uint8_t>(file.begin() + c.Start, file.begin() + c.End);
  }
  return {};
}

const std::vector<std::uint8_t>& Module() {
  static const std::vector<std::uint8_t> module = CorpusModule();
  return module;
}

// Pre-pass and every line, as a batch decompile renders them.
void BM_VfpModule(benchmark::State& state) {
  if (Module().empty()) return state.SkipWithError("corpus module not found (set KAVEX_CORPUS)");
  test::VfpHarness harness(0x60);
  std::size_t lines = 0;
  for (auto _ : state) {
    // As the file layer does before every analysis: the pre-pass leaves its
    // line count as the context's limit.
    harness.LineIndex().Reset();
    harness.Context().LineLimit = kNoLineLimit;
    harness.Prepare(Module());
    VfpModule& m = harness.Module();
    lines = m.LineCount();
    for (std::uint32_t i = 0; i < lines; ++i) benchmark::DoNotOptimize(m.Line(i));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Module().size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines));
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_VfpModule)->Unit(benchmark::kMicrosecond);

// One line at a time, in order, the pre-pass done once.
void BM_VfpRenderLine(benchmark::State& state) {
  if (Module().empty()) return state.SkipWithError("corpus module not found (set KAVEX_CORPUS)");
  test::VfpHarness harness(0x60);
  harness.Prepare(Module());
  VfpModule& m = harness.Module();
  const std::uint32_t count = m.LineCount();
  if (count == 0) return state.SkipWithError("the module has no lines");
  std::uint32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.Line(i));
    if (++i == count) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_VfpRenderLine);

}  // namespace
}  // namespace kavex
