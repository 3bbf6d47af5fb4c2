// Every file of the shared corpus is identified as its manifest says, and
// cut or spoiled copies of the containers open as damaged or unknown.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include "fox_test_support.h"
#include "foxfile/fox_file.h"
#include "support/corpus.h"

namespace kavex::test {
namespace {

namespace fs = std::filesystem;

// Runs OpenFoxFile over the shared corpus and compares the outcome with what the corpus's own
// tables say. ReadTsv loads a table, ExpectationOf turns a row's wording into an Expected, and
// CheckIdentity holds the opened record against it; a second test compares the container offsets
// noted for executables. The last two tests take the unencrypted containers from CorpusContainers
// and write shortened or overwritten copies: in batch mode a cut copy must come out as unknown,
// while in interactive mode accepted damage must keep the directory inside the data.
std::vector<std::vector<std::string>> ReadTsv(const fs::path& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  std::string line;
  // The first line is read and dropped, so it never becomes a row. An empty line gives a row
  // without columns, and an empty last column is lost, which is why callers check the size before
  // they index.
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> cols;
    std::stringstream ss(line);
    std::string col;
    while (std::getline(ss, col, '\t')) cols.push_back(col);
    rows.push_back(cols);
  }
  return rows;
}

bool StartsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}
bool Contains(const std::string& s, std::string_view part) {
  return s.find(part) != std::string::npos;
}

enum class Expected { kFoxPro25, kFoxPro2Encrypted, kVfp50, kVfp60, kVfpEncrypted, kNotFox };

// Executables whose manifest row gives the generation but whose carried
// container is encrypted; the manifest's header bytes are the executable's
// own ("MZ"), and NOTES.tsv has no row for them. Checked by hand: the
// container at the executable's end begins FE F2 EE.
constexpr std::string_view kEncryptedCarriers[] = {
    "vfp2c32/vfp2c32front/vfp2c32front.exe",  // container at 23040
};

// The manifest's generation text (and header bytes) as an expectation;
// nothing when the text is not understood.
std::optional<Expected> ExpectationOf(const std::string& generation, const std::string& headerHex,
                                      const std::string& path) {
  for (std::string_view carrier : kEncryptedCarriers) {
    if (path == carrier) return Expected::kVfpEncrypted;
  }
  // Tested before the Visual FoxPro prefixes below, since the first two phrases count anywhere in
  // the text: one that starts with VFP 6-9 and also names a class library belongs here.
  if (Contains(generation, "form with OBJCODE") || Contains(generation, "class library") ||
      StartsWith(generation, "table:") || StartsWith(generation, "index:") ||
      StartsWith(generation, "resource:") || StartsWith(generation, "odd:")) {
    return Expected::kNotFox;
  }
  if (StartsWith(generation, "FoxPro 2.5/2.6")) {
    return Expected::kFoxPro25;
  }
  if (StartsWith(generation, "FoxPro 2.x (encrypted") ||
      StartsWith(generation, "FoxPro 2.x (body not plain")) {
    return Expected::kFoxPro2Encrypted;
  }
  // The header bytes count as much as the wording and are asked before the version texts, so a row
  // that says VFP 6-9 over a header of fef2ee is expected to be encrypted.
  if (Contains(generation, "FE F2 EE") || StartsWith(headerHex, "fef2ee")) {
    return Expected::kVfpEncrypted;
  }
  if (generation == "VFP 5.0") {
    return Expected::kVfp50;
  }
  if (StartsWith(generation, "VFP 6-9") || StartsWith(generation, "VFP 7") ||
      StartsWith(generation, "VFP 9")) {
    return Expected::kVfp60;
  }
  // An unknown wording stops the corpus test instead of being passed over, so a new kind of
  // manifest row needs a branch here.
  return std::nullopt;
}

void CheckIdentity(const FoxFileInfo& info, Expected expected) {
  switch (expected) {
    case Expected::kFoxPro25:
      EXPECT_EQ(info.Version, kVersionFoxPro25);
      EXPECT_EQ(info.Encrypted, kEncryptNone);
      break;
    // For encrypted files only the product family and the fact of encryption are asked, not the
    // generation or the kind of encryption.
    case Expected::kFoxPro2Encrypted:
      EXPECT_TRUE(IsFoxPro2(info.Version));
      EXPECT_NE(info.Encrypted, kEncryptNone);
      break;
    case Expected::kVfp50:
      EXPECT_EQ(info.Version, kVersionVfp50);
      EXPECT_EQ(info.Encrypted, kEncryptNone);
      break;
    case Expected::kVfp60:
      EXPECT_EQ(info.Version, kVersionVfp60);
      EXPECT_EQ(info.Encrypted, kEncryptNone);
      break;
    case Expected::kVfpEncrypted:
      EXPECT_TRUE(IsVisualFoxPro(info.Version));
      EXPECT_NE(info.Encrypted, kEncryptNone);
      break;
    case Expected::kNotFox:
      EXPECT_EQ(info.Version, kVersionUnknown);
      break;
  }
  EXPECT_FALSE(info.Damaged);
}

TEST(CorpusIdentify, EveryFileAsTheManifestSays) {
  KAVEX_REQUIRE_CORPUS();
  const fs::path root = CorpusRoot();
  std::map<std::string, std::string> headerOf;  // repo + path -> header_hex
  for (const auto& row : ReadTsv(root / "MANIFEST.tsv")) {
    if (row.size() >= 5) headerOf[row[0] + "/" + row[2]] = row[4];
  }
  std::map<int, int> counts;
  int checked = 0;
  for (const CorpusEntry& e : CorpusManifest()) {
    SCOPED_TRACE(e.File.string() + " [" + e.Generation + "]");
    std::optional<Expected> expected =
        ExpectationOf(e.Generation, headerOf[e.Repo + "/" + e.Path], e.Path);
    ASSERT_TRUE(expected) << "generation text not understood";
    RecordingContext rc;
    auto record = OpenFoxFile(rc.Fox, e.File.string(), OpenMode::kReadOnly);
    ASSERT_TRUE(record);
    CheckIdentity(*record, *expected);
    ++counts[static_cast<int>(*expected)];
    ++checked;
    CloseFoxFile(rc.Fox, std::move(record));
  }
  // Lower bounds, so that a corpus lacking whole groups cannot pass by checking next to nothing.
  EXPECT_GT(checked, 500);
  EXPECT_GT(counts[static_cast<int>(Expected::kFoxPro2Encrypted)], 10);
  EXPECT_GT(counts[static_cast<int>(Expected::kVfpEncrypted)], 3);
}

// NOTES.tsv gives the offset of the application inside each executable.
TEST(CorpusIdentify, ApplicationOffsetsInsideExecutables) {
  KAVEX_REQUIRE_CORPUS();
  const fs::path root = CorpusRoot();
  int checked = 0;
  for (const auto& row : ReadTsv(root / "NOTES.tsv")) {
    if (row.size() < 6) continue;
    const std::string& note = row[5];
    std::size_t at = note.find(" @");
    if (!Contains(note, "embedded") || at == std::string::npos) continue;
    // stoull stops at the first character that is no digit, so "embedded @23040, more" gives
    // 23040; a note without a number after the @ throws and fails the test.
    const std::uint64_t offset = std::stoull(note.substr(at + 2));
    SCOPED_TRACE(row[3] + ": " + note.substr(0, 60));
    RecordingContext rc;
    auto record = OpenFoxFile(rc.Fox, (root / row[3]).string(), OpenMode::kReadOnly);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ContainerBase, offset);
    EXPECT_NE(record->Version, kVersionUnknown);
    ++checked;
  }
  EXPECT_GT(checked, 60);
}

std::vector<fs::path> CorpusContainers() {
  std::vector<fs::path> out;
  for (const CorpusEntry& e : CorpusManifest()) {
    RecordingContext rc;
    auto record = OpenFoxFile(rc.Fox, e.File.string(), OpenMode::kReadOnly);
    if (record && record->Version != kVersionUnknown && record->Encrypted == kEncryptNone) {
      out.push_back(e.File);
    }
  }
  return out;
}

TEST(CorpusIdentify, CutCopiesOpenAsUnknownInBatchMode) {
  KAVEX_REQUIRE_CORPUS();
  std::vector<fs::path> containers = CorpusContainers();
  ASSERT_FALSE(containers.empty());
  ScratchDir dir;
  int checked = 0;
  for (std::size_t i = 0; i < containers.size(); i += 3) {
    const ByteVector bytes = ReadWholeFile(containers[i]);
    // The first two cuts take off less than one directory entry, the shortest being 17 bytes. The
    // last three fall about the header, 41 bytes in Visual FoxPro and 42 in FoxPro 2: 45 keeps it
    // with hardly anything behind, 41 keeps it whole or one byte short, and 3 leaves a fragment.
    const std::size_t cuts[] = {bytes.size() - 1,
                                bytes.size() - 13,
                                bytes.size() * 3 / 4,
                                bytes.size() / 2,
                                200,
                                45,
                                41,
                                3};
    for (std::size_t cut : cuts) {
      // Also drops subtractions that wrapped: for a 10-byte file, size - 13 becomes a huge
      // unsigned number. The iterator below relies on cut lying within the file.
      if (cut >= bytes.size()) continue;
      SCOPED_TRACE(containers[i].string() + " cut at " + std::to_string(cut));
      ByteVector copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      RecordingContext rc;
      auto record = OpenFoxFile(rc.Fox, WriteFixture(dir, "CUT.BIN", copy), OpenMode::kReadOnly);
      ASSERT_TRUE(record);
      EXPECT_EQ(record->Version, kVersionUnknown);
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

TEST(CorpusIdentify, SpoiledCopiesNeverReachOutsideTheData) {
  KAVEX_REQUIRE_CORPUS();
  std::vector<fs::path> containers = CorpusContainers();
  ScratchDir dir;
  // A fixed seed repeats the same damage on each run over the same corpus, so the container and
  // round named in a failure trace can be reproduced.
  std::mt19937 random(20261222);
  int accepted = 0;
  int askedAndAccepted = 0;
  for (std::size_t i = 0; i < containers.size(); i += 2) {
    const ByteVector bytes = ReadWholeFile(containers[i]);
    for (int round = 0; round < 6; ++round) {
      ByteVector copy = bytes;
      // Spoil a few bytes near the container's structures: the start, the
      // directory at the end, and anywhere.
      for (int k = 0; k < 4; ++k) {
        // For a copy of 1000 bytes zone 0 picks from 0 to 63, zone 1 from 600 to 999 and zone 2
        // from the whole. The minimum keeps shorter copies in range; the copy must not be empty,
        // as its size is a divisor.
        std::size_t zone = random() % 3;
        std::size_t pos = zone == 0 ? random() % std::min<std::size_t>(copy.size(), 64)
                          : zone == 1
                              ? copy.size() - 1 - random() % std::min<std::size_t>(copy.size(), 400)
                              : random() % copy.size();
        copy[pos] = static_cast<std::uint8_t>(random());
      }
      SCOPED_TRACE(containers[i].string() + " round " + std::to_string(round));
      // Interactive with Enter: damage is accepted, so the directory of a
      // damaged container is built and must stay inside the data.
      RecordingContext rc(true);
      rc.AnswerEnter = true;
      auto record =
          OpenFoxFile(rc.Fox, WriteFixture(dir, "SPOILED.BIN", copy), OpenMode::kReadOnly);
      ASSERT_TRUE(record);
      if (record->Version == kVersionUnknown) continue;
      ++accepted;
      if (record->Damaged) ++askedAndAccepted;
      // At least one component and the closing kKindEnd entry, which the loop below skips.
      ASSERT_GE(record->Directory.size(), 2u);
      for (const ComponentEntry& c : record->Directory) {
        if (c.Kind == kKindEnd) continue;
        // Added in 64 bits: in 32 bits a start of 0xFFFFFFF0 and a length of 0x20 would wrap to
        // 0x10 and pass the bound.
        EXPECT_LE(static_cast<std::uint64_t>(c.Start) + c.Length, record->DataLength);
      }
      // No result is compared here; selecting and describing each component simply has to get
      // through on spoiled data.
      for (int k = 0; k < record->ComponentCount; ++k) {
        SelectComponent(rc.Fox, k);
        DescribeFile(rc.Fox);
      }
    }
  }
  EXPECT_GT(accepted, 0);
  RecordProperty("accepted", accepted);
  RecordProperty("damaged", askedAndAccepted);
}

}  // namespace
}  // namespace kavex::test
