// The mutation sweep over the real corpus: every file, truncated at a
// spread of lengths and changed at seeded places, is decompiled into memory
// and in part split into a scratch box. A crash, a sanitizer report, a hang,
// a variant over its time bound, text without bound, named blocks left
// behind or a file written outside the output directory fails the shard.
// The corpus is shared out over the shards so that they run side by side
// (ctest -j); KAVEX_SWEEP_VERBOSE=1 prints each file's time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "support/corpus.h"
#include "sweep_run.h"

namespace kavex::test {
namespace {

constexpr int kShards = 8;

// Faults that are open in code owned elsewhere, each with a hand-built
// reproducer in this folder (see the bounds tests). A variant that fails
// with one of them is listed, not failed; remove the entry with the fix.
const std::vector<KnownFault> kKnownFaults = {};

// The shard of every manifest row: the files by their estimated cost (size
// times variant count), largest first, each to the shard with the least
// cost so far, so that the shards take about the same time side by side.
std::vector<int> ShardsOf(const std::vector<CorpusEntry>& rows, const SweepLimits& limits) {
  std::vector<std::pair<std::uintmax_t, std::size_t>> costs;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::uintmax_t size = std::filesystem::file_size(rows[i].File);
    SweepShape shape = ShapeFor(size, limits.Shape, limits.BytesPerFile);
    costs.emplace_back(std::max<std::uintmax_t>(size, 1) * (shape.Truncations + shape.Changes), i);
  }
  std::sort(costs.begin(), costs.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<std::uintmax_t> load(kShards, 0);
  std::vector<int> shard(rows.size(), 0);
  for (const auto& [cost, i] : costs) {
    int least = static_cast<int>(std::min_element(load.begin(), load.end()) - load.begin());
    shard[i] = least;
    load[least] += cost;
  }
  return shard;
}

class MutationSweep : public ::testing::TestWithParam<int> {};

TEST_P(MutationSweep, EveryVariantOfEveryCorpusFileEndsCleanly) {
  KAVEX_REQUIRE_CORPUS();
  std::vector<CorpusEntry> rows = CorpusManifest();
  ASSERT_FALSE(rows.empty());
  const std::filesystem::path root = CorpusRoot();
  SweepLimits limits;
  const std::vector<int> shards = ShardsOf(rows, limits);
  std::size_t files = 0, variants = 0;
  std::chrono::milliseconds slowest{0};
  std::string slowestName;
  std::map<std::string, std::size_t> knownHits;
  // KAVEX_SWEEP_VERBOSE=1 prints every file's variant count and time.
  const bool verbose = std::getenv("KAVEX_SWEEP_VERBOSE") != nullptr;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (shards[i] != GetParam()) continue;
    std::string name = std::filesystem::relative(rows[i].File, root).string();
    SCOPED_TRACE(name);
    SweepReport report = SweepFile(rows[i].File, name, limits, kKnownFaults);
    ++files;
    variants += report.Variants;
    if (verbose)
      std::printf("%8lld ms %4zu variants %9llu bytes  %s\n",
                  static_cast<long long>(report.Elapsed.count()), report.Variants,
                  static_cast<unsigned long long>(std::filesystem::file_size(rows[i].File)),
                  name.c_str());
    if (report.Elapsed > slowest) {
      slowest = report.Elapsed;
      slowestName = name;
    }
    for (const VariantFailure& f : report.Failures) {
      if (f.Known) {
        ++knownHits[f.Known->Description];
        std::printf("known fault: %s\n  %s\n", f.Known->Description.c_str(), f.Text.c_str());
        continue;
      }
      ADD_FAILURE() << f.Text << "\n" << f.Details;
    }
  }
  std::printf("shard %d: %zu files, %zu variants; slowest file %s, %lld ms\n", GetParam(), files,
              variants, slowestName.c_str(), static_cast<long long>(slowest.count()));
  for (const auto& [what, count] : knownHits)
    std::printf("  %zu variant(s) hit the open fault: %s\n", count, what.c_str());
}

INSTANTIATE_TEST_SUITE_P(Shards, MutationSweep, ::testing::Range(0, kShards));

}  // namespace
}  // namespace kavex::test
