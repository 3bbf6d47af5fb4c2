// Writes must reach the file the user opened for editing, or leave it as it
// was and say why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/corpus.h"
#include "table_fixtures.h"

namespace kavex::test {
namespace {

ByteVector SmallTable() {
  return TableBuilder(0x03, {{"NAME", 'C', 4}, {"N", 'N', 2}})
      .Record({Text("one"), Text(" 1")})
      .Record({Text("two"), Text(" 2")})
      .Build();
}

TEST(WriteRecord, ChangesOnlyTheCurrentRecord) {
  NamedMemory memory;
  OpenedTable t = OpenInMemory(memory, SmallTable());
  ASSERT_NE(t.Table, nullptr);
  ByteVector expected = t.TableFile->Content();
  ASSERT_EQ(t.Table->GoRecord(1), 1);
  ASSERT_EQ(t.Table->SetFieldText(0, "TWO!"), WriteStatus::kDone);
  std::size_t second = t.Table->HeaderLength() + t.Table->RecordLength() + 1u;
  for (char c : std::string("TWO!")) expected[second++] = static_cast<std::uint8_t>(c);
  EXPECT_EQ(t.TableFile->Content(), expected);
}

TEST(WriteRecord, FailingWriterLeavesTheFileAsItWas) {
  const std::size_t partials[] = {0, 1, 3};
  for (std::size_t partial : partials) {
    SCOPED_TRACE(partial);
    NamedMemory memory;
    OpenedTable t = OpenInMemory(memory, SmallTable());
    ASSERT_NE(t.Table, nullptr);
    ByteVector before = t.TableFile->Content();
    t.TableFile->FailWrite(0, partial);
    EXPECT_EQ(t.Table->SetFieldText(0, "ZZZZ"), WriteStatus::kFailed);
    EXPECT_EQ(t.TableFile->Content(), before);
    EXPECT_NE(t.Table->Message().find("No space left on device"), std::string::npos);
    // The buffer holds the file's record again.
    EXPECT_EQ(*t.Table->FieldText(0), "one ");
  }
}

TEST(WriteRecord, ReadOnlyTableIsNotWritten) {
  NamedMemory memory;
  auto file = std::make_shared<MemoryFile>(SmallTable(), false);
  TableSource source;
  source.Table = {file, file};
  source.Name = "RO.DBF";
  std::unique_ptr<Table> t = OpenTable(source, memory, {});
  ASSERT_NE(t, nullptr);
  ByteVector before = file->Content();
  EXPECT_EQ(t->SetFieldText(0, "ZZZZ"), WriteStatus::kReadOnly);
  EXPECT_EQ(t->Message(), "RO.DBF is read-only");
  EXPECT_EQ(t->AppendRecord(), 0);
  EXPECT_EQ(file->Content(), before);
  EXPECT_EQ(file->Writes(), 0);
}

TEST(WriteRecord, TableWithoutOutputIsReadOnly) {
  NamedMemory memory;
  TableSource source;
  source.Table = {std::make_shared<MemoryInput>(SmallTable()), nullptr};
  std::unique_ptr<Table> t = OpenTable(source, memory, {});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->WriteRecord(), WriteStatus::kReadOnly);
}

TEST(WriteRecord, RecordMissingFromATruncatedFileIsOutOfRange) {
  NamedMemory memory;
  ByteVector bytes = SmallTable();
  bytes.resize(bytes.size() - 5);  // the second record is cut
  OpenedTable t = OpenInMemory(memory, bytes);
  ASSERT_NE(t.Table, nullptr);
  ASSERT_EQ(t.Table->GoRecord(1), 1);
  EXPECT_FALSE(t.Table->RecordExists());
  ByteVector before = t.TableFile->Content();
  EXPECT_EQ(t.Table->SetFieldText(0, "x"), WriteStatus::kOutOfRange);
  EXPECT_EQ(t.Table->WriteRecord(), WriteStatus::kOutOfRange);
  EXPECT_EQ(t.Table->Message(), "record 2 is out of range");
  EXPECT_EQ(t.TableFile->Content(), before);
}

TEST(AppendRecord, AddsABlankRecordAndCountsIt) {
  NamedMemory memory;
  OpenedTable t = OpenInMemory(memory, SmallTable());
  ASSERT_NE(t.Table, nullptr);
  ByteVector before = t.TableFile->Content();
  ASSERT_EQ(t.Table->AppendRecord(), 1);
  const ByteVector& after = t.TableFile->Content();
  std::size_t last = t.Table->HeaderLength() + 2u * t.Table->RecordLength();
  ASSERT_EQ(after.size(), before.size() + t.Table->RecordLength());
  EXPECT_EQ(Le32(after, 4), 3u);
  EXPECT_EQ(ByteVector(after.begin() + last, after.end()),
            (ByteVector{' ', ' ', ' ', ' ', ' ', 0, 0, 0x1A}));
  EXPECT_EQ(ByteVector(after.begin() + 8, after.begin() + last),
            ByteVector(before.begin() + 8, before.begin() + last));
  EXPECT_EQ(t.Table->RecordCount(), 3u);
  EXPECT_EQ(t.Table->RecordNumber(), 3u);
  EXPECT_EQ(t.Table->HeaderRecordCount(), 3u);
  ASSERT_EQ(t.Table->SetFieldText(0, "new"), WriteStatus::kDone);
  EXPECT_EQ(t.Table->RecordLine(2).substr(0, 6), "  new ");
}

TEST(AppendRecord, FailingWriterLeavesTheFileAsItWas) {
  struct Case {
    int failingWrite;
    std::size_t partial;
  };
  const Case cases[] = {{0, 0}, {0, 4}, {1, 0}, {1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "write " << c.failingWrite << " partial " << c.partial);
    NamedMemory memory;
    OpenedTable t = OpenInMemory(memory, SmallTable());
    ASSERT_NE(t.Table, nullptr);
    ByteVector before = t.TableFile->Content();
    t.TableFile->FailWrite(c.failingWrite, c.partial);
    EXPECT_EQ(t.Table->AppendRecord(), 0);
    EXPECT_EQ(t.TableFile->Content(), before);
    EXPECT_EQ(t.Table->RecordCount(), 2u);
    EXPECT_EQ(t.Table->HeaderRecordCount(), 2u);
    EXPECT_FALSE(t.Table->Message().empty());
  }
}

TEST(AppendRecord, RefusedForAComponentOfAContainer) {
  NamedMemory memory;
  OpenedTable t = OpenInMemory(memory, SmallTable(), nullptr, {}, true);
  ASSERT_NE(t.Table, nullptr);
  ByteVector before = t.TableFile->Content();
  EXPECT_EQ(t.Table->AppendRecord(), -1);
  EXPECT_EQ(t.TableFile->Content(), before);
}

// The same over real files of the host.
class TableOnDisk : public testing::Test {
 protected:
  std::string Write(const std::string& name, const ByteVector& bytes) {
    std::string path = dir_ / name;
    WriteWholeFile(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    return path;
  }
  ScratchDir dir_;
};

TEST_F(TableOnDisk, EditsReachTheFile) {
  std::string path = Write("people.dbf", SmallTable());
  NamedMemory memory;
  std::unique_ptr<Table> t = OpenTableFile(path, memory, {});
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->SetFieldText(1, "42"), WriteStatus::kDone);
  ASSERT_EQ(t->AppendRecord(), 1);
  CloseTable(t);
  t = OpenTableFile(path, memory, {});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->RecordCount(), 3u);
  EXPECT_EQ(*t->FieldText(1), "42");
  ASSERT_EQ(t->GoRecord(2), 1);
  EXPECT_EQ(*t->FieldText(0), "    ");
}

TEST_F(TableOnDisk, ReadOnlyFileOpensForViewingAndRefusesWrites) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  std::string path = Write("locked.dbf", SmallTable());
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  NamedMemory memory;
  std::unique_ptr<Table> t = OpenTableFile(path, memory, {});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->SetFieldText(0, "ZZZZ"), WriteStatus::kReadOnly);
  EXPECT_EQ(t->AppendRecord(), 0);
  CloseTable(t);
  ByteVector original = SmallTable();
  EXPECT_EQ(ReadWholeFile(path), std::vector<unsigned char>(original.begin(), original.end()));
}

TEST_F(TableOnDisk, FileOpenedForReadingOnlyRefusesWrites) {
  std::string path = Write("view.dbf", SmallTable());
  std::shared_ptr<EditableFile> file = EditableFile::Open(path, EditableFile::Mode::kReadOnly);
  ASSERT_NE(file, nullptr);
  NamedMemory memory;
  TableSource source;
  source.Table = {file, file};
  source.Name = "view.dbf";
  std::unique_ptr<Table> t = OpenTable(source, memory, {});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->SetFieldText(0, "ZZZZ"), WriteStatus::kReadOnly);
  EXPECT_FALSE(file->WriteAt(0, ByteVector{1}));
  EXPECT_EQ(file->LastError(), "file is read-only");
  ByteVector original = SmallTable();
  EXPECT_EQ(ReadWholeFile(path), std::vector<unsigned char>(original.begin(), original.end()));
}

TEST_F(TableOnDisk, MissingFileGivesNothing) {
  NamedMemory memory;
  EXPECT_EQ(OpenTableFile(dir_ / "absent.dbf", memory, {}), nullptr);
  EXPECT_EQ(EditableFile::Open(dir_ / "absent.dbf", EditableFile::Mode::kPreferWrite), nullptr);
}

TEST_F(TableOnDisk, CompanionFileIsFoundIgnoringCase) {
  Write("form.SCT", {1});
  Write("other.sct", {2});
  EXPECT_EQ(FindCompanionFile(dir_.Path().string(), "form.SCt"), dir_ / "form.SCT");
  EXPECT_EQ(FindCompanionFile(dir_.Path().string(), "other.sct"), dir_ / "other.sct");
  EXPECT_EQ(FindCompanionFile(dir_.Path().string(), "none.sct"), "");
}

TEST(WriteGuard, RollbackRestoresBytesAndSize) {
  MemoryFile file(ByteVector{1, 2, 3, 4});
  WriteGuard guard(file, file);
  ASSERT_TRUE(guard.Write(2, ByteVector{9, 9, 9, 9}));
  ASSERT_TRUE(guard.Write(0, ByteVector{7}));
  EXPECT_EQ(file.Content(), (ByteVector{7, 2, 9, 9, 9, 9}));
  EXPECT_TRUE(guard.Rollback());
  EXPECT_EQ(file.Content(), (ByteVector{1, 2, 3, 4}));
}

}  // namespace
}  // namespace kavex::test
