// The text of a field in the current record, and the way an edited text is
// stored back: dates as YYYYMMDD, date-times as a day number and the
// milliseconds since midnight (two little-endian 32-bit words), currency as
// a 64-bit integer of ten-thousandths, integers and doubles in binary.
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tables/table.h"
#include "tables/table_types.h"

namespace kavex {
namespace {

constexpr std::uint32_t kMsPerHour = 3600000;
constexpr std::string_view kNullText = ".NULL.";

// The value bytes of a field, zero-filled where the record is too short.
template <std::size_t N>
std::array<std::uint8_t, N> ValueBytes(Bytes field) {
  std::array<std::uint8_t, N> out{};
  if (!field.empty()) std::memcpy(out.data(), field.data(), std::min(N, field.size()));
  return out;
}

std::string Printf(const char* format, auto... args) {
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, format, args...);
  return std::string(
      buffer, n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1) : 0);
}

std::string DateTimeText(Bytes field, std::int16_t style, std::uint8_t version) {
  auto v = ValueBytes<8>(field);
  auto day = static_cast<std::int32_t>(Le32(v, 0));
  std::uint32_t ms = Le32(v, 4);
  if (ms & 1) ++ms;
  std::uint32_t inHour = (ms / 1000) % 3600;
  std::string text(FormatDate(day, style, version).View());
  if (!text.empty() && text.back() == '}') text.pop_back();
  return text + Printf(" %02i:%02i:%02i}", static_cast<int>(ms / kMsPerHour),
                       static_cast<int>(inHour / 60), static_cast<int>(inHour % 60));
}

// The day number of a date-time text. A date-time constant keeps the time
// in the low 31 bits of the double, but its lowest day bit sits at bit 31,
// which the time replaces; so the day is read from the date part alone.
std::uint32_t DayOfDateTimeText(std::string_view text, std::int16_t style) {
  std::string_view datePart = text;
  if (text.find(':') != std::string_view::npos) {
    std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return 0;  // a time without a date
    datePart = text.substr(0, blank);
  }
  double day = ParseDate(datePart, style);
  return std::isfinite(day) ? static_cast<std::uint32_t>(static_cast<std::int32_t>(day)) : 0;
}

}  // namespace

Bytes Table::FieldBytes(int field) const {
  const FieldInfo& f = Field(field);
  std::size_t length = RecordLength();
  if (f.Displacement >= length) return {};
  return Bytes(record_.Data() + f.Displacement,
               std::min<std::size_t>(f.Length, length - f.Displacement));
}

std::span<std::uint8_t> Table::MutableFieldBytes(int field) {
  Bytes view = FieldBytes(field);
  if (view.empty()) return {};
  return {record_.Data() + (view.data() - record_.Data()), view.size()};
}

bool Table::IsNull(int field) const {
  if (field < 0 || field >= fieldCount_ || nullFlagsField_ < 0 || field == nullFlagsField_ ||
      !Field(field).Nullable())
    return false;
  int k = nullOrdinal_[static_cast<std::size_t>(field)];
  Bytes flags = FieldBytes(nullFlagsField_);
  std::size_t at = static_cast<std::size_t>(k / 8);
  return at < flags.size() && (flags[at] >> (k % 8) & 1) != 0;
}

void Table::SetNull(int field, bool null) {
  if (nullFlagsField_ < 0 || field == nullFlagsField_) return;
  int k = nullOrdinal_[static_cast<std::size_t>(field)];
  std::span<std::uint8_t> flags = MutableFieldBytes(nullFlagsField_);
  std::size_t at = static_cast<std::size_t>(k / 8);
  if (at >= flags.size()) return;
  std::uint8_t* byte = flags.data() + at;
  auto bit = static_cast<std::uint8_t>(1u << (k % 8));
  *byte = static_cast<std::uint8_t>(null ? (*byte | bit) : (*byte & ~bit));
}

std::int64_t Table::MemoBlock(int field) const {
  const FieldInfo& f = Field(field);
  if (f.Type != 'M' && f.Type != 'G') return 0;
  Bytes b = FieldBytes(field);
  // Visual FoxPro keeps the block number in binary, older tables as
  // right-aligned decimal text.
  if (Type() == kVisualFoxProTable) return static_cast<std::int32_t>(Le32(ValueBytes<4>(b), 0));
  std::int64_t value = 0;
  std::size_t i = 0;
  while (i < b.size() && b[i] == ' ') ++i;
  for (; i < b.size() && b[i] >= '0' && b[i] <= '9' && value < 0x7FFFFFFF; ++i)
    value = value * 10 + (b[i] - '0');
  return value;
}

std::string Table::TextOf(int field) const {
  if (IsNull(field)) return std::string(kNullText);
  const FieldInfo& f = Field(field);
  Bytes b = FieldBytes(field);
  switch (f.Type) {
    case 'M':
    case 'G':
      if (Type() == kVisualFoxProTable) return Printf("%li", static_cast<long>(MemoBlock(field)));
      break;
    case 'I':
      return Printf("%12li",
                    static_cast<long>(static_cast<std::int32_t>(Le32(ValueBytes<4>(b), 0))));
    case 'Y':
      return Printf(
          "%21s", FormatCurrency(6, 4, std::span<const std::uint8_t, 8>(ValueBytes<8>(b))).CStr());
    case 'D': {
      std::string compact(AsText(b));
      double day = ParseDate(compact, kDateCompact);
      return std::string(FormatDate(day, options_.DateStyle, options_.VersionCode).View());
    }
    case 'T':
      return DateTimeText(b, options_.DateStyle, options_.VersionCode);
    case 'B': {
      auto v = ValueBytes<8>(b);
      std::uint64_t bits =
          static_cast<std::uint64_t>(Le32(v, 0)) | static_cast<std::uint64_t>(Le32(v, 4)) << 32;
      return Printf("%21.15e", std::bit_cast<double>(bits));
    }
    case '0':
      return {};
    default:
      break;
  }
  return std::string(AsText(b.first(std::min(b.size(), kFieldTextLimit))));
}

std::optional<std::string_view> Table::FieldText(int field) {
  if (field < 0 || field >= fieldCount_) return std::nullopt;
  text_ = TextOf(field);
  if (text_.size() > kFieldTextLimit) text_.resize(kFieldTextLimit);
  return std::string_view(text_);
}

void Table::StoreValue(int field, std::string_view text) {
  const FieldInfo& f = Field(field);
  std::span<std::uint8_t> out = MutableFieldBytes(field);
  std::array<std::uint8_t, 8> value{};
  std::size_t valueSize = 0;
  std::string t(text);  // zero-terminated for the C conversions
  switch (f.Type) {
    case 'M':
    case 'G':
      if (Type() == kVisualFoxProTable) return;
      break;
    case 'I':
      PutLe32(value.data(), static_cast<std::uint32_t>(std::strtol(t.c_str(), nullptr, 10)));
      valueSize = 4;
      break;
    case 'Y':
      ParseCurrency(text, std::span<std::uint8_t, 8>(value));
      valueSize = 8;
      break;
    case 'D': {
      double day = ParseDate(text, options_.DateStyle);
      // An empty or unreadable date is stored as the blank date, which
      // reads back as "{}".
      std::string compact =
          day == 0 ? std::string(8, ' ') : std::string(FormatDate(day, kDateCompact, 0xFF).View());
      for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = i < compact.size() ? static_cast<std::uint8_t>(compact[i]) : ' ';
      return;
    }
    case 'T': {
      double x = ParseDate(text, options_.DateStyle);
      auto bits = std::bit_cast<std::uint64_t>(x);
      PutLe32(value.data(), DayOfDateTimeText(text, options_.DateStyle));
      PutLe32(value.data() + 4,
              static_cast<std::uint32_t>((bits & 0x7FFFFFFF) / kTimeUnitsPerSecond * 1000));
      valueSize = 8;
      break;
    }
    case 'B': {
      auto bits = std::bit_cast<std::uint64_t>(std::strtod(t.c_str(), nullptr));
      PutLe32(value.data(), static_cast<std::uint32_t>(bits));
      PutLe32(value.data() + 4, static_cast<std::uint32_t>(bits >> 32));
      valueSize = 8;
      break;
    }
    default:
      break;
  }
  if (valueSize > 0) {
    if (!out.empty()) std::memcpy(out.data(), value.data(), std::min(valueSize, out.size()));
    return;
  }
  // The field's length of bytes of the text, blank-filled.
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
}

WriteStatus Table::SetFieldText(int field, std::string_view text) {
  if (field < 0 || field >= fieldCount_)
    return Refuse(WriteStatus::kOutOfRange, "no field " + std::to_string(field + 1));
  if (!recordValid_)
    return Refuse(WriteStatus::kOutOfRange,
                  "record " + std::to_string(recordNumber_) + " is out of range");
  if (ReadOnly(table_)) return Refuse(WriteStatus::kReadOnly, name_ + " is read-only");
  std::vector<std::uint8_t> before(Record().begin(), Record().end());
  bool stored = false;
  if (Field(field).Nullable()) {
    // ".0." is the null mark of the editor; ".NULL." is what the field shows
    // when it is null, so writing the shown text back keeps it null.
    bool null = text == ".0." || text == kNullText;
    SetNull(field, null);
    stored = null;
  }
  if (!stored) StoreValue(field, text);
  WriteStatus status = WriteRecord();
  if (status != WriteStatus::kDone) std::memcpy(record_.Data(), before.data(), before.size());
  return status;
}

}  // namespace kavex
