// Conversion of FoxPro constants to source text and back: dates (Julian day
// numbers, proleptic Gregorian), date-times (day number plus day fraction in
// one IEEE double), currency (scaled signed 64-bit integers), folded
// fractions and colour attribute pairs.
//
// Every routine takes the date style and generation it needs as parameters
// and returns its text by value in a small fixed buffer, so nothing is shared
// between calls and nothing is allocated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace kavex {

// OutputStyle::DateStyle values; kDateCompact is the YYYYMMDD form of table
// date fields.
enum DateStyleValue : std::int16_t {
  kDateCompact = -1,
  kDateAmerican = 0,
  kDateAnsi = 1,
  kDateBritish = 2,
  kDateFrench = 3,
  kDateGerman = 4,
  kDateItalian = 5,
  kDateJapan = 6,
  kDateUsa = 7,
  kDateMdy = 8,
  kDateDmy = 9,
  kDateYmd = 10,
};

// Day numbers of reference.
inline constexpr std::int32_t kDay2000_01_01 = 2451545;
inline constexpr std::int32_t kDay1900_01_01 = 2415021;
// The day number a date-time constant carries when it holds only a time.
inline constexpr std::int32_t kTimeOnlyDay = 2415019;
// Seconds since midnight = low 31 bits of the double / 24,855.
inline constexpr std::uint32_t kTimeUnitsPerSecond = 24855;

// A short literal text (zero-terminated), returned by value.
class LiteralText {
 public:
  static constexpr std::size_t kCapacity = 63;

  std::string_view View() const { return {text_.data(), length_}; }
  const char* CStr() const { return text_.data(); }
  std::size_t Size() const { return length_; }
  bool operator==(std::string_view other) const { return View() == other; }

  // Appends what fits; the text stays zero-terminated.
  void Append(std::string_view s) {
    const std::size_t n = s.size() < kCapacity - length_ ? s.size() : kCapacity - length_;
    // An empty view may have no pointer.
    if (n > 0) std::memcpy(text_.data() + length_, s.data(), n);
    length_ += n;
    text_[length_] = 0;
  }
  void Append(char c) {
    if (length_ < kCapacity) text_[length_++] = c;
    text_[length_] = 0;
  }
  void Clear() { length_ = 0, text_[0] = 0; }

 private:
  std::array<char, kCapacity + 1> text_{};
  std::size_t length_ = 0;
};

struct CivilDate {
  std::int64_t year = 0;
  int month = 0;
  int day = 0;
};

// Proleptic Gregorian conversions, exact for every 64-bit day number the
// routines accept.
CivilDate CivilFromDayNumber(std::int64_t dayNumber);
std::int64_t DayNumberFromCivil(std::int64_t year, int month, int day);

// "{}" for day 0; "{^yyyy-mm-dd}" for generation 0x60 whatever the style;
// otherwise the form of `dateStyle` (AMERICAN {12/31/1998}, ANSI
// {1998.12.31}, ..., compact 19981231 without braces). Only the integer part
// of `dayNumber` is used; a value that is not a finite number within the
// 53-bit integer range counts as day 0. Styles outside -1 .. 10 use the
// AMERICAN form.
LiteralText FormatDate(double dayNumber, std::int16_t dateStyle, std::uint8_t versionCode);

// FormatDate of the day with its "}" replaced by a blank (just "{" for the
// time-only day 2415019), then "hh:mm:ss}" from the low 31 bits of the
// double's bit pattern.
LiteralText FormatDateTime(double dateTime, std::int16_t dateStyle, std::uint8_t versionCode);

// A date text in the form of `dateStyle` (at most 32 characters are looked
// at), optionally followed by a blank and "h:m:s", or a bare "{h:m:s}".
// Returns the day number (0 when it does not parse or is out of range;
// years below 10 are 2000+, 10..99 are 1900+; a day is only compared with
// 31, so {02/29/2001} is 2001-03-01), or, when a time was read, a date-time
// constant: the time of day x 24,855 in the low 31 bits of the day number's
// bit pattern, as FormatDateTime reads it.
double ParseDate(std::string_view text, std::int16_t dateStyle);

// "$", "-" for a negative value (which also takes one place of the width),
// then the digits with a "." before the last `decimals` of them; at least
// `minWidth` digits and point, and at least every decimal place.
LiteralText FormatCurrency(int minWidth, int decimals, std::int64_t value);
// The same from the 8 little-endian bytes of a currency field or constant.
LiteralText FormatCurrency(int minWidth, int decimals, std::span<const std::uint8_t, 8> value);

// Every digit extends the value, every '-' makes it negative, all else is
// skipped; no scaling (the text carries all decimal places).
std::int64_t ParseCurrency(std::string_view text);
// The same, stored as 8 little-endian bytes.
void ParseCurrency(std::string_view text, std::span<std::uint8_t, 8> out);

struct Fraction {
  bool found = false;
  std::int32_t numerator = 0;  // carries the sign of x
  std::int32_t denominator = 1;
};

// The fraction p/q that a compiler-folded division constant came from,
// compared with the three lowest mantissa bits cleared; fails outside
// 0.00009 .. 49,999 or when 999 mediant steps do not reach it.
Fraction FractionOf(double x);

// "-" for 0xFF, "N" for 0, else foreground name, "+" for bit 3, "/",
// background name, "*" for bit 7 (0x1F gives "W+/B").
LiteralText ColorPairText(std::uint8_t attribute);

// The four bytes in reverse order (big-endian index fields read and written).
std::array<std::uint8_t, 4> SwapBytes4(std::span<const std::uint8_t, 4> bytes);
constexpr std::uint32_t SwapBytes4(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

}  // namespace kavex
