// An open dBASE, FoxPro or Visual FoxPro table with its memo file: the
// header, the field descriptors, one record in a buffer, the text of each
// field, the lines of the record and field views, memo reading and the
// writes of the editor (fields, appended records, appended memo blocks).
//
// Table file (little-endian): byte 0 type, 4-7 record count, 8-9 header
// length H (the first record's position), 10-11 record length, from 32 the
// 32-byte field descriptors ended by 0x0D. Visual FoxPro tables keep a
// 263-byte area after the terminator. A record is the deletion byte (" " for
// a live record) and the fields; 0x1A follows the last record.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "startup/line_provider.h"
#include "startup/named_memory.h"
#include "startup/random_input.h"
#include "tables/table_file.h"
#include "vocab/literals.h"

namespace kavex {

inline constexpr std::int32_t kTableStateSize = 74;
inline constexpr std::size_t kTableHeaderSize = 32;
inline constexpr std::size_t kFieldDescriptorSize = 32;
inline constexpr std::size_t kFieldTextLimit = 256;
inline constexpr std::size_t kMemoReadLimit = 2048;
inline constexpr std::uint32_t kMemoTextType = 1;  // FPT block type of a text memo
inline constexpr std::uint8_t kNullableFlag = 0x02;

struct TableOptions {
  std::int16_t DateStyle = kDateAmerican;  // the user's OutputStyle::DateStyle
  std::uint8_t VersionCode = 0xFF;         // generation of the current file, for FormatDate
};

// One side of a file: what is read and, for editing, where it is written
// (null or not writable: read-only).
struct FileSide {
  std::shared_ptr<const RandomInput> Input;
  std::shared_ptr<RandomOutput> Output;
};

struct TableSource {
  FileSide Table;
  std::string Name;        // the file's or component's name, for the memo's name
  bool Component = false;  // a component inside a container: no records appended
  // Asked once, with the derived memo name, when the table has a memo field.
  // A source without a memo input means the table has no memo file.
  std::function<FileSide(const std::string& memoName)> FindMemo;
};

enum class WriteStatus {
  kDone,
  kReadOnly,      // no writable file behind the table or memo
  kFailed,        // the system refused a write; the file was put back
  kOutOfRange,    // no such record or field
  kMemoMismatch,  // the memo file's next-free pointer does not match its length
  kRefused,       // not possible for this table (a component, no memo file, no memo field)
};

enum class MemoFormat { kNone, kFpt, kDbase3, kDbase4 };

// A field descriptor as kept in "DB_fld": the 32 bytes read, with the
// displacement recomputed in bytes 12-13 and the display and column widths
// in bytes 28-29 and 30-31.
struct FieldInfo {
  std::string Name;
  char Type = 0;
  std::uint16_t Displacement = 0;
  std::uint8_t Length = 0;
  std::uint8_t Decimals = 0;
  std::uint8_t Flags = 0;
  std::uint16_t DisplayWidth = 0;
  std::uint16_t ColumnWidth = 0;
  bool Nullable() const { return (Flags & kNullableFlag) != 0; }
};

// Where a memo's block lies and how long its data says it is.
struct MemoLocation {
  std::uint32_t Block = 0;
  std::uint64_t BlockPosition = 0;  // block × block size, in the memo input
  std::uint64_t DataPosition = 0;   // where the data begins
  std::int64_t Length = 0;          // as the block header says (dBASE III: 4,096)
};

// The first bytes of a memo in the block "dbMemo".
struct MemoData {
  BlockHandle Block;
  std::size_t Size = 0;         // bytes of text in the block
  std::int64_t FullLength = 0;  // the memo's length after the limit
  std::uint64_t Position = 0;   // its data position in the memo input
  bool Compiled = false;        // Visual FoxPro compiled code (FE F2), bytes kept as they are
  Bytes View() const { return {Block.Data(), Size}; }
};

class Table {
 public:
  Table(NamedMemory& memory, TableOptions options) : memory_(memory), options_(options) {}
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  std::uint8_t Type() const;
  std::uint32_t HeaderRecordCount() const;
  std::uint16_t HeaderLength() const;
  std::uint16_t RecordLength() const;
  Bytes Header() const { return {state_.Data(), kTableHeaderSize}; }
  int FieldCount() const { return fieldCount_; }
  const FieldInfo& Field(int field) const;
  MemoFormat Memo() const { return memoFormat_; }
  std::uint16_t MemoBlockSize() const { return memoBlockSize_; }
  bool HasMemoFile() const { return memo_.Input != nullptr; }
  const std::string& Name() const { return name_; }
  bool IsComponent() const { return component_; }
  void SetOptions(TableOptions options) { options_ = options; }

  // Viewer order: the record count shown, the shown position and the
  // current 1-based record number.
  std::uint32_t RecordCount() const { return recordCount_; }
  std::uint32_t ShownPosition() const { return shownPosition_; }
  std::uint32_t RecordNumber() const { return recordNumber_; }
  bool RecordExists() const { return recordValid_; }
  Bytes Record() const { return {record_.Data(), static_cast<std::size_t>(record_.Size())}; }
  // An index order (4-byte record numbers, little-endian) with its count.
  void SetOrder(std::shared_ptr<const RandomInput> order, std::uint32_t count);
  void ClearOrder();
  void SetDescending(bool descending) { descending_ = descending; }

  // 1 when position lies in 0 .. RecordCount() - 1 (the record is then
  // current and read), else 0 and nothing changes.
  int GoRecord(std::uint32_t position);
  // The current record from the file; false (and a blank buffer) when the
  // file does not hold all of it.
  bool ReadRecord();
  WriteStatus WriteRecord();
  // Adds a blank record after the last one; -1 for a component.
  int AppendRecord();

  std::optional<std::string_view> FieldText(int field);
  WriteStatus SetFieldText(int field, std::string_view text);
  // Whether the field's null flag is set in the current record.
  bool IsNull(int field) const;
  // The memo block number the record holds for an "M" or "G" field.
  std::int64_t MemoBlock(int field) const;
  // Index of the field named exactly name with type letter type, or -1.
  int FindField(std::string_view name, char type) const;

  std::string_view RecordLine(std::uint32_t position);
  std::string_view FieldLine(int field);
  std::string_view HeaderLine();

  std::optional<MemoLocation> LocateMemo(int field) const;
  std::optional<MemoData> ReadMemo(int field);
  // The memo's bytes as stored, up to its length or the end of the file.
  std::optional<std::vector<std::uint8_t>> ReadWholeMemo(int field) const;
  // Appends data as a new memo block and points the current record's field
  // at it (FPT memo files only).
  WriteStatus AppendMemo(int field, Bytes data, std::uint32_t blockType = kMemoTextType);

  // What the last failed operation says, for the message line.
  const std::string& Message() const { return message_; }

 private:
  friend std::unique_ptr<Table> OpenTable(TableSource source, NamedMemory& memory,
                                          TableOptions options);
  bool Load(TableSource& source);
  bool CheckLayout();
  void ReadFields();
  FieldInfo DecodeField(int field) const;
  void OpenMemo(TableSource& source);
  Bytes FieldBytes(int field) const;
  std::span<std::uint8_t> MutableFieldBytes(int field);
  std::string TextOf(int field) const;
  std::string TimestampText(int field) const;
  void SetNull(int field, bool null);
  void StoreValue(int field, std::string_view text);
  void StoreMemoBlock(int field, std::uint32_t block);
  std::uint64_t RecordPosition(std::uint32_t recordNumber) const;
  WriteStatus Refuse(WriteStatus status, std::string message);
  bool ReadOnly(const FileSide& side) const;

  NamedMemory& memory_;
  TableOptions options_;
  BlockHandle state_;   // "DBF": the header copy in its first 32 bytes
  BlockHandle fields_;  // "DB_fld"
  BlockHandle record_;  // "DB_rcd"
  FileSide table_;
  FileSide memo_;
  std::string name_;
  bool component_ = false;
  std::uint64_t size_ = 0;
  std::uint32_t firstDisplacement_ = 0;  // as stored in the first descriptor
  MemoFormat memoFormat_ = MemoFormat::kNone;
  std::uint16_t memoBlockSize_ = 0;
  int fieldCount_ = 0;
  int nullFlagsField_ = -1;
  std::vector<FieldInfo> fieldInfo_;  // decoded from "DB_fld"
  std::vector<int> nullOrdinal_;      // per field: how many nullable fields precede it
  std::uint32_t recordNumber_ = 0;
  std::uint32_t shownPosition_ = 0;
  std::uint32_t orderPosition_ = 0;
  std::uint32_t recordCount_ = 0;
  bool descending_ = false;
  std::shared_ptr<const RandomInput> order_;
  bool recordValid_ = false;
  std::string text_;
  std::string line_;
  std::string message_;
};

// Opens a table over its inputs; nothing when the bytes are not a table of
// an accepted type.
std::unique_ptr<Table> OpenTable(TableSource source, NamedMemory& memory, TableOptions options);
// A table file of the host with its memo file beside it, both opened for
// reading and writing where allowed.
std::unique_ptr<Table> OpenTableFile(const std::string& path, NamedMemory& memory,
                                     TableOptions options);
// Closes the memo file when it is not the table's own and frees the blocks.
void CloseTable(std::unique_ptr<Table>& table);

// The memo file's name for a table named name of type tableType: ".DBF"
// and ".HLP" get "FPT" (dBASE III and IV tables: "DBt"), ".DBC" gets "DCT",
// any other extension keeps its first two letters and gets "t".
std::string MemoFileName(std::string_view name, std::uint8_t tableType);

// The record and field views as line providers over an open table.
class RecordLines final : public LineProvider {
 public:
  explicit RecordLines(Table& table) : table_(table) {}
  std::uint32_t LineCount() const override { return table_.RecordCount(); }
  std::string_view Line(std::uint32_t n) override;

 private:
  Table& table_;
};

class FieldLines final : public LineProvider {
 public:
  explicit FieldLines(Table& table) : table_(table) {}
  std::uint32_t LineCount() const override {
    return static_cast<std::uint32_t>(table_.FieldCount());
  }
  std::string_view Line(std::uint32_t n) override;

 private:
  Table& table_;
};

}  // namespace kavex
