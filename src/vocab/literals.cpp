// Dates, date-times, currency, folded fractions and colour pairs as source
// text. Day numbers are Julian day numbers of the proleptic Gregorian
// calendar (2451545 = 2000-01-01).
#include "vocab/literals.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kavex {
namespace {

// Julian day number of 1970-01-01; the civil conversions count from there.
constexpr std::int64_t kUnixEpochDay = 2440588;
constexpr double kMaxExactInteger = 9007199254740992.0;  // 2^53

// The integer part of a day number; 0 (no date) for values that are not
// finite numbers a double holds exactly as an integer.
std::int64_t DayOf(double dayNumber) {
  if (!std::isfinite(dayNumber) || std::fabs(dayNumber) >= kMaxExactInteger) return 0;
  return static_cast<std::int64_t>(dayNumber);  // truncation: the integer part
}

// "00" .. "99": two digits of a field written at once.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// A few fields written side by side into a buffer that holds any of the
// texts here (the widest is "{^" + a 15-character year + "-mm-dd}"), then
// appended to a LiteralText, which keeps what fits.
class FieldWriter {
 public:
  FieldWriter& Put(char c) {
    *end_++ = c;
    return *this;
  }
  // The value as printf's "%0<width>lld" writes it: a "-" for a negative
  // value, then the digits, with zeros between them up to `width`
  // characters in all.
  FieldWriter& Put(long long value, int width) {
    // The fields of real dates and times: up to four digits, each written
    // in place, where the general form goes through a second buffer.
    if (value >= 0 && value < 10000) {
      // Months, days, times (two digits) and years from 1000 (four) by
      // pairs of digits; `width` is a constant where it is inlined.
      const auto v = static_cast<unsigned>(value);
      if (width == 2 && v < 100) return PutPair(v);
      if (width == 4 && v >= 1000) return PutPair(v / 100).PutPair(v % 100);
      const int count = value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : 4;
      for (int pad = width - count; pad > 0; --pad) *end_++ = '0';
      auto rest = static_cast<unsigned>(value);
      for (int i = count; i-- > 0; rest /= 10) end_[i] = static_cast<char>('0' + rest % 10);
      end_ += count;
      return *this;
    }
    const unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                                   : static_cast<unsigned long long>(value);
    char digits[24];
    const char* last = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const int count = static_cast<int>(last - digits) + (value < 0 ? 1 : 0);
    if (value < 0) *end_++ = '-';
    for (int pad = width - count; pad > 0; --pad) *end_++ = '0';
    end_ = std::copy(static_cast<const char*>(digits), last, end_);
    return *this;
  }
  // Two digits of a value below 100.
  FieldWriter& PutPair(unsigned value) {
    std::memcpy(end_, &kDigitPairs[2 * value], 2);
    end_ += 2;
    return *this;
  }
  void AppendTo(LiteralText& out) const {
    out.Append(std::string_view(text_, static_cast<std::size_t>(end_ - text_)));
  }

 private:
  char text_[96];
  char* end_ = text_;
};

enum class FieldOrder { kMdy, kDmy, kYmd };

struct DateForm {
  char separator;
  FieldOrder order;
};

// Separator and field order of a DateStyle (-1, the compact form, apart).
DateForm FormOf(std::int16_t dateStyle) {
  switch (dateStyle) {
    case kDateAnsi:
      return {'.', FieldOrder::kYmd};
    case kDateBritish:
    case kDateFrench:
    case kDateDmy:
      return {'/', FieldOrder::kDmy};
    case kDateGerman:
      return {'.', FieldOrder::kDmy};
    case kDateItalian:
      return {'-', FieldOrder::kDmy};
    case kDateJapan:
    case kDateYmd:
      return {'/', FieldOrder::kYmd};
    case kDateUsa:
      return {'-', FieldOrder::kMdy};
    default:  // AMERICAN, MDY and values outside the known range
      return {'/', FieldOrder::kMdy};
  }
}

}  // namespace

CivilDate CivilFromDayNumber(std::int64_t dayNumber) {
  const std::int64_t z = dayNumber - kUnixEpochDay + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  // Within the era every value is small and not negative: 32-bit unsigned
  // arithmetic gives the same results with cheaper divisions.
  const auto doe = static_cast<std::uint32_t>(z - era * 146097);                 // 0 .. 146096
  const std::uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0 .. 399
  const std::uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);              // 0 .. 365
  const std::uint32_t mp = (5 * doy + 2) / 153;                                   // 0 .. 11
  const auto day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const auto month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {std::int64_t{yoe} + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Linear in the day, so a day past its month's end runs into the next month
// (2001-02-29 is 2001-03-01).
std::int64_t DayNumberFromCivil(std::int64_t year, int month, int day) {
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = month > 2 ? month - 3 : month + 9;
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + kUnixEpochDay;
}

LiteralText FormatDate(double dayNumber, std::int16_t dateStyle, std::uint8_t versionCode) {
  LiteralText out;
  const std::int64_t day = DayOf(dayNumber);
  if (day == 0) {
    out.Append("{}");
    return out;
  }
  const CivilDate date = CivilFromDayNumber(day);
  const long long y = date.year, m = date.month, d = date.day;
  FieldWriter text;
  if (versionCode == 0x60) {
    text.Put('{').Put('^').Put(y, 4).Put('-').Put(m, 2).Put('-').Put(d, 2).Put('}');
  } else if (dateStyle == kDateCompact) {
    text.Put(y, 4).Put(m, 2).Put(d, 2);
  } else {
    const DateForm form = FormOf(dateStyle);
    long long fields[3] = {m, d, y};
    if (form.order == FieldOrder::kDmy) {
      fields[0] = d, fields[1] = m, fields[2] = y;
    } else if (form.order == FieldOrder::kYmd) {
      fields[0] = y, fields[1] = m, fields[2] = d;
    }
    text.Put('{').Put(fields[0], 2).Put(form.separator).Put(fields[1], 2);
    text.Put(form.separator).Put(fields[2], 2).Put('}');
  }
  text.AppendTo(out);
  return out;
}

LiteralText FormatDateTime(double dateTime, std::int16_t dateStyle, std::uint8_t versionCode) {
  LiteralText out;
  if (DayOf(dateTime) == kTimeOnlyDay) {
    out.Append('{');
  } else {
    const LiteralText date = FormatDate(dateTime, dateStyle, versionCode);
    std::string_view text = date.View();
    if (!text.empty() && text.back() == '}') text.remove_suffix(1);
    out.Append(text);
    out.Append(' ');
  }
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(dateTime);
  const auto seconds = static_cast<long long>((bits & 0x7FFFFFFFu) / kTimeUnitsPerSecond);
  FieldWriter text;
  text.Put(seconds / 3600, 2).Put(':').Put(seconds / 60 % 60, 2).Put(':').Put(seconds % 60, 2);
  text.Put('}').AppendTo(out);
  return out;
}

}  // namespace kavex
