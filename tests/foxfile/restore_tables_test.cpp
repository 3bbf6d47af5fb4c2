// The batch restore of a table given as a file of its own (copies in the
// output directory, the input only read) and the split's restore of the
// tables it writes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "fox_test_support.h"
#include "foxfile/restore_memos.h"
#include "foxfile/split_container.h"
#include "memo_table_fixture.h"

namespace kavex::test {
namespace {

namespace fs = std::filesystem;

// MethodsOf looks METHODS up as an 'M' field, so the three fields given by name alone count on the
// fixture's default type.
const std::vector<FixtureField> kFormFields = {
    {"PLATFORM", 'C', 8}, {"OBJNAME"}, {"METHODS"}, {"OBJCODE"}};
const std::string kLines = "PROCEDURE Click\nThisForm.Release()\nENDPROC";

// Takes a record number counted from one, so record 1 is GoRecord(0). A table that does not open
// or a record that is not reached gives "<no record>" and not an empty string, so an expected ""
// cannot pass on a missing copy.
std::string MethodsOf(const std::string& tablePath, std::uint32_t n) {
  NamedMemory memory;
  std::unique_ptr<Table> table = OpenTableFile(tablePath, memory, {});
  if (!table || table->GoRecord(n - 1) != 1) return "<no record>";
  // A memo that cannot be read and an empty memo both come back as "".
  std::optional<std::vector<std::uint8_t>> memo =
      table->ReadWholeMemo(table->FindField("METHODS", 'M'));
  return memo ? std::string(memo->begin(), memo->end()) : std::string();
}

// Every test starts from the same two records: the first has compiled code and no source, the
// second has both. With default options one memo is therefore restored and one kept; without
// KeepExisting both are restored.
class RestoreTables : public ::testing::Test {
 protected:
  void SetUp() override {
    rc.Fox.Analysers.Vfp = standIn.Make();
    fs::create_directory(dir.Path() / "in");
    fs::create_directory(dir.Path() / "out");
    FptFile fpt(64);
    // The value Add returns for each memo goes into the records below, so the memos are added
    // before the table is built.
    const std::uint32_t code = fpt.Add(CompiledMemo(kLines));
    const std::uint32_t kept = fpt.Add(std::string("PROCEDURE Init\r\nENDPROC\r\n"));
    const std::uint32_t code2 = fpt.Add(CompiledMemo("PROCEDURE Init\nENDPROC"));
    memo = fpt.Build();
    table = BuildVfpTable(kFormFields,
                          {Rec({{"OBJCODE", code}}), Rec({{"OBJCODE", code2}, {"METHODS", kept}})});
  }
  // Writes the current table and memo bytes, so a test that alters them does so before this call.
  // The default memo name is in lower case beside an upper case FORM.SCX, which makes the restore
  // find the memo file across a difference in case.
  void WriteInputs(const std::string& memoName = "form.sct") {
    inputTable = WriteFixture(dir, "in/FORM.SCX", table);
    inputMemo = WriteFixture(dir, "in/" + memoName, memo);
    // Taken once the files are on disk and before any restore runs; ExpectInputsUntouched compares
    // against these.
    tableBefore = FileFingerprint(inputTable);
    memoBefore = FileFingerprint(inputMemo);
  }
  void ExpectInputsUntouched() {
    EXPECT_EQ(FileFingerprint(inputTable), tableBefore);
    EXPECT_EQ(FileFingerprint(inputMemo), memoBefore);
  }

  ScratchDir dir;
  RecordingContext rc;
  StandInAnalyser standIn;
  MemoBytes table, memo;
  std::string inputTable, inputMemo, tableBefore, memoBefore;
};

TEST_F(RestoreTables, CopiesTheTableAndRestoresTheCopies) {
  WriteInputs();
  TableRestoreResult r = RestoreTableSources(rc.Fox, inputTable, dir / "out", {});
  EXPECT_TRUE(r.Succeeded);
  EXPECT_EQ(r.Lines, std::vector<std::string>{"source memos restored: 1, kept: 1"});
  ExpectInputsUntouched();
  // The memo file keeps the name it has beside the input.
  ASSERT_TRUE(fs::exists(dir.Path() / "out/form.sct"));
  EXPECT_EQ(MethodsOf(dir / "out/FORM.SCX", 1), RestoredText(kLines));
  EXPECT_EQ(MethodsOf(dir / "out/FORM.SCX", 2), "PROCEDURE Init\r\nENDPROC\r\n");
  // The restored text went into the copy alone: the input's first record still has no source.
  EXPECT_EQ(MethodsOf(inputTable, 1), "");
}

TEST_F(RestoreTables, WithoutKeepTheCopiesGetNewSourceEverywhere) {
  WriteInputs();
  RestoreMemoOptions options;
  options.KeepExisting = false;
  TableRestoreResult r = RestoreTableSources(rc.Fox, inputTable, dir / "out", options);
  EXPECT_EQ(r.Report.Restored, 2);
  // Record 2 had source of its own, which gives way to the text made from its compiled code.
  EXPECT_EQ(MethodsOf(dir / "out/FORM.SCX", 2), RestoredText("PROCEDURE Init\nENDPROC"));
  ExpectInputsUntouched();
}

TEST_F(RestoreTables, OutputDirectoryOfTheInputIsRefused) {
  WriteInputs();
  // The output directory is the input's own, so the target of the table copy is the input table
  // itself.
  TableRestoreResult r = RestoreTableSources(rc.Fox, inputTable, dir / "in", {});
  EXPECT_FALSE(r.Succeeded);
  EXPECT_EQ(r.Lines, std::vector<std::string>{"FORM.SCX is an input file: not overwritten"});
  ExpectInputsUntouched();
}

TEST_F(RestoreTables, HardLinkToTheInputMemoIsRefused) {
  WriteInputs();
  // The link has another path but is the same file as the input memo, so comparing paths would not
  // detect it, and writing the copy through it would change the input.
  fs::create_hard_link(inputMemo, dir.Path() / "out/form.sct");
  TableRestoreResult r = RestoreTableSources(rc.Fox, inputTable, dir / "out", {});
  EXPECT_FALSE(r.Succeeded);
  EXPECT_EQ(r.Lines, std::vector<std::string>{"form.sct is an input file: not overwritten"});
  ExpectInputsUntouched();
  // The table copy made before is taken away again.
  EXPECT_FALSE(fs::exists(dir.Path() / "out/FORM.SCX"));
}

TEST_F(RestoreTables, PlantedLinkInTheOutputIsNotFollowed) {
  WriteInputs();
  const std::string victim = WriteFixture(dir, "victim.txt", MemoBytes{'v', 'i'});
  // The link's target is not an input file, so the refusal here comes from creating the copy, not
  // from the check for input files.
  fs::create_symlink(victim, dir.Path() / "out/form.sct");
  TableRestoreResult r = RestoreTableSources(rc.Fox, inputTable, dir / "out", {});
  EXPECT_FALSE(r.Succeeded);
  ASSERT_EQ(r.Lines.size(), 1u);
  EXPECT_NE(r.Lines[0].find("cannot be created"), std::string::npos) << r.Lines[0];
  EXPECT_EQ(ReadWholeFile(victim), (MemoBytes{'v', 'i'}));
  EXPECT_FALSE(fs::exists(dir.Path() / "out/FORM.SCX"));
  ExpectInputsUntouched();
}

TEST_F(RestoreTables, InputsWithNothingToRestoreAreSaid) {
  struct Case {
    const char* Name;
    MemoBytes Table;
    bool Memo;
    const char* Line;
  };
  MemoBytes foxpro2 = BuildVfpTable({{"PLATFORM", 'C', 8}}, {FixtureRecord{}});
  const Case cases[] = {
      {"not a table", MemoBytes(700, 'x'), true, "not a table: nothing restored"},
      {"no compiled memo fields", foxpro2, true,
       "no compiled memos in this table: nothing restored"},
      {"no memo file", table, false, "memo file of FORM.SCX not found: nothing restored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts each case with an empty input directory; otherwise the last case would find the
    // FORM.SCT of the case before.
    fs::remove_all(dir.Path() / "in");
    fs::create_directory(dir.Path() / "in");
    inputTable = WriteFixture(dir, "in/FORM.SCX", c.Table);
    if (c.Memo) WriteFixture(dir, "in/FORM.SCT", memo);
    const std::string before = FileFingerprint(inputTable);
    TableRestoreResult r = RestoreTableSources(rc.Fox, inputTable, dir / "out", {});
    EXPECT_FALSE(r.Succeeded);
    EXPECT_EQ(r.Lines, std::vector<std::string>{c.Line});
    EXPECT_EQ(FileFingerprint(inputTable), before);
    // The output directory is not emptied between cases, so a file left by one case would also
    // fail the next ones.
    EXPECT_TRUE(fs::is_empty(dir.Path() / "out"));
  }
}

TEST_F(RestoreTables, MismatchedMemoFileIsCopiedButNotWritten) {
  // Comes before WriteInputs so that the file on disk and the bytes compared below both have the
  // extra byte.
  memo.push_back(0);  // one byte behind the last block
  WriteInputs();
  TableRestoreResult r = RestoreTableSources(rc.Fox, inputTable, dir / "out", {});
  EXPECT_FALSE(r.Succeeded);
  EXPECT_EQ(r.Report.Status, RestoreStatus::kMemoMismatch);
  ASSERT_EQ(r.Lines.size(), 2u);
  // rfind with position 0 matches only at the start, so this asks whether the line begins with
  // "LOC=".
  EXPECT_EQ(r.Lines[1].rfind("LOC=", 0), 0u);
  EXPECT_EQ(ReadWholeFile(dir.Path() / "out/form.sct"), memo);
  EXPECT_EQ(ReadWholeFile(dir.Path() / "out/FORM.SCX"), table);
  // Copies that were not written to keep the input's time.
  EXPECT_EQ(fs::last_write_time(dir.Path() / "out/FORM.SCX"), fs::last_write_time(inputTable));
  ExpectInputsUntouched();
}

// A file size limit makes every write beyond it fail as a full disk does.
class FileSizeLimit {
 public:
  // Limits the whole process while the object lives, so the tests keep it in a block around the
  // restore call.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error the code
    // can report. It is set before the limit is lowered.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered, since a process without privileges could not raise a lowered
    // hard limit again.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    // The handler returns after the limit is lifted, so no write meets the low limit with the
    // default action in place.
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(RestoreTables, FullDiskPutsTheCopiedMemoFileBack) {
  WriteInputs();
  TableRestoreResult r;
  {
    // Room for the copies, not for a new block.
    FileSizeLimit limit(std::max(memo.size(), table.size()) + 4);
    // Both copies fit, and the restore then fails when the memo file has to grow by more than the
    // few spare bytes. The copy must return to its old length and content, and the table must not
    // point to a block that was never finished.
    r = RestoreTableSources(rc.Fox, inputTable, dir / "out", {});
  }
  EXPECT_FALSE(r.Succeeded);
  EXPECT_EQ(r.Report.Status, RestoreStatus::kWriteFailed);
  ASSERT_GE(r.Lines.size(), 2u);
  EXPECT_EQ(r.Lines[1].rfind("cannot write the memo file", 0), 0u) << r.Lines[1];
  EXPECT_EQ(ReadWholeFile(dir.Path() / "out/form.sct"), memo);
  EXPECT_EQ(ReadWholeFile(dir.Path() / "out/FORM.SCX"), table);
  ExpectInputsUntouched();
}

TEST_F(RestoreTables, FullDiskDuringTheCopyLeavesNoHalfCopy) {
  WriteInputs();
  TableRestoreResult r;
  {
    // Depends on the fixture's memo file being more than 4 bytes longer than its table. The table
    // is copied first, so a finished copy and a partial one both have to be removed.
    FileSizeLimit limit(table.size() + 4);  // the table fits, the memo file does not
    r = RestoreTableSources(rc.Fox, inputTable, dir / "out", {});
  }
  EXPECT_FALSE(r.Succeeded);
  ASSERT_EQ(r.Lines.size(), 1u);
  EXPECT_EQ(r.Lines[0].rfind("cannot write ", 0), 0u) << r.Lines[0];
  EXPECT_TRUE(fs::is_empty(dir.Path() / "out"));
  ExpectInputsUntouched();
}

TEST_F(RestoreTables, SplitRestoresTheTablesItWrites) {
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kVfp50;
  standIn.AbandonOthers = false;  // the main program is a real module
  blueprint.Components = {{0, "main.fxp", VfpModule()},
                     {2, "form.scx", table},
                     {7, "form.sct", memo},
                     {2, "other.scx", BuildVfpTable(kFormFields, {FixtureRecord{}})}};
  const std::string input = WriteFixture(dir, "in/APP.APP", BuildContainer(blueprint));
  const std::string before = FileFingerprint(input);
  SplitOptions options;
  options.Decompile = true;
  options.OutputExtension = [](std::string_view) -> std::string { return ".prg"; };
  options.DecompileFile = [](FoxFileContext&, const std::string&, const std::string&) {
    return true;
  };
  // Default options again, so record 2 of form.scx keeps its source as in the restore of a single
  // table.
  options.RestoreSourceMemos = MakeSplitMemoRestorer({});
  SplitResult r = SplitContainer(rc.Fox, input, dir / "out", options);
  EXPECT_EQ(r.Status, SplitStatus::kDone);
  // All four components count, other.scx included: a table without its memo file is reported but
  // does not make the split fail.
  EXPECT_EQ(r.Written, 4);
  EXPECT_EQ(FileFingerprint(input), before);
  EXPECT_EQ(MethodsOf(dir / "out/form.scx", 1), RestoredText(kLines));
  EXPECT_EQ(MethodsOf(dir / "out/form.scx", 2), "PROCEDURE Init\r\nENDPROC\r\n");
  // The table without a memo file says so under its name.
  EXPECT_NE(std::find(rc.Printed.begin(), rc.Printed.end(), "other.scx has no memo file"),
            rc.Printed.end());
}

}  // namespace
}  // namespace kavex::test
