// Every container of the corpus splits, and every written program component
// opens again as a one-component container of the same generation holding
// the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "fox_test_support.h"
#include "foxfile/fox_file.h"
#include "foxfile/safe_output.h"
#include "foxfile/split_container.h"
#include "support/corpus.h"

namespace kavex::test {
namespace {

namespace fs = std::filesystem;

// Splits the corpus containers one by one and checks the written files against the container they
// came from. A probe context opens the source first and stays in use, since its directory gives
// the names, kinds and positions to look for and its input the original bytes. SplitContainer then
// works in a context and scratch directory of its own. Each program checked is opened through a
// third context, while other components are compared as plain files.
TEST(CorpusSplit, EveryContainerSplitsAndItsProgramsOpenAgain) {
  KAVEX_REQUIRE_CORPUS();
  int containers = 0;
  int programs = 0;
  int others = 0;
  std::map<std::string, bool> seen;
  for (const CorpusEntry& e : CorpusManifest()) {
    if (seen[e.File.string()]) continue;  // history rows can point at the same file
    seen[e.File.string()] = true;
    RecordingContext probe;
    auto record = OpenFoxFile(probe.Fox, e.File.string(), OpenMode::kReadOnly);
    ASSERT_TRUE(record);
    // A file with one component at offset 0 does not qualify; one component inside an executable
    // does, as its ContainerBase is not 0.
    const bool splittable = record->Version != kVersionUnknown && !record->GenerationUncertain &&
                            (record->ContainerBase != 0 || record->ComponentCount > 1);
    if (!splittable) continue;
    SCOPED_TRACE(e.File.string());
    ++containers;

    ScratchDir out;
    RecordingContext rc;
    SplitResult r = SplitContainer(rc.Fox, e.File.string(), out.Path().string(), {});
    ASSERT_EQ(r.Status, SplitStatus::kDone) << SplitStatusText(r.Status);
    EXPECT_TRUE(rc.Messages.empty());
    EXPECT_TRUE(fs::is_regular_file(out.Path() / (e.File.stem().string() + ".lfn")));

    // Names that occur once: their file is this component's.
    std::map<std::string, int> uses;
    // Counted under the safe name, the one looked up on disk, so two components whose long names
    // differ but come out the same are seen as sharing a file.
    for (int i = 0; i < record->ComponentCount; ++i) {
      ++uses[SafeComponentName(record->Directory[static_cast<std::size_t>(i)].LongName)];
    }
    std::unique_ptr<RandomInput> container = ContainerInput(probe.Fox);
    for (int i = 0; i < record->ComponentCount; ++i) {
      const ComponentEntry& c = record->Directory[static_cast<std::size_t>(i)];
      const std::string name = SafeComponentName(c.LongName);
      if (c.Kind == kKindNotWritten || name.empty() || uses[name] != 1) continue;
      SCOPED_TRACE(name);
      const ByteVector original = container->ReadVector(c.Start, c.Length);
      // Other kinds are written as they are, so the whole file must equal the component; a program
      // comes wrapped in a container, so its bytes are read through ComponentInput instead.
      if (c.Kind != kKindProgram) {
        EXPECT_EQ(ReadWholeFile(out.Path() / name), original);
        ++others;
        continue;
      }
      RecordingContext again;
      auto written = OpenFoxFile(again.Fox, (out.Path() / name).string(), OpenMode::kReadOnly);
      ASSERT_TRUE(written);
      EXPECT_EQ(written->Version, record->Version);
      EXPECT_EQ(written->ComponentCount, 1);
      EXPECT_FALSE(written->Damaged);
      EXPECT_EQ(again.Fox.Current.ComponentLength, c.Length);
      EXPECT_EQ(ComponentInput(again.Fox)->ReadVector(0, c.Length), original);
      if (IsVisualFoxPro(record->Version)) {
        EXPECT_EQ(again.Fox.Current.ComponentLongName, c.LongName);
      }
      ++programs;
    }
  }
  EXPECT_GT(containers, 40);
  RecordProperty("containers", containers);
  RecordProperty("programs", programs);
  RecordProperty("others", others);
  std::printf("split %d containers: %d program components reopened, %d others compared\n",
              containers, programs, others);
}

}  // namespace
}  // namespace kavex::test
