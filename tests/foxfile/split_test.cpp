/*
 * Checks that splitting a FoxPro container writes its components as separate files, with a listing
 * and, where names had to change, a rename batch beside them. A typical test builds a container in
 * memory from a ContainerSpec, writes it to a scratch directory, runs SplitContainer on a
 * RecordingContext and compares the status, the counts, the set of files and their bytes. Written
 * program components are opened again on a fresh context, so that state left by the split cannot
 * answer for the file. SafeComponentName and OutputDirectory, which keep output inside its
 * directory, also have tests of their own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "container_fixture.h"
#include "fox_test_support.h"
#include "foxfile/fox_file.h"
#include "foxfile/safe_output.h"
#include "foxfile/split_container.h"
#include "startup/named_memory.h"

namespace kavex::test {
namespace {

namespace fs = std::filesystem;

// Program components (kind 0) stand at indexes 0, 1 and 4, other kinds at 2 and 3. Tests use these
// positions and names, so reordering or adding a component changes expected counts, listings and
// index loops. REPORTS.FXP and SCREEN.SPX carry different code bytes, so swapped bodies would
// show.
ContainerSpec FiveComponents() {
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kFoxPro25;
  blueprint.Components = {{0, "MAIN.FXP", Fp2Module()},
                          {0, "REPORTS.FXP", Fp2Module({0x04, 0x00, 0x42, 0xFE})},
                          {3, "MENU.MNX", DataBytes(40)},
                          {5, "CUST.FRX", DataBytes(33, 0x61)},
                          {0, "SCREEN.SPX", Fp2Module({0x05, 0x00, 0x43, 0x01, 0xFE})}};
  return blueprint;
}

// Returns the bare names of the direct entries, subdirectories included. The set removes the
// directory iteration order, which the library leaves unspecified, so whole directories can be
// compared with ==.
std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

std::string TextOf(const fs::path& path) {
  ByteVector b = ReadWholeFile(path);
  return std::string(b.begin(), b.end());
}

TEST(SplitContainer, FoxPro25ApplicationOfFiveComponents) {
  ScratchDir work;
  fs::create_directory(work.Path() / "out");
  const ContainerSpec blueprint = FiveComponents();
  const std::string input = WriteFixture(work, "SALES.APP", BuildContainer(blueprint));
  RecordingContext rc;
  SplitResult r = SplitContainer(rc.Fox, input, work / "out", {});
  EXPECT_EQ(r.Status, SplitStatus::kDone);
  EXPECT_EQ(r.Written, 5);
  // The listing takes the input's name with the extension .lfn. Comparing the exact set also shows
  // that no .bat is made when no name had to change.
  EXPECT_EQ(FilesIn(work.Path() / "out"),
            (std::set<std::string>{"MAIN.FXP", "REPORTS.FXP", "MENU.MNX", "CUST.FRX", "SCREEN.SPX",
                                   "SALES.lfn"}));
  // Each line is the name padded to 12 columns, a blank, an M for the main program or a blank, and
  // one more blank. REPORTS.FXP has 11 characters and so is followed by four blanks, 15 columns in
  // all.
  EXPECT_EQ(TextOf(work.Path() / "out" / "SALES.lfn"),
            "MAIN.FXP     M \r\n"
            "REPORTS.FXP    \r\n"
            "MENU.MNX       \r\n"
            "CUST.FRX       \r\n"
            "SCREEN.SPX     \r\n");
  // Other kinds byte for byte; program components as one-component
  // containers of the same generation holding the same bytes.
  EXPECT_EQ(ReadWholeFile(work.Path() / "out" / "MENU.MNX"), blueprint.Components[2].Bytes);
  EXPECT_EQ(ReadWholeFile(work.Path() / "out" / "CUST.FRX"), blueprint.Components[3].Bytes);
  for (int i : {0, 1, 4}) {
    const FixtureComponent& c = blueprint.Components[static_cast<std::size_t>(i)];
    SCOPED_TRACE(c.Name);
    RecordingContext again;
    auto record = OpenFoxFile(again.Fox, work / ("out/" + c.Name), OpenMode::kReadOnly);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Version, kVersionFoxPro25);
    EXPECT_EQ(record->ComponentCount, 1);
    EXPECT_FALSE(record->Damaged);
    EXPECT_EQ(record->ComponentStart, 42u);
    // Asking for ten bytes more than the component holds shows that the input ends with it:
    // reading on into the names or the directory would make the vectors differ.
    EXPECT_EQ(ComponentInput(again.Fox)->ReadVector(0, c.Bytes.size() + 10), c.Bytes);
  }
  // The batch lines: each component's name, then "*".
  EXPECT_EQ(rc.Printed, (std::vector<std::string>{"MAIN.FXP", "REPORTS.FXP", "MENU.MNX", "CUST.FRX",
                                                  "SCREEN.SPX", "*"}));
  EXPECT_TRUE(rc.Messages.empty());
}

TEST(SplitContainer, AbandonedMainProgramStillSplitsEveryComponent) {
  ScratchDir work;
  fs::create_directory(work.Path() / "out");
  const std::string input = WriteFixture(work, "SALES.APP", BuildContainer(FiveComponents()));
  RecordingContext rc;
  // An analyser that gives up by throwing must not end the split. All five components and the
  // listing are still expected, six files in all.
  rc.Fox.Analysers.FoxPro2 = [](FoxFileContext&) -> int { throw AnalysisAbandoned(); };
  SplitResult r = SplitContainer(rc.Fox, input, work / "out", {});
  EXPECT_EQ(r.Status, SplitStatus::kDone);
  EXPECT_EQ(r.Written, 5);
  EXPECT_EQ(FilesIn(work.Path() / "out").size(), 6u);
}

// Both inputs have the stem SALES, so even the listing has the same name on both sides. The name
// sets are compared first because the loop walks only the names from the bare container; an extra
// file from the executable would otherwise go unnoticed.
TEST(SplitContainer, SameFilesFromTheExecutable) {
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "length most significant byte first" : "little-endian length");
    ScratchDir work;
    fs::create_directory(work.Path() / "app");
    fs::create_directory(work.Path() / "exe");
    const ByteVector app = BuildContainer(FiveComponents());
    RecordingContext rc;
    ASSERT_EQ(SplitContainer(rc.Fox, WriteFixture(work, "SALES.APP", app), work / "app", {}).Status,
              SplitStatus::kDone);
    ASSERT_EQ(
        SplitContainer(rc.Fox, WriteFixture(work, "SALES.EXE", WrapInExecutable(app, bigEndian)),
                       work / "exe", {})
            .Status,
        SplitStatus::kDone);
    EXPECT_EQ(FilesIn(work.Path() / "app"), FilesIn(work.Path() / "exe"));
    for (const std::string& name : FilesIn(work.Path() / "app")) {
      SCOPED_TRACE(name);
      EXPECT_EQ(ReadWholeFile(work.Path() / "app" / name),
                ReadWholeFile(work.Path() / "exe" / name));
    }
  }
}

// In this generation the name sits inside the 26-byte directory entry, so a written file has no
// separate name area to check.
TEST(SplitContainer, FoxPro20ComponentsKeepTheirEntries) {
  ContainerSpec blueprint = FiveComponents();
  blueprint.Generation = FixtureGeneration::kFoxPro20;
  ScratchDir work;
  RecordingContext rc;
  const std::string input = WriteFixture(work, "OLD.APP", BuildContainer(blueprint));
  ASSERT_EQ(SplitContainer(rc.Fox, input, work.Path().string(), {}).Status, SplitStatus::kDone);
  ByteVector written = ReadWholeFile(work.Path() / "REPORTS.FXP");
  // Header FE F2 FF FF 0A 02, one component at 42, the 26-byte entry at the end.
  ASSERT_GE(written.size(), 42u + 26u);
  EXPECT_EQ(ByteVector(written.begin(), written.begin() + 6),
            (ByteVector{0xFE, 0xF2, 0xFF, 0xFF, 0x0A, 0x02}));
  EXPECT_EQ(Le16(written, 6), 1);
  const std::uint32_t l = static_cast<std::uint32_t>(blueprint.Components[1].Bytes.size());
  // Offset 14 holds the end of the component, and offset 10 the start of the directory, which is
  // one entry before the end of the file.
  EXPECT_EQ(Le32(written, 14), l + 42);
  EXPECT_EQ(Le32(written, 10), written.size() - 26);
  // Within the entry the start is at byte 1 and the end at byte 5. The end is an offset from the
  // start of the container, not a length, hence l + 42.
  EXPECT_EQ(Le32(written, written.size() - 26 + 1), 42u);
  EXPECT_EQ(Le32(written, written.size() - 26 + 5), l + 42);
  // The name field begins at byte 13 of the entry, 26 - 13 = 13 bytes before the end of the file.
  // The string is read up to a zero byte, so the 11-character name must be terminated within its
  // field.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&written[written.size() - 13])),
            "REPORTS.FXP");
  RecordingContext again;
  auto record = OpenFoxFile(again.Fox, work / "REPORTS.FXP", OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Version, kVersionFoxPro20);
}

TEST(SplitContainer, VisualFoxProLongNames) {
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kVfp50;
  blueprint.Components = {{0, "main.prg", VfpModule()},
                          {0, "customer maintenance.fxp", VfpModule()},
                          {9, "entry form.scx", DataBytes(30)}};
  ScratchDir work;
  RecordingContext rc;
  const std::string input = WriteFixture(work, "crm.app", BuildContainer(blueprint));
  ASSERT_EQ(SplitContainer(rc.Fox, input, work.Path().string(), {}).Status, SplitStatus::kDone);
  EXPECT_TRUE(fs::is_regular_file(work.Path() / "customer maintenance.fxp"));
  EXPECT_TRUE(fs::is_regular_file(work.Path() / "entry form.scx"));
  EXPECT_FALSE(fs::exists(work.Path() / "crm.bat"));  // every name was a valid file name
  // A long name is listed under a short one made of its first six characters without blanks, ~1
  // and the extension: "entry form.scx" gives entryf~1.scx. The files on disk carry the long
  // names, and the listing ties the two together.
  EXPECT_EQ(TextOf(work.Path() / "crm.lfn"),
            "main.prg     M \"main.prg\"\r\n"
            "custom~1.fxp   \"customer maintenance.fxp\"\r\n"
            "entryf~1.scx   \"entry form.scx\"\r\n");
  RecordingContext again;
  auto record = OpenFoxFile(again.Fox, work / "customer maintenance.fxp", OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Version, kVersionVfp50);
  EXPECT_EQ(record->ComponentCount, 1);
  EXPECT_EQ(again.Fox.Current.ComponentLongName, "customer maintenance.fxp");
}

// Where the copies of the name area would come to more than 256 MiB in all,
// a component file carries its own name only.
TEST(SplitContainer, LargeNameAreaGivesEachFileItsOwnName) {
  // Both cases lie above the limit of 268,435,456 bytes: 1,200 copies of 238,800 bytes are
  // 286,560,000, and 5,100 copies of 5,100 * 13 = 66,300 bytes are 338,130,000. A smaller
  // component count can bring the total under the limit, and the file size expected below would
  // then no longer hold.
  struct Case {
    const char* Label;
    FixtureGeneration Generation;
    int Components;
    std::size_t NameArea;  // bytes of names in each component file
  };
  // Visual FoxPro: 1,200 long names of 198 characters and their zero
  // (1,200 copies of 238,800 bytes); FoxPro 2.5: 5,100 fields of 13 bytes.
  const Case cases[] = {{"Visual FoxPro", FixtureGeneration::kVfp60, 1200, 199},
                        {"FoxPro 2.5", FixtureGeneration::kFoxPro25, 5100, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    const bool vfp = c.Generation == FixtureGeneration::kVfp60;
    ContainerSpec blueprint;
    blueprint.Generation = c.Generation;
    for (int i = 0; i < c.Components; ++i) {
      // Counting from 10000 keeps the number at five digits, so all names of a case have one
      // length: 189 + 5 + 4 = 198 characters for Visual FoxPro, and 1 + 5 + 4 = 10 for FoxPro 2.5,
      // which fits the 13-byte field.
      std::string number = std::to_string(10000 + i);
      std::string name = vfp ? std::string(189, 'x') + number + ".fxp" : "P" + number + ".FXP";
      blueprint.Components.push_back({0, name, vfp ? VfpModule() : Fp2Module()});
    }
    ScratchDir work;
    fs::create_directory(work.Path() / "out");
    RecordingContext rc;
    SplitOptions options;
    options.Decompile = false;
    const std::string input = WriteFixture(work, "BIG.APP", BuildContainer(blueprint));
    ASSERT_EQ(SplitContainer(rc.Fox, input, work / "out", options).Status, SplitStatus::kDone);
    const FixtureComponent& lastOne = blueprint.Components.back();
    const fs::path file = work.Path() / "out" / lastOne.Name;
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    // The expected layout is header, component, its own name and one entry. A FoxPro 2.5 file is
    // 42 + 13 + 17 = 72 bytes longer than its module, a Visual FoxPro file 41 + 199 + 25 = 265
    // bytes longer.
    const std::size_t header = vfp ? 41 : 42;
    const std::size_t entry = vfp ? 25 : 17;
    EXPECT_EQ(fs::file_size(file), header + lastOne.Bytes.size() + c.NameArea + entry);
    RecordingContext again;
    auto record = OpenFoxFile(again.Fox, file.string(), OpenMode::kReadOnly);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ComponentCount, 1);
    // The name must still be found after the name area was cut down to a single name.
    EXPECT_EQ(again.Fox.Current.ComponentLongName, lastOne.Name);
  }
}

// Inputs with nothing to take apart count as success: no file is written, not even a listing, and
// the status text is the last line printed. Callers that need to tell these cases from a finished
// split must look at the status itself, not only at SplitSucceeded.
TEST(SplitContainer, NothingToSplit) {
  struct Case {
    const char* Label;
    ByteVector Bytes;
    SplitStatus Status;
  };
  ContainerSpec single;
  single.Components = {{0, "ONE.FXP", Fp2Module()}};
  // The third byte is 0xFE where a plain container has 0xFF. The data appended next makes the
  // input longer than a 42-byte header, so that its size alone cannot explain the result.
  ByteVector encrypted = {0xFE, 0xF2, 0xFE, 0xFF, 0x12, 0x34};
  Append(encrypted, DataBytes(80));
  const Case cases[] = {
      {"single FoxPro 2 module", BuildContainer(single), SplitStatus::kNothingToSplit},
      {"FoxBASE+ module", {0xFB, 0x2B, 0, 0}, SplitStatus::kNothingToSplit},
      {"a table", {0x03, 1, 2, 3}, SplitStatus::kNotFoxFile},
      {"encrypted container", encrypted, SplitStatus::kEncrypted},
      {"encrypted container in an executable", WrapInExecutable(encrypted),
       SplitStatus::kEncrypted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    ScratchDir work;
    fs::create_directory(work.Path() / "out");
    RecordingContext rc;
    SplitResult r = SplitContainer(rc.Fox, WriteFixture(work, "IN.APP", c.Bytes), work / "out", {});
    EXPECT_EQ(r.Status, c.Status);
    EXPECT_TRUE(SplitSucceeded(r.Status));
    EXPECT_TRUE(FilesIn(work.Path() / "out").empty());
    // This has to be an ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(rc.Printed.empty());
    EXPECT_EQ(rc.Printed.back(), SplitStatusText(c.Status));
  }
  EXPECT_EQ(SplitStatusText(SplitStatus::kEncrypted), "encrypted, cannot be decompiled");
}

// The module that gives kNothingToSplit on its own is written out when an executable carries it.
// The file takes the input's name, ONE.EXE, not the component's ONE.FXP, and its container starts
// at offset 0, so the executable part in front is gone.
TEST(SplitContainer, ExecutableCarryingOneModuleGivesThatModule) {
  ContainerSpec single;
  single.Components = {{0, "ONE.FXP", Fp2Module()}};
  ScratchDir work;
  RecordingContext rc;
  const std::string input = WriteFixture(work, "ONE.EXE", WrapInExecutable(BuildContainer(single)));
  fs::create_directory(work.Path() / "out");
  SplitResult r = SplitContainer(rc.Fox, input, work / "out", {});
  EXPECT_EQ(r.Status, SplitStatus::kDone);
  EXPECT_EQ(FilesIn(work.Path() / "out"), (std::set<std::string>{"ONE.EXE", "ONE.lfn"}));
  RecordingContext again;
  auto record = OpenFoxFile(again.Fox, work / "out/ONE.EXE", OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Version, kVersionFoxPro25);
  EXPECT_EQ(record->ContainerBase, 0u);
}

TEST(SplitContainer, FailuresAreReportedAndCounted) {
  ScratchDir work;
  RecordingContext rc;
  const std::string input = WriteFixture(work, "SALES.APP", BuildContainer(FiveComponents()));
  // A missing output directory is a failure; the split is not expected to create it.
  SplitResult r = SplitContainer(rc.Fox, input, work / "no-such-dir", {});
  EXPECT_EQ(r.Status, SplitStatus::kOutputFailed);
  EXPECT_FALSE(SplitSucceeded(r.Status));
  ASSERT_FALSE(rc.Messages.empty());
  // rfind with position 0 is a prefix test, so only the start of the message is fixed here.
  EXPECT_EQ(rc.Messages[0].rfind("cre- ", 0), 0u);
  RecordingContext missing;
  EXPECT_EQ(SplitContainer(missing.Fox, work / "absent.app", work.Path().string(), {}).Status,
            SplitStatus::kNotOpened);
}

TEST(SplitContainer, EscStopsAfterTheComponentInHand) {
  ScratchDir work;
  fs::create_directory(work.Path() / "out");
  RecordingContext rc;
  int polls = 0;
  // The first two polls answer no and the third yes, which lets two components through. Written
  // depends on this rhythm: an extra poll before the second component would lower it. The listing
  // is still written after the stop.
  rc.Fox.Hooks.EscapePressed = [&] { return ++polls > 2; };
  const std::string input = WriteFixture(work, "SALES.APP", BuildContainer(FiveComponents()));
  SplitResult r = SplitContainer(rc.Fox, input, work / "out", {});
  EXPECT_EQ(r.Status, SplitStatus::kStopped);
  EXPECT_EQ(r.Written, 2);
  EXPECT_EQ(FilesIn(work.Path() / "out"),
            (std::set<std::string>{"MAIN.FXP", "REPORTS.FXP", "SALES.lfn"}));
}

TEST(SplitContainer, RestoresTheCallersFileState) {
  ScratchDir work;
  RecordingContext rc;
  // The record stays alive across the split, which opens other files on the same context.
  // Afterwards Current must describe MINE.FXP again, not a file the split touched.
  auto mine =
      OpenFoxFile(rc.Fox, WriteFixture(work, "MINE.FXP", {0xFB, 0x2B, 0, 0}), OpenMode::kReadOnly);
  ASSERT_TRUE(mine);
  fs::create_directory(work.Path() / "out");
  SplitContainer(rc.Fox, WriteFixture(work, "SALES.APP", BuildContainer(FiveComponents())),
                 work / "out", {});
  EXPECT_EQ(rc.Fox.Current.FileShortName, "MINE.FXP");
  EXPECT_EQ(rc.Fox.Current.Version, kVersionFoxBase);
}

TEST(SplitContainer, DecompilePassForProgramComponents) {
  ScratchDir work;
  fs::create_directory(work.Path() / "out");
  RecordingContext rc;
  std::vector<std::pair<std::string, std::string>> calls;
  SplitOptions options;
  options.Decompile = true;
  options.OutputExtension = [](std::string_view ext) -> std::string {
    if (ext == ".FXP" || ext == ".fxp") return ".prg";
    if (ext == ".SPX") return ".spr";
    return ".ref";
  };
  options.DecompileFile = [&](FoxFileContext& fox, const std::string& in, const std::string& out) {
    calls.emplace_back(fs::path(in).filename().string(), fs::path(out).filename().string());
    // The decompiler opens the written component like any file.
    auto record = OpenFoxFile(fox, in, OpenMode::kReadWrite);
    // An EXPECT with an if behind it, because a fatal ASSERT needs a function returning void and
    // this callback returns bool.
    EXPECT_TRUE(record);
    if (record) {
      EXPECT_EQ(record->ComponentCount, 1);
    }
    CloseFoxFile(fox, std::move(record));
    return true;
  };
  const std::string input = WriteFixture(work, "SALES.APP", BuildContainer(FiveComponents()));
  SplitResult r = SplitContainer(rc.Fox, input, work / "out", options);
  EXPECT_EQ(r.Status, SplitStatus::kDone);
  EXPECT_EQ(r.Decompiled, 3);
  EXPECT_EQ(
      calls,
      (std::vector<std::pair<std::string, std::string>>{
          {"MAIN.FXP", "MAIN.prg"}, {"REPORTS.FXP", "REPORTS.prg"}, {"SCREEN.SPX", "SCREEN.spr"}}));
}

// A container whose component names try to leave the output directory,
// overwrite the input, follow a planted link or smuggle control characters.
TEST(SplitContainer, HostileNamesStayInTheOutputDirectory) {
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kVfp60;
  blueprint.Components = {
      {0, "main.prg", VfpModule()},
      {3, "../../escaped.txt", DataBytes(5, 0x30)},
      {3, "/tmp/absolute.txt", DataBytes(5, 0x31)},
      {3, "C:\\APPS\\DATA\\drive.dbf", DataBytes(5, 0x32)},
      {3, "con<t>rol|\x01\x1b[31m*?\".txt", DataBytes(5, 0x33)},
      {3, "..", DataBytes(5, 0x34)},
      {3, "sub/...", DataBytes(5, 0x35)},
      {3, "", DataBytes(5, 0x36)},
      {3, "hostile.app", DataBytes(5, 0x37)},  // the input's own name
      {3, "planted.txt", DataBytes(5, 0x38)},  // a symbolic link waits there
      {3, "100%\"&del.txt", DataBytes(5, 0x39)},
      {3, "two words?.txt", DataBytes(5, 0x3A)},
  };
  ScratchDir work;
  // From deep/out the name ../../escaped.txt leads to the scratch directory itself. An escape
  // would thus stay within the test's own area, where the checks below look for it, there and one
  // level down.
  const fs::path out = work.Path() / "deep" / "out";
  fs::create_directories(out);
  const fs::path outside = work.Path() / "victim.txt";
  WriteWholeFile(outside, {'k', 'e', 'e', 'p'});
  // Writing through the link would change victim.txt, and replacing it would leave a plain file.
  // The test therefore checks both the target's bytes and that the link is still a link.
  fs::create_symlink(outside, out / "planted.txt");
  // The input lives in the output directory itself.
  const ByteVector container = BuildContainer(blueprint);
  const std::string input = (out / "hostile.app").string();
  WriteWholeFile(input, container);

  RecordingContext rc;
  SplitResult r = SplitContainer(rc.Fox, input, out.string(), {});
  EXPECT_EQ(r.Status, SplitStatus::kOutputFailed);  // the link and the input were refused
  EXPECT_EQ(ReadWholeFile(input), container);
  EXPECT_EQ(ReadWholeFile(outside), (ByteVector{'k', 'e', 'e', 'p'}));
  EXPECT_TRUE(fs::is_symlink(out / "planted.txt"));
  EXPECT_FALSE(fs::exists(work.Path() / "escaped.txt"));
  EXPECT_FALSE(fs::exists(work.Path() / "deep" / "escaped.txt"));
  // /tmp is shared, so a file of this name may be there for other reasons. Only one holding this
  // component's own bytes counts as an escape.
  EXPECT_FALSE(fs::exists("/tmp/absolute.txt") &&
               ReadWholeFile("/tmp/absolute.txt") == DataBytes(5, 0x31));
  // Twelve components end as seven written, three skipped and two refused. The input and the link
  // that were there before, the listing and the batch bring the directory to eleven names.
  EXPECT_EQ(FilesIn(out),
            (std::set<std::string>{"main.prg", "escaped.txt", "absolute.txt", "drive.dbf",
                                   "control[31m.txt", "hostile.app", "planted.txt", "100%&del.txt",
                                   "two words.txt", "hostile.lfn", "hostile.bat"}));
  EXPECT_EQ(ReadWholeFile(out / "escaped.txt"), DataBytes(5, 0x30));
  EXPECT_EQ(ReadWholeFile(out / "control[31m.txt"), DataBytes(5, 0x33));
  EXPECT_EQ(r.Skipped, 3);  // "..", "sub/..." and the empty name
  EXPECT_EQ(r.Failed, 2);   // the input's name and the planted link
  // Only written components whose file name differs from the stored name get a line, so main.prg
  // has none. In the stored name quotes are dropped, as one would end the quoted string, control
  // characters go too, and % is doubled because a batch file would otherwise expand it. The file
  // name in front is padded to 12 columns, and quoted if it contains a blank.
  EXPECT_EQ(TextOf(out / "hostile.bat"),
            "rename escaped.txt  \"../../escaped.txt\"\r\n"
            "rename absolute.txt \"/tmp/absolute.txt\"\r\n"
            "rename drive.dbf    \"C:\\APPS\\DATA\\drive.dbf\"\r\n"
            "rename control[31m.txt \"con<t>rol|[31m*?.txt\"\r\n"
            "rename 100%&del.txt \"100%%&del.txt\"\r\n"
            "rename \"two words.txt\" \"two words?.txt\"\r\n");
}

// Only the part after the last slash, backslash or drive colon is kept; control characters, 0x7F
// among them, and the characters " < > | * ? are removed. A name made only of dots becomes empty,
// while ".hidden" stays. The hostile names above that reduce to nothing are the ones counted as
// skipped.
TEST(SafeComponentName, Rules) {
  const std::pair<const char*, const char*> cases[] = {
      {"MAIN.FXP", "MAIN.FXP"},
      {"C:\\DEV\\MAIN.FXP", "MAIN.FXP"},
      {"forms/entry.scx", "entry.scx"},
      {"D:main.prg", "main.prg"},
      {"a\"b<c>d|e*f?g.txt", "abcdefg.txt"},
      {"tab\there\x7f.txt", "tabhere.txt"},
      {"", ""},
      {".", ""},
      {"...", ""},
      {"dir\\..", ""},
      {".hidden", ".hidden"},
      {"name with spaces.prg", "name with spaces.prg"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(SafeComponentName(in), out);
  }
}

// Create returns a negative value for a refusal and otherwise an open descriptor, which the caller
// closes. The directory has to refuse these names by itself, without relying on SafeComponentName
// having run first.
TEST(OutputDirectory, RefusesWhatCouldLeaveIt) {
  ScratchDir work;
  OutputDirectory dir;
  ASSERT_TRUE(dir.Open(work.Path().string()));
  for (const char* bad : {"", ".", "..", "a/b", "../x"}) {
    SCOPED_TRACE(bad);
    EXPECT_LT(dir.Create(bad, std::nullopt), 0);
  }
  // Opening a fifo for writing normally waits for a reader, and there is none here. A Create that
  // opened it in the ordinary way would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((work.Path() / "fifo").c_str(), 0644), 0);
  EXPECT_LT(dir.Create("fifo", std::nullopt), 0);  // neither blocks nor writes
  fs::create_directory(work.Path() / "subdir");
  EXPECT_LT(dir.Create("subdir", std::nullopt), 0);
  int fd = dir.Create("fine.txt", std::nullopt);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(WriteAll(fd, std::string_view("abc")));
  ::close(fd);
  EXPECT_EQ(TextOf(work.Path() / "fine.txt"), "abc");
  fd = dir.Create("fine.txt", std::nullopt);  // truncated when created again
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(fs::file_size(work.Path() / "fine.txt"), 0u);
}

}  // namespace
}  // namespace kavex::test

namespace kavex::test {
namespace {

TEST(SplitContainer, DecompilesOnlyWhatItWroteAndRestoresMemosOfTables) {
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kVfp60;
  blueprint.Components = {{0, "main.prg", VfpModule()},
                          {0, "crm.app", VfpModule()},  // the input's own name: refused
                          {9, "form.scx", DataBytes(20)},
                          {3, "form.sct", DataBytes(20)}};
  ScratchDir work;
  const std::string input = WriteFixture(work, "crm.app", BuildContainer(blueprint));
  RecordingContext rc;
  std::vector<std::string> calls;
  SplitOptions options;
  options.Decompile = true;
  options.OutputExtension = [](std::string_view) -> std::string { return ".prg"; };
  options.DecompileFile = [&](FoxFileContext&, const std::string& in, const std::string&) {
    calls.push_back("decompile " + fs::path(in).filename().string());
    return true;
  };
  options.RestoreSourceMemos = [&](FoxFileContext&, const std::string& path) {
    calls.push_back("memos " + fs::path(path).filename().string());
  };
  SplitResult r = SplitContainer(rc.Fox, input, work.Path().string(), options);
  // The refused component decides the status, yet the others still get their passes.
  EXPECT_EQ(r.Status, SplitStatus::kOutputFailed);
  EXPECT_EQ(calls, (std::vector<std::string>{"decompile main.prg", "memos form.scx"}));
}

TEST(SplitContainer, EncryptedComponentsWithAPlainHeaderKeepTheirMark) {
  ContainerSpec blueprint = FiveComponents();
  blueprint.Marker = 0xFE;  // encrypted bodies behind a readable header
  ScratchDir work;
  fs::create_directory(work.Path() / "out");
  RecordingContext rc;
  int decompiled = 0;
  SplitOptions options;
  options.Decompile = true;
  options.OutputExtension = [](std::string_view) -> std::string { return ".prg"; };
  options.DecompileFile = [&](FoxFileContext&, const std::string&, const std::string&) {
    ++decompiled;
    return true;
  };
  const std::string input = WriteFixture(work, "SALES.APP", BuildContainer(blueprint));
  SplitResult r = SplitContainer(rc.Fox, input, work / "out", options);
  // Here kEncrypted comes with five written files, whereas a container with an encrypted header
  // gives the same status and no files. Written tells the two apart.
  EXPECT_EQ(r.Status, SplitStatus::kEncrypted);
  EXPECT_EQ(r.Written, 5);
  // The pass is switched on and there are three program components, so a count of zero shows that
  // encrypted ones are left out.
  EXPECT_EQ(decompiled, 0);
  RecordingContext again;
  // The mark has to be carried into the written file. Without it the one-component container would
  // look plain, and its encrypted body would be analysed as code.
  auto record = OpenFoxFile(again.Fox, work / "out/MAIN.FXP", OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Encrypted, kEncryptMark);
  EXPECT_EQ(DescribeFile(again.Fox), " FoxPro 2.5 [encr] ");
  EXPECT_EQ(AnalyseComponent(again.Fox, *record, 0, kNoLineLimit), AnalyseOutcome::kEncrypted);
}

}  // namespace
}  // namespace kavex::test
