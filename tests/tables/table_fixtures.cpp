/*
 * Builds table and memo files byte by byte in memory and opens them without a disk. The builders
 * collect records or memo blocks, and Build returns the finished file; the byte helpers make raw
 * field values for them. MemoryFile then serves the bytes with short reads at the end and writes
 * that can be made to fail. OpenInMemory joins these into a table source and keeps the files at
 * hand, so that tests can look at the bytes after a write.
 */
#include "table_fixtures.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kavex::test {

TableBuilder::TableBuilder(std::uint8_t type, std::vector<FieldSpec> fields)
    : type_(type), fields_(std::move(fields)) {}

TableBuilder& TableBuilder::SpareDescriptors(int count) {
  spare_ = count;
  return *this;
}

TableBuilder& TableBuilder::EvenHeader() {
  even_ = true;
  return *this;
}

TableBuilder& TableBuilder::StatedCount(std::uint32_t count) {
  statedCount_ = count;
  return *this;
}

TableBuilder& TableBuilder::Record(const std::vector<ByteVector>& values, bool deleted) {
  // The record starts with its deletion mark, '*' or a blank. A missing value becomes blanks and a
  // long one is cut, for binary fields too: an integer left out is stored as four 0x20 bytes.
  ByteVector record(1, deleted ? '*' : ' ');
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    ByteVector v = i < values.size() ? values[i] : ByteVector{};
    v.resize(fields_[i].Length, ' ');
    record.insert(record.end(), v.begin(), v.end());
  }
  records_.push_back(record);
  return *this;
}

std::uint16_t TableBuilder::RecordLength() const {
  int length = 1;
  for (const FieldSpec& f : fields_) length += f.Length;
  return static_cast<std::uint16_t>(length);
}

std::uint16_t TableBuilder::HeaderLength() const {
  // 32 bytes of fixed header, 32 for each descriptor and one for the terminator: two fields give
  // 97, and type 0x30 brings that to 360.
  std::size_t h = 32 + 32 * (fields_.size() + spare_) + 1;
  if (even_) ++h;
  if (type_ == 0x30) h += 263;
  return static_cast<std::uint16_t>(h);
}

ByteVector TableBuilder::Build() const {
  std::uint16_t h = HeaderLength();
  ByteVector out(h, 0);
  out[0] = type_;
  out[1] = 98, out[2] = 12, out[3] = 31;
  // A negative statedCount_ means the real number of records; a stated count may differ from it on
  // purpose.
  std::uint32_t count = statedCount_ >= 0 ? static_cast<std::uint32_t>(statedCount_)
                                          : static_cast<std::uint32_t>(records_.size());
  PutLe32(&out[4], count);
  PutLe16(&out[8], h);
  PutLe16(&out[10], RecordLength());
  std::size_t at = 32;
  // Displacements start at 1, behind the deletion mark: fields of 2 and 4 bytes get 1 and 3.
  std::uint32_t displacement = 1;
  for (const FieldSpec& f : fields_) {
    std::memcpy(&out[at], f.Name.data(), std::min<std::size_t>(f.Name.size(), 11));
    out[at + 11] = static_cast<std::uint8_t>(f.Type);
    PutLe32(&out[at + 12], displacement);
    out[at + 16] = f.Length;
    out[at + 17] = f.Decimals;
    out[at + 18] = f.Flags;
    displacement += f.Length;
    at += 32;
  }
  out[at] = 0x0D;
  // With spare room the list still ends at `at`; the header's own last
  // terminator byte sits where the layout check looks for it.
  std::size_t last = h - (even_ ? 2 : 1) - (type_ == 0x30 ? 262 : 0);
  // For type 0x03 with one field both terminators fall on byte 64. One spare descriptor moves this
  // one to 96, while the list still ends at 64.
  out[last] = 0x0D;
  for (const ByteVector& r : records_) out.insert(out.end(), r.begin(), r.end());
  out.push_back(0x1A);
  return out;
}

ByteVector Text(const std::string& s) {
  return ByteVector(s.begin(), s.end());
}

ByteVector Le32Bytes(std::uint32_t v) {
  ByteVector out(4);
  PutLe32(out.data(), v);
  return out;
}

ByteVector Le64Bytes(std::uint64_t v) {
  ByteVector out(8);
  PutLe32(out.data(), static_cast<std::uint32_t>(v));
  PutLe32(out.data() + 4, static_cast<std::uint32_t>(v >> 32));
  return out;
}

ByteVector DoubleBytes(double v) {
  return Le64Bytes(std::bit_cast<std::uint64_t>(v));
}

// The day number comes first, then the milliseconds of the day, each as a little-endian 32-bit
// value.
ByteVector DateTimeBytes(std::uint32_t day, std::uint32_t ms) {
  ByteVector out = Le32Bytes(day);
  ByteVector t = Le32Bytes(ms);
  out.insert(out.end(), t.begin(), t.end());
  return out;
}

// The 512-byte FPT header rounded up to whole blocks: where block data starts.
static std::size_t FptFirstBlockAt(std::uint16_t blockSize) {
  // Blocks of 64 bytes give 512; blocks of 33 give 16 * 33 = 528.
  return (512 + blockSize - 1) / blockSize * blockSize;
}

FptBuilder::FptBuilder(std::uint16_t blockSize)
    : blockSize_(blockSize), bytes_(FptFirstBlockAt(blockSize), 0) {}

std::uint32_t FptBuilder::Add(const ByteVector& data, std::uint32_t type) {
  // The size is a whole number of blocks before and after each call, so this division is exact.
  // With blocks of 64 the first memo gets block 8.
  std::uint32_t block = static_cast<std::uint32_t>(bytes_.size() / blockSize_);
  std::uint8_t head[8];
  PutBe32(head, type);
  PutBe32(head + 4, static_cast<std::uint32_t>(data.size()));
  bytes_.insert(bytes_.end(), head, head + 8);
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  bytes_.resize((bytes_.size() + blockSize_ - 1) / blockSize_ * blockSize_, 0);
  return block;
}

std::uint32_t FptBuilder::AddWithLength(const ByteVector& data, std::uint32_t statedLength) {
  std::uint32_t block = Add(data);
  // Changes just the length in the block head, so the stated length can disagree with the data
  // behind it.
  PutBe32(&bytes_[static_cast<std::size_t>(block) * blockSize_ + 4], statedLength);
  return block;
}

ByteVector FptBuilder::Build() const {
  ByteVector out = bytes_;
  // The header is filled in on a copy, so more memos can be added after a call. The first word is
  // the next free block, and this number and the block size are big-endian.
  PutBe32(out.data(), static_cast<std::uint32_t>(out.size() / blockSize_));
  out[6] = static_cast<std::uint8_t>(blockSize_ >> 8);
  out[7] = static_cast<std::uint8_t>(blockSize_);
  return out;
}

ByteVector DbtFile(const std::vector<ByteVector>& memos, bool dbase4) {
  // The header takes block 0, so the first memo is block 1.
  ByteVector out(512, 0);
  for (const ByteVector& m : memos) {
    if (dbase4) {
      std::uint8_t head[8] = {0xFF, 0xFF, 0x08, 0x00};
      // This length includes the 8-byte head: a memo of 10 bytes states 18.
      PutLe32(head + 4, static_cast<std::uint32_t>(m.size() + 8));
      out.insert(out.end(), head, head + 8);
      out.insert(out.end(), m.begin(), m.end());
    } else {
      out.insert(out.end(), m.begin(), m.end());
      out.push_back(0x1A);
      out.push_back(0x1A);
    }
    out.resize((out.size() + 511) / 512 * 512, 0);
  }
  PutLe32(out.data(), static_cast<std::uint32_t>(out.size() / 512));
  return out;
}

std::size_t MemoryFile::ReadAt(std::uint64_t pos, std::span<std::uint8_t> dst) const {
  // Needed before the subtraction below, which would wrap around for a position past the end.
  if (pos >= bytes_.size()) return 0;
  std::size_t n = std::min<std::size_t>(dst.size(), bytes_.size() - pos);
  std::memcpy(dst.data(), bytes_.data() + pos, n);
  return n;
}

bool MemoryFile::WriteAt(std::uint64_t pos, kavex::Bytes src) {
  if (!writable_) return false;
  std::size_t n = src.size();
  // A failing write still stores its first partial_ bytes, as a write broken off halfway would,
  // and then returns false. Refused writes to a read-only file are not counted.
  bool fail = failAt_ == writes_;
  ++writes_;
  if (fail) n = std::min(partial_, src.size());
  if (pos + n > bytes_.size()) bytes_.resize(pos + n, 0);
  std::memcpy(bytes_.data() + pos, src.data(), n);
  return !fail;
}

bool MemoryFile::Resize(std::uint64_t size) {
  if (!writable_) return false;
  bytes_.resize(size, 0);
  return true;
}

OpenedTable OpenInMemory(NamedMemory& memory, ByteVector table, const ByteVector* memo,
                         TableOptions options, bool component, std::string name) {
  OpenedTable out;
  out.TableFile = std::make_shared<MemoryFile>(std::move(table));
  if (memo) out.MemoFile = std::make_shared<MemoryFile>(*memo);
  TableSource source;
  source.Table = {out.TableFile, out.TableFile};
  source.Name = std::move(name);
  source.Component = component;
  // The lambda holds its own share of the memo file, so it stays valid apart from the returned
  // object. It ignores the name it is asked for.
  std::shared_ptr<MemoryFile> memoFile = out.MemoFile;
  source.FindMemo = [memoFile](const std::string&) -> FileSide {
    if (!memoFile) return {};
    return {memoFile, memoFile};
  };
  out.Table = OpenTable(std::move(source), memory, options);
  return out;
}

}  // namespace kavex::test
