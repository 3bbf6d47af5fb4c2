// Rebuilding the source memos of Visual FoxPro tables from their compiled
// memos: forms and class libraries keep compiled methods in OBJCODE and their
// source in METHODS, reports and labels in TAG2 and TAG, a database its
// stored procedures in the CODE memo of record 3 and their source in the CODE
// memo of record 2.
//
// A compiled memo is a one-component Visual FoxPro container: the 41-byte
// container header (FE F2, byte 3 the version byte) and the module. The
// module is analysed through the Visual FoxPro slot of the analyser table
// with the current file state pointed at the memo file, its lines are
// written into the spare temporary file and stored as a new memo block.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foxfile/fox_file.h"
#include "options/settings.h"
#include "tables/table.h"

namespace kavex {

// The container header in front of the module of a compiled memo.
inline constexpr std::uint32_t kCompiledMemoHeader = kVfpContainerHeaderSize;

struct RestoreMemoOptions {
  // Records whose source memo already holds text are left alone.
  bool KeepExisting = true;
  // The run's spare temporary file, emptied before every memo; null: a file
  // of this call's own.
  std::FILE* Spare = nullptr;
  const OutputStyle* Style = nullptr;  // line breaking and indentation of WriteSource
  TableOptions Table;
};

enum class RestoreStatus : std::uint8_t {
  kDone,          // every record was handled (perhaps with nothing to restore)
  kNotTable,      // not a table, or it cannot be opened
  kNotVfpTable,   // first byte not 0x30: nothing to do
  kNoFields,      // the compiled or the source memo field is missing
  kNoMemoFile,    // the table's memo file is missing
  kMemoMismatch,  // the next-free pointer does not match the memo file's length
  kReadOnly,      // the table or its memo file cannot be written
  kWriteFailed,   // a write failed; the files were put back as they were
  kOutOfRange,    // the table does not hold all the records its header counts
};

struct RestoreReport {
  RestoreStatus Status = RestoreStatus::kDone;
  int Restored = 0;                   // source memos written
  int Kept = 0;                       // records whose source memo already held text
  int NotCompiled = 0;                // compiled memo empty or not beginning with FE F2
  int NotDecompiled = 0;              // the analysis gave no lines (damaged or encrypted code)
  std::vector<std::string> Messages;  // what went wrong, one plain line each
};

// The memo field pair a table uses.
struct SourceMemoFields {
  int Compiled = -1;
  int Source = -1;
  bool Database = false;  // record 3 into record 2, once
};
// From the table's name: DBC with a "CODE" memo, FRX and LBX "TAG2" into
// "TAG", anything else "OBJCODE" into "METHODS". -1 for a field that is not
// there as a memo field.
SourceMemoFields FindSourceMemoFields(const Table& table);

// RestoreSourceMemos over an open Visual FoxPro table whose memo file is the
// host file memoPath (the analysis reads the compiled modules from there;
// the table writes the new blocks through its own memo side).
RestoreReport RestoreSourceMemos(FoxFileContext& fox, Table& table, const std::string& memoPath,
                                 const RestoreMemoOptions& options);

// Opens the table file tablePath with its memo file (memoPath, or when that
// is empty the file of the memo's name beside it, found case-blind; a
// symbolic link is not taken) and restores its source memos in place.
RestoreReport RestoreSourceMemosAt(FoxFileContext& fox, const std::string& tablePath,
                                   const RestoreMemoOptions& options, std::string memoPath = {});

// The split's seam (SplitOptions::RestoreSourceMemos): restores the written
// table's source memos, keeping existing ones, and prints the messages
// through fox.Hooks.PrintLine.
std::function<void(FoxFileContext&, const std::string&)> MakeSplitMemoRestorer(
    RestoreMemoOptions options);

// True for the names whose tables carry compiled memos handled here: the
// extensions SCX, VCX, FRX, LBX and DBC (any letter case).
bool IsSourceMemoTable(std::string_view fileName);

struct TableRestoreResult {
  bool Succeeded = false;  // the copies were written and every record handled
  RestoreReport Report;
  std::vector<std::string> Lines;  // plain lines for the batch output
};

// The batch form for a table given as a file of its own: copies the table
// and its memo file into outputDir (never over the input, never through a
// symbolic link) and restores the source memos in the copies. The input is
// only read.
TableRestoreResult RestoreTableSources(FoxFileContext& fox, const std::string& inputPath,
                                       const std::string& outputDir,
                                       const RestoreMemoOptions& options);

}  // namespace kavex
