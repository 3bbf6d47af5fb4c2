// Visual FoxPro modules without their container header: recognised by the
// module header, the main code block and the directory layout, which also
// tells 3.0 (short entries) from the later generations.
#include "foxfile/bare_module.h"

#include <gtest/gtest.h>

#include "container_fixture.h"
#include "fox_test_support.h"
#include "foxfile/fox_file.h"
#include "foxfile/fox_identify.h"
#include "startup/random_input.h"
#include "vocab/keywords.h"

namespace kavex::test {
namespace {

// Checks how a Visual FoxPro module is recognised when no container surrounds it, on modules
// assembled byte by byte. BuildBareModule lays out code blocks and directory first and then goes
// back to fill in the header; Changed and Cut spoil copies of the result. The table test hands
// these to RecogniseBareVfpModule directly, while the last two tests go through OpenFoxFile, once
// with a bare module and once with a module inside a container.
constexpr std::size_t kVfpModuleHeaderBytes = 37;

// A module of a main program and `procedures` one-line procedures, laid
// out as the compiler does: header, main code, procedure code, directory.
// `longEntries` writes the 5.0/6.0 entries, two bytes longer than 3.0's.
struct BareModuleSpec {
  std::vector<std::string> Procedures;
  bool LongEntries = true;
};

void AppendCodeBlock(ByteVector& m) {
  // The length counts the record bytes alone, 3 here, not itself or the name count, so a block
  // takes 2 + 3 + 2 = 7 bytes.
  AppendLe16(m, static_cast<std::uint16_t>(kEndRecord.size()));
  Append(m, kEndRecord);
  AppendLe16(m, 0);  // name count
}

ByteVector BuildBareModule(const BareModuleSpec& spec) {
  ByteVector m(kVfpModuleHeaderBytes, 0);
  AppendCodeBlock(m);
  std::vector<std::uint32_t> code;
  for (std::size_t i = 0; i < spec.Procedures.size(); ++i) {
    // Taken before the block is appended, because the directory entry needs the block's start,
    // counted from the module's first byte: 37 + 7 = 44 for the first procedure.
    code.push_back(static_cast<std::uint32_t>(m.size()));
    AppendCodeBlock(m);
  }
  const auto directory = static_cast<std::uint32_t>(m.size());
  for (std::size_t i = 0; i < spec.Procedures.size(); ++i) {
    AppendLe16(m, static_cast<std::uint16_t>(spec.Procedures[i].size()));
    AppendText(m, spec.Procedures[i]);
    AppendLe32(m, code[i]);
    AppendLe16(m, 0);                        // flags
    // Nothing else differs between the two layouts: the entry for DONE takes 2 + 4 + 4 + 2 + 2 =
    // 14 bytes with this word and 12 without, so the module ends at 65 or 63.
    if (spec.LongEntries) AppendLe16(m, 0);  // unused word of 5.0 and 6.0
  }
  ByteVector h;
  AppendLe16(h, static_cast<std::uint16_t>(spec.Procedures.size()));
  AppendLe16(h, 0);                                   // classes
  AppendLe32(h, 37);                                  // main code block
  AppendLe32(h, directory);                           // procedure directory
  AppendLe32(h, static_cast<std::uint32_t>(m.size()));  // class directory
  AppendLe32(h, 0);                                   // no debugging information
  AppendLe32(h, 0);
  AppendLe32(h, static_cast<std::uint32_t>(m.size()));  // end of the code area
  // The fields above fill 28 bytes; zeros up to 36 and one last byte make h exactly 37, so the
  // copy below covers the reserved header and leaves the main code block untouched.
  h.resize(kVfpModuleHeaderBytes - 1, 0);
  h.push_back(0xFF);
  std::copy(h.begin(), h.end(), m.begin());
  return m;
}

struct BareCase {
  const char* Label;
  ByteVector Bytes;
  bool Found;
  std::uint8_t Version;
};

ByteVector Changed(ByteVector b, std::size_t at, std::uint8_t value) {
  b.at(at) = value;
  return b;
}

ByteVector Cut(ByteVector b, std::size_t size) {
  b.resize(size);
  return b;
}

TEST(BareModule, RecognisedByHeaderMainBlockAndDirectoryLayout) {
  const ByteVector plain = VfpModule();
  const ByteVector one6 = BuildBareModule({{"DONE"}, true});
  const ByteVector one3 = BuildBareModule({{"DONE"}, false});
  const ByteVector two6 = BuildBareModule({{"FIRST", "SECOND"}, true});
  const ByteVector two3 = BuildBareModule({{"FIRST", "SECOND"}, false});
  // The spoiled places: plain has 44 bytes, so size - 3 is 41, the 0x55 of the end record, and a
  // cut to 40 leaves the length word and one record byte. In two6 the entry of SECOND fills the
  // last 16 bytes, and size - 12 is its C. In one6 size - 5 is the top byte of the code position,
  // turning 44 into 0x7F00002C, and 0xF0 at 8 moves the directory from 51 to 240, past the 65
  // bytes.
  const BareCase cases[] = {
      {"no directories: the later generation", plain, true, kVersionVfp60},
      {"one long entry", one6, true, kVersionVfp60},
      {"one short entry ends at the code end", one3, true, kVersionVfp30},
      {"two long entries", two6, true, kVersionVfp60},
      {"two short entries", two3, true, kVersionVfp30},
      {"main code not at 37", Changed(plain, 4, 38), false, 0},
      {"main block without its end record", Changed(plain, plain.size() - 3, 0x54), false, 0},
      {"header cut short", Cut(plain, 36), false, 0},
      {"main block cut short", Cut(plain, 40), false, 0},
      {"procedure directory past the end", Changed(one6, 8, 0xF0), false, 0},
      {"procedure name with a control character", Changed(two6, two6.size() - 12, 0x01), false, 0},
      {"procedure code position past the end", Changed(one6, one6.size() - 5, 0x7F), false, 0},
      {"empty file", {}, false, 0},
  };
  for (const BareCase& c : cases) {
    SCOPED_TRACE(c.Label);
    MemoryInput input(c.Bytes);
    BareModule bare = RecogniseBareVfpModule(input);
    EXPECT_EQ(bare.Found, c.Found);
    if (c.Found) {
      EXPECT_EQ(bare.Version, c.Version);
    }
  }
}

TEST(BareModule, OpensAsOneProgramComponentOfTheWholeFile) {
  ScratchDir dir;
  RecordingContext rc;
  const ByteVector bytes = BuildBareModule({{"FIRST", "SECOND"}, true});
  auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "MAIN.FXP", bytes), OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Version, kVersionVfp60);
  EXPECT_EQ(record->ContainerBase, 0u);
  EXPECT_EQ(record->ComponentCount, 1);
  EXPECT_EQ(rc.Fox.Current.Kind, kKindProgram);
  EXPECT_EQ(rc.Fox.Current.ComponentStart, 0u);
  EXPECT_EQ(rc.Fox.Current.ComponentLength, bytes.size());
  EXPECT_FALSE(record->GenerationUncertain);
  CloseFoxFile(rc.Fox, std::move(record));
}

TEST(BareModule, OneModuleContainerStaysAContainer) {
  // The container's own header is tried first and gives the generation.
  ScratchDir dir;
  RecordingContext rc;
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kVfp50;
  blueprint.Components = {{0, "main.prg", VfpModule()}};
  auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "ONE.FXP", BuildContainer(blueprint)),
                            OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  // The same VfpModule bytes on their own count as kVersionVfp60 in the table test, so 5.0 can
  // come only from the container around them.
  EXPECT_EQ(record->Version, kVersionVfp50);
  EXPECT_GT(record->ContainerBase + rc.Fox.Current.ComponentStart, 0u);
  CloseFoxFile(rc.Fox, std::move(record));
}

}  // namespace
}  // namespace kavex::test
