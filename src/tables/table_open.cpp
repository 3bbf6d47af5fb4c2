// Opening a table: the layout checks, the field descriptors with their
// widths, and the memo file that belongs to it.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "tables/table.h"
#include "tables/table_types.h"

namespace kavex {
namespace {

// The header and the start of the first descriptor (its displacement).
constexpr std::size_t kOpeningBytes = kTableHeaderSize + 16;
// For a Visual FoxPro table with two fields the header length is 32 + 64 + 1 + 263 = 360, and
// CheckLayout gets the terminator back as 360 - 2 - 262 = 96.
constexpr std::size_t kVfpBacklinkArea = 262;  // the 263-byte area less the terminator's own byte

bool AcceptedType(std::uint8_t type) {
  return std::find(kAcceptedTableTypes.begin(), kAcceptedTableTypes.end(), type) !=
         kAcceptedTableTypes.end();
}

// A type listed in kFieldDisplayWidths takes its fixed width, while the others keep the
// descriptor's length. A 'C' field of length 3 gives 3, or 6 when it is nullable.
std::uint16_t DisplayWidthOf(char type, std::uint8_t length, bool nullable) {
  std::uint16_t width = length;
  for (const FieldWidth& w : kFieldDisplayWidths) {
    if (w.Type == type) width = w.Width;
  }
  // ".NULL." must fit.
  if (nullable && width < 7) width = 6;
  return width;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string FileNamePart(const std::string& path) {
  std::size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The root keeps its slash: "/a.dbf" gives "/", where cutting at position 0 would leave an empty
// string. A bare file name gives the current directory.
std::string DirectoryPart(const std::string& path) {
  std::size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

}  // namespace

// Derives the memo's name from the table's extension and type byte. "stock.dbf" becomes
// "stock.FPT", but "stock.dbt" for the two dBASE memo types; "x.dbc" becomes "x.DCT" and "x.scx"
// becomes "x.sct". The case of the result is mixed, so the lookup has to cope with that.
std::string MemoFileName(std::string_view name, std::uint8_t tableType) {
  std::size_t start = name.find_last_of("/\\:");
  start = start == std::string_view::npos ? 0 : start + 1;
  std::size_t dot = name.find_last_of('.');
  std::string_view stem = name;
  std::string_view ext;
  // A dot before the last separator belongs to a directory: "a.b/c" has no extension and becomes
  // "a.b/c.t".
  if (dot != std::string_view::npos && dot >= start) {
    stem = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
  std::string out(stem);
  out += '.';
  bool dbaseMemo = tableType == kDbase3MemoTable || tableType == kDbase4MemoTable;
  if ((EqualsIgnoringCase(ext, "DBF") || EqualsIgnoringCase(ext, "HLP")) && !dbaseMemo) {
    out += "FPT";
  } else if (EqualsIgnoringCase(ext, "DBC")) {
    out += "DCT";
  } else {
    out += ext.substr(0, std::min<std::size_t>(2, ext.size()));
    out += 't';
  }
  return out;
}

std::uint8_t Table::Type() const {
  return state_.Data()[0];
}
std::uint32_t Table::HeaderRecordCount() const {
  return Le32(Header(), 4);
}
std::uint16_t Table::HeaderLength() const {
  return Le16(Header(), 8);
}
std::uint16_t Table::RecordLength() const {
  return Le16(Header(), 10);
}

// An index out of range yields one shared default descriptor instead of failing, so callers need
// no check of their own, and an empty table can be asked for any field.
const FieldInfo& Table::Field(int field) const {
  static const FieldInfo kNoField;
  if (field < 0 || field >= static_cast<int>(fieldInfo_.size())) return kNoField;
  return fieldInfo_[static_cast<std::size_t>(field)];
}

// Reads the copy in fields_, not the file. ReadFields must have rewritten the displacement (byte
// 12) and the two widths (bytes 28 and 30) of that descriptor first.
FieldInfo Table::DecodeField(int field) const {
  FieldInfo info;
  Bytes d(fields_.Data() + static_cast<std::size_t>(field) * kFieldDescriptorSize,
          kFieldDescriptorSize);
  ByteReader nameReader(d.first(11));
  info.Name = nameReader.CString(11);
  info.Type = static_cast<char>(d[11]);
  info.Displacement = Le16(d, 12);
  info.Length = d[16];
  info.Decimals = d[17];
  info.Flags = d[18];
  info.DisplayWidth = Le16(d, 28);
  info.ColumnWidth = Le16(d, 30);
  return info;
}

// Name and type must both match, the name with its case. The first match wins and -1 means none.
int Table::FindField(std::string_view name, char type) const {
  for (int i = 0; i < fieldCount_; ++i) {
    const FieldInfo& f = Field(i);
    if (f.Type == type && f.Name == name) return i;
  }
  return -1;
}

// Needs state_ and firstDisplacement_ already filled by Load, and runs before any descriptor is
// read.
bool Table::CheckLayout() {
  Bytes header = Header();
  std::uint8_t type = header[0];
  std::uint16_t headerLength = HeaderLength();
  // The terminator's place is worked out from the header length, whose parity tells whether a
  // padding byte follows it. With two fields, lengths 97 and 98 both give 96, right behind the
  // 32-byte header and two descriptors.
  std::int64_t terminator = static_cast<std::int64_t>(headerLength) - ((headerLength & 1) ? 1 : 2) -
                            (type == kVisualFoxProTable ? kVfpBacklinkArea : 0);
  // The lower bound also keeps a negative result for a tiny header length from turning into a huge
  // unsigned file offset below.
  if (!AcceptedType(type) || terminator < static_cast<std::int64_t>(kTableHeaderSize)) return false;
  std::uint8_t mark = 0;
  if (!table_.Input->ReadExact(static_cast<std::uint64_t>(terminator), {&mark, 1}) || mark != 0x0D)
    return false;
  std::uint16_t recordLength = RecordLength();
  return recordLength > 0 && recordLength >= firstDisplacement_;
}

// Fills fields_, fieldInfo_ and nullOrdinal_ in step, one entry per descriptor. It appends to the
// two vectors, so it is meant to run once per table.
void Table::ReadFields() {
  std::uint16_t headerLength = HeaderLength();
  // An upper bound only: a Visual FoxPro header of 360 bytes has room for 10 descriptors even if
  // it holds two, since the area behind the terminator is counted too. The scan for 0x0D below
  // finds the real count.
  int room = headerLength > 32 ? (headerLength - 1) / 32 - 1 : 0;
  std::vector<std::uint8_t> raw = table_.Input->ReadVector(
      kTableHeaderSize, static_cast<std::size_t>(room) * kFieldDescriptorSize);
  // Counts whole descriptors in what was read, so a trailing partial one is dropped.
  int count = static_cast<int>(raw.size() / kFieldDescriptorSize);
  for (int i = 0; i < count; ++i) {
    if (raw[static_cast<std::size_t>(i) * kFieldDescriptorSize] == 0x0D) {
      count = i;
      break;
    }
  }
  fieldCount_ = count;
  fields_ = BlockHandle(memory_, count * static_cast<std::int32_t>(kFieldDescriptorSize), "DB_fld");
  // Byte 0 of a record is the deletion mark. Fields of lengths 10 and 8 therefore start at 1 and
  // 11.
  std::uint16_t displacement = 1;
  for (int i = 0; i < count; ++i) {
    std::uint8_t* d = fields_.Data() + static_cast<std::size_t>(i) * kFieldDescriptorSize;
    std::memcpy(d, raw.data() + static_cast<std::size_t>(i) * kFieldDescriptorSize,
                kFieldDescriptorSize);
    // The stored displacement is not trusted (dBASE III keeps a memory
    // address there); fields follow one another from byte 1.
    PutLe16(d + 12, displacement);
    displacement = static_cast<std::uint16_t>(displacement + d[16]);
    ByteReader nameReader(Bytes(d, 11));
    std::size_t nameLength = nameReader.CString(11).size();
    std::uint16_t width =
        DisplayWidthOf(static_cast<char>(d[11]), d[16], (d[18] & kNullableFlag) != 0);
    PutLe16(d + 28, width);
    // The column has to hold the heading as well as the value, plus one blank: width 3 under an
    // eight-letter name gives 9.
    PutLe16(d + 30, static_cast<std::uint16_t>(std::max<std::size_t>(width, nameLength) + 1));
  }
  // Each field is given the number of nullable fields before it. For nullable, plain, nullable the
  // ordinals are 0, 1, 1.
  int nullable = 0;
  for (int i = 0; i < count; ++i) {
    fieldInfo_.push_back(DecodeField(i));
    nullOrdinal_.push_back(nullable);
    if (fieldInfo_.back().Nullable()) ++nullable;
  }
  // The field of type '0' is recognised only in last place.
  if (count > 0 && Field(count - 1).Type == '0') nullFlagsField_ = count - 1;
}

// Runs after ReadFields, whose field list decides whether a memo file is looked for at all. A memo
// that is not found does not make the table fail to open; memo_.Input just stays empty.
void Table::OpenMemo(TableSource& source) {
  std::uint8_t type = Type();
  memoFormat_ = type == kDbase3MemoTable   ? MemoFormat::kDbase3
                : type == kDbase4MemoTable ? MemoFormat::kDbase4
                                           : MemoFormat::kFpt;
  bool hasMemoField = false;
  for (int i = 0; i < fieldCount_; ++i) hasMemoField = hasMemoField || Field(i).Type == 'M';
  if (!hasMemoField) {
    memoFormat_ = MemoFormat::kNone;
    return;
  }
  if (source.FindMemo) memo_ = source.FindMemo(MemoFileName(name_, type));
  if (!memo_.Input) return;
  if (memoFormat_ != MemoFormat::kFpt) {
    memoBlockSize_ = 512;
    return;
  }
  // FPT header: bytes 0-3 the next free block, 6-7 the block size, both
  // most significant byte first. A block size of 0 leaves memos unreachable.
  std::uint8_t head[8] = {};
  // Bytes 00 40 give a block size of 64. If the header cannot be read, memoBlockSize_ keeps the
  // value it had.
  if (memo_.Input->ReadExact(0, head)) memoBlockSize_ = Be16(head, 6);
}

// The order matters: the header accessors read state_, CheckLayout needs firstDisplacement_,
// OpenMemo needs the fields, and GoRecord needs record_ and recordCount_. On false the object is
// only partly filled and must be dropped, as OpenTable does.
bool Table::Load(TableSource& source) {
  table_ = source.Table;
  name_ = source.Name;
  component_ = source.Component;
  if (!table_.Input) return false;
  state_ = BlockHandle(memory_, kTableStateSize, "DBF");
  std::uint8_t opening[kOpeningBytes] = {};
  if (!table_.Input->ReadExact(0, opening)) return false;
  std::memcpy(state_.Data(), opening, kTableHeaderSize);
  firstDisplacement_ = Le32(opening, kTableHeaderSize + 12);
  size_ = table_.Input->Size();
  if (!CheckLayout()) return false;
  ReadFields();
  record_ = BlockHandle(memory_, RecordLength(), "DB_rcd");
  recordCount_ = HeaderRecordCount();
  OpenMemo(source);
  // GoRecord refuses every position of an empty table and leaves the buffer alone, so it is
  // blanked here instead.
  if (recordCount_ > 0) {
    GoRecord(0);
  } else {
    std::memset(record_.Data(), ' ', RecordLength());
  }
  return true;
}

std::unique_ptr<Table> OpenTable(TableSource source, NamedMemory& memory, TableOptions options) {
  auto table = std::make_unique<Table>(memory, options);
  if (!table->Load(source)) return nullptr;
  return table;
}

std::unique_ptr<Table> OpenTableFile(const std::string& path, NamedMemory& memory,
                                     TableOptions options) {
  std::shared_ptr<EditableFile> file = EditableFile::Open(path, EditableFile::Mode::kPreferWrite);
  if (!file) return nullptr;
  TableSource source;
  // Reading and writing share one file object, so what is written is read back through the same
  // handle.
  source.Table = {file, file};
  source.Name = FileNamePart(path);
  std::string dir = DirectoryPart(path);
  // An empty FileSide stands both for a memo that is missing and for one that cannot be opened;
  // OpenMemo treats the two alike.
  source.FindMemo = [dir](const std::string& memoName) -> FileSide {
    std::string memoPath = FindCompanionFile(dir, memoName);
    if (memoPath.empty()) return {};
    std::shared_ptr<EditableFile> memo =
        EditableFile::Open(memoPath, EditableFile::Mode::kPreferWrite);
    if (!memo) return {};
    return {memo, memo};
  };
  return OpenTable(std::move(source), memory, options);
}

// Leaves the caller's pointer null, so a second call does nothing.
void CloseTable(std::unique_ptr<Table>& table) {
  table.reset();
}

}  // namespace kavex
