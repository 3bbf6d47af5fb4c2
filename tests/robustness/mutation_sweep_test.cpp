// The mutation sweep over the real corpus: every file, truncated at a
// spread of lengths and changed at seeded places, is decompiled into memory
// and in part split into a scratch box. A crash, a sanitizer report, a hang,
// a variant over its time bound, text without bound, named blocks left
// behind or a file written outside the output directory fails the shard.
// The corpus is shared out over the shards so that they run side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/corpus.h"
#include "sweep_run.h"

namespace kavex::test {
namespace {

constexpr int kShards = 8;

class MutationSweep : public ::testing::TestWithParam<int> {};

TEST_P(MutationSweep, EveryVariantOfEveryCorpusFileEndsCleanly) {
  KAVEX_REQUIRE_CORPUS();
  std::vector<CorpusEntry> rows = CorpusManifest();
  ASSERT_FALSE(rows.empty());
  const std::filesystem::path root = CorpusRoot();
  SweepLimits limits;
  std::size_t files = 0, variants = 0;
  std::chrono::milliseconds slowest{0};
  std::string slowestName;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (static_cast<int>(i % kShards) != GetParam()) continue;
    std::string name = std::filesystem::relative(rows[i].File, root).string();
    SCOPED_TRACE(name);
    SweepReport report = SweepFile(rows[i].File, name, limits);
    ++files;
    variants += report.Variants;
    if (report.Elapsed > slowest) {
      slowest = report.Elapsed;
      slowestName = name;
    }
    EXPECT_TRUE(report.Failure.empty()) << report.Failure << "\n" << report.Details;
  }
  std::printf("shard %d: %zu files, %zu variants; slowest file %s, %lld ms\n", GetParam(), files,
              variants, slowestName.c_str(), static_cast<long long>(slowest.count()));
}

INSTANTIATE_TEST_SUITE_P(Shards, MutationSweep, ::testing::Range(0, kShards));

}  // namespace
}  // namespace kavex::test
