/*
 * Checks how short component names are derived from long ones and how the directory of an opened
 * container is built. The name tests call VfpShortName directly with a ShortNameIndex of the names
 * already given out. The directory tests describe a container in a ContainerSpec, write it to a
 * scratch directory, open it with OpenFoxFile and inspect the returned record together with
 * rc.Fox.Current. Opening already makes the main component current, so its names can be read there
 * at once; another component has to be chosen with SelectComponent first.
 */
#include <gtest/gtest.h>

#include "container_fixture.h"
#include "fox_test_support.h"
#include "foxfile/component_directory.h"
#include "foxfile/fox_file.h"

namespace kavex::test {
namespace {

struct ShortNameCase {
  const char* LongName;
  // When false, a name equal to FileName passes through unchanged; when true, that clash forces a
  // number, as the two MYAPP.APP rows show.
  bool Several;
  const char* FileName;
  // Names given out before this one. Letter case is ignored when they are compared: custom~1.prg
  // pushes CUSTOMERS.PRG on to CUSTOM~2.PRG.
  std::vector<std::string> Earlier;
  const char* Expected;
};

TEST(VfpShortName, DerivedFromTheLongName) {
  // A numbered stem fills eight characters: six of the name, a tilde and the digit, with more
  // tildes as padding when the name is short, so x.p becomes x~~~~~~1.p. A stem that already fits
  // gets no number even if it repeats an earlier name, as abcdefgh.prg shows. The result a.b.c
  // fits a split at the first dot with the rest cut to three characters. The literal with the
  // control characters is written in two pieces because a hex escape takes in every hex digit
  // after it, and the c would become part of it.
  const ShortNameCase cases[] = {
      {"customer maintenance.prg", true, "X.APP", {}, "custom~1.prg"},
      {"customer maintenance2.prg", true, "X.APP", {"custom~1.prg"}, "custom~2.prg"},
      {"CUSTOMERS.PRG", true, "X.APP", {"main.prg", "custom~1.prg"}, "CUSTOM~2.PRG"},
      {"MYAPP.APP", true, "MYAPP.APP", {}, "MYAPP~~1.APP"},
      {"myapp.app", true, "MYAPP.APP", {}, "myapp~~1.app"},
      {"MYAPP.APP", false, "MYAPP.APP", {}, "MYAPP.APP"},
      {"README", true, "X.APP", {}, "README."},
      {"READMEFILE", true, "X.APP", {}, "READMEFI."},
      {"main.prg", true, "X.APP", {}, "main.prg"},
      {"page.html", true, "X.APP", {}, "page.htm"},
      {"abcdefgh.prg", true, "X.APP", {"abcdefgh.prg"}, "abcdefgh.prg"},
      {".prg", true, "X.APP", {}, ".prg"},
      {"a.b.c.d", true, "X.APP", {}, "a.b.c"},
      {"x.p", true, "X.P", {}, "x~~~~~~1.p"},
      {"a\tb\x01"
       "c.prg",
       true,
       "X.APP",
       {},
       "abc.prg"},
      {"", true, "X.APP", {}, "."},
      {"verylongname.prg",
       true,
       "X.APP",
       {"verylo~1.prg", "verylo~2.prg", "verylo~3.prg", "verylo~4.prg", "verylo~5.prg",
        "verylo~6.prg", "verylo~7.prg", "verylo~8.prg", "verylo~9.prg"},
       "veryl~10.prg"},
  };
  for (const ShortNameCase& c : cases) {
    SCOPED_TRACE(c.LongName);
    EXPECT_EQ(VfpShortName(c.LongName, c.Several, c.FileName, ShortNameIndex(c.Earlier)),
              c.Expected);
  }
}

// The short names of `count` components that share one long name, in turn.
std::vector<std::string> NamesOfOneLongName(int count) {
  std::vector<std::string> names;
  ShortNameIndex earlier;
  for (int i = 0; i < count; ++i) {
    names.push_back(VfpShortName("verylongname.prg", true, "X", earlier));
    // Without this step the index would stay empty and every round would return verylo~1.prg.
    earlier.Add(names.back());
  }
  return names;
}

// Three digits start at character five; from 1000 on the number no longer
// fits in eight characters, and the count stops there.
TEST(VfpShortName, NumbersClimbAndStopWhereTheDigitsNoLongerFit) {
  // Position i holds number i + 1, so position 8 is ~9 and position 998 is ~999. Each further
  // digit takes one letter from the stem: verylo~9, veryl~10, very~100. The last position looked
  // at is 1002, hence 1003 names.
  const std::vector<std::string> names = NamesOfOneLongName(1003);
  const struct {
    std::size_t At;
    const char* Expected;
  } cases[] = {
      {8, "verylo~9.prg"},    {9, "veryl~10.prg"},   {98, "veryl~99.prg"}, {99, "very~100.prg"},
      {998, "very~999.prg"},  {999, "very~100.prg"},  // ~1000, cut to eight characters
      {1002, "very~100.prg"},
  };
  for (const auto& c : cases) EXPECT_EQ(names[c.At], c.Expected) << c.At;
}

// The earlier names are gone through once, in order: a name met before the
// number was raised is not looked at again.
TEST(VfpShortName, NumberingGoesThroughTheEarlierNamesOnce) {
  // The search starts at ~1 and goes up by one when an entry equals the current candidate. In the
  // second row ~2 is passed while the candidate is still ~1, then ~1 raises it to ~2, and the list
  // ends there. The third row meets ~2 again after that and so reaches ~3.
  const struct {
    std::vector<std::string> Earlier;
    const char* Expected;
  } cases[] = {
      {{"verylo~1.prg", "VERYLO~2.PRG"}, "verylo~3.prg"},
      {{"verylo~2.prg", "verylo~1.prg"}, "verylo~2.prg"},
      {{"verylo~2.prg", "verylo~1.prg", "verylo~2.prg"}, "verylo~3.prg"},
      {{"other.prg", "verylo~1.prg", "other.prg"}, "verylo~2.prg"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VfpShortName("verylongname.prg", true, "X.APP", ShortNameIndex(c.Earlier)),
              c.Expected);
  }
}

// An existing extension is replaced, while a name without one just has the two characters
// appended.
TEST(MainComponentName, ExtensionBecomesDotUnderscore) {
  EXPECT_EQ(MainComponentName("POS98.APP"), "POS98._");
  EXPECT_EQ(MainComponentName("NOEXT"), "NOEXT._");
}

TEST(Directory, FoxPro20NamesComeFromTheEntries) {
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kFoxPro20;
  blueprint.Components = {{0, "MAIN.FXP", Fp2Module()},
                          {0, "REPORTS.FXP", Fp2Module({0x04, 0x00, 0x42, 0xFE})},
                          {5, "CUSTOMER.FRX", DataBytes(77)}};
  ByteVector bytes = BuildContainer(blueprint);
  ScratchDir dir;
  RecordingContext rc;
  auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "SALES.APP", bytes), OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Version, kVersionFoxPro20);
  ASSERT_EQ(record->ComponentCount, 3);
  const ComponentDirectory& d = record->Directory;
  EXPECT_EQ(d[0].ShortName, "MAIN.FXP");
  EXPECT_EQ(d[1].ShortName, "REPORTS.FXP");
  EXPECT_EQ(d[2].ShortName, "CUSTOMER.FRX");
  EXPECT_EQ(d[2].Kind, 5);
  EXPECT_EQ(d[0].Start, 42u);
  EXPECT_EQ(d[0].Length, Fp2Module().size());
  EXPECT_EQ(d[2].Length, 77u);
  // The directory has one entry more than ComponentCount. This end entry starts at the name area,
  // which gives the last component a following start to measure its length against. Code that
  // walks the directory by its size has to allow for it.
  EXPECT_EQ(d[3].Kind, kKindEnd);
  EXPECT_EQ(d[3].Start, record->NameAreaOffset);
  EXPECT_EQ(d[3].ShortName, "");
}

TEST(Directory, FoxPro25NamesComeFromTheNameArea) {
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kFoxPro25;
  blueprint.Components = {{0, "MAIN.FXP", Fp2Module()}, {3, "MENU.MNX", DataBytes(10)}};
  ScratchDir dir;
  RecordingContext rc;
  auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "X.APP", BuildContainer(blueprint)),
                            OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Directory[0].ShortName, "MAIN.FXP");
  EXPECT_EQ(record->Directory[1].ShortName, "MENU.MNX");
  EXPECT_EQ(record->Directory[1].NameOffset, 13u);
  // No component was selected here: OpenFoxFile has already made the main one current.
  EXPECT_EQ(rc.Fox.Current.ComponentLongName, "MAIN.FXP");
  EXPECT_EQ(rc.Fox.Current.ComponentExtension, "FXP");
}

// A name area of several thousand bytes, read through a window smaller
// than it: every name, those across the window's end included, comes out
// whole.
TEST(Directory, NamesOfALargeNameAreaComeOutWhole) {
  for (const FixtureGeneration g : {FixtureGeneration::kFoxPro25, FixtureGeneration::kVfp60}) {
    const bool vfp = IsVfpFixture(g);
    SCOPED_TRACE(vfp ? "Visual FoxPro" : "FoxPro 2.5");
    ContainerSpec blueprint;
    blueprint.Generation = g;
    blueprint.Components.push_back(
        {0, vfp ? "main.prg" : "MAIN.FXP", vfp ? VfpModule() : Fp2Module()});
    for (int i = 1; i < 400; ++i) {
      // Counting from 1001 keeps the numbers at four digits and the names distinct, so a name cut
      // short or taken from a neighbouring entry shows up as a mismatch.
      const std::string number = std::to_string(1000 + i);
      blueprint.Components.push_back(
          {3, vfp ? "data file number " + number + ".txt" : "D" + number + ".DAT",
           DataBytes(4)});
    }
    ScratchDir dir;
    RecordingContext rc;
    auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "BIG.APP", BuildContainer(blueprint)),
                              OpenMode::kReadOnly);
    ASSERT_TRUE(record);
    // 400 components and the end entry.
    ASSERT_EQ(record->Directory.size(), 401u);
    for (std::size_t i = 0; i < 400; ++i)
      EXPECT_EQ(record->Directory[i].LongName, blueprint.Components[i].Name) << i;
  }
}

TEST(Directory, SortedByStartWithTheMainComponentFollowed) {
  // Laid out main, menu, sub; stored in the order main, sub, menu with main
  // index 1 (file order: sub). After the sort by start sub is entry 2.
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kFoxPro25;
  blueprint.Components = {{0, "MAIN.FXP", Fp2Module()},
                          {3, "MENU.MNX", DataBytes(10)},
                          {0, "SUB.FXP", Fp2Module({0x04, 0x00, 0x42, 0xFE})}};
  blueprint.DirectoryOrder = {0, 2, 1};
  // The index counts in stored order, where DirectoryOrder {0, 2, 1} puts SUB.FXP at position 1.
  // Sorting moves it to position 2, so the main index has to be translated; left at 1 it would
  // select MENU.MNX. FileIndex keeps the stored position.
  blueprint.MainIndex = 1;
  ByteVector bytes = BuildContainer(blueprint);
  ScratchDir dir;
  RecordingContext rc;
  auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "X.APP", bytes), OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  ASSERT_EQ(record->ComponentCount, 3);
  EXPECT_EQ(record->Directory[0].ShortName, "MAIN.FXP");
  EXPECT_EQ(record->Directory[1].ShortName, "MENU.MNX");
  EXPECT_EQ(record->Directory[2].ShortName, "SUB.FXP");
  EXPECT_EQ(record->MainIndex, 2);
  EXPECT_EQ(rc.Fox.Current.CurrentIndex, 2);
  EXPECT_EQ(rc.Fox.Current.ComponentShortName, "SUB.FXP");
  EXPECT_EQ(record->Directory[2].FileIndex, 1);
  // Lengths have to come from the sorted order. Measured to the next stored entry, which is
  // SUB.FXP, the main program would come out ten bytes too long.
  EXPECT_EQ(record->Directory[1].Length, 10u);
  EXPECT_EQ(record->Directory[0].Length, Fp2Module().size());
}

TEST(Directory, VfpLongAndShortNames) {
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kVfp60;
  blueprint.Components = {{0, "main.prg", VfpModule()},
                          {0, "customer maintenance.prg", VfpModule()},
                          {0, "customer maintenance 2.prg", VfpModule()},
                          {0, "MYAPP.APP", VfpModule()},
                          {7, "README", DataBytes(5)}};
  ScratchDir dir;
  RecordingContext rc;
  auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "MYAPP.APP", BuildContainer(blueprint)),
                            OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  const char* shortNames[] = {"main.prg", "custom~1.prg", "custom~2.prg", "MYAPP~~1.APP",
                              "README."};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // The short name depends on the components before this one: both customer names share their
    // first six letters, so the second gets ~2. MYAPP.APP is numbered because it equals the name
    // of the container file.
    SelectComponent(rc.Fox, i);
    EXPECT_EQ(rc.Fox.Current.ComponentShortName, shortNames[i]);
    EXPECT_EQ(rc.Fox.Current.ComponentLongName,
              blueprint.Components[static_cast<std::size_t>(i)].Name);
  }
  SelectComponent(rc.Fox, 1);
  // The extension is given in upper case although the stored name has it in lower case.
  EXPECT_EQ(rc.Fox.Current.ComponentExtension, "PRG");
  SelectComponent(rc.Fox, 4);
  EXPECT_EQ(rc.Fox.Current.ComponentExtension, "");
}

TEST(Directory, BlankMainNameTakesTheFileName) {
  for (FixtureGeneration g : {FixtureGeneration::kFoxPro25, FixtureGeneration::kVfp50}) {
    SCOPED_TRACE(IsVfpFixture(g) ? "Visual FoxPro" : "FoxPro 2.5");
    ContainerSpec blueprint;
    blueprint.Generation = g;
    blueprint.Components = {{3, "MENU.MNX", DataBytes(4)},
                            {0, "   ", IsVfpFixture(g) ? VfpModule() : Fp2Module()}};
    // The blank name belongs to the second component, which shows that the replacement follows the
    // main index and not the first position.
    blueprint.MainIndex = 1;
    ScratchDir dir;
    RecordingContext rc;
    auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "POS98.APP", BuildContainer(blueprint)),
                              OpenMode::kReadOnly);
    ASSERT_TRUE(record);
    EXPECT_EQ(rc.Fox.Current.CurrentIndex, 1);
    EXPECT_EQ(rc.Fox.Current.ComponentShortName, "POS98._");
    EXPECT_EQ(rc.Fox.Current.ComponentLongName, "POS98._");
  }
}

TEST(Directory, SingleComponentTakesTheFileName) {
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kVfp60;
  blueprint.Components = {{0, "gkc.fxp", VfpModule()}};
  ScratchDir dir;
  RecordingContext rc;
  auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "GKC.FXP", BuildContainer(blueprint)),
                            OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->ComponentCount, 1);
  // With one component the short name is that of the file on disk, while the long name stays as
  // stored. The different letter case tells the two sources apart.
  EXPECT_EQ(rc.Fox.Current.ComponentShortName, "GKC.FXP");
  EXPECT_EQ(rc.Fox.Current.ComponentLongName, "gkc.fxp");
}

TEST(Directory, LengthsAreClippedToTheData) {
  // The name area offset of the header points before the last start; the
  // last length would be negative and becomes 0.
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kFoxPro25;
  blueprint.Components = {{0, "MAIN.FXP", Fp2Module()}, {3, "MENU.MNX", DataBytes(40)}};
  ByteVector bytes = BuildContainer(blueprint);
  PutLe32(&bytes[14], 50);
  // The checksum has to be renewed after the header was patched. The version check below makes
  // sure that the file is still taken for a FoxPro 2.5 container, since otherwise the lengths
  // would say nothing about clipping.
  FixChecksum(bytes, false);
  ScratchDir dir;
  RecordingContext rc;
  auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "X.APP", bytes), OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  ASSERT_EQ(record->Version, kVersionFoxPro25);
  EXPECT_EQ(record->Directory[1].Length, 0u);
  EXPECT_LE(record->Directory[0].Start + record->Directory[0].Length, record->DataLength);
}

}  // namespace
}  // namespace kavex::test
