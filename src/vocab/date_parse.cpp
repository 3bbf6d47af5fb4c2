// Reading a date or date-time text back into a day number: the field order
// and separator follow the date style, as FormatDate writes them.
#include <bit>
#include <climits>

#include "vocab/literals.h"

namespace kavex {
namespace {

constexpr std::size_t kMaxDateText = 32;
constexpr std::uint64_t kTimeBitsMask = 0x7FFFFFFF;

// A small scanf-like reader: literals must match exactly, a number skips
// leading blanks, takes an optional sign and at most `width` characters.
// Numbers saturate instead of overflowing.
class FieldScanner {
 public:
  explicit FieldScanner(std::string_view text) : text_(text) {}

  bool Literal(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) return ++pos_, true;
    return false;
  }
  bool Number(int& out, std::size_t width = SIZE_MAX) {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    std::size_t used = 0;
    bool negative = false;
    if (pos_ < text_.size() && used < width && (text_[pos_] == '-' || text_[pos_] == '+')) {
      negative = text_[pos_] == '-';
      ++pos_, ++used;
    }
    long long value = 0;
    std::size_t digits = 0;
    while (pos_ < text_.size() && used < width && text_[pos_] >= '0' && text_[pos_] <= '9') {
      if (value < INT_MAX) value = value * 10 + (text_[pos_] - '0');
      ++pos_, ++used, ++digits;
    }
    if (digits == 0) return false;
    if (value > INT_MAX) value = INT_MAX;
    out = static_cast<int>(negative ? -value : value);
    return true;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  std::string_view text_;
  std::size_t pos_ = 0;
};

struct Fields {
  int year = 0;
  int month = 0;
  int day = 0;
};

// "{a<sep>b<sep>c}" in the style's field order; fields not read stay 0.
void ScanDate(std::string_view text, std::int16_t dateStyle, Fields& f) {
  FieldScanner scan(text);
  if (dateStyle == kDateCompact) {
    scan.Number(f.year, 4) && scan.Number(f.month, 2) && scan.Number(f.day, 2);
    return;
  }
  char separator = '/';
  int* order[3] = {&f.month, &f.day, &f.year};
  switch (dateStyle) {
    case kDateAnsi:
      separator = '.', order[0] = &f.year, order[1] = &f.month, order[2] = &f.day;
      break;
    case kDateBritish:
    case kDateFrench:
    case kDateDmy:
      order[0] = &f.day, order[1] = &f.month, order[2] = &f.year;
      break;
    case kDateGerman:
      separator = '.', order[0] = &f.day, order[1] = &f.month, order[2] = &f.year;
      break;
    case kDateItalian:
      separator = '-', order[0] = &f.day, order[1] = &f.month, order[2] = &f.year;
      break;
    case kDateJapan:
    case kDateYmd:
      order[0] = &f.year, order[1] = &f.month, order[2] = &f.day;
      break;
    case kDateUsa:
      separator = '-';
      break;
    default:  // AMERICAN, MDY and values outside the known range
      break;
  }
  scan.Literal('{') && scan.Number(*order[0]) && scan.Literal(separator) &&
      scan.Number(*order[1]) && scan.Literal(separator) && scan.Number(*order[2]);
}

double DayNumberOf(const Fields& f) {
  if (f.month <= 0 || f.day <= 0 || f.year < 0 || f.year > 9999 || f.month >= 13 || f.day >= 32) {
    return 0;
  }
  int year = f.year;
  if (year < 10) {
    year += 2000;
  } else if (year < 100) {
    year += 1900;
  }
  return static_cast<double>(DayNumberFromCivil(year, f.month, f.day));
}

}  // namespace

double ParseDate(std::string_view text, std::int16_t dateStyle) {
  text = text.substr(0, kMaxDateText);
  std::string_view datePart = text;
  std::string_view timePart;
  const bool hasTime = text.find(':') != std::string_view::npos;
  if (hasTime) {
    std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
      datePart = {};
      timePart = text.substr(text.empty() ? 0 : 1);  // after the opening brace
    } else {
      datePart = text.substr(0, blank);
      timePart = text.substr(blank + 1);
    }
  }
  Fields fields;
  ScanDate(datePart, dateStyle, fields);
  double day = DayNumberOf(fields);
  if (!hasTime) return day;
  int hours = 0, minutes = 0, seconds = 0;
  FieldScanner scan(timePart);
  scan.Number(hours) && scan.Literal(':') && scan.Number(minutes) && scan.Literal(':') &&
      scan.Number(seconds);
  // The time of day, in units of 1/24,855 s, replaces the low 31 bits of
  // the day number's bit pattern: for day numbers from 2^21 to 2^22 - 1 those
  // hold the day fraction x 2^31, while bit 31 is the day's lowest bit and
  // must stay (replacing 32 bits would turn every odd day into the day
  // before). A full day is below 2^31 units.
  const std::uint64_t units =
      (static_cast<std::uint64_t>(static_cast<std::int64_t>(hours) * 3600 +
                                  static_cast<std::int64_t>(minutes) * 60 + seconds) *
       kTimeUnitsPerSecond) &
      kTimeBitsMask;
  const std::uint64_t bits = (std::bit_cast<std::uint64_t>(day) & ~kTimeBitsMask) | units;
  return std::bit_cast<double>(bits);
}

}  // namespace kavex
