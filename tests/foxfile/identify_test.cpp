/*
 * Writes synthetic containers, bare modules and plain data into scratch files, opens them with
 * OpenFoxFile and compares the returned record, and the context's Current, with what the input was
 * built from. The structure test takes valid containers, damages one place in each and runs the
 * result twice: straight through CheckStructure for the verdict, then through OpenFoxFile, where
 * the verdict, the interactive flag and the user's answer together decide whether the container is
 * accepted. RecordingContext keeps the messages and questions, and table-driven cases make a fresh
 * one so that no open file or question carries over. The last test builds larger layouts in memory
 * and counts the bytes the structure check reads.
 */
#include <gtest/gtest.h>

#include "container_fixture.h"
#include "fox_test_support.h"
#include "foxfile/fox_file.h"
#include "foxfile/fox_identify.h"

namespace kavex::test {
namespace {

// The smallest container with both sorts of component: entry 0 is a program and the main
// component, entry 1 is a 40-byte menu of kind 3. The Spoil functions below depend on this order,
// since they patch Components[0] as the program and directory entry 1 as the menu.
ContainerSpec TwoModules(FixtureGeneration g) {
  const bool vfp = IsVfpFixture(g);
  ContainerSpec blueprint;
  blueprint.Generation = g;
  blueprint.Components = {{0, vfp ? "main.prg" : "MAIN.FXP", vfp ? VfpModule() : Fp2Module()},
                     {3, vfp ? "menu.mnx" : "MENU.MNX", DataBytes(40)}};
  return blueprint;
}

// One input file and the record it must give. A file in which no container is found still counts
// as one component, so Count is 1 for bare modules, tables and even the empty file.
struct GenerationCase {
  const char* Label;
  ByteVector Bytes;
  std::uint8_t Version;
  std::uint16_t Count;
  std::uint8_t Encrypted;
};

TEST(Identify, GenerationByHeaderOrFirstBytes) {
  // The containers are told apart by their headers, the bare modules by their first two bytes: FB
  // 2B, FE 2B, and FE 2A for the encrypted form. The later rows look similar but are too short or
  // carry no container, so they must end as kVersionUnknown and not as an error.
  const GenerationCase cases[] = {
      {"FoxPro 2.0 container", BuildContainer(TwoModules(FixtureGeneration::kFoxPro20)),
       kVersionFoxPro20, 2, kEncryptNone},
      {"FoxPro 2.5 container", BuildContainer(TwoModules(FixtureGeneration::kFoxPro25)),
       kVersionFoxPro25, 2, kEncryptNone},
      {"Visual FoxPro 3.0", BuildContainer(TwoModules(FixtureGeneration::kVfp30)), kVersionVfp30, 2,
       kEncryptNone},
      {"Visual FoxPro 5.0", BuildContainer(TwoModules(FixtureGeneration::kVfp50)), kVersionVfp50, 2,
       kEncryptNone},
      {"Visual FoxPro 6.0", BuildContainer(TwoModules(FixtureGeneration::kVfp60)), kVersionVfp60, 2,
       kEncryptNone},
      {"FoxBASE+ module", {0xFB, 0x2B, 1, 2, 3}, kVersionFoxBase, 1, kEncryptNone},
      {"FoxPro 1.0 module", {0xFE, 0x2B, 1, 2, 3}, kVersionFoxPro10, 1, kEncryptNone},
      {"encrypted FoxPro 1.0 module", {0xFE, 0x2A, 9, 9}, kVersionFoxPro10, 1, kEncryptMark},
      {"dBASE III table", {0x03, 0x5F, 0x07, 0x1A, 0, 0, 0, 0}, kVersionUnknown, 1, kEncryptNone},
      {"FE F2 and nothing else", {0xFE, 0xF2}, kVersionUnknown, 1, kEncryptNone},
      {"one byte", {0xFB}, kVersionUnknown, 1, kEncryptNone},
      {"empty file", {}, kVersionUnknown, 1, kEncryptNone},
      {"MZ without a container", WrapInExecutable({0x11, 0x22}), kVersionUnknown, 1, kEncryptNone},
  };
  for (const GenerationCase& c : cases) {
    SCOPED_TRACE(c.Label);
    // Locals are destroyed in reverse order, so the record and the context, which hold the opened
    // input, go before the directory the file lies in.
    ScratchDir dir;
    RecordingContext rc;
    auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "INPUT.BIN", c.Bytes), OpenMode::kReadOnly);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Version, c.Version);
    EXPECT_EQ(record->ComponentCount, c.Count);
    EXPECT_EQ(record->Encrypted, c.Encrypted);
    // The directory closes with an entry of kind kKindEnd behind the real components, also when
    // the file is unknown or empty, so back() is valid here.
    EXPECT_EQ(record->Directory.back().Kind, kKindEnd);
    // CloseFoxFile takes the record over by move; it must not be used after this call.
    CloseFoxFile(rc.Fox, std::move(record));
  }
}

TEST(Identify, UnknownFileIsOneComponentOfKind255WithTheFileName) {
  ScratchDir dir;
  RecordingContext rc;
  ByteVector table = {0x03, 0x5F, 0x07, 0x1A, 1, 2, 3, 4, 5, 6};
  auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "people.dbf", table), OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  // OpenFoxFile also fills the context's Current, which is what DescribeFile works from.
  EXPECT_EQ(rc.Fox.Current.Kind, kKindNotWritten);
  EXPECT_EQ(rc.Fox.Current.ComponentShortName, "people.dbf");
  EXPECT_EQ(rc.Fox.Current.ComponentLongName, "people.dbf");
  EXPECT_EQ(rc.Fox.Current.ComponentLength, table.size());
  // The end entry's Start is the length of the data, here 10, so the last component's extent can
  // be told from the entry behind it.
  EXPECT_EQ(rc.Fox.Current.Directory.back().Start, table.size());
  EXPECT_EQ(DescribeFile(rc.Fox), " data ");
  // The file begins with 0x03, yet the description above is " data ". DescribeFile goes by
  // TableTypeByte, which opening the file leaves without a table type; setting it by hand changes
  // the answer with no new read.
  rc.Fox.Current.TableTypeByte = 0x03;
  EXPECT_EQ(DescribeFile(rc.Fox), " dBASE III ");
}

TEST(Identify, VersionByteAndCodePageAreKept) {
  ScratchDir dir;
  RecordingContext rc;
  ContainerSpec blueprint = TwoModules(FixtureGeneration::kFoxPro25);
  // 0xFC must come back as the raw header byte, not translated into a code page number. The same
  // byte in a FoxPro 2.0 header makes the file unknown, as the next test shows.
  blueprint.CodePageByte = 0xFC;
  auto record =
      OpenFoxFile(rc.Fox, WriteFixture(dir, "A.APP", BuildContainer(blueprint)), OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->VersionByte, kFp25VersionByte);
  EXPECT_EQ(record->CodePageByte, 0xFC);
}

TEST(Identify, FoxPro20NeedsNoCodePage) {
  // FoxPro 2.0 writes 0xFF as its code page byte; 0x0A with a code page is
  // neither generation.
  ScratchDir dir;
  RecordingContext rc;
  ContainerSpec blueprint = TwoModules(FixtureGeneration::kFoxPro20);
  blueprint.CodePageByte = 0xFC;
  auto record =
      OpenFoxFile(rc.Fox, WriteFixture(dir, "A.APP", BuildContainer(blueprint)), OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  // The container is otherwise well formed, so the code page byte alone turns it down. The open
  // itself still succeeds and gives a record.
  EXPECT_EQ(record->Version, kVersionUnknown);
}

// One byte overwritten in a valid header. With Refix false the stored checksum no longer fits the
// header; with Refix true it does, so the changed byte has to be turned down on its own account.
struct CorruptionCase {
  const char* Label;
  std::size_t Offset;  // byte changed
  std::uint8_t Value;
  bool Refix;  // recompute the checksum afterwards
};

TEST(Identify, HeaderChecksumAndMarkerGuardTheTry) {
  const CorruptionCase cases[] = {
      {"count byte changed, checksum stale", 6, 3, false},
      {"checksum byte changed", 40, 0x00, false},
      {"marker below 0xFA", 2, 0xF9, true},
  };
  for (const CorruptionCase& c : cases) {
    SCOPED_TRACE(c.Label);
    // The count at byte 6 is 2 in this container, so writing 3 there is a real change. Bytes 40
    // and 41 hold the checksum.
    ByteVector bytes = BuildContainer(TwoModules(FixtureGeneration::kFoxPro25));
    bytes[c.Offset] = c.Value;
    // Without this the marker case would fail on its checksum and say nothing about the marker
    // test.
    if (c.Refix) FixChecksum(bytes, false);
    ScratchDir dir;
    RecordingContext rc;
    auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "A.APP", bytes), OpenMode::kReadOnly);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Version, kVersionUnknown);
  }
}

TEST(Identify, CrcOfARealHeader) {
  // The header of a FoxPro 2.5 application carried by an executable: one
  // component, directory at 0x116, name area at 0xD0 of 0x46 bytes; its
  // stored checksum (bytes 40-41) is AF F6.
  ByteVector header = {0xFE, 0xF2, 0xFF, 0xFF, 0x0C, 0x02, 0x01, 0x00, 0x00, 0x00, 0x16,
                       0x01, 0x00, 0x00, 0xD0, 0x00, 0x00, 0x00, 0x46, 0x00, 0x00, 0x00};
  // The checksum runs over the first 38 bytes; the 22 given above are followed by zeros up to
  // there.
  header.resize(38, 0);
  // The stored bytes AF F6 are read least significant first, which gives 0xF6AF.
  EXPECT_EQ(FoxHeaderCrc(header), 0xF6AF);
  // Over no bytes the function gives its start value, 0xFEF2.
  EXPECT_EQ(FoxHeaderCrc({}), 0xFEF2);
  ContainerHeader h;
  h.Count = 1;
  h.DirectoryOffset = 0x116;
  h.NameAreaOffset = 0xD0;
  h.NameAreaLength = 0x46;
  h.VersionByte = kFp25VersionByte;
  auto built = BuildFp2Header(h);
  // The builder is held to the same real header, so the fixtures made with it and the checksum
  // function cannot drift apart together unnoticed.
  EXPECT_EQ(ByteVector(built.begin(), built.begin() + 38), header);
  EXPECT_EQ(Le16(built, 40), 0xF6AF);
}

// Structure check: rejections make the try fail at once; damage asks in
// interactive mode and rejects in batch mode.
struct StructureCase {
  // Spoil gets both the spec and the bytes already built from it. A function either patches the
  // bytes in place or changes the spec and builds the bytes again; the directory and the
  // components lie outside the checksummed header, so in-place patches there need no new checksum.
  const char* Label;
  FixtureGeneration Generation;
  void (*Spoil)(ContainerSpec&, ByteVector&);
  StructureVerdict Verdict;
};

// The first component has to start right behind the 42-byte header, so a start of 43 is one byte
// off and is rejected without a question.
void FirstEntryMoved(ContainerSpec&, ByteVector& b) {
  // FoxPro 2.5 directory entry 0 start field: 4 bytes after its kind.
  std::uint32_t dirOffset = Le32(b, 10);
  PutLe32(&b[dirOffset + 1], 43);
}
// Entry 1 is the menu, so the header now names a component of kind 3 as the main program.
void MainNotProgram(ContainerSpec& s, ByteVector& b) {
  s.MainIndex = 1;
  b = BuildContainer(s);
}
// Byte 2 of a module holds the offset of its main code. The container must be built again because
// the module's bytes were already copied into b.
void ModuleHeaderWrong(ContainerSpec& s, ByteVector& b) {
  s.Components[0].Bytes[2] = 31;  // main code offset 31 instead of 30
  b = BuildContainer(s);
}
// The module ends in 03 00 55 and a two-byte name count, which puts the 0x55 three bytes before
// its end.
void EndRecordMissing(ContainerSpec& s, ByteVector& b) {
  ByteVector& m = s.Components[0].Bytes;
  m[m.size() - 3] = 0x56;  // the 0x55 of 03 00 55 (name count follows)
  b = BuildContainer(s);
}
// A FoxPro 2.5 directory entry is 17 bytes: kind at 0, start at 1, end at 5. The offset therefore
// reaches the end field of entry 1, and the value lies far behind the few bytes of this container.
void EntryBeyondData(ContainerSpec&, ByteVector& b) {
  std::uint32_t dirOffset = Le32(b, 10);
  PutLe32(&b[dirOffset + 17 + 5], 0x00FFFFFF);  // entry 1 end
}
// Entry 1 (the menu) made a program starting at `head`, appended behind
// everything: the program there is cut by the end of the data.
void SecondProgramAtTheEnd(ByteVector& b, const ByteVector& head) {
  // The start field must take b.size() before the insert, as that is where head will begin.
  // Nothing follows head, so its last byte is the last byte of the data.
  std::uint32_t dirOffset = Le32(b, 10);
  b[dirOffset + 17] = kKindProgram;
  PutLe32(&b[dirOffset + 17 + 1], static_cast<std::uint32_t>(b.size()));
  b.insert(b.end(), head.begin(), head.end());
}
// Byte 2 holds the right offset, 30, so the short header is the reason for the rejection and not a
// wrong value in it.
void ModuleHeaderCut(ContainerSpec&, ByteVector& b) {
  SecondProgramAtTheEnd(b, {0x00, 0x00, 30, 0x00, 0x00});  // 5 of its 8 header bytes
}
// The 8 header bytes are whole and name offset 30, so the module header passes. With 31 bytes in
// all, the word at 30 and 31 lacks its second byte, which counts as damage and not as a rejection.
void MainBlockLengthCut(ContainerSpec&, ByteVector& b) {
  ByteVector head(31, 0x00);  // the length word at 30 has one byte
  head[2] = 30;
  SecondProgramAtTheEnd(b, head);
}
// In a Visual FoxPro module the value that must be 37 is at byte 4, where the older modules have
// 30 at byte 2.
void VfpModuleHeaderWrong(ContainerSpec& s, ByteVector& b) {
  s.Components[0].Bytes[4] = 38;
  b = BuildContainer(s);
}

TEST(Identify, StructureCheckRejectsOrFindsDamage) {
  const StructureCase cases[] = {
      {"first entry not at 42", FixtureGeneration::kFoxPro25, FirstEntryMoved,
       StructureVerdict::kRejected},
      {"module header without 30", FixtureGeneration::kFoxPro25, ModuleHeaderWrong,
       StructureVerdict::kRejected},
      {"Visual FoxPro module header without 37", FixtureGeneration::kVfp60, VfpModuleHeaderWrong,
       StructureVerdict::kRejected},
      {"main component not program code", FixtureGeneration::kFoxPro25, MainNotProgram,
       StructureVerdict::kDamaged},
      {"main code block without 03 00 55", FixtureGeneration::kFoxPro25, EndRecordMissing,
       StructureVerdict::kDamaged},
      {"entry end beyond the data", FixtureGeneration::kFoxPro25, EntryBeyondData,
       StructureVerdict::kDamaged},
      {"module header cut by the end of the data", FixtureGeneration::kFoxPro25,
       ModuleHeaderCut, StructureVerdict::kRejected},
      {"main block length cut by the end of the data", FixtureGeneration::kFoxPro25,
       MainBlockLengthCut, StructureVerdict::kDamaged},
  };
  for (const StructureCase& c : cases) {
    SCOPED_TRACE(c.Label);
    ContainerSpec blueprint = TwoModules(c.Generation);
    ByteVector bytes = BuildContainer(blueprint);
    c.Spoil(blueprint, bytes);
    const bool vfp = IsVfpFixture(c.Generation);
    MemoryInput input(bytes);
    bool ok = false;
    ContainerHeader h = vfp ? ReadVfpHeader(bytes, ok) : ReadFp2Header(bytes, ok);
    // The spoilt container must still have a valid header; otherwise the verdict below would not
    // be about the structure.
    ASSERT_TRUE(ok);
    EXPECT_EQ(CheckStructure(input, h, vfp, FixtureEntrySize(c.Generation)), c.Verdict);

    // Four runs for each case. A damaged container is accepted in one of them, interactive with
    // Enter; a rejected one in none, and it raises no question in any.
    for (bool interactive : {false, true}) {
      for (bool enter : {false, true}) {
        SCOPED_TRACE(interactive ? (enter ? "interactive, Enter" : "interactive, Esc") : "batch");
        ScratchDir dir;
        RecordingContext rc(interactive);
        rc.AnswerEnter = enter;
        auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "A.APP", bytes), OpenMode::kReadOnly);
        ASSERT_TRUE(record);
        // An accepted container keeps its generation but is marked Damaged. One that is turned
        // down ends as an unknown file with Damaged unset, so both expectations below use the same
        // condition.
        const bool accepted = c.Verdict == StructureVerdict::kDamaged && interactive && enter;
        EXPECT_EQ(record->Version != kVersionUnknown, accepted);
        EXPECT_EQ(record->Damaged, accepted);
        const bool asked = c.Verdict == StructureVerdict::kDamaged && interactive;
        // In batch mode the hook must not be called at all, whatever AnswerEnter says. When it is
        // called, it is called once for the file.
        EXPECT_EQ(rc.Questions.size(), asked ? 1u : 0u);
        if (asked) {
          EXPECT_EQ(rc.Questions[0], "... this file is corrupted, <Enter>=IGNORE");
        }
      }
    }
  }
}

TEST(Identify, EncryptedContainersAreKnownBySignature) {
  struct Case {
    const char* Label;
    ByteVector Head;
    const char* Description;
  };
  // The third byte tells the variants apart: FE and FC for the two FoxPro 2 forms, EE for Visual
  // FoxPro.
  const Case cases[] = {
      {"FoxPro 2, FE F2 FE", {0xFE, 0xF2, 0xFE, 0xFF, 0xD9, 0x0A}, " FoxPro 2.x [encr] "},
      {"FoxPro 2, FE F2 FC", {0xFE, 0xF2, 0xFC, 0xFF, 0x27, 0x20}, " FoxPro 2.x [ENCR] "},
      {"Visual FoxPro, FE F2 EE", {0xFE, 0xF2, 0xEE, 0x95, 0x2E, 0x16}, " Visual FoxPro [encr] "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    ByteVector bytes = c.Head;
    // The bytes behind the signature form no readable header or directory, so the record can be
    // right only if the signature alone was used.
    Append(bytes, DataBytes(300, 0x90));  // scrambled rest
    for (bool inExe : {false, true}) {
      SCOPED_TRACE(inExe ? "in an executable" : "alone");
      ByteVector file = inExe ? WrapInExecutable(bytes) : bytes;
      ScratchDir dir;
      RecordingContext rc;
      auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "APP.EXE", file), OpenMode::kReadOnly);
      ASSERT_TRUE(record);
      EXPECT_NE(record->Encrypted, kEncryptNone);
      EXPECT_TRUE(record->GenerationUncertain);
      // The directory cannot be read, so the whole container stands as one component. Its length
      // is 6 + 300 = 306 bytes, also in an executable, where the 512 bytes in front are not
      // counted.
      EXPECT_EQ(record->ComponentCount, 1);
      EXPECT_EQ(record->ContainerBase, inExe ? 512u : 0u);
      EXPECT_EQ(record->ComponentLength, bytes.size());
      EXPECT_EQ(DescribeFile(rc.Fox), c.Description);
    }
  }
}

TEST(Identify, PlainMarkerWithBadChecksumIsNotCalledEncrypted) {
  // FF as third byte is the plain marker, not one of the encrypted ones, so a checksum that does
  // not fit makes the file unknown instead of encrypted.
  ByteVector bytes = {0xFE, 0xF2, 0xFF, 0xFF, 0x12, 0x34};
  Append(bytes, DataBytes(100));
  ScratchDir dir;
  RecordingContext rc;
  auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "X.FXP", bytes), OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Version, kVersionUnknown);
  EXPECT_EQ(record->Encrypted, kEncryptNone);
}

TEST(Identify, ExecutableCarriesTheContainerAtItsEnd) {
  const ByteVector app = BuildContainer(TwoModules(FixtureGeneration::kFoxPro25));
  struct Case {
    // BigEndian and Extra go to WrapInExecutable: the byte order of the stored container length,
    // and the number of bytes added in a further block. Neither may change what is found.
    const char* Label;
    bool BigEndian;
    std::size_t Extra;
  };
  const Case cases[] = {
      {"length little-endian", false, 0},
      {"one further block appended", false, 64},
      {"length most significant byte first", true, 0},
      {"reversed order with a further block", true, 64},
  };
  ScratchDir dir;
  RecordingContext plain;
  // The bare application is opened once and is the reference for the executables below.
  auto appRecord = OpenFoxFile(plain.Fox, WriteFixture(dir, "A.APP", app), OpenMode::kReadOnly);
  ASSERT_TRUE(appRecord);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    RecordingContext rc;
    auto record =
        OpenFoxFile(rc.Fox, WriteFixture(dir, "A.EXE", WrapInExecutable(app, c.BigEndian, c.Extra)),
                    OpenMode::kReadOnly);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Version, kVersionFoxPro25);
    EXPECT_EQ(record->ContainerBase, 512u);
    // The data ends with the container: neither the 512 bytes in front nor the bytes the wrapper
    // adds behind are part of it.
    EXPECT_EQ(record->DataLength, app.size());
    ASSERT_EQ(record->Directory.size(), appRecord->Directory.size());
    for (std::size_t i = 0; i < record->Directory.size(); ++i) {
      // Starts are compared unshifted, because they count from the container and not from the
      // executable's first byte.
      EXPECT_EQ(record->Directory[i].Start, appRecord->Directory[i].Start);
      EXPECT_EQ(record->Directory[i].Length, appRecord->Directory[i].Length);
      EXPECT_EQ(record->Directory[i].ShortName, appRecord->Directory[i].ShortName);
    }
    // Reads count from the container's start.
    EXPECT_EQ(SeekInput(rc.Fox, 0, SeekOrigin::kStart), 0);
    std::uint8_t head[2] = {};
    EXPECT_EQ(ReadInput(rc.Fox, head), 2);
    EXPECT_EQ(head[0], 0xFE);
    EXPECT_EQ(head[1], 0xF2);
    // A seek by 0 from the current place reports the position: 2 after the two bytes just read,
    // again without the 512 of ContainerBase.
    EXPECT_EQ(SeekInput(rc.Fox, 0, SeekOrigin::kCurrent), 2);
  }
}

TEST(Identify, OpenFailureSaysThePathAndReturnsNothing) {
  ScratchDir dir;
  RecordingContext rc;
  const std::string missing = dir / "missing.app";
  EXPECT_FALSE(OpenFoxFile(rc.Fox, missing, OpenMode::kReadOnly));
  // The count is taken before the second open, which uses the same context.
  ASSERT_EQ(rc.Messages.size(), 1u);
  EXPECT_EQ(rc.Messages[0], missing + " ...?");
  // A failed open must leave no input behind in Current.
  EXPECT_FALSE(rc.Fox.Current.Input);
  EXPECT_FALSE(OpenFoxFile(rc.Fox, dir.Path().string(), OpenMode::kReadOnly));  // a directory
}

// The structure check's own window reads pages around the places it looks
// at: a program's start and its main block's end, wherever they lie apart
// from each other and from the next program (close, pages apart, behind in
// the directory order). A spoilt end record anywhere is still found, and
// programs far apart cost far fewer bytes than the container holds.
class CountingInput final : public RandomInput {
 public:
  // Keeps a reference, so the wrapped input must outlive this object.
  explicit CountingInput(const RandomInput& in) : in_(in) {}
  std::uint64_t Size() const override { return in_.Size(); }
  std::size_t ReadAt(std::uint64_t pos, std::span<std::uint8_t> dst) const override {
    const std::size_t got = in_.ReadAt(pos, dst);
    // Counts what was delivered, not what was asked for, so a read cut short by the end of the
    // data adds just its real size.
    Bytes += got;
    return got;
  }
  // Goes through this class's ReadAt so that unbuffered reads are counted too, and counted once.
  std::size_t ReadUnbuffered(std::uint64_t pos, std::span<std::uint8_t> dst) const override {
    return ReadAt(pos, dst);
  }
  // Mutable because the read methods that add to it are const.
  mutable std::uint64_t Bytes = 0;

 private:
  const RandomInput& in_;
};

TEST(Identify, StructureCheckFindsEveryProgramsEndWhereverItLies) {
  // One arrangement of programs in a container. Code sets how far a program's end lies from its
  // start, Between how far the next program is from that end.
  struct Layout {
    const char* Label;
    std::size_t Programs;
    std::size_t Code;     // bytes of records in each main block
    std::size_t Between;  // data bytes after each program
    bool Reversed;        // the directory lists the components after the first back to front
    bool FewBytes;        // the check reads less than a quarter of the container
  };
  const Layout layouts[] = {
      {"many small programs side by side", 200, 20, 0, false, false},
      {"main blocks ending pages behind their start", 12, 9000, 0, false, false},
      {"programs far apart", 12, 10, 60'000, false, true},
      {"programs a little more than a page apart", 40, 10, 4100, false, false},
      {"directory back to front", 30, 3000, 2000, true, false},
      {"directory back to front, programs side by side", 60, 20, 0, true, false},
  };
  for (FixtureGeneration g : {FixtureGeneration::kFoxPro25, FixtureGeneration::kVfp60}) {
    const bool vfp = IsVfpFixture(g);
    for (const Layout& l : layouts) {
      // The value l.Programs matches no index, so that run is the sound container; the others
      // spoil the first, a middle and the last program. For 12 programs the values are 12, 0, 6
      // and 11.
      for (std::size_t spoilt : {l.Programs, std::size_t{0}, l.Programs / 2, l.Programs - 1}) {
        SCOPED_TRACE(std::string(l.Label) + ", spoilt program " + std::to_string(spoilt) +
                     (vfp ? ", Visual FoxPro" : ", FoxPro 2.5"));
        ContainerSpec blueprint;
        blueprint.Generation = g;
        for (std::size_t i = 0; i < l.Programs; ++i) {
          ByteVector module = vfp ? VfpModule(DataBytes(l.Code)) : Fp2Module(DataBytes(l.Code));
          // The 0x55 of the end record, before the name count.
          if (i == spoilt) module[module.size() - 3] = 0x56;
          // With data in between, programs and data components alternate, so program i is
          // component 2 * i; without it, the two numbers are the same.
          blueprint.Components.push_back({0, "P" + std::to_string(i) + ".FXP", module});
          if (l.Between > 0)
            blueprint.Components.push_back({3, "D" + std::to_string(i) + ".MNX",
                                            DataBytes(l.Between)});
        }
        if (l.Reversed) {
          // The first entry stays first: it must start behind the header.
          blueprint.DirectoryOrder.push_back(0);
          // The decrement comes before the test, so the loop runs from the last index down to 1
          // and does not add 0 a second time. With 60 components the order is 0, 59, 58 and so on
          // to 1.
          for (std::size_t i = blueprint.Components.size(); --i > 0;)
            blueprint.DirectoryOrder.push_back(i);
        }
        ByteVector bytes = BuildContainer(blueprint);
        bool ok = false;
        ContainerHeader h = vfp ? ReadVfpHeader(bytes, ok) : ReadFp2Header(bytes, ok);
        ASSERT_TRUE(ok);
        MemoryInput memory(bytes);
        CountingInput input(memory);
        const StructureVerdict verdict = CheckStructure(input, h, vfp, FixtureEntrySize(g));
        EXPECT_EQ(verdict, spoilt < l.Programs ? StructureVerdict::kDamaged
                                               : StructureVerdict::kSound);
        // The bound is tested on the sound container, where the check cannot stop early at damage.
        // Twelve programs with 60,000 data bytes each make over 720,000 bytes, so a little over
        // 180,000 may be read, which a pass over the whole container would exceed.
        if (l.FewBytes && spoilt == l.Programs) {
          EXPECT_LT(input.Bytes, bytes.size() / 4);
        }
      }
    }
  }
}

}  // namespace
}  // namespace kavex::test
