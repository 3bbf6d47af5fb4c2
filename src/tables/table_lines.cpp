// The lines of the record view (one record per line, in columns) and of
// the field view (one field of the current record per line).
#include <cstdio>
#include <cstdlib>

#include "tables/table.h"
#include "tables/table_types.h"

namespace kavex {
namespace {

constexpr char kDeletedMark = 0x04;
constexpr char kColumnMark = static_cast<char>(0xFF);  // where the viewer may cut a column
constexpr char kMemoMark = 0x1A;

std::string MemoMarker(char type, bool filled) {
  if (type == 'G') return filled ? "<GEN>" : "<gen>";
  return filled ? "<MEMO>" : "<memo>";
}

}  // namespace

// A Visual FoxPro "TIMESTAMP" number is an MS-DOS date in its high 16 bits
// and an MS-DOS time in its low 16 bits.
std::string Table::TimestampText(int field) const {
  const FieldInfo& f = Field(field);
  if (Type() != kVisualFoxProTable || f.Type != 'N' || f.Name != "TIMESTAMP") return {};
  std::string digits(AsText(FieldBytes(field)));
  unsigned long value = std::strtoul(digits.c_str(), nullptr, 10);
  if (value == 0 || value > 0xFFFFFFFFul) return {};
  unsigned date = static_cast<unsigned>(value >> 16);
  unsigned time = static_cast<unsigned>(value & 0xFFFF);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, " = %u/%02u/%02u %02u:%02u:%02u", date / 512 + 1980,
                (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
  return buffer;
}

std::string_view Table::RecordLine(std::uint32_t position) {
  if (GoRecord(position) == 0) return kEndOfLines;
  line_.assign(2, ' ');
  if (Record()[0] != ' ') line_[0] = kDeletedMark;
  for (int i = 0; i < fieldCount_; ++i) {
    const FieldInfo& f = Field(i);
    std::string text =
        f.Type == 'M' || f.Type == 'G' ? MemoMarker(f.Type, MemoBlock(i) > 0) : TextOf(i);
    std::size_t width = f.ColumnWidth;
    text.resize(width, ' ');
    if (width > 0) text[width - 1] = kColumnMark;
    line_ += text;
  }
  if (fieldCount_ > 0 && !line_.empty() && line_.back() == kColumnMark) line_.pop_back();
  return line_;
}

std::string_view Table::FieldLine(int field) {
  if (field < 0 || field >= fieldCount_) return kEndOfLines;
  const FieldInfo& f = Field(field);
  char name[32];
  std::snprintf(name, sizeof name, "%11s  ", f.Name.c_str());
  line_ = name;
  if (!recordValid_) return line_;
  std::int64_t block = MemoBlock(field);
  if ((f.Type == 'M' || f.Type == 'G') && block != 0) {
    line_ += kMemoMark;
    line_ += std::to_string(block);
  } else {
    line_ += TextOf(field);
    line_ += TimestampText(field);
    line_ += ' ';
  }
  return line_;
}

std::string_view Table::HeaderLine() {
  line_.assign(2, ' ');
  for (int i = 0; i < fieldCount_; ++i) {
    const FieldInfo& f = Field(i);
    std::string name = f.Name;
    name.resize(std::max<std::size_t>(f.ColumnWidth, name.size()), ' ');
    line_ += name;
  }
  return line_;
}

std::string_view RecordLines::Line(std::uint32_t n) {
  return table_.RecordLine(n);
}

std::string_view FieldLines::Line(std::uint32_t n) {
  if (n >= LineCount()) return kEndOfLines;
  return table_.FieldLine(static_cast<int>(n));
}

}  // namespace kavex
