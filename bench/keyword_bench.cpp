// Keyword lookup and styling: every statement of a decompiled module asks
// for a few words, so these are the innermost calls of the renderers.
#include <benchmark/benchmark.h>

#include "vocab/keywords.h"

namespace kavex {
namespace {

// Measures the bare table lookup, with a default vocabulary and no styling options set.
void BM_LookupCommandWord(benchmark::State& state) {
  Vocabulary vocab;
  std::uint16_t code = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vocab.LookupWord(KeywordTable::kKeyWordS, code));
    // Cycles through 1 to 0xB7 and never yields 0: 1 gives 2, and 0xB7 gives 0 + 1 = 1.
    code = static_cast<std::uint16_t>(code % 0xB7 + 1);
  }
}
BENCHMARK(BM_LookupCommandWord);

// Walks the same codes through CommandWord with trim and case options set, to compare with the
// bare lookup.
void BM_StyledCommandWord(benchmark::State& state) {
  OutputStyle style;
  style.CommandTrim = 1;
  style.CommandCase = 2;
  Vocabulary vocab(style, kVersionVfp60);
  std::uint16_t code = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vocab.CommandWord(code));
    code = static_cast<std::uint16_t>(code % 0xB7 + 1);
  }
}
BENCHMARK(BM_StyledCommandWord);

void BM_FunctionWord(benchmark::State& state) {
  const OutputStyle plainStyle;
  Vocabulary vocab(plainStyle, kVersionVfp60);
  std::uint16_t code = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vocab.FunctionWord(code));
    // Jumps from 0xB0 to 0xEA00 and from 0xEAFE back to 0, so one round covers 177 + 255 = 432
    // codes.
    code = static_cast<std::uint16_t>(code == 0xB0 ? 0xEA00 : code == 0xEAFE ? 0 : code + 1);
  }
}
BENCHMARK(BM_FunctionWord);

void BM_LookupWord3(benchmark::State& state) {
  const OutputStyle plainStyle;
  Vocabulary vocab(plainStyle, kVersionVfp60);
  std::uint8_t b = 0;
  for (auto _ : state) {
    // The 8-bit counter wraps from 255 to 0, trying every third byte under one fixed pair.
    benchmark::DoNotOptimize(vocab.LookupWord3(KeywordTable::kKeyW3_VFP, 0x04, 0x34, b++));
  }
}
BENCHMARK(BM_LookupWord3);

}  // namespace
}  // namespace kavex
