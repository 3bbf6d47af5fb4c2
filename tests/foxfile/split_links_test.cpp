// Hard links in the output directory: a name that is a second link to a
// file elsewhere must not be truncated and written, or the split would
// change a file outside its output directory through it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "container_fixture.h"
#include "fox_test_support.h"
#include "foxfile/safe_output.h"
#include "foxfile/split_container.h"

namespace kavex::test {
namespace {

namespace fs = std::filesystem;

const ByteVector kKeep = {'k', 'e', 'e', 'p'};

TEST(OutputDirectory, RefusesASecondLinkToAnotherFile) {
  ScratchDir work;
  fs::create_directory(work.Path() / "out");
  const fs::path outside = work.Path() / "victim.txt";
  WriteWholeFile(outside, kKeep);
  fs::create_hard_link(outside, work.Path() / "out" / "linked.txt");
  OutputDirectory dir;
  ASSERT_TRUE(dir.Open((work.Path() / "out").string()));
  EXPECT_LT(dir.Create("linked.txt", std::nullopt), 0);
  EXPECT_EQ(ReadWholeFile(outside), kKeep);
  // A file of one link is replaced as before.
  WriteWholeFile(work.Path() / "out" / "single.txt", kKeep);
  int fd = dir.Create("single.txt", std::nullopt);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(fs::file_size(work.Path() / "out" / "single.txt"), 0u);
}

TEST(SplitContainer, HardLinkedNamesLeaveTheirOtherFileAlone) {
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kVfp60;
  blueprint.Components = {{0, "main.prg", VfpModule()}, {3, "linked.txt", DataBytes(5, 0x30)}};
  ScratchDir work;
  const fs::path out = work.Path() / "out";
  fs::create_directories(out);
  const fs::path outside = work.Path() / "victim.txt";
  WriteWholeFile(outside, kKeep);
  fs::create_hard_link(outside, out / "linked.txt");
  const std::string input = (work.Path() / "hostile.app").string();
  WriteWholeFile(input, BuildContainer(blueprint));

  RecordingContext rc;
  SplitResult r = SplitContainer(rc.Fox, input, out.string(), {});
  EXPECT_EQ(r.Status, SplitStatus::kOutputFailed);
  EXPECT_EQ(r.Failed, 1);
  EXPECT_EQ(ReadWholeFile(outside), kKeep);
  EXPECT_TRUE(fs::exists(out / "main.prg"));
}

}  // namespace
}  // namespace kavex::test
