// Moving between records, reading and writing the record buffer, and
// appending records.
#include <cstring>

#include "tables/table.h"

namespace kavex {

// Only the order and the count change; the current record stays until the next GoRecord. The count
// is the number of four-byte entries to be walked, not the number of records in the table.
void Table::SetOrder(std::shared_ptr<const RandomInput> order, std::uint32_t count) {
  order_ = std::move(order);
  recordCount_ = count;
}

void Table::ClearOrder() {
  order_.reset();
  recordCount_ = HeaderRecordCount();
}

// Record numbers start at 1: with a header of 97 bytes and records of 20, record 3 is at 97 + 40 =
// 137. For 0 the subtraction wraps, so callers check the number before using the position.
std::uint64_t Table::RecordPosition(std::uint32_t recordNumber) const {
  return static_cast<std::uint64_t>(HeaderLength()) +
         static_cast<std::uint64_t>(RecordLength()) * (recordNumber - 1);
}

bool Table::ReadOnly(const FileSide& side) const {
  return !side.Output || !side.Output->Writable();
}

WriteStatus Table::Refuse(WriteStatus status, std::string message) {
  message_ = std::move(message);
  return status;
}

// Returns 0 and changes nothing past the end. With 10 records descending, position 0 maps to order
// position 9, which is record 10 without an order, or the entry at byte 36 of one. A result of 1
// does not promise a readable record; recordValid_ tells that.
int Table::GoRecord(std::uint32_t position) {
  if (position >= recordCount_) return 0;
  shownPosition_ = position;
  orderPosition_ = descending_ ? recordCount_ - position - 1 : position;
  if (order_) {
    std::uint8_t entry[4] = {};
    // A short order file gives record 0, which no table holds.
    recordNumber_ = order_->ReadExact(static_cast<std::uint64_t>(orderPosition_) * 4, entry)
                        ? Le32(entry, 0)
                        : 0;
  } else {
    recordNumber_ = orderPosition_ + 1;
  }
  ReadRecord();
  return 1;
}

bool Table::ReadRecord() {
  std::span<std::uint8_t> buffer(record_.Data(), RecordLength());
  // The range test comes first so that number 0 never reaches RecordPosition. On failure the
  // buffer is blanked, leaving no bytes of the previous record.
  recordValid_ = recordNumber_ >= 1 && recordNumber_ <= HeaderRecordCount() &&
                 table_.Input->ReadExact(RecordPosition(recordNumber_), buffer);
  if (!recordValid_) std::memset(buffer.data(), ' ', buffer.size());
  return recordValid_;
}

WriteStatus Table::WriteRecord() {
  if (ReadOnly(table_)) return Refuse(WriteStatus::kReadOnly, name_ + " is read-only");
  std::uint64_t pos = RecordPosition(recordNumber_);
  // The record must lie wholly inside the file, so this method can overwrite but never extend it.
  if (recordNumber_ < 1 || recordNumber_ > HeaderRecordCount() ||
      pos + RecordLength() > table_.Input->Size()) {
    return Refuse(WriteStatus::kOutOfRange,
                  "record " + std::to_string(recordNumber_) + " is out of range");
  }
  WriteGuard guard(*table_.Input, *table_.Output);
  if (!guard.Write(pos, Record())) {
    std::string error = guard.Error();
    bool restored = guard.Rollback();
    return Refuse(WriteStatus::kFailed,
                  "cannot write " + name_ + ": " + error + (restored ? "" : " (not restored)"));
  }
  message_.clear();
  return WriteStatus::kDone;
}

// Returns 1 when done, 0 on failure and -1 for a table inside a container, with the reason in
// message_.
int Table::AppendRecord() {
  if (component_) {
    message_ = "cannot append to a table inside a container";
    return -1;
  }
  if (ReadOnly(table_)) {
    message_ = name_ + " is read-only";
    return 0;
  }
  std::uint32_t count = HeaderRecordCount();
  std::uint16_t length = RecordLength();
  // One byte more than the record, for the end-of-file mark 0x1A. Character fields are blanked
  // below, and the other types stay zero.
  std::vector<std::uint8_t> fresh(length + 1u, 0);
  fresh[0] = ' ';
  for (int i = 0; i < fieldCount_; ++i) {
    const FieldInfo& f = Field(i);
    if (f.Type != 'C') continue;
    for (std::size_t b = f.Displacement; b < f.Displacement + f.Length && b < length; ++b)
      fresh[b] = ' ';
  }
  fresh[length] = 0x1A;
  std::uint8_t header[kTableHeaderSize];
  std::memcpy(header, state_.Data(), kTableHeaderSize);
  PutLe32(header + 4, count + 1);

  WriteGuard guard(*table_.Input, *table_.Output);
  // The record goes first and the raised count second, so the header does not count a record that
  // was not written.
  if (!guard.Write(RecordPosition(count + 1), fresh) || !guard.Write(0, header)) {
    std::string error = guard.Error();
    bool restored = guard.Rollback();
    message_ = "cannot append to " + name_ + ": " + error + (restored ? "" : " (not restored)");
    return 0;
  }
  // Has to precede ReadRecord, which checks the new number against the count in state_.
  std::memcpy(state_.Data(), header, kTableHeaderSize);
  size_ += length;
  // An order does not list the new record, so its count stays.
  if (!order_) recordCount_ = count + 1;
  recordNumber_ = count + 1;
  ReadRecord();
  if (!order_) shownPosition_ = orderPosition_ = descending_ ? 0 : count;
  message_.clear();
  return 1;
}

}  // namespace kavex
