// RestoreSourceMemos over hand-built forms, reports and databases: which
// memo fields are paired, keep-existing, the appended block and its
// next-free pointer, and every failure leaving the files as they were.
#include "foxfile/restore_memos.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fox_test_support.h"
#include "memo_table_fixture.h"
#include "startup/byte_reader.h"
#include "tables/table_file.h"

namespace kavex::test {
namespace {

namespace fs = std::filesystem;

const std::vector<FixtureField> kFormFields = {
    {"PLATFORM", 'C', 8}, {"OBJNAME"}, {"METHODS"}, {"OBJCODE"}};

std::string ToText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The text of a memo field of record n (1-based) of a table file; "" for
// an empty memo.
std::string MemoOf(const std::string& tablePath, std::uint32_t n, const std::string& field) {
  // Record numbers here are 1-based while GoRecord takes a zero-based index. A missing record or
  // field comes back as a marker text, so a test expecting an empty memo cannot pass because the
  // record or field is absent.
  NamedMemory memory;
  std::unique_ptr<Table> table = OpenTableFile(tablePath, memory, {});
  if (!table || table->GoRecord(n - 1) != 1) return "<no record>";
  int f = table->FindField(field, 'M');
  if (f < 0) return "<no field>";
  std::optional<std::vector<std::uint8_t>> memo = table->ReadWholeMemo(f);
  return memo ? ToText(*memo) : std::string();
}

class RestoreMemos : public ::testing::Test {
 protected:
  void SetUp() override { rc.Fox.Analysers.Vfp = standIn.Make(); }

  // Writes NAME and its memo file (memoName) into the scratch directory.
  void Write(const std::string& name, const std::string& memoName, const MemoBytes& table,
             const MemoBytes& memo) {
    tablePath = WriteFixture(dir, name, table);
    memoPath = WriteFixture(dir, memoName, memo);
  }
  RestoreReport Run(RestoreMemoOptions options = {}) {
    return RestoreSourceMemosAt(rc.Fox, tablePath, options);
  }

  ScratchDir dir;
  RecordingContext rc;
  StandInAnalyser standIn;
  std::string tablePath;
  std::string memoPath;
};

struct FieldCase {
  const char* Name;
  std::vector<FixtureField> Fields;
  const char* Compiled;  // "" for none
  const char* Source;
  bool Database;
};

// The pairing depends on the field names and types as well as the extension. A DBC holding METHODS
// and OBJCODE is paired like a form with Database false, a METHODS field of type C is not accepted
// as the source, and a report with form fields yields no pair.
TEST(SourceMemoFields, FollowTheTableKind) {
  const FieldCase cases[] = {
      {"FORM.SCX", kFormFields, "OBJCODE", "METHODS", false},
      {"lib.vcx", kFormFields, "OBJCODE", "METHODS", false},
      {"REPORT.FRX", {{"TAG"}, {"TAG2"}}, "TAG2", "TAG", false},
      {"label.lbx", {{"TAG2"}, {"TAG"}}, "TAG2", "TAG", false},
      {"DATA.DBC", {{"OBJECTNAME", 'C', 10}, {"CODE"}}, "CODE", "CODE", true},
      {"DATA.DBC", {{"METHODS"}, {"OBJCODE"}}, "OBJCODE", "METHODS", false},
      {"FORM.SCX", {{"METHODS", 'C', 10}, {"OBJCODE"}}, "OBJCODE", "", false},
      {"REPORT.FRX", kFormFields, "", "", false},
      {"FORM.SCX", {{"TAG"}, {"TAG2"}}, "", "", false},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.Name);
    NamedMemory memory;
    TableSource source;
    source.Table.Input = std::make_shared<MemoryInput>(BuildVfpTable(c.Fields, {FixtureRecord{}}));
    source.Name = c.Name;
    std::unique_ptr<Table> table = OpenTable(std::move(source), memory, {});
    ASSERT_TRUE(table);
    SourceMemoFields fields = FindSourceMemoFields(*table);
    // A negative index means that no field was found; it becomes an empty name so it can be
    // compared with the case table.
    auto name = [&](int f) { return f < 0 ? std::string() : table->Field(f).Name; };
    EXPECT_EQ(name(fields.Compiled), c.Compiled);
    EXPECT_EQ(name(fields.Source), c.Source);
    EXPECT_EQ(fields.Database, c.Database);
  }
}

// The match ignores case and looks at the last extension only: a.scx.bak is refused, and so is
// SCX, which has no dot. Memo files such as FORM.SCT are not tables and are refused too.
TEST(SourceMemoTables, AreKnownByExtension) {
  const std::pair<const char*, bool> cases[] = {
      {"FORM.SCX", true},  {"lib.vcx", true},      {"R.Frx", true},
      {"L.LBX", true},     {"dir/DATA.dbc", true}, {"FORM.SCT", false},
      {"MAIN.FXP", false}, {"SCX", false},         {"a.scx.bak", false},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(IsSourceMemoTable(name), expected);
  }
}

// Record 1 has code and no source, record 2 is blank, record 3 has both, and record 4 has plain
// text where compiled code belongs. That gives one restored, one kept and two not compiled, the
// last being records 2 and 4.
TEST_F(RestoreMemos, FillsEmptySourceMemosAndKeepsExistingOnes) {
  FptFile fpt(64);
  const std::uint32_t name1 = fpt.Add(std::string("Form1"));
  const std::uint32_t code1 = fpt.Add(CompiledMemo("PROCEDURE Init\n x = 1\nENDPROC"));
  const std::uint32_t code3 = fpt.Add(CompiledMemo("PROCEDURE Click\nENDPROC"));
  const std::uint32_t methods3 = fpt.Add(std::string("PROCEDURE Click\r\n* mine\r\nENDPROC\r\n"));
  const std::uint32_t notCode = fpt.Add(std::string("PROCEDURE Valid"));
  Write("FORM.SCX", "FORM.SCT",
        BuildVfpTable(kFormFields, {Rec({{"OBJNAME", name1}, {"OBJCODE", code1}}), FixtureRecord{},
                                    Rec({{"OBJCODE", code3}, {"METHODS", methods3}}),
                                    Rec({{"OBJCODE", notCode}})}),
        fpt.Build());
  RestoreReport report = Run();
  EXPECT_EQ(report.Status, RestoreStatus::kDone);
  EXPECT_EQ(report.Restored, 1);
  EXPECT_EQ(report.Kept, 1);
  EXPECT_EQ(report.NotCompiled, 2);
  EXPECT_EQ(report.NotDecompiled, 0);
  EXPECT_TRUE(report.Messages.empty());
  EXPECT_EQ(MemoOf(tablePath, 1, "METHODS"), RestoredText("PROCEDURE Init\n x = 1\nENDPROC"));
  EXPECT_EQ(MemoOf(tablePath, 2, "METHODS"), "");
  EXPECT_EQ(MemoOf(tablePath, 3, "METHODS"), "PROCEDURE Click\r\n* mine\r\nENDPROC\r\n");
  EXPECT_EQ(MemoOf(tablePath, 4, "METHODS"), "");
  EXPECT_EQ(MemoOf(tablePath, 1, "OBJNAME"), "Form1");
  // Only record 1 reaches the analyser; a kept memo is passed over without being analysed.
  ASSERT_EQ(standIn.Calls.size(), 1u);
  // The module begins 49 bytes after the block: its 8-byte header and the
  // 41-byte container header.
  EXPECT_EQ(standIn.Calls[0].Start, code1 * 64 + 49);
  // The module lies inside the memo file, so that is the path the analyser is given, not the
  // table's.
  EXPECT_EQ(standIn.Calls[0].PathAsGiven, memoPath);
}

TEST_F(RestoreMemos, WithoutKeepEveryCompiledRecordGetsNewSource) {
  FptFile fpt(64);
  const std::uint32_t code = fpt.Add(CompiledMemo("PROCEDURE Click\nENDPROC"));
  const std::uint32_t methods = fpt.Add(std::string("old text"));
  Write("FORM.SCX", "form.sct",
        BuildVfpTable(kFormFields, {Rec({{"OBJCODE", code}, {"METHODS", methods}})}), fpt.Build());
  const MemoBytes before = ReadWholeFile(memoPath);
  RestoreMemoOptions options;
  // With this off, a record that already has source text is restored again instead of being
  // counted as kept.
  options.KeepExisting = false;
  RestoreReport report = Run(options);
  EXPECT_EQ(report.Restored, 1);
  EXPECT_EQ(MemoOf(tablePath, 1, "METHODS"), "PROCEDURE Click\r\nENDPROC\r\n");
  // The old block stays where it was; only the next-free pointer changed.
  MemoBytes after = ReadWholeFile(memoPath);
  // Also a precondition for the comparison below, which reads as many bytes of the new content as
  // the old file had.
  ASSERT_GT(after.size(), before.size());
  // The comparison starts at byte 4 because the first four bytes hold the next-free pointer, which
  // has to move when a block is appended.
  EXPECT_TRUE(std::equal(before.begin() + 4, before.end(), after.begin() + 4));
}

TEST_F(RestoreMemos, VersionByteSelectsTheGeneration) {
  const std::pair<std::uint8_t, std::uint8_t> cases[] = {
      {0x20, kVersionVfp60}, {0x1F, kVersionVfp50}, {0x1E, kVersionVfp30}, {0x00, kVersionVfp30}};
  for (const auto& [byte, version] : cases) {
    SCOPED_TRACE(static_cast<int>(byte));
    standIn.Calls.clear();
    FptFile fpt(64);
    const std::uint32_t code = fpt.Add(CompiledMemo("x = 1", byte));
    Write("FORM.SCX", "FORM.SCT", BuildVfpTable(kFormFields, {Rec({{"OBJCODE", code}})}),
          fpt.Build());
    EXPECT_EQ(Run().Restored, 1);
    ASSERT_EQ(standIn.Calls.size(), 1u);
    EXPECT_EQ(standIn.Calls[0].Version, version);
    EXPECT_EQ(standIn.Calls[0].VersionByte, byte);
  }
}

TEST_F(RestoreMemos, NewBlockFollowsTheNextFreePointer) {
  // Size 1 is the case where block numbers equal byte offsets and no padding is needed; the larger
  // sizes test the rounding up to whole blocks.
  for (std::uint16_t blockSize : {1, 32, 64, 512}) {
    SCOPED_TRACE(blockSize);
    FptFile fpt(blockSize);
    const std::uint32_t code = fpt.Add(CompiledMemo("PROCEDURE Init\nENDPROC"));
    Write("FORM.SCX", "FORM.SCT", BuildVfpTable(kFormFields, {Rec({{"OBJCODE", code}})}),
          fpt.Build());
    const std::size_t oldLength = ReadWholeFile(memoPath).size();
    ASSERT_EQ(Run().Restored, 1);
    const std::string text = RestoredText("PROCEDURE Init\nENDPROC");
    MemoBytes memo = ReadWholeFile(memoPath);
    // Rounds the text plus its 8-byte block header up to whole blocks. A text of 25 bytes needs 33
    // bytes in all: 33 blocks of 1, two blocks of 32, or one block of 64 or 512.
    const std::size_t blocks = (text.size() + 8 + blockSize - 1) / blockSize;
    ASSERT_EQ(memo.size(), oldLength + blocks * blockSize);
    // The pointer is big-endian and counts blocks, not bytes. After the append it must again point
    // exactly at the end of the file, or the next restore would report a mismatch.
    EXPECT_EQ(Be32(memo, 0), memo.size() / blockSize);
    EXPECT_EQ(Be32(memo, oldLength), 1u);  // a text block
    EXPECT_EQ(Be32(memo, oldLength + 4), text.size());
    NamedMemory memory;
    std::unique_ptr<Table> table = OpenTableFile(tablePath, memory, {});
    ASSERT_TRUE(table);
    // MemoBlock reads from the current record, so the table has to be positioned first.
    table->GoRecord(0);
    // The record must refer to the block that starts at the old end of the file, again counted in
    // blocks.
    EXPECT_EQ(table->MemoBlock(table->FindField("METHODS", 'M')),
              static_cast<std::int64_t>(oldLength / blockSize));
  }
}

struct MismatchCase {
  const char* Name;
  long PointerChange;  // blocks added to the next-free pointer
  long LengthChange;   // bytes added to (or cut from) the file
};

// The restore appends at the end of the memo file and so requires the next-free pointer times the
// block size to equal the file length. The cases break this from both sides, by moving the pointer
// and by changing the length.
TEST_F(RestoreMemos, MismatchedNextFreePointerLeavesBothFilesAsTheyWere) {
  const MismatchCase cases[] = {
      {"pointer one block too far", 1, 0},
      {"pointer one block short", -1, 0},
      {"bytes behind the last block", 0, 17},
      {"truncated memo file", 0, -40},
  };
  for (const MismatchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FptFile fpt(64);
    const std::uint32_t first = fpt.Add(CompiledMemo("a = 1"));
    const std::uint32_t second = fpt.Add(CompiledMemo("b = 2"));
    // This last memo is 200 bytes long, so cutting 40 bytes off the end leaves both compiled memos
    // whole and the length is the only thing wrong.
    fpt.Add(std::string(200, 'x'));
    MemoBytes memo = fpt.Build();
    const std::uint32_t pointer = static_cast<std::uint32_t>(Be32(memo, 0) + c.PointerChange);
    // Stores the changed pointer big-endian: i = 0 shifts by 24 and writes the highest byte, i = 3
    // shifts by 0 and writes the lowest.
    for (int i = 0; i < 4; ++i) memo[i] = static_cast<std::uint8_t>(pointer >> (8 * (3 - i)));
    // Lengthening fills with the letter j and a negative change cuts the end off. The sum is done
    // in signed long so that -40 works as a subtraction.
    memo.resize(static_cast<std::size_t>(static_cast<long>(memo.size()) + c.LengthChange), 'j');
    Write("FORM.SCX", "FORM.SCT",
          BuildVfpTable(kFormFields, {Rec({{"OBJCODE", first}}), Rec({{"OBJCODE", second}})}),
          memo);
    const std::string tableBefore = FileFingerprint(tablePath);
    const std::string memoBefore = FileFingerprint(memoPath);
    RestoreReport report = Run();
    EXPECT_EQ(report.Status, RestoreStatus::kMemoMismatch);
    EXPECT_EQ(report.Restored, 0);
    char expected[64];
    // LOC is the real file length and LEN the length the pointer implies at 64 bytes a block. A
    // file of 1024 bytes whose pointer says 17 gives LOC=1024 x LEN=1088.
    std::snprintf(expected, sizeof expected, "LOC=%li x LEN=%li", static_cast<long>(memo.size()),
                  static_cast<long>(pointer) * 64);
    EXPECT_EQ(report.Messages, std::vector<std::string>{expected});
    EXPECT_EQ(FileFingerprint(tablePath), tableBefore);
    EXPECT_EQ(FileFingerprint(memoPath), memoBefore);
  }
}

// An in-memory file whose n-th write from now fails after storing part of
// its bytes, as on a full disk.
class FailingFile final : public RandomInput, public RandomOutput {
 public:
  explicit FailingFile(MemoBytes bytes, bool writable = true)
      : bytes_(std::move(bytes)), writable_(writable) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  // Reads at or past the end return 0, and a read that crosses the end returns only the bytes that
  // exist.
  std::size_t ReadAt(std::uint64_t pos, std::span<std::uint8_t> dst) const override {
    if (pos >= bytes_.size()) return 0;
    std::size_t n = std::min<std::size_t>(dst.size(), bytes_.size() - pos);
    std::copy_n(bytes_.begin() + static_cast<long>(pos), n, dst.begin());
    return n;
  }
  bool Writable() const override { return writable_; }
  bool WriteAt(std::uint64_t pos, Bytes src) override {
    // The counter moves on with every call, so only the one chosen write fails and later ones
    // succeed. The restore depends on that here: it must still be able to write while putting the
    // old content back.
    const bool fail = writes_++ == failAt_;
    // A failing write still stores up to three bytes, so the code under test has real damage to
    // undo and not just an unchanged file.
    std::size_t n = fail ? std::min<std::size_t>(src.size(), 3) : src.size();
    // A write behind the end grows the file and fills the gap with zeros.
    if (bytes_.size() < pos + n) bytes_.resize(pos + n, 0);
    std::copy_n(src.begin(), n, bytes_.begin() + static_cast<long>(pos));
    return !fail;
  }
  // Resizing cannot fail and is not counted as a write, so it does not shift which write FailWrite
  // picks.
  bool Resize(std::uint64_t size) override {
    bytes_.resize(size, 0);
    return true;
  }
  std::string LastError() const override { return "No space left on device"; }
  // Counts from the present moment: 0 makes the very next write fail, 1 the one after it.
  void FailWrite(int n) { failAt_ = writes_ + n; }
  const MemoBytes& Content() const { return bytes_; }

 private:
  MemoBytes bytes_;
  bool writable_;
  // No write number is negative, so -1 means that no write fails.
  int failAt_ = -1;
  int writes_ = 0;
};

struct FailCase {
  const char* Name;
  bool TableFails;  // else the memo file
  int Write;        // which write from the start of the append fails
  RestoreStatus Status;
  const char* Message;
};

// Fails the append at different stages and expects both files back byte for byte. In the record
// case it is the table that fails, yet the memo file is compared too, so a block already appended
// there has to be removed again.
TEST_F(RestoreMemos, FailingWritesPutTheFilesBack) {
  const FailCase cases[] = {
      {"memo block header", false, 0, RestoreStatus::kWriteFailed,
       "cannot write the memo file: No space left on device"},
      {"memo text", false, 1, RestoreStatus::kWriteFailed,
       "cannot write the memo file: No space left on device"},
      {"next-free pointer", false, 3, RestoreStatus::kWriteFailed,
       "cannot write the memo file: No space left on device"},
      {"record", true, 0, RestoreStatus::kWriteFailed,
       "cannot write FORM.SCX: No space left on device"},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FptFile fpt(64);
    const std::uint32_t code = fpt.Add(CompiledMemo("PROCEDURE Init\nENDPROC"));
    const MemoBytes memoBytes = fpt.Build();
    const MemoBytes tableBytes = BuildVfpTable(kFormFields, {Rec({{"OBJCODE", code}})});
    // The memo file also goes to disk because RestoreSourceMemos takes its path beside the open
    // table; the writes themselves go to the in-memory files.
    memoPath = WriteFixture(dir, "FORM.SCT", memoBytes);
    // The test holds shared pointers to both files so it can read their content after the restore,
    // while the table is still open.
    auto tableFile = std::make_shared<FailingFile>(tableBytes);
    auto memoFile = std::make_shared<FailingFile>(memoBytes);
    (c.TableFails ? tableFile : memoFile)->FailWrite(c.Write);
    NamedMemory memory;
    TableSource source;
    // One object serves as both the reading and the writing side, so bytes written by the restore
    // are seen by its later reads.
    source.Table = {tableFile, tableFile};
    source.Name = "FORM.SCX";
    source.FindMemo = [memoFile](const std::string&) -> FileSide { return {memoFile, memoFile}; };
    std::unique_ptr<Table> table = OpenTable(std::move(source), memory, {});
    ASSERT_TRUE(table);
    RestoreReport report = RestoreSourceMemos(rc.Fox, *table, memoPath, {});
    EXPECT_EQ(report.Status, c.Status);
    // A record counts as restored only when its writes went through.
    EXPECT_EQ(report.Restored, 0);
    ASSERT_FALSE(report.Messages.empty());
    EXPECT_EQ(report.Messages[0], c.Message);
    EXPECT_EQ(tableFile->Content(), tableBytes);
    EXPECT_EQ(memoFile->Content(), memoBytes);
  }
}

// Exactly one of the two files is read-only in each round, since the two constructor flags are
// opposites. Either one stops the whole restore before anything is written, and the message names
// the table in both rounds.
TEST_F(RestoreMemos, ReadOnlyFilesAreNotWritten) {
  for (bool tableReadOnly : {true, false}) {
    SCOPED_TRACE(tableReadOnly ? "table read-only" : "memo read-only");
    FptFile fpt(64);
    const std::uint32_t code = fpt.Add(CompiledMemo("x = 1"));
    const MemoBytes memoBytes = fpt.Build();
    const MemoBytes tableBytes = BuildVfpTable(kFormFields, {Rec({{"OBJCODE", code}})});
    memoPath = WriteFixture(dir, "FORM.SCT", memoBytes);
    auto tableFile = std::make_shared<FailingFile>(tableBytes, !tableReadOnly);
    auto memoFile = std::make_shared<FailingFile>(memoBytes, tableReadOnly);
    NamedMemory memory;
    TableSource source;
    source.Table = {tableFile, tableFile};
    source.Name = "FORM.SCX";
    source.FindMemo = [memoFile](const std::string&) -> FileSide { return {memoFile, memoFile}; };
    std::unique_ptr<Table> table = OpenTable(std::move(source), memory, {});
    ASSERT_TRUE(table);
    RestoreReport report = RestoreSourceMemos(rc.Fox, *table, memoPath, {});
    EXPECT_EQ(report.Status, RestoreStatus::kReadOnly);
    EXPECT_EQ(report.Messages, std::vector<std::string>{"FORM.SCX is read-only"});
    EXPECT_EQ(tableFile->Content(), tableBytes);
    EXPECT_EQ(memoFile->Content(), memoBytes);
  }
}

// The header claims three records while the file holds two. The records before the gap are still
// handled: the first is restored, the second counted as not compiled, and only then does record 3
// end the run with an error status.
TEST_F(RestoreMemos, RecordsTheFileDoesNotHoldAreOutOfRange) {
  FptFile fpt(64);
  const std::uint32_t code = fpt.Add(CompiledMemo("x = 1"));
  Write("FORM.SCX", "FORM.SCT",
        BuildVfpTable(kFormFields, {Rec({{"OBJCODE", code}}), FixtureRecord{}}, /*statedCount=*/3),
        fpt.Build());
  RestoreReport report = Run();
  EXPECT_EQ(report.Status, RestoreStatus::kOutOfRange);
  EXPECT_EQ(report.Restored, 1);
  EXPECT_EQ(report.NotCompiled, 1);
  EXPECT_EQ(report.Messages, std::vector<std::string>{"record 3 is out of range"});
}

const std::vector<FixtureField> kDatabaseFields = {{"OBJECTNAME", 'C', 10}, {"CODE"}};

// In a database only record 3 is a source of code and only record 2 a target. Records 1 and 4
// carry other compiled code to show that they are neither analysed nor restored.
TEST_F(RestoreMemos, DatabaseCodeOfRecordThreeGoesIntoRecordTwo) {
  FptFile fpt(64);
  const std::uint32_t compiled = fpt.Add(CompiledMemo("PROCEDURE StoredOne\nENDPROC"));
  const std::uint32_t other = fpt.Add(CompiledMemo("PROCEDURE NotThisOne\nENDPROC"));
  Write("DATA.DBC", "DATA.DCT",
        BuildVfpTable(kDatabaseFields,
                      {Rec({{"CODE", other}}), Rec({}, {{"OBJECTNAME", "StoredProceduresSource"}}),
                       Rec({{"CODE", compiled}}), Rec({{"CODE", other}})}),
        fpt.Build());
  RestoreReport report = Run();
  EXPECT_EQ(report.Status, RestoreStatus::kDone);
  EXPECT_EQ(report.Restored, 1);
  EXPECT_EQ(MemoOf(tablePath, 2, "CODE"), RestoredText("PROCEDURE StoredOne\nENDPROC"));
  // The line end in the search text matters. The unused code was built from text with a bare line
  // feed after the name, so a match with CR LF could only come from restored text.
  EXPECT_EQ(ToText(ReadWholeFile(memoPath)).find("NotThisOne\r\n"), std::string::npos);
  EXPECT_EQ(standIn.Calls.size(), 1u);
  // Again: record 2 now holds text and is kept.
  RestoreReport again = Run();
  EXPECT_EQ(again.Kept, 1);
  EXPECT_EQ(again.Restored, 0);
}

// Record 3 is the only source of code in a database, so when it is missing nothing can be restored
// and neither file may change.
TEST_F(RestoreMemos, DatabaseWithoutRecordThreeIsLeftAsItWas) {
  FptFile fpt(64);
  Write("DATA.DBC", "DATA.DCT", BuildVfpTable(kDatabaseFields, {FixtureRecord{}, FixtureRecord{}}),
        fpt.Build());
  const std::string tableBefore = FileFingerprint(tablePath);
  const std::string memoBefore = FileFingerprint(memoPath);
  RestoreReport report = Run();
  EXPECT_EQ(report.Status, RestoreStatus::kOutOfRange);
  EXPECT_EQ(report.Messages, std::vector<std::string>{"record 3 is out of range"});
  EXPECT_EQ(FileFingerprint(tablePath), tableBefore);
  EXPECT_EQ(FileFingerprint(memoPath), memoBefore);
}

TEST_F(RestoreMemos, ReportsAndLabelsRestoreTagFromTag2) {
  for (const char* name : {"REPORT.FRX", "LABELS.LBX"}) {
    SCOPED_TRACE(name);
    FptFile fpt(64);
    const std::uint32_t compiled = fpt.Add(CompiledMemo("x = 1"));
    // The memo name is the table name with its last letter replaced by T: REPORT.FRX gives
    // REPORT.FRT and LABELS.LBX gives LABELS.LBT.
    std::string memoName = std::string(name).substr(0, std::string(name).size() - 1) + "T";
    Write(name, memoName, BuildVfpTable({{"TAG"}, {"TAG2"}}, {Rec({{"TAG2", compiled}})}),
          fpt.Build());
    EXPECT_EQ(Run().Restored, 1);
    EXPECT_EQ(MemoOf(tablePath, 1, "TAG"), "x = 1\r\n");
  }
}

// Code that cannot be turned into text is counted and reported in one message, but the run still
// ends with kDone and the memo file stays unchanged. Cases with an Analysed count of 0 must be
// turned away before the analyser is called.
TEST_F(RestoreMemos, CodeThatCannotBeReadIsLeftAndTheFileStateRestored) {
  struct Case {
    const char* Name;
    MemoBytes Memo;
    std::size_t Analysed;  // calls of the analyser
  };
  MemoBytes abandoned = CompiledMemo("x");
  abandoned[41] = 'N';  // not the stand-in's module: abandoned like a bad header
  MemoBytes headerOnly = CompiledMemo("x");
  // Cuts the memo down to the 41-byte container header, leaving no module byte behind it.
  headerOnly.resize(41);
  // Starts with the two marker bytes of compiled code but is only five bytes long, so a check of
  // the marker alone would let it through to reads past its end.
  MemoBytes shortHeader = {0xFE, 0xF2, 0xFF, 0x1F, 0x02};
  const Case cases[] = {
      {"abandoned analysis", abandoned, 1},
      {"encrypted marker", CompiledMemo("x", 0x1F, 0xFE), 0},
      {"nothing behind the header", headerOnly, 0},
      {"shorter than the header", shortHeader, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    standIn.Calls.clear();
    FptFile fpt(64);
    const std::uint32_t code = fpt.Add(c.Memo);
    Write("FORM.SCX", "FORM.SCT", BuildVfpTable(kFormFields, {Rec({{"OBJCODE", code}})}),
          fpt.Build());
    const std::string memoBefore = FileFingerprint(memoPath);
    // Analysing a memo uses the context's current-file state. Recognisable values are planted here
    // so the checks below can tell that the caller's state was put back, even after an abandoned
    // analysis.
    rc.Fox.Current = FoxFileInfo{};
    rc.Fox.Current.PathAsGiven = "the caller's file";
    rc.Fox.Current.ComponentCount = 7;
    RestoreReport report = Run();
    EXPECT_EQ(report.Status, RestoreStatus::kDone);
    EXPECT_EQ(report.NotDecompiled, 1);
    EXPECT_EQ(report.Messages,
              std::vector<std::string>{"1 compiled memos could not be decompiled"});
    EXPECT_EQ(standIn.Calls.size(), c.Analysed);
    EXPECT_EQ(FileFingerprint(memoPath), memoBefore);
    EXPECT_EQ(rc.Fox.Current.PathAsGiven, "the caller's file");
    EXPECT_EQ(rc.Fox.Current.ComponentCount, 7);
  }
}

TEST_F(RestoreMemos, WithoutAVisualFoxProDecompilerNothingIsWritten) {
  rc.Fox.Analysers.Vfp = nullptr;
  FptFile fpt(64);
  const std::uint32_t code = fpt.Add(CompiledMemo("x = 1"));
  Write("FORM.SCX", "FORM.SCT", BuildVfpTable(kFormFields, {Rec({{"OBJCODE", code}})}),
        fpt.Build());
  const std::string memoBefore = FileFingerprint(memoPath);
  RestoreReport report = Run();
  EXPECT_EQ(report.NotDecompiled, 1);
  EXPECT_EQ(report.Restored, 0);
  EXPECT_EQ(FileFingerprint(memoPath), memoBefore);
}

TEST_F(RestoreMemos, SpareFileIsEmptiedBeforeEveryMemo) {
  FptFile fpt(64);
  // The longer memo comes first on purpose, so that the short second text would show any bytes
  // left over from it.
  const std::uint32_t first = fpt.Add(CompiledMemo("PROCEDURE Long\n a = 1\n b = 2\nENDPROC"));
  const std::uint32_t second = fpt.Add(CompiledMemo("c = 3"));
  Write("FORM.SCX", "FORM.SCT",
        BuildVfpTable(kFormFields, {Rec({{"OBJCODE", first}}), Rec({{"OBJCODE", second}})}),
        fpt.Build());
  std::FILE* spare = std::tmpfile();
  ASSERT_TRUE(spare);
  std::fputs("left over from an earlier memo, much longer than the text\r\n", spare);
  RestoreMemoOptions options;
  options.Spare = spare;
  EXPECT_EQ(Run(options).Restored, 2);
  EXPECT_EQ(MemoOf(tablePath, 1, "METHODS"),
            RestoredText("PROCEDURE Long\n a = 1\n b = 2\nENDPROC"));
  EXPECT_EQ(MemoOf(tablePath, 2, "METHODS"), "c = 3\r\n");
  // The caller's file is still open after the run and holds just the last text. The 64-byte buffer
  // is larger than the seven bytes expected, so leftovers would be read as well and fail the
  // comparison.
  std::rewind(spare);
  char buffer[64] = {};
  std::size_t got = std::fread(buffer, 1, sizeof buffer, spare);
  EXPECT_EQ(std::string(buffer, got), "c = 3\r\n");
  std::fclose(spare);
}

TEST_F(RestoreMemos, OtherTablesAreLeftAlone) {
  FptFile fpt(64);
  fpt.Add(CompiledMemo("x = 1"));
  const struct {
    const char* Name;
    MemoBytes Table;
    RestoreStatus Status;
  } cases[] = {
      {"not a table", MemoBytes(600, 'x'), RestoreStatus::kNotTable},
      {"no memo fields", BuildVfpTable({{"PLATFORM", 'C', 8}}, {FixtureRecord{}}),
       RestoreStatus::kNoFields},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Write("FORM.SCX", "FORM.SCT", c.Table, fpt.Build());
    const std::string memoBefore = FileFingerprint(memoPath);
    EXPECT_EQ(Run().Status, c.Status);
    EXPECT_EQ(FileFingerprint(memoPath), memoBefore);
    // Neither case may get as far as the analyser, although the memo file holds valid compiled
    // code.
    EXPECT_TRUE(standIn.Calls.empty());
  }
  // A FoxPro 2 table opened over memory: the first byte decides.
  NamedMemory memory;
  std::vector<FixtureField> fields = kFormFields;
  TableSource source;
  MemoBytes dos = BuildVfpTable(fields, {FixtureRecord{}});
  dos[0] = 0x03;
  // Drops the 263 bytes that a Visual FoxPro header carries behind its field list. They start at
  // 32 + 32 * 4 + 1 = 161: the fixed part, four field descriptors and the terminator byte.
  dos.erase(dos.begin() + 32 + 32 * 4 + 1, dos.begin() + 32 + 32 * 4 + 1 + 263);
  std::uint16_t h = static_cast<std::uint16_t>(32 + 32 * 4 + 1);
  // The header length is stored little-endian at bytes 8 and 9. It has to be lowered to 161 along
  // with the erased bytes, or the records would be looked for 263 bytes too far on.
  dos[8] = static_cast<std::uint8_t>(h), dos[9] = static_cast<std::uint8_t>(h >> 8);
  source.Table.Input = std::make_shared<MemoryInput>(dos);
  source.Name = "SCREEN.SCX";
  std::unique_ptr<Table> table = OpenTable(std::move(source), memory, {});
  ASSERT_TRUE(table);
  // An empty memo path is enough here because the table is refused for its kind.
  EXPECT_EQ(RestoreSourceMemos(rc.Fox, *table, "", {}).Status, RestoreStatus::kNotVfpTable);
}

// Only the table is written, so the search for its companion finds nothing. The message names the
// table, not the memo file that was looked for.
TEST_F(RestoreMemos, MissingMemoFileIsSaid) {
  tablePath = WriteFixture(dir, "FORM.SCX", BuildVfpTable(kFormFields, {FixtureRecord{}}));
  RestoreReport report = Run();
  EXPECT_EQ(report.Status, RestoreStatus::kNoMemoFile);
  EXPECT_EQ(report.Messages, std::vector<std::string>{"FORM.SCX has no memo file"});
}

// A memo file that is a symbolic link is treated as if there were none, so the restore cannot
// change a file that lies elsewhere under another name.
TEST_F(RestoreMemos, LinkedMemoFileIsNotWritten) {
  FptFile fpt(64);
  const std::uint32_t code = fpt.Add(CompiledMemo("x = 1"));
  const std::string elsewhere = WriteFixture(dir, "elsewhere.bin", fpt.Build());
  tablePath = WriteFixture(dir, "FORM.SCX", BuildVfpTable(kFormFields, {Rec({{"OBJCODE", code}})}));
  fs::create_symlink(elsewhere, dir.Path() / "FORM.SCT");
  const std::string before = FileFingerprint(elsewhere);
  RestoreReport report = Run();
  EXPECT_EQ(report.Status, RestoreStatus::kNoMemoFile);
  EXPECT_EQ(FileFingerprint(elsewhere), before);
}

TEST_F(RestoreMemos, InteractiveRunShowsTheMismatchInABox) {
  RecordingContext interactive(true);
  interactive.Fox.Analysers.Vfp = standIn.Make();
  FptFile fpt(64);
  const std::uint32_t code = fpt.Add(CompiledMemo("x = 1"));
  MemoBytes memo = fpt.Build();
  // One byte behind the last block is enough to break the match between file length and next-free
  // pointer.
  memo.push_back(0);
  Write("FORM.SCX", "FORM.SCT", BuildVfpTable(kFormFields, {Rec({{"OBJCODE", code}})}), memo);
  std::vector<std::string> top;
  interactive.Fox.Hooks.TopLine = [&top](std::string_view t) { top.emplace_back(t); };
  RestoreReport report = RestoreSourceMemosAt(interactive.Fox, tablePath, {});
  EXPECT_EQ(report.Status, RestoreStatus::kMemoMismatch);
  ASSERT_EQ(interactive.Messages.size(), 1u);
  // rfind with start position 0 can match only at the beginning, so this tests that the message
  // starts with LOC=.
  EXPECT_EQ(interactive.Messages[0].rfind("LOC=", 0), 0u);
  // The top line is set twice: once with the title and once with an empty text, so the title does
  // not stay behind when the run ends early.
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0], " VFP Table ");
  EXPECT_EQ(top[1], "");
}

}  // namespace
}  // namespace kavex::test
