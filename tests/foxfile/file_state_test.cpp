#include <gtest/gtest.h>

#include "container_fixture.h"
#include "fox_test_support.h"
#include "foxfile/fox_file.h"
#include "startup/named_memory.h"

namespace kavex::test {
namespace {

ContainerSpec ThreeComponents(FixtureGeneration g) {
  const bool vfp = IsVfpFixture(g);
  ContainerSpec blueprint;
  blueprint.Generation = g;
  blueprint.Components = {{0, vfp ? "main.prg" : "MAIN.FXP", vfp ? VfpModule() : Fp2Module()},
                     {3, vfp ? "menu.mnx" : "MENU.MNX", DataBytes(40)},
                     {0, vfp ? "sub.prg" : "SUB.FXP", vfp ? VfpModule() : Fp2Module()}};
  return blueprint;
}

// Records which analyser ran, for which component.
struct AnalyserLog {
  std::vector<std::string> Calls;
  void Install(FoxFileContext& fox) {
    // Makes an analyser that notes its slot and the component current at the time of the call,
    // such as fp2:SUB.FXP. This also shows that the component is selected before the analyser
    // runs. The lambdas keep the address of this log, so it has to stay in place as long as an
    // analysis can start.
    auto slot = [this](const char* name) {
      return [this, name](FoxFileContext& f) {
        Calls.push_back(std::string(name) + ":" + f.Current.ComponentShortName);
        return 1;
      };
    };
    fox.Analysers.FoxBase = slot("foxbase");
    fox.Analysers.FoxPro1 = slot("foxpro1");
    fox.Analysers.FoxPro2 = slot("fp2");
    fox.Analysers.Vfp = slot("vfp");
    fox.Analysers.Data = slot("data");
  }
};

TEST(AnalyseComponent, DispatchesByVersionCode) {
  struct Case {
    const char* Label;
    ByteVector Bytes;
    int Index;
    const char* Call;
    AnalyseOutcome Outcome;
  };
  // For the bare modules the first byte gives the generation and the second tells plain (0x2B)
  // from encrypted (0x2A). Encrypted input goes to the data view like ordinary data, and only the
  // outcome tells the two apart. A bare file has no stored component name, so the name of the
  // file, INPUT, appears in the call.
  const Case cases[] = {
      {"FoxPro 2.0 program", BuildContainer(ThreeComponents(FixtureGeneration::kFoxPro20)), 0,
       "fp2:MAIN.FXP", AnalyseOutcome::kProgram},
      {"FoxPro 2.5 program", BuildContainer(ThreeComponents(FixtureGeneration::kFoxPro25)), 2,
       "fp2:SUB.FXP", AnalyseOutcome::kProgram},
      {"FoxPro 2.5 menu", BuildContainer(ThreeComponents(FixtureGeneration::kFoxPro25)), 1,
       "data:MENU.MNX", AnalyseOutcome::kData},
      {"Visual FoxPro 3.0 program", BuildContainer(ThreeComponents(FixtureGeneration::kVfp30)), 0,
       "vfp:main.prg", AnalyseOutcome::kProgram},
      {"Visual FoxPro 6.0 program", BuildContainer(ThreeComponents(FixtureGeneration::kVfp60)), 2,
       "vfp:sub.prg", AnalyseOutcome::kProgram},
      {"FoxBASE+ module", {0xFB, 0x2B, 0, 0}, 0, "foxbase:INPUT", AnalyseOutcome::kProgram},
      {"FoxPro 1.0 module", {0xFE, 0x2B, 0, 0}, 0, "foxpro1:INPUT", AnalyseOutcome::kProgram},
      {"encrypted FoxPro 1.0 module",
       {0xFE, 0x2A, 0, 0},
       0,
       "data:INPUT",
       AnalyseOutcome::kEncrypted},
      {"encrypted container",
       {0xFE, 0xF2, 0xFE, 0xFF, 1, 2, 3, 4},
       0,
       "data:INPUT",
       AnalyseOutcome::kEncrypted},
      {"a table", {0x30, 1, 2, 3}, 0, "data:INPUT", AnalyseOutcome::kData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    ScratchDir dir;
    RecordingContext rc;
    AnalyserLog log;
    log.Install(rc.Fox);
    auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "INPUT", c.Bytes), OpenMode::kReadOnly);
    ASSERT_TRUE(record);
    EXPECT_EQ(AnalyseComponent(rc.Fox, *record, c.Index, 25), c.Outcome);
    ASSERT_EQ(log.Calls.size(), 1u);
    EXPECT_EQ(log.Calls[0], c.Call);
    // The limit and the index are written back to the caller's record, not just to the current
    // state.
    EXPECT_EQ(record->LineLimit, 25);
    EXPECT_EQ(record->AnalysedIndex, c.Index);
    EXPECT_EQ(record->CurrentIndex, c.Index);
  }
}

TEST(AnalyseComponent, GenerationWithoutDecompilerIsShownAsData) {
  ScratchDir dir;
  RecordingContext rc;
  std::vector<std::string> calls;
  // Just the data slot is filled. The container is a proper Visual FoxPro one and its component 0
  // is a program, yet with an empty Vfp slot it falls back to the data view.
  rc.Fox.Analysers.Data = [&](FoxFileContext&) {
    calls.push_back("data");
    return 1;
  };
  auto record = OpenFoxFile(
      rc.Fox,
      WriteFixture(dir, "A.APP", BuildContainer(ThreeComponents(FixtureGeneration::kVfp50))),
      OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  EXPECT_EQ(AnalyseComponent(rc.Fox, *record, 0, kNoLineLimit), AnalyseOutcome::kData);
  EXPECT_EQ(calls.size(), 1u);
  // Without even a data view nothing runs and nothing breaks.
  rc.Fox.Analysers.Data = nullptr;
  EXPECT_EQ(AnalyseComponent(rc.Fox, *record, 1, kNoLineLimit), AnalyseOutcome::kData);
}

class FixedLines : public LineProvider {
 public:
  std::uint32_t LineCount() const override { return 1; }
  std::string_view Line(std::uint32_t n) override { return n == 0 ? "RETURN" : kEndOfLines; }
};

TEST(AnalyseComponent, AbandonedAnalysisMakesTheComponentUnknown) {
  ScratchDir dir;
  RecordingContext rc;
  NamedMemory memory(1 << 20);
  // With a memory attached, AnalyseComponent marks an analysis as running for the time of the
  // analyser call. The mark has to be taken back when the analyser throws as well, which is
  // checked after the call.
  rc.Fox.Memory = &memory;
  bool sawAnalysis = false;
  // Leaves a buffer and a line provider behind before it throws, so the test can see that partial
  // results are dropped. The return type is spelled out because a lambda that only throws would
  // otherwise be deduced to return void.
  rc.Fox.Analysers.FoxPro2 = [&](FoxFileContext& f) -> int {
    sawAnalysis = memory.AnalysisRunning();
    f.Current.DecompilerBuffers[0] = std::make_shared<int>(7);
    f.Lines = std::make_shared<FixedLines>();
    throw AnalysisAbandoned();
  };
  int dataViews = 0;
  rc.Fox.Analysers.Data = [&](FoxFileContext& f) {
    ++dataViews;
    // The kind has already been changed when the data view is called, so the view sees the file in
    // its new form and not as the FoxPro 2.5 component.
    EXPECT_EQ(f.Current.Kind, kKindNotWritten);
    return 1;
  };
  ByteVector bytes = BuildContainer(ThreeComponents(FixtureGeneration::kFoxPro25));
  auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "A.APP", bytes), OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  EXPECT_EQ(AnalyseComponent(rc.Fox, *record, 2, kNoLineLimit), AnalyseOutcome::kAbandoned);
  EXPECT_TRUE(sawAnalysis);
  EXPECT_FALSE(memory.AnalysisRunning());
  EXPECT_EQ(dataViews, 1);
  // The whole file is now one component of unknown version that starts at 0 and is as long as the
  // file. The other components can no longer be reached through this record.
  EXPECT_EQ(record->Version, kVersionUnknown);
  EXPECT_EQ(record->Kind, kKindNotWritten);
  EXPECT_EQ(record->ComponentCount, 1);
  EXPECT_EQ(record->MainIndex, 0);
  EXPECT_EQ(record->ComponentStart, 0u);
  EXPECT_EQ(record->ComponentLength, bytes.size());
  EXPECT_FALSE(record->DecompilerBuffers[0]);
  EXPECT_FALSE(rc.Fox.Lines);
  EXPECT_EQ(DescribeFile(rc.Fox), " data ");
}

TEST(AnalyseComponent, ReleasesThePreviousBuffersAndKeepsTheInstalledProvider) {
  ScratchDir dir;
  RecordingContext rc;
  // A weak pointer watches the buffer without keeping it alive, so expired() tells whether the
  // file state has let go of it.
  std::weak_ptr<int> previous;
  rc.Fox.Analysers.FoxPro2 = [&](FoxFileContext& f) {
    auto buffer = std::make_shared<int>(1);
    previous = buffer;
    f.Current.DecompilerBuffers[2] = buffer;
    f.Current.Debug = true;
    f.Lines = std::make_shared<FixedLines>();
    return 1;
  };
  auto record = OpenFoxFile(
      rc.Fox,
      WriteFixture(dir, "A.APP", BuildContainer(ThreeComponents(FixtureGeneration::kFoxPro25))),
      OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  AnalyseComponent(rc.Fox, *record, 0, kNoLineLimit);
  std::weak_ptr<int> first = previous;
  EXPECT_FALSE(first.expired());
  ASSERT_TRUE(rc.Fox.Lines);
  EXPECT_EQ(rc.Fox.Lines->Line(0), "RETURN");
  EXPECT_TRUE(record->Debug);
  EXPECT_EQ(DescribeFile(rc.Fox), " FoxPro 2.5 [dbg] ");
  // This analyser touches nothing. What is gone after the next call was therefore cleared by
  // AnalyseComponent itself and not overwritten by the analyser.
  rc.Fox.Analysers.FoxPro2 = [](FoxFileContext&) { return 1; };
  AnalyseComponent(rc.Fox, *record, 2, kNoLineLimit);
  // The record and the current state can both hold the buffer, so it expires only when neither
  // refers to it any more.
  EXPECT_TRUE(first.expired());
  EXPECT_FALSE(record->Debug);  // the flag of the module analysed before is gone
  // Closing drops the line provider and the input from the context too, so a caller that still
  // needs them has to take its own copy of the pointers before this.
  CloseFoxFile(rc.Fox, std::move(record));
  EXPECT_TRUE(previous.expired());
  EXPECT_FALSE(rc.Fox.Lines);
  EXPECT_FALSE(rc.Fox.Current.Input);
}

TEST(FileState, SaveAndRestoreAroundASecondFile) {
  ScratchDir dir;
  RecordingContext rc;
  auto first = OpenFoxFile(
      rc.Fox,
      WriteFixture(dir, "FIRST.APP", BuildContainer(ThreeComponents(FixtureGeneration::kFoxPro25))),
      OpenMode::kReadOnly);
  ASSERT_TRUE(first);
  SelectComponent(rc.Fox, 1);
  FoxFileInfo mine;
  // Saved after the selection, so the copy carries MENU.MNX and not the main component. It has to
  // be taken before the second file is opened, because opening replaces the current state.
  SaveFileState(rc.Fox, mine);
  auto second =
      OpenFoxFile(rc.Fox, WriteFixture(dir, "SECOND.FXP", {0xFB, 0x2B, 0, 0}), OpenMode::kReadOnly);
  ASSERT_TRUE(second);
  EXPECT_EQ(rc.Fox.Current.Version, kVersionFoxBase);
  CloseFoxFile(rc.Fox, std::move(second));
  RestoreFileState(rc.Fox, mine);
  EXPECT_EQ(rc.Fox.Current.FileShortName, "FIRST.APP");
  EXPECT_EQ(rc.Fox.Current.ComponentShortName, "MENU.MNX");
  // The first file is still open and reads from its container.
  ASSERT_EQ(SeekInput(rc.Fox, 0, SeekOrigin::kStart), 0);
  std::uint8_t b[2] = {};
  EXPECT_EQ(ReadInput(rc.Fox, b), 2);
  // The second byte of SECOND.FXP is 0x2B, so 0xF2 shows that the input was restored along with
  // the names.
  EXPECT_EQ(b[1], 0xF2);
}

TEST(FileState, CopiesShareTheDirectoryAndAReplacedOneLeavesThemAlone) {
  ScratchDir dir;
  RecordingContext rc;
  rc.Fox.Analysers.FoxPro2 = [](FoxFileContext&) -> int { throw AnalysisAbandoned(); };
  auto record = OpenFoxFile(
      rc.Fox,
      WriteFixture(dir, "A.APP", BuildContainer(ThreeComponents(FixtureGeneration::kFoxPro25))),
      OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  FoxFileInfo saved;
  SaveFileState(rc.Fox, saved);
  // One directory for the open file, whichever copy of its state is asked.
  EXPECT_EQ(&saved.Directory.Entries(), &record->Directory.Entries());
  EXPECT_EQ(&rc.Fox.Current.Directory.Entries(), &record->Directory.Entries());
  ASSERT_EQ(saved.Directory.size(), 4u);

  EXPECT_EQ(AnalyseComponent(rc.Fox, *record, 2, kNoLineLimit), AnalyseOutcome::kAbandoned);
  // One component and the end entry. The abandoned analysis has to give the record a new
  // directory; changing the shared entries in place would alter the saved state as well.
  ASSERT_EQ(record->Directory.size(), 2u);
  EXPECT_EQ(record->Directory[0].Kind, kKindNotWritten);
  // The state saved before the analysis still has the container's directory.
  ASSERT_EQ(saved.Directory.size(), 4u);
  EXPECT_EQ(saved.Directory[2].ShortName, "SUB.FXP");
  EXPECT_EQ(saved.Directory.back().Kind, kKindEnd);
}

// AnalyseNextComponent analyses as AnalyseComponent does; the record takes
// the new state only when another file was current and its own state had
// to be made current first.
TEST(AnalyseNextComponent, LeavesTheRecordWhileItsFileStaysCurrent) {
  for (const bool otherFileCurrent : {false, true}) {
    SCOPED_TRACE(otherFileCurrent ? "another file current" : "the record's file current");
    ScratchDir dir;
    RecordingContext rc;
    AnalyserLog log;
    log.Install(rc.Fox);
    auto record = OpenFoxFile(
        rc.Fox,
        WriteFixture(dir, "A.APP", BuildContainer(ThreeComponents(FixtureGeneration::kFoxPro25))),
        OpenMode::kReadOnly);
    ASSERT_TRUE(record);
    std::unique_ptr<FoxFileInfo> other;
    if (otherFileCurrent) {
      // Opening the second file makes it current, so A.APP has to be made current again before its
      // component can be analysed.
      other = OpenFoxFile(rc.Fox, WriteFixture(dir, "B.FXP", {0xFB, 0x2B, 0, 0}),
                          OpenMode::kReadOnly);
      ASSERT_TRUE(other);
    }
    EXPECT_EQ(AnalyseNextComponent(rc.Fox, *record, 2, kNoLineLimit), AnalyseOutcome::kProgram);
    EXPECT_EQ(log.Calls, std::vector<std::string>{"fp2:SUB.FXP"});
    EXPECT_EQ(rc.Fox.Current.FileShortName, "A.APP");
    EXPECT_EQ(rc.Fox.Current.ComponentShortName, "SUB.FXP");
    EXPECT_EQ(rc.Fox.Current.AnalysedIndex, 2);
    EXPECT_EQ(record->ComponentShortName, otherFileCurrent ? "SUB.FXP" : "MAIN.FXP");
    // -1 is the value from opening, before any component was analysed. Code that goes on with the
    // record after AnalyseNextComponent can therefore find old values there; the current state has
    // the new ones.
    EXPECT_EQ(record->AnalysedIndex, otherFileCurrent ? 2 : -1);
    if (other) CloseFoxFile(rc.Fox, std::move(other));
    CloseFoxFile(rc.Fox, std::move(record));
  }
}

TEST(SelectComponent, ClampsTheIndex) {
  ScratchDir dir;
  RecordingContext rc;
  auto record = OpenFoxFile(
      rc.Fox,
      WriteFixture(dir, "A.APP", BuildContainer(ThreeComponents(FixtureGeneration::kFoxPro25))),
      OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  // Three components give valid indexes 0 to 2. Index 3 exists in the directory as the end entry
  // but must not be selected, so it becomes 2 as well.
  const int cases[][2] = {{-5, 0}, {0, 0}, {2, 2}, {3, 2}, {1000, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    SelectComponent(rc.Fox, c[0]);
    EXPECT_EQ(rc.Fox.Current.CurrentIndex, c[1]);
    EXPECT_EQ(rc.Fox.Current.ComponentStart,
              record->Directory[static_cast<std::size_t>(c[1])].Start);
  }
}

TEST(DescribeFile, MarksAndNames) {
  struct Case {
    std::uint8_t Version;
    std::uint8_t Kind;
    // The value 1 is shown as encr and 2 as ENCR.
    std::uint8_t Encrypted;
    bool Debug;
    bool Uncertain;
    // Signed and wider than a byte, so that -1 can mean no table while 0 to 255 remain usable as
    // first bytes.
    std::int16_t Table;
    const char* Expected;
  };
  // Both marks share one pair of brackets, with the encryption first. An uncertain generation
  // loses its exact number: 2.5 becomes 2.x, and 6.0 becomes plain Visual FoxPro. For kind 9 the
  // version is not shown at all; the text is the table name if there is a table byte, or else
  // data.
  const Case cases[] = {
      {kVersionFoxBase, 0, 0, false, false, -1, " FoxBASE +  "},
      {kVersionFoxPro10, 0, 1, false, false, -1, " FoxPro 1.0 [encr] "},
      {kVersionFoxPro20, 0, 0, true, false, -1, " FoxPro 2.0 [dbg] "},
      {kVersionFoxPro25, 0, 2, true, false, -1, " FoxPro 2.5 [ENCR dbg] "},
      {kVersionVfp30, 0, 1, true, false, -1, " FoxPro 3.0 [encr dbg] "},
      {kVersionVfp50, 0, 0, false, false, -1, " FoxPro 5.0 "},
      {kVersionVfp60, 0, 0, false, false, -1, " FoxPro 6.0 "},
      {kVersionUnknown, 0, 0, false, false, -1, " Fox??? "},
      {kVersionFoxPro25, 0, 1, false, true, -1, " FoxPro 2.x [encr] "},
      {kVersionVfp60, 0, 1, false, true, -1, " Visual FoxPro [encr] "},
      {kVersionVfp60, 9, 0, false, false, -1, " data "},
      {kVersionVfp60, 9, 0, false, false, 0x30, " VFP Table "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected);
    FoxFileContext fox;
    fox.Current.Version = c.Version;
    fox.Current.Kind = c.Kind;
    fox.Current.Encrypted = c.Encrypted;
    fox.Current.Debug = c.Debug;
    fox.Current.GenerationUncertain = c.Uncertain;
    fox.Current.TableTypeByte = c.Table;
    EXPECT_EQ(DescribeFile(fox), c.Expected);
  }
}

TEST(TableTypeName, ByFirstByte) {
  // The byte has to match as a whole: 0x30 is a table, but its neighbour 0x31 is unknown.
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0x02, "FoxBase"},         {0xFB, "FoxBase"},        {0x03, "dBASE III"},
      {0x30, "VFP Table"},       {0x43, "dBASE IV"},       {0x63, "dBASE IV"},
      {0x83, "dBASE III, memo"}, {0x8B, "dBASE IV, memo"}, {0xCB, "dBASE IV, memo"},
      {0xF5, "FoxPro, memo"},    {0x00, "unknown"},        {0x31, "unknown"},
  };
  for (const auto& [byte, name] : cases) {
    SCOPED_TRACE(byte);
    EXPECT_EQ(TableTypeName(byte), name);
  }
}

TEST(InputAccess, RelativeToTheContainerBase) {
  ByteVector app = BuildContainer(ThreeComponents(FixtureGeneration::kFoxPro25));
  ByteVector exe = WrapInExecutable(app);
  ScratchDir dir;
  RecordingContext rc;
  auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "A.EXE", exe), OpenMode::kReadWrite);
  ASSERT_TRUE(record);
  // The container begins 512 bytes into the executable. Positions passed to SeekInput and returned
  // by it count from there, so container position 42 is byte 554 of the file.
  ASSERT_EQ(record->ContainerBase, 512u);
  EXPECT_EQ(SeekInput(rc.Fox, 42, SeekOrigin::kStart), 42);
  std::vector<std::uint8_t> buf(40000);
  // ReadInput takes at most 32,767 bytes; ReadInputLong reads on to the end.
  EXPECT_EQ(ReadInput(rc.Fox, buf),
            static_cast<std::int32_t>(std::min<std::size_t>(32767, exe.size() - 512 - 42)));
  EXPECT_EQ(buf[0], app[42]);
  SeekInput(rc.Fox, 0, SeekOrigin::kStart);
  std::vector<std::uint8_t> all(exe.size());
  EXPECT_EQ(ReadInputLong(rc.Fox, all), static_cast<std::int64_t>(exe.size() - 512));
  EXPECT_TRUE(std::equal(app.begin(), app.end(), all.begin()));
  EXPECT_EQ(SeekInput(rc.Fox, -4, SeekOrigin::kEnd),
            static_cast<std::int64_t>(exe.size() - 512 - 4));
  // A target before the start of the container is refused with -1 and not moved to 0.
  EXPECT_EQ(SeekInput(rc.Fox, -100000, SeekOrigin::kCurrent), -1);
  // Writing at a position inside the container.
  SeekInput(rc.Fox, 44, SeekOrigin::kStart);
  const std::uint8_t patch[] = {0xAB, 0xCD};
  EXPECT_EQ(WriteInput(rc.Fox, patch), 2);
  // The file is read back while the record is still open, so the written bytes must have reached
  // it without a close.
  ByteVector after = ReadWholeFile(dir / "A.EXE");
  EXPECT_EQ(after[512 + 44], 0xAB);
  EXPECT_EQ(after[512 + 45], 0xCD);
}

TEST(InputAccess, ReadOnlyModeRefusesWrites) {
  ScratchDir dir;
  RecordingContext rc;
  auto record =
      OpenFoxFile(rc.Fox, WriteFixture(dir, "A.FXP", {0xFB, 0x2B, 1, 2}), OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  const std::uint8_t patch[] = {0};
  // The refusal is reported by the return value alone, and the file keeps its bytes.
  EXPECT_EQ(WriteInput(rc.Fox, patch), -1);
  EXPECT_EQ(ReadWholeFile(dir / "A.FXP"), (ByteVector{0xFB, 0x2B, 1, 2}));
  // A context with no file open answers with -1 as well, so callers may try a read or a seek
  // without checking first.
  FoxFileContext empty;
  std::uint8_t b[1];
  EXPECT_EQ(ReadInput(empty, b), -1);
  EXPECT_EQ(SeekInput(empty, 0, SeekOrigin::kStart), -1);
}

TEST(InputAccess, ComponentInputIsTheComponentAlone) {
  using Open = std::shared_ptr<const RandomInput> (*)(const FoxFileContext&);
  const struct {
    const char* Name;
    Open Input;
  } kWays[] = {
      {"unique", [](const FoxFileContext& f) -> std::shared_ptr<const RandomInput> {
         return ComponentInput(f);
       }},
      {"shared", SharedComponentInput},
  };
  ByteVector app = BuildContainer(ThreeComponents(FixtureGeneration::kFoxPro25));
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.Name);
    ScratchDir dir;
    RecordingContext rc;
    auto record =
        OpenFoxFile(rc.Fox, WriteFixture(dir, "A.EXE", WrapInExecutable(app)), OpenMode::kReadOnly);
    ASSERT_TRUE(record);
    SelectComponent(rc.Fox, 1);
    std::shared_ptr<const RandomInput> component = way.Input(rc.Fox);
    CloseFoxFile(rc.Fox, std::move(record));  // the view keeps the file open
    ASSERT_TRUE(component);
    EXPECT_EQ(component->Size(), 40u);
    EXPECT_EQ(component->ReadVector(0, 40), DataBytes(40));
    // A read past the component's end stops at the end.
    EXPECT_EQ(component->ReadVector(39, 10), ByteVector{DataBytes(40).back()});
    EXPECT_FALSE(way.Input(FoxFileContext{}));  // no file open
  }
}

}  // namespace
}  // namespace kavex::test
