// Memo files. A memo field holds a block number n; the memo lies at
// n × block size in the memo file.
//   FPT (FoxPro, Visual FoxPro): header bytes 0-3 the next free block, 6-7
//     the block size, both most significant byte first; a block starts with
//     its type and its data length, 4 bytes each, most significant first.
//   dBASE IV (.DBT of 0x8B tables): blocks of 512; a block starts with 4
//     bytes and a little-endian length that counts those 8 header bytes.
//   dBASE III (.DBT of 0x83 tables): blocks of 512; the data starts at once
//     and ends with 0x1A.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tables/table.h"
#include "tables/table_types.h"

namespace kavex {
namespace {

// ReadMemo does not believe a length that is negative or above the limit for the table's type, and
// reports the limit instead.
constexpr std::int64_t kVfpMemoLimit = 1048576;
constexpr std::int64_t kMemoLimit = 32768;
constexpr std::int64_t kDbase3MemoLength = 4096;
constexpr std::size_t kMemoBlockHeader = 8;
constexpr std::size_t kMemoWritePiece = 1024;

// Zero bytes become blanks and three of them end the text; in dBASE III
// memos 0x1A ends it. Returns the text's length.
std::size_t CleanMemoText(std::uint8_t* data, std::size_t size, bool dbase3) {
  for (std::size_t i = 0; i < size; ++i) {
    if (dbase3 && data[i] == 0x1A) return i;
    if (data[i] != 0) continue;
    // Near the end of the buffer fewer than three bytes are left to test, so trailing zeros there
    // become blanks. The bytes "A", 0, "B", 0, 0, 0 give "A B" and length 3.
    if (i + 2 < size && data[i + 1] == 0 && data[i + 2] == 0) return i;
    data[i] = ' ';
  }
  return size;
}

}  // namespace

// Turns the block number in the current record into file positions. The length is passed on as
// stored, unchecked against the file size, and may come out negative: a dBASE IV length below 8
// does, and so does an FPT length with its top bit set. Callers must handle both.
std::optional<MemoLocation> Table::LocateMemo(int field) const {
  const FieldInfo& f = Field(field);
  if ((f.Type != 'M' && f.Type != 'G') || !memo_.Input || memoBlockSize_ == 0) return std::nullopt;
  auto block = static_cast<std::uint32_t>(MemoBlock(field));
  // Block 0 means the record has no memo.
  if (block == 0) return std::nullopt;
  MemoLocation at;
  at.Block = block;
  // Widened before multiplying, since a 32-bit product could overflow.
  at.BlockPosition = static_cast<std::uint64_t>(block) * memoBlockSize_;
  if (memoFormat_ == MemoFormat::kDbase3) {
    // dBASE III blocks have no header whose reading would fail past the end, so the position is
    // tested directly.
    if (at.BlockPosition >= memo_.Input->Size()) return std::nullopt;
    at.DataPosition = at.BlockPosition;
    at.Length = kDbase3MemoLength;
    return at;
  }
  std::uint8_t head[kMemoBlockHeader];
  if (!memo_.Input->ReadExact(at.BlockPosition, head)) return std::nullopt;
  at.DataPosition = at.BlockPosition + kMemoBlockHeader;
  // All four length bytes count for every FPT table: a FoxPro 2 memo may
  // pass 64 KB.
  at.Length = memoFormat_ == MemoFormat::kDbase4
                  ? static_cast<std::int64_t>(static_cast<std::int32_t>(Le32(head, 4))) - 8
                  : static_cast<std::int32_t>(Be32(head, 4));
  return at;
}

std::optional<MemoData> Table::ReadMemo(int field) {
  std::optional<MemoLocation> at = LocateMemo(field);
  if (!at) return std::nullopt;
  std::int64_t limit = Type() == kVisualFoxProTable ? kVfpMemoLimit : kMemoLimit;
  MemoData memo;
  memo.FullLength = at->Length < 0 || at->Length > limit ? limit : at->Length;
  memo.Position = at->DataPosition;
  // FullLength keeps the whole length while the block holds only the beginning: a memo of 5,000
  // bytes reports 5,000 but reads 2,048.
  auto want = static_cast<std::size_t>(std::min<std::int64_t>(memo.FullLength, kMemoReadLimit));
  memo.Block = BlockHandle(memory_, static_cast<std::int32_t>(want + 7), "dbMemo");
  std::uint8_t* data = memo.Block.Data();
  std::size_t got = memo_.Input->ReadAt(at->DataPosition, {data, want});
  memo.Compiled = Type() == kVisualFoxProTable && got >= 2 && data[0] == 0xFE && data[1] == 0xF2;
  // Compiled code may contain zeros that matter, so it skips the cleaning. Only the got bytes are
  // looked at, as the file may end before want.
  memo.Size = memo.Compiled ? got : CleanMemoText(data, got, memoFormat_ == MemoFormat::kDbase3);
  return memo;
}

std::optional<std::vector<std::uint8_t>> Table::ReadWholeMemo(int field) const {
  std::optional<MemoLocation> at = LocateMemo(field);
  if (!at) return std::nullopt;
  std::uint64_t size = memo_.Input->Size();
  std::uint64_t room = at->DataPosition < size ? size - at->DataPosition : 0;
  // The nominal dBASE III length is ignored here: everything up to the first 0x1A is returned, or
  // the rest of the file when there is none.
  if (memoFormat_ == MemoFormat::kDbase3) {
    std::vector<std::uint8_t> data =
        memo_.Input->ReadVector(at->DataPosition, static_cast<std::size_t>(room));
    auto end = std::find(data.begin(), data.end(), std::uint8_t{0x1A});
    data.erase(end, data.end());
    return data;
  }
  std::uint64_t length = at->Length < 0 ? 0 : static_cast<std::uint64_t>(at->Length);
  // LocateMemo made the length signed; this recovers the unsigned value, so 0x80000000 counts as
  // 2,147,483,648 rather than 0. The room left in the file then limits it.
  if (memoFormat_ == MemoFormat::kFpt) length = static_cast<std::uint32_t>(at->Length);
  return memo_.Input->ReadVector(at->DataPosition,
                                 static_cast<std::size_t>(std::min(length, room)));
}

// Changes only the record buffer; WriteRecord has to follow for the table file to change.
void Table::StoreMemoBlock(int field, std::uint32_t block) {
  std::span<std::uint8_t> out = MutableFieldBytes(field);
  if (out.empty()) return;
  if (Type() == kVisualFoxProTable) {
    std::uint8_t le[4];
    PutLe32(le, block);
    std::memcpy(out.data(), le, std::min<std::size_t>(4, out.size()));
    return;
  }
  // Other tables hold the number as right-aligned digits: block 12 in a field of 10 becomes eight
  // blanks and "12". The ending zero byte is not copied.
  char text[32];
  std::snprintf(text, sizeof text, "%*lu", static_cast<int>(out.size()),
                static_cast<unsigned long>(block));
  std::memcpy(out.data(), text, out.size());
}

// The memo file is written first and the record last, so the record never points at a block that
// was not written. The record's previous block is left as it is. A failure at either stage rolls
// the memo file back, which is why the guard lives until the record is written.
WriteStatus Table::AppendMemo(int field, Bytes data, std::uint32_t blockType) {
  const FieldInfo& f = Field(field);
  if (f.Type != 'M' && f.Type != 'G')
    return Refuse(WriteStatus::kRefused, "no memo field " + std::to_string(field + 1));
  if (!recordValid_)
    return Refuse(WriteStatus::kOutOfRange,
                  "record " + std::to_string(recordNumber_) + " is out of range");
  if (component_) return Refuse(WriteStatus::kRefused, "cannot grow a memo inside a container");
  if (!memo_.Input) return Refuse(WriteStatus::kRefused, name_ + " has no memo file");
  if (memoFormat_ != MemoFormat::kFpt || memoBlockSize_ == 0)
    return Refuse(WriteStatus::kRefused, "the memo file takes no new blocks");
  if (ReadOnly(memo_) || ReadOnly(table_))
    return Refuse(WriteStatus::kReadOnly, name_ + " is read-only");

  std::uint8_t head[4];
  if (!memo_.Input->ReadExact(0, head)) return Refuse(WriteStatus::kMemoMismatch, "LOC=0 x LEN=0");
  std::uint64_t fileLength = memo_.Input->Size();
  std::uint64_t expected = static_cast<std::uint64_t>(Be32(head, 0)) * memoBlockSize_;
  // The new block goes at the end of the file, so the next-free pointer must lead exactly there;
  // this also makes the length a whole number of blocks.
  if (fileLength != expected) {
    char text[64];
    std::snprintf(text, sizeof text, "LOC=%li x LEN=%li", static_cast<long>(fileLength),
                  static_cast<long>(expected));
    return Refuse(WriteStatus::kMemoMismatch, text);
  }
  // Rounds up to whole blocks, header included. With blocks of 64 and 100 bytes of data, (100 + 8
  // + 63) / 64 gives 2; a file of 640 bytes then gets block 10, next free 12 and 20 bytes of
  // padding.
  std::uint64_t blocks = (data.size() + kMemoBlockHeader + memoBlockSize_ - 1) / memoBlockSize_;
  std::uint64_t block = fileLength / memoBlockSize_;
  if (block + blocks > 0xFFFFFFFFu || data.size() > 0xFFFFFFFFu)
    return Refuse(WriteStatus::kRefused, "the memo file is full");

  std::uint8_t blockHead[kMemoBlockHeader];
  PutBe32(blockHead, blockType);
  PutBe32(blockHead + 4, static_cast<std::uint32_t>(data.size()));
  std::uint8_t nextFree[4];
  PutBe32(nextFree, static_cast<std::uint32_t>(block + blocks));
  std::uint64_t end = fileLength + blocks * memoBlockSize_;
  std::vector<std::uint8_t> padding(end - fileLength - kMemoBlockHeader - data.size(), 0);

  WriteGuard guard(*memo_.Input, *memo_.Output);
  bool ok = guard.Write(fileLength, blockHead);
  for (std::size_t at = 0; ok && at < data.size(); at += kMemoWritePiece)
    ok = guard.Write(fileLength + kMemoBlockHeader + at,
                     data.subspan(at, std::min(kMemoWritePiece, data.size() - at)));
  if (ok && !padding.empty()) ok = guard.Write(end - padding.size(), padding);
  // The pointer moves only after the block is complete; until then the header still names the old
  // end.
  if (ok) ok = guard.Write(0, nextFree);
  if (!ok) {
    std::string error = guard.Error();
    bool restored = guard.Rollback();
    return Refuse(WriteStatus::kFailed,
                  "cannot write the memo file: " + error + (restored ? "" : " (not restored)"));
  }
  // StoreMemoBlock edits the buffer in place, so a copy is kept to bring the old field back if the
  // record cannot be written.
  std::vector<std::uint8_t> before(Record().begin(), Record().end());
  StoreMemoBlock(field, static_cast<std::uint32_t>(block));
  WriteStatus status = WriteRecord();
  if (status != WriteStatus::kDone) {
    std::memcpy(record_.Data(), before.data(), before.size());
    // The message from WriteRecord is copied so that a failed rollback can be added to it.
    std::string message = message_;
    if (!guard.Rollback()) message += " (memo file not restored)";
    return Refuse(status, message);
  }
  message_.clear();
  return WriteStatus::kDone;
}

}  // namespace kavex
