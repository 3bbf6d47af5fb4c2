// Hand-built tables and memo files for the table tests, and an in-memory
// file whose writes can be made to fail.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tables/table.h"

namespace kavex::test {

using ByteVector = std::vector<std::uint8_t>;

struct FieldSpec {
  std::string Name;
  char Type = 'C';
  std::uint8_t Length = 1;
  std::uint8_t Decimals = 0;
  std::uint8_t Flags = 0;
};

// Builds a table file: header, descriptors, terminator (and the 263-byte
// area of a Visual FoxPro table), records, 0x1A.
class TableBuilder {
 public:
  TableBuilder(std::uint8_t type, std::vector<FieldSpec> fields);
  // Room for this many more descriptors after the terminator.
  TableBuilder& SpareDescriptors(int count);
  // The terminator followed by one zero byte (an even header length).
  TableBuilder& EvenHeader();
  // The record count written into the header instead of the real one.
  TableBuilder& StatedCount(std::uint32_t count);
  // A record from the bytes of each field (cut or blank-filled to length).
  TableBuilder& Record(const std::vector<ByteVector>& values, bool deleted = false);
  ByteVector Build() const;
  std::uint16_t HeaderLength() const;
  std::uint16_t RecordLength() const;

 private:
  std::uint8_t type_;
  std::vector<FieldSpec> fields_;
  int spare_ = 0;
  bool even_ = false;
  long statedCount_ = -1;
  std::vector<ByteVector> records_;
};

ByteVector Text(const std::string& s);
ByteVector Le32Bytes(std::uint32_t v);
ByteVector Le64Bytes(std::uint64_t v);
ByteVector DoubleBytes(double v);
// A date-time field: day number and milliseconds since midnight.
ByteVector DateTimeBytes(std::uint32_t day, std::uint32_t ms);

// An FPT memo file: a 512-byte header, then blocks of blockSize.
class FptBuilder {
 public:
  explicit FptBuilder(std::uint16_t blockSize);
  // Appends a block (type, big-endian length, data); returns its number.
  std::uint32_t Add(const ByteVector& data, std::uint32_t type = 1);
  // A block whose stated length differs from the data it carries.
  std::uint32_t AddWithLength(const ByteVector& data, std::uint32_t statedLength);
  ByteVector Build() const;

 private:
  std::uint16_t blockSize_;
  ByteVector bytes_;
};

// dBASE III memo blocks of 512 (data ended by 0x1A 0x1A) or dBASE IV
// blocks (FF FF 08 00, little-endian length counting the 8 header bytes).
ByteVector DbtFile(const std::vector<ByteVector>& memos, bool dbase4);

// An in-memory file. Writes and resizes succeed until the failure budget
// is used up; a failing write may first store some of its bytes.
class MemoryFile final : public RandomInput, public RandomOutput {
 public:
  explicit MemoryFile(ByteVector bytes, bool writable = true)
      : bytes_(std::move(bytes)), writable_(writable) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t pos, std::span<std::uint8_t> dst) const override;
  bool Writable() const override { return writable_; }
  bool WriteAt(std::uint64_t pos, Bytes src) override;
  bool Resize(std::uint64_t size) override;
  std::string LastError() const override { return "No space left on device"; }

  // The n-th write from now (0: the next one) fails after storing
  // `partial` of its bytes; every later write and resize succeeds.
  void FailWrite(int n, std::size_t partial = 0) { failAt_ = writes_ + n, partial_ = partial; }
  const ByteVector& Content() const { return bytes_; }
  int Writes() const { return writes_; }

 private:
  ByteVector bytes_;
  bool writable_;
  int failAt_ = -1;
  std::size_t partial_ = 0;
  int writes_ = 0;
};

struct OpenedTable {
  std::shared_ptr<MemoryFile> TableFile;
  std::shared_ptr<MemoryFile> MemoFile;
  std::unique_ptr<kavex::Table> Table;
};

// Opens table bytes (and memo bytes, when given) from memory.
OpenedTable OpenInMemory(NamedMemory& memory, ByteVector table, const ByteVector* memo = nullptr,
                         TableOptions options = {}, bool component = false,
                         std::string name = "TEST.DBF");

}  // namespace kavex::test
