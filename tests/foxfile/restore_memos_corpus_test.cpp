// The corpus forms and class libraries keep the source of every OBJCODE memo
// in the METHODS memo of the same record. Copies of them have their METHODS
// pointers blanked, are restored from OBJCODE through the Visual FoxPro
// pre-pass, and every restored record is compared with its original after
// normalisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

#include "fox_test_support.h"
#include "foxfile/restore_memos.h"
#include "memo_source_normaliser.h"
#include "memo_table_fixture.h"
#include "tables/table_file.h"

namespace kavex::test {
namespace {

namespace fs = std::filesystem;

// Shares of original statement lines found in the restored text, in per
// cent, measured when the test was written; a drop of more than the margin
// fails.
constexpr double kVfp5Share = 95.8;
constexpr double kLaterShare = 92.2;
// The floors the test enforces are the share minus this margin: 95.8 - 2.0 = 93.8 for VFP 5 and
// 92.2 - 2.0 = 90.2 for the later generations.
constexpr double kMargin = 2.0;

struct Tally {
  std::size_t Files = 0;
  std::size_t Records = 0;
  std::size_t SourceLines = 0;
  std::size_t Reproduced = 0;
  // Zero source lines give 100, so the division never meets a zero divisor. Multiplying by 100.0
  // first makes the arithmetic floating point: 958 of 1000 lines give 95.8, where integer division
  // would give 0.
  double Share() const { return SourceLines ? 100.0 * Reproduced / SourceLines : 100.0; }
};

std::vector<fs::path> CorpusFormsAndLibraries() {
  std::vector<fs::path> out;
  for (const char* generation : {"vfp5", "vfp6-9", "vfp7-9"}) {
    fs::path root = CorpusRoot() / generation;
    // A generation missing from the corpus is passed over; the test fails later only if no
    // generation yields a tally.
    if (!fs::exists(root)) continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
      if (!e.is_regular_file() || e.path().string().find("/_history/") != std::string::npos)
        continue;
      std::string ext = e.path().extension().string();
      // Upper-casing lets .scx and .SCX both match. The unsigned char cast is needed because
      // toupper is undefined for negative char values other than EOF.
      for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (ext == ".SCX" || ext == ".VCX") out.push_back(e.path());
    }
  }
  // Directory iteration has no defined order, so sorting keeps the output the same from run to
  // run.
  std::sort(out.begin(), out.end());
  return out;
}

// The METHODS text of every record, and whether its OBJCODE is compiled.
struct RecordMemos {
  std::string Methods;
  bool Compiled = false;
};

// Returns one entry per record, in record order, so that original and copy can be compared by
// index. A table that does not open gives an empty list.
std::vector<RecordMemos> ReadMemos(const std::string& tablePath) {
  std::vector<RecordMemos> out;
  NamedMemory memory;
  std::unique_ptr<Table> table = OpenTableFile(tablePath, memory, {});
  if (!table) return out;
  const int methods = table->FindField("METHODS", 'M');
  const int objcode = table->FindField("OBJCODE", 'M');
  // GoRecord counts from zero and the loop ends at the first record it cannot reach, so the count
  // in the header is not relied on.
  for (std::uint32_t i = 0; table->GoRecord(i) == 1; ++i) {
    RecordMemos r;
    if (auto m = table->ReadWholeMemo(methods)) r.Methods.assign(m->begin(), m->end());
    if (auto c = table->ReadWholeMemo(objcode))
      r.Compiled = c->size() >= 2 && (*c)[0] == 0xFE && (*c)[1] == 0xF2;
    out.push_back(r);
  }
  return out;
}

// Blanks the METHODS pointer of every record of the copy.
void StripMethods(const std::string& tablePath) {
  // The table is opened only to learn its layout; the patch is made in this byte image of the
  // whole file.
  MemoBytes bytes = ReadWholeFile(tablePath);
  NamedMemory memory;
  std::unique_ptr<Table> table = OpenTableFile(tablePath, memory, {});
  ASSERT_TRUE(table);
  const FieldInfo& methods = table->Field(table->FindField("METHODS", 'M'));
  for (std::uint32_t n = 0; n < table->HeaderRecordCount(); ++n) {
    // With a header of 424 bytes, records of 21 bytes and a displacement of 13, the pointer for n
    // = 2 starts at 424 + 42 + 13 = 479. The bound in the inner loop stops a header count larger
    // than the file from writing past the image.
    std::size_t at =
        table->HeaderLength() + std::size_t{table->RecordLength()} * n + methods.Displacement;
    for (std::size_t k = 0; k < 4 && at + k < bytes.size(); ++k) bytes[at + k] = 0;
  }
  // Closes the table before its file is rewritten. The methods reference belongs to the table and
  // must not be used after this.
  table.reset();
  WriteWholeFile(tablePath, bytes);
}

TEST(RestoreMemosCorpus, StrippedMethodsAreRebuiltFromObjcode) {
  KAVEX_REQUIRE_CORPUS();
  MethodNormaliser normaliser;
  std::map<std::string, Tally> tallies;
  std::size_t mismatched = 0;
  for (const fs::path& file : CorpusFormsAndLibraries()) {
    SCOPED_TRACE(file.string());
    const std::string memoName = MemoFileName(file.filename().string(), 0x30);
    const std::string memo = FindCompanionFile(file.parent_path().string(), memoName);
    if (memo.empty()) continue;
    std::vector<RecordMemos> original = ReadMemos(file.string());
    if (original.empty()) continue;
    ScratchDir work;
    const std::string copy = work / file.filename().string();
    fs::copy_file(file, copy);
    fs::copy_file(memo, work.Path() / fs::path(memo).filename());
    StripMethods(copy);
    // Taken before the restore, so the later comparison shows that working on the copy left the
    // corpus file unchanged.
    const std::string inputBefore = FileFingerprint(file.string());

    RecordingContext rc;
    RealVfpAnalyser analyser;
    analyser.Wire(rc.Fox);
    RestoreMemoOptions options;
    options.Style = &analyser.Style();
    RestoreReport report = RestoreSourceMemosAt(rc.Fox, copy, options);
    EXPECT_EQ(FileFingerprint(file.string()), inputBefore);
    // A memo file whose length disagrees with its next-free pointer is refused by the restore.
    // Such files are counted and printed, but enter no tally and do not fail the test.
    if (report.Status == RestoreStatus::kMemoMismatch) {
      ++mismatched;
      continue;
    }
    EXPECT_EQ(report.Status, RestoreStatus::kDone);
    std::vector<RecordMemos> restored = ReadMemos(copy);
    ASSERT_EQ(restored.size(), original.size());
    const bool five = file.string().find("/vfp5/") != std::string::npos;
    Tally& t = tallies[five ? "5.0" : "later"];
    ++t.Files;
    for (std::size_t i = 0; i < original.size(); ++i) {
      // Without compiled code there is nothing to rebuild from, so the blanked memo must still be
      // empty.
      if (!original[i].Compiled) {
        EXPECT_EQ(restored[i].Methods, "") << "record " << i + 1;
        continue;
      }
      std::vector<std::string> a = normaliser.Lines(original[i].Methods);
      std::vector<std::string> b = normaliser.Lines(restored[i].Methods);
      ++t.Records;
      // The original's lines are the only denominator, so extra lines in the restored text do not
      // lower the share.
      t.SourceLines += a.size();
      t.Reproduced += CommonLineCount(a, b);
      // KAVEX_RESTORE_VERBOSE=1 lists the original lines the restored text lacks.
      if (std::getenv("KAVEX_RESTORE_VERBOSE")) {
        // This is a plain membership check: a line that occurs twice in the original and once in
        // the restored text is not listed.
        for (const std::string& line : a)
          if (std::find(b.begin(), b.end(), line) == b.end())
            std::cout << file.filename().string() << "#" << i + 1 << ": " << line << "\n";
      }
    }
  }
  std::cout << "[ restored METHODS ] files whose memo pointer does not match: " << mismatched
            << "\n";
  for (const auto& [key, t] : tallies) {
    std::cout << "[ restored METHODS ] VFP " << key << ": " << t.Files << " files, " << t.Records
              << " records, " << t.Reproduced << " of " << t.SourceLines << " lines (" << t.Share()
              << "%)\n";
  }
  ASSERT_FALSE(tallies.empty());
  // The key is looked up with count first because operator[] would insert an empty tally, whose
  // share is 100.
  if (tallies.count("5.0")) {
    EXPECT_GE(tallies["5.0"].Share(), kVfp5Share - kMargin);
  }
  if (tallies.count("later")) {
    EXPECT_GE(tallies["later"].Share(), kLaterShare - kMargin);
  }
}

TEST(MethodNormaliser, BringsBothSidesToOneForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"LPARAM zzInstruct,zzPhrase", "LPARAMETER ZZINSTRUCT, ZZPHRASE"},
      {"IF PARAM()=5", "IF PARAMETERS()=5"},
      {"ThisForm.Caption = IIF(!EMPT(This.Value),[OK],[Cancel])",
       "THISFORM.CAPTION = IIF( .NOT. EMPTY(THIS.VALUE), 'OK', 'Cancel')"},
      {"=DODE()", "DODEFAULT()"},
      {"x = a AND NOT b", "X = A .AND.  .NOT. B"},
      {"IF a # b", "IF A<>B"},
      {"Procedure Init", "PROCEDURE Init"},
      {"FUNCTION Unload", "PROCEDURE Unload"},
      {"ENDFUNC", "ENDPROC"},
      {"DO FORM ACK_WIND WITH [HI]+x", "DO FORM ACK_WIND WITH 'HI'+X"},
      {"LPARAMETERS a", "LPARAMETER A"},
      {"x = arr[2]", "X = ARR(2)"},
  };
  MethodNormaliser normaliser;
  for (const auto& [source, rebuilt] : cases) {
    SCOPED_TRACE(source);
    EXPECT_EQ(normaliser.Statement(source), normaliser.Statement(rebuilt));
  }
  // Whole text goes through Lines: the directive, the comment line, the trailing && comment and
  // the blank line vanish, the semicolon continuation is joined, and ENDIF shrinks to ENDI.
  EXPECT_EQ(normaliser.Lines(
                "#DEFINE K 1\r\n* note\r\nx = 1 && set\r\nIF a ;\r\n  AND b\r\n\r\nENDIF\r\n"),
            (std::vector<std::string>{"X=1", "IF A.AND.B", "ENDI"}));
  // Guards against a normaliser so coarse that different statements compare equal, which would
  // make the corpus shares meaningless.
  EXPECT_NE(normaliser.Statement("x = 1"), normaliser.Statement("x = 2"));
}

}  // namespace
}  // namespace kavex::test
