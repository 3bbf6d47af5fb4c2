// Short names of a Visual FoxPro container's components: every long name
// longer than 8 characters is numbered against the names before it. Either
// every name has a prefix of its own (shared:0), or all share their first
// six characters (shared:1), so that each name climbs through the numbers
// of all before it: the cost of that is in the naming rule itself.
#include <benchmark/benchmark.h>

#include <string>

#include "foxfile/component_directory.h"

namespace kavex {
namespace {

void BM_VfpShortNames(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  const bool shared = state.range(1) != 0;
  for (auto _ : state) {
    ShortNameIndex earlier;
    for (int i = 0; i < count; ++i) {
      std::string longName = shared ? "maintenance form " + std::to_string(i % 10) + ".prg"
                                    : std::to_string(i) + "_maintenance form.prg";
      earlier.Add(VfpShortName(longName, true, "APP.APP", earlier));
    }
    benchmark::DoNotOptimize(earlier);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_VfpShortNames)
    ->ArgNames({"names", "shared"})
    ->ArgsProduct({{1000, 16000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavex
