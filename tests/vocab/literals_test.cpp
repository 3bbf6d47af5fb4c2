// Dates, date-times, currency, fractions and colour pairs as source text.
#include "vocab/literals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace kavex {
namespace {

// Checks the written forms of dates, times, currency, fractions and colour pairs in three ways:
// against tables of expected strings, against a printf reference, and by parsing text that was
// just formatted. A date-time is one double, with the day number in the upper bits and the time in
// the low 31 bits, so several tests build or compare raw bits instead of doing arithmetic on the
// value. DateTimeConstant builds such values, while DaysToCompare supplies day numbers that
// PrintfDate and FormatDate must render alike. Formatters return a LiteralText, which is compared
// through its view. The tests share only constants and helper functions, so they can run in any
// order.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Both are Julian Day Numbers. They lie 2193 days apart: 1 + 365 (1999) + 366 (2000) + 3 * 365 +
// 366 (2004).
constexpr std::int32_t kDay1998_12_31 = 2451179;
constexpr std::int32_t kDay2005_01_01 = 2453372;

// A date-time constant as the compilers store it: the day number plus the
// fraction of the day, which for these day numbers fills the low 31 bits.
double DateTimeConstant(std::int32_t day, std::uint32_t seconds) {
  // A whole number from 2^21 to 2^22 - 1 has 52 - 21 = 31 mantissa bits below its units bit, and
  // they are all zero. Outside that range the free field has another size and the OR below would
  // no longer mean a time.
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(static_cast<double>(day));
  // The OR acts as an addition because the target bits are zero. The product must stay below 2^31,
  // or it would run into the units bit of the day.
  return std::bit_cast<double>(bits | (seconds * kTimeUnitsPerSecond));
}

// Shared by the FormatDate and FormatDateTime tables. The day is a double so that rows can carry a
// fraction, a NaN or an infinity.
struct DateCase {
  double day;
  std::int16_t style;
  std::uint8_t version;
  const char* expected;
};

TEST(FormatDate, WritesEveryStyle) {
  const DateCase cases[] = {
      {kDay2000_01_01, kDateAmerican, 0x25, "{01/01/2000}"},
      {kDay2000_01_01, kDateAnsi, 0x25, "{2000.01.01}"},
      {kDay2000_01_01, kDateGerman, 0x25, "{01.01.2000}"},
      {kDay2000_01_01, kDateUsa, 0x25, "{01-01-2000}"},
      {kDay2000_01_01, kDateAmerican, 0x60, "{^2000-01-01}"},
      {kDay2000_01_01, kDateGerman, 0x60, "{^2000-01-01}"},
      {kDay2000_01_01, kDateCompact, 0x60, "{^2000-01-01}"},
      {kDay1998_12_31, kDateAmerican, 0x30, "{12/31/1998}"},
      {kDay1998_12_31, kDateAnsi, 0x30, "{1998.12.31}"},
      {kDay1998_12_31, kDateBritish, 0x30, "{31/12/1998}"},
      {kDay1998_12_31, kDateFrench, 0x30, "{31/12/1998}"},
      {kDay1998_12_31, kDateGerman, 0x30, "{31.12.1998}"},
      {kDay1998_12_31, kDateItalian, 0x30, "{31-12-1998}"},
      {kDay1998_12_31, kDateJapan, 0x30, "{1998/12/31}"},
      {kDay1998_12_31, kDateUsa, 0x30, "{12-31-1998}"},
      {kDay1998_12_31, kDateMdy, 0x30, "{12/31/1998}"},
      {kDay1998_12_31, kDateDmy, 0x30, "{31/12/1998}"},
      {kDay1998_12_31, kDateYmd, 0x30, "{1998/12/31}"},
      {kDay1998_12_31, kDateCompact, 0xFF, "19981231"},
      {kDay1998_12_31, 11, 0x30, "{12/31/1998}"},  // unknown style: AMERICAN
      {kDay1998_12_31, -7, 0x30, "{12/31/1998}"},
      {kDay1998_12_31 + 0.99, kDateAmerican, 0x30, "{12/31/1998}"},
      {2451604, kDateAnsi, 0x25, "{2000.02.29}"},
      {2415080, kDateAnsi, 0x25, "{1900.03.01}"},  // 1900 is no leap year
      {2415079, kDateAnsi, 0x25, "{1900.02.28}"},
      {kDay1900_01_01, kDateAnsi, 0x25, "{1900.01.01}"},
      {1721426, kDateAmerican, 0x25, "{01/01/01}"},  // year 1: at least two digits
      {5373484, kDateAnsi, 0x25, "{9999.12.31}"},
      {0, kDateAmerican, 0x25, "{}"},
      {0, kDateAmerican, 0x60, "{}"},
      {0.5, kDateAmerican, 0x25, "{}"},
      {kNaN, kDateAmerican, 0x25, "{}"},
      {kInf, kDateAmerican, 0x25, "{}"},
      {1e300, kDateAmerican, 0x25, "{}"},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.day) + " style " + std::to_string(c.style) + " version " +
                 std::to_string(c.version));
    EXPECT_EQ(FormatDate(c.day, c.style, c.version).View(), c.expected);
  }
}

TEST(FormatDate, CivilConversionRoundTripsOverCenturies) {
  // The walk runs from 0001-01-01 up to but not including 3000-01-01, so it crosses century years
  // with and without a leap day. The step of 37 is longer than a month, which moves both the month
  // and the day of the month from one sample to the next.
  for (std::int64_t day = 1721426; day < 2816788; day += 37) {
    const CivilDate date = CivilFromDayNumber(day);
    ASSERT_EQ(DayNumberFromCivil(date.year, date.month, date.day), day);
    ASSERT_GE(date.month, 1);
    ASSERT_LE(date.month, 12);
  }
}

// The minus sign counts towards the minimum width of the year. Year -1 is "-1" at width two and
// "-001" at width four, and year -5 in compact form gives "-005" followed by "0304". Wider years
// are written in full, and a negative year after a '-' separator gives two dashes in a row.
TEST(FormatDate, SignedAndWideYears) {
  const DateCase cases[] = {
      {static_cast<double>(DayNumberFromCivil(0, 3, 4)), kDateAnsi, 0x25, "{00.03.04}"},
      {static_cast<double>(DayNumberFromCivil(0, 3, 4)), kDateAnsi, 0x60, "{^0000-03-04}"},
      {static_cast<double>(DayNumberFromCivil(0, 3, 4)), kDateCompact, 0x25, "00000304"},
      {static_cast<double>(DayNumberFromCivil(-1, 3, 4)), kDateAnsi, 0x25, "{-1.03.04}"},
      {static_cast<double>(DayNumberFromCivil(-1, 3, 4)), kDateAmerican, 0x25, "{03/04/-1}"},
      {static_cast<double>(DayNumberFromCivil(-1, 3, 4)), kDateAnsi, 0x60, "{^-001-03-04}"},
      {static_cast<double>(DayNumberFromCivil(-5, 3, 4)), kDateCompact, 0x25, "-0050304"},
      {static_cast<double>(DayNumberFromCivil(-999, 12, 31)), kDateGerman, 0x60, "{^-999-12-31}"},
      {static_cast<double>(DayNumberFromCivil(-1000, 1, 1)), kDateItalian, 0x25, "{01-01--1000}"},
      {static_cast<double>(DayNumberFromCivil(9, 10, 11)), kDateJapan, 0x25, "{09/10/11}"},
      {static_cast<double>(DayNumberFromCivil(999, 10, 11)), kDateAnsi, 0x60, "{^0999-10-11}"},
      {static_cast<double>(DayNumberFromCivil(10000, 1, 2)), kDateUsa, 0x25, "{01-02-10000}"},
      {static_cast<double>(DayNumberFromCivil(123456789, 1, 2)), kDateCompact, 0x25,
       "1234567890102"},
      {static_cast<double>(DayNumberFromCivil(-123456789, 1, 2)), kDateAnsi, 0x60,
       "{^-123456789-01-02}"},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatDate(c.day, c.style, c.version).View(), c.expected);
  }
}

// The date as printf formats it (the fields of CivilFromDayNumber in the
// order and with the separator of the style), to hold FormatDate to.
std::string PrintfDate(std::int64_t day, std::int16_t style, std::uint8_t version) {
  // With neither flag set the month comes first. YearFirst is looked at before DayFirst when the
  // fields are put in order.
  struct Form {
    std::int16_t Style;
    char Separator;
    bool DayFirst, YearFirst;
  };
  constexpr Form kForms[] = {
      {kDateAnsi, '.', false, true},    {kDateBritish, '/', true, false},
      {kDateFrench, '/', true, false},  {kDateGerman, '.', true, false},
      {kDateItalian, '-', true, false}, {kDateJapan, '/', false, true},
      {kDateUsa, '-', false, false},    {kDateDmy, '/', true, false},
      {kDateYmd, '/', false, true},
  };
  // Day 0 is the empty date in every style and version, so this comes before the compact form,
  // which would otherwise print digits without braces.
  if (day == 0) return "{}";
  // The reference shares this conversion with the rest of the tests, so comparing against it
  // checks layout and padding only. The calendar arithmetic is held by the round-trip test and the
  // tables of literal dates.
  const CivilDate c = CivilFromDayNumber(day);
  // Widened to long long because the variadic snprintf calls need arguments that match %lld
  // exactly.
  const long long y = c.year, m = c.month, d = c.day;
  char text[128];
  // The version is tested before the style because 0x60 overrides the compact form too.
  if (version == 0x60) {
    std::snprintf(text, sizeof text, "{^%04lld-%02lld-%02lld}", y, m, d);
  } else if (style == kDateCompact) {
    std::snprintf(text, sizeof text, "%04lld%02lld%02lld", y, m, d);
  } else {
    Form form{style, '/', false, false};  // AMERICAN, MDY and unknown styles
    for (const Form& f : kForms)
      if (f.Style == style) form = f;
    // For 1998-12-31 in GERMAN the three fields become 31, 12, 1998; in ANSI 1998, 12, 31; in USA
    // 12, 31, 1998. The middle field is the day only when the month leads.
    const long long a = form.YearFirst ? y : form.DayFirst ? d : m;
    const long long b = form.YearFirst ? m : form.DayFirst ? m : d;
    const long long e = form.YearFirst ? d : y;
    // The width of two is a minimum, so one format serves day, month and year: year 1 gives "01"
    // and year 1998 stays whole.
    std::snprintf(text, sizeof text, "{%02lld%c%02lld%c%02lld}", a, form.Separator, b,
                  form.Separator, e);
  }
  return text;
}

// Day numbers across the whole accepted range: every day of a few years,
// a coarse walk over the years -13000 .. 11700, and the powers of two up
// to the 53-bit limit with their neighbours, both signs.
std::vector<std::int64_t> DaysToCompare() {
  std::vector<std::int64_t> days;
  // The margin of 400 days reaches more than a year past both ends, and the span includes the leap
  // days of 2000 and 2004.
  for (std::int64_t day = kDay1998_12_31 - 400; day < kDay2005_01_01 + 400; ++day)
    days.push_back(day);
  for (std::int64_t day = -3000000; day < 6000000; day += 997) days.push_back(day);
  // With k = 0 the neighbours of 1 and -1 include 0, so the empty date is compared as well. The
  // shifted one has to be 64 bits wide, since k goes up to 52.
  for (int k = 0; k < 53; ++k) {
    for (std::int64_t delta : {-1, 0, 1}) {
      days.push_back((std::int64_t{1} << k) + delta);
      days.push_back(-(std::int64_t{1} << k) + delta);
    }
  }
  // The ends are added by hand because 2^53 + 1 has no exact double. The callers cast these days
  // to double, and a rounded value would name a different day than the one given to PrintfDate.
  days.push_back((std::int64_t{1} << 53) - 1);
  days.push_back(-(std::int64_t{1} << 53) + 1);
  return days;
}

TEST(FormatDate, WritesWhatPrintfWrote) {
  const std::vector<std::int16_t> styles = {
      kDateCompact, kDateAmerican, kDateAnsi, kDateBritish, kDateFrench, kDateGerman, kDateItalian,
      kDateJapan,   kDateUsa,      kDateMdy,  kDateDmy,     kDateYmd,    11};
  for (std::int64_t day : DaysToCompare()) {
    for (std::int16_t style : styles) {
      for (std::uint8_t version : {std::uint8_t{0x25}, std::uint8_t{0x60}}) {
        const std::string expected = PrintfDate(day, style, version);
        const LiteralText text = FormatDate(static_cast<double>(day), style, version);
        // A plain comparison with a return stops at the first mismatch. A broken formatter would
        // otherwise report thousands of failures, one for each mix of day, style and version.
        if (text.View() != expected) {
          ADD_FAILURE() << "day " << day << " style " << style << " version " << int{version}
                        << ": " << text.View() << " against " << expected;
          return;
        }
      }
    }
  }
}

// The years where the count of digits changes (fields of up to four digits
// are written in place, wider ones another way), each side of them.
TEST(FormatDate, YearsAtEveryDigitCountWriteWhatPrintfWrote) {
  // The pairs 9 and 10, 99 and 100, 999 and 1000, and 9999 and 10000 sit on both sides of a change
  // in length. The last pair also crosses from the four-digit minimum into years that overflow it.
  for (std::int64_t year : {1, 9, 10, 99, 100, 999, 1000, 9999, 10000, 10001, 99999}) {
    for (std::int16_t style : {kDateCompact, kDateAmerican, kDateAnsi}) {
      for (std::uint8_t version : {std::uint8_t{0x25}, std::uint8_t{0x60}}) {
        const std::int64_t day = DayNumberFromCivil(year, 12, 31);
        EXPECT_EQ(FormatDate(static_cast<double>(day), style, version).View(),
                  PrintfDate(day, style, version))
            << "year " << year << " style " << style << " version " << int{version};
      }
    }
  }
}

TEST(FormatDateTime, WritesTheTimeAsPrintfWrote) {
  // Every second of a day, and the low 31 bits all set (86,401 s: "24:00:01").
  std::vector<std::uint32_t> units;
  // The added remainder puts the value somewhere inside its second, still short of the next one. A
  // formatter that rounded to the nearest second would therefore fail, as only truncation gives
  // the expected text.
  for (std::uint32_t second = 0; second < 86400; ++second)
    units.push_back(second * kTimeUnitsPerSecond + second % kTimeUnitsPerSecond);
  units.push_back(0x7FFFFFFFu);
  for (std::uint32_t low : units) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(static_cast<double>(kDay2000_01_01));
    // A whole day number of this size leaves the low 31 bits clear, so the OR stores the time
    // without touching the date.
    const double value = std::bit_cast<double>(bits | low);
    const long long seconds = low / kTimeUnitsPerSecond;
    char time[64];
    // Hours are not reduced modulo 24, so a time field beyond one day shows as hour 24. The
    // closing brace belongs to this part, and the date prefix below supplies the opening one.
    std::snprintf(time, sizeof time, "%02lld:%02lld:%02lld}", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    const std::string expected = "{2000.01.01 " + std::string(time);
    const LiteralText text = FormatDateTime(value, kDateAnsi, 0x30);
    if (text.View() != expected) {
      ADD_FAILURE() << "low bits " << low << ": " << text.View() << " against " << expected;
      return;
    }
  }
}

// kTimeOnlyDay suppresses the date, and then version 0x60 adds no caret. Midnight is still written
// as 00:00:00. The compact style has no opening brace but keeps the closing one, as in "19981231
// 01:01:01}", where 3661 s is 1 h + 1 min + 1 s. Rows with + 0.5 and + 0.75 show that an ordinary
// fraction of a day reads as the same encoding: half a day sets bit 30, the top bit of the time
// field.
TEST(FormatDateTime, WritesDateAndTimeOfDay) {
  const DateCase cases[] = {
      {DateTimeConstant(kTimeOnlyDay, 45000), kDateAmerican, 0x30, "{12:30:00}"},
      {DateTimeConstant(kTimeOnlyDay, 45000), kDateAmerican, 0x60, "{12:30:00}"},
      {DateTimeConstant(kDay2000_01_01, 0), kDateAmerican, 0x30, "{01/01/2000 00:00:00}"},
      {DateTimeConstant(kDay2000_01_01, 86399), kDateAmerican, 0x30, "{01/01/2000 23:59:59}"},
      {DateTimeConstant(kDay2000_01_01, 45000), kDateGerman, 0x30, "{01.01.2000 12:30:00}"},
      {DateTimeConstant(kDay2000_01_01, 45000), kDateGerman, 0x60, "{^2000-01-01 12:30:00}"},
      {DateTimeConstant(kDay1998_12_31, 3661), kDateCompact, 0x30, "19981231 01:01:01}"},
      {kDay2000_01_01 + 0.5, kDateAmerican, 0x30, "{01/01/2000 12:00:00}"},
      {kDay2000_01_01 + 0.75, kDateYmd, 0x30, "{2000/01/01 18:00:00}"},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatDateTime(c.day, c.style, c.version).View(), c.expected);
  }
}

// An expected value of 0 means that the text is not a date; FormatDate writes that same value as
// {}.
struct ParseCase {
  const char* text;
  std::int16_t style;
  double expected;
};

// Because the day is checked only against 31, 02/29/2001 is accepted and lands on 2451970, which
// is March 1. Short years pick a century: 98 gives 1998, while 05 and 5 give 2005. Blanks before a
// digit are accepted. A wrong separator, a missing brace, a zero or negative field, or a year
// above 9999 gives 0, and a year too long for 32 bits must do so as well instead of wrapping into
// a valid one.
TEST(ParseDate, ReadsEachStyleAndRejectsImpossibleFields) {
  const ParseCase cases[] = {
      {"{02/29/2001}", kDateAmerican, 2451970},  // the day is only compared with 31
      {"{12/31/98}", kDateAmerican, kDay1998_12_31},
      {"{1/1/05}", kDateAmerican, kDay2005_01_01},
      {"{1/1/5}", kDateAmerican, kDay2005_01_01},
      {"{12/31/1998}", kDateMdy, kDay1998_12_31},
      {"{31/12/1998}", kDateBritish, kDay1998_12_31},
      {"{31/12/1998}", kDateFrench, kDay1998_12_31},
      {"{31/12/1998}", kDateDmy, kDay1998_12_31},
      {"{1998.12.31}", kDateAnsi, kDay1998_12_31},
      {"{31.12.1998}", kDateGerman, kDay1998_12_31},
      {"{31-12-1998}", kDateItalian, kDay1998_12_31},
      {"{1998/12/31}", kDateJapan, kDay1998_12_31},
      {"{1998/12/31}", kDateYmd, kDay1998_12_31},
      {"{12-31-1998}", kDateUsa, kDay1998_12_31},
      {"19981231", kDateCompact, kDay1998_12_31},
      {"{ 1/ 2/2000}", kDateAmerican, kDay2000_01_01 + 1},
      {"{12/31/1998}", 42, kDay1998_12_31},  // unknown style: AMERICAN
      {"{13/01/2000}", kDateAmerican, 0},
      {"{00/10/2000}", kDateAmerican, 0},
      {"{10/00/2000}", kDateAmerican, 0},
      {"{12/32/2000}", kDateAmerican, 0},
      {"{-1/10/2000}", kDateAmerican, 0},
      {"{12/31/10000}", kDateAmerican, 0},
      {"{12/31/99999999999}", kDateAmerican, 0},
      {"{01/01/2000}", kDateGerman, 0},  // wrong separator
      {"01/01/2000", kDateAmerican, 0},  // no brace
      {"{}", kDateAmerican, 0},
      {"", kDateAmerican, 0},
      {"        ", kDateCompact, 0},
      {"garbage", kDateAmerican, 0},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " style " + std::to_string(c.style));
    EXPECT_EQ(ParseDate(c.text, c.style), c.expected);
  }
}

TEST(ParseDate, ReadsTheTimeIntoTheLowBits) {
  const double value = ParseDate("{01/01/2000 12:30:00}", kDateAmerican);
  // Compared as bits so that the time field has to match exactly, not merely come out as the same
  // second.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(value),
            std::bit_cast<std::uint64_t>(DateTimeConstant(kDay2000_01_01, 45000)));
  EXPECT_EQ(FormatDateTime(value, kDateAmerican, 0x30).View(), "{01/01/2000 12:30:00}");

  // A bare time: no date part, the time read after the opening brace.
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(ParseDate("{12:30:00}", kDateAmerican));
  // With no date the double holds nothing but the time field, a tiny number and not a fraction of
  // a day. That is why it is examined through its bits.
  EXPECT_EQ(bits & 0x7FFFFFFFu, 45000u * kTimeUnitsPerSecond);
  EXPECT_EQ(bits >> 32, 0u);
}

// For these day numbers the units bit of the day is bit 31, directly above the time. Storing the
// time as a full 32-bit word would clear it and turn an odd day such as 2451179 into 2451178. The
// even day in the list would not reveal that.
TEST(ParseDate, TimeKeepsAnOddDay) {
  for (std::int32_t day : {kDay2000_01_01, kDay2000_01_01 + 1, kDay1998_12_31}) {
    const LiteralText text = FormatDateTime(DateTimeConstant(day, 86399), kDateAnsi, 0x30);
    const double value = ParseDate(text.View(), kDateAnsi);
    EXPECT_EQ(std::floor(value), day) << text.View();
    EXPECT_EQ(FormatDateTime(value, kDateAnsi, 0x30).View(), text.View());
  }
}

// Dates from 1900 to 2999 have four-digit years, so no century has to be guessed and each style
// must return the same day. Whole days of this size are exact in a double, which allows the plain
// equality.
TEST(ParseDate, ReadsBackWhatFormatDateWrote) {
  const std::int16_t styles[] = {kDateCompact, kDateAmerican, kDateAnsi,    kDateBritish,
                                 kDateFrench,  kDateGerman,   kDateItalian, kDateJapan,
                                 kDateUsa,     kDateMdy,      kDateDmy,     kDateYmd};
  for (std::int16_t style : styles) {
    for (double day = kDay1900_01_01; day < 2816788; day += 997) {
      const LiteralText text = FormatDate(day, style, 0x30);
      ASSERT_EQ(ParseDate(text.View(), style), day) << text.View() << " style " << style;
    }
  }
}

// The value counts units of the last decimal place: 123456 with 4 decimals is 12.3456.
struct CurrencyCase {
  int width;
  int decimals;
  std::int64_t value;
  const char* expected;
};

// The width is a minimum for everything after the dollar sign, including the point and the minus,
// and is filled with zeros: 123456 at width 8 gives "012.3456". At width 0 a value below one has
// no digit before the point, but with no decimals a zero still prints as "0". The smallest 64-bit
// value is included because its magnitude, 2^63, does not fit in the signed type.
TEST(FormatCurrency, WritesDigitsPointAndWidth) {
  const CurrencyCase cases[] = {
      {6, 4, 5, "$0.0005"},
      {0, 4, 123456, "$12.3456"},
      {6, 4, -1, "$-.0001"},  // the minus sign takes one place of the width
      {0, 4, 5, "$.0005"},    // every decimal place is written
      {0, 4, 0, "$.0000"},
      {6, 4, 0, "$0.0000"},
      {0, 4, -123456, "$-12.3456"},
      {0, 0, 0, "$0"},
      {0, 0, 123, "$123"},
      {5, 0, 12, "$00012"},
      {0, 2, 100, "$1.00"},
      {8, 4, 123456, "$012.3456"},
      {0, 4, std::numeric_limits<std::int64_t>::max(), "$922337203685477.5807"},
      {0, 4, std::numeric_limits<std::int64_t>::min(), "$-922337203685477.5808"},
  };
  for (const CurrencyCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.decimals) + " " +
                 std::to_string(c.value));
    EXPECT_EQ(FormatCurrency(c.width, c.decimals, c.value).View(), c.expected);
  }
}

// 255 is far more than the 63 characters a LiteralText holds, both as padding and as decimal
// places. Only the size and the leading dollar sign are fixed here, not which digits survive.
TEST(FormatCurrency, HugeWidthOrDecimalsStayInsideTheText) {
  const LiteralText wide = FormatCurrency(255, 4, 1);
  EXPECT_LE(wide.Size(), LiteralText::kCapacity);
  EXPECT_EQ(wide.View().substr(0, 1), "$");
  EXPECT_LE(FormatCurrency(0, 255, -1).Size(), LiteralText::kCapacity);
}

TEST(FormatCurrency, ReadsTheEightLittleEndianBytes) {
  // Read from the lowest byte up this is 0x0001E240, or 123456. A big-endian reading would give a
  // very different amount.
  const std::uint8_t bytes[8] = {0x40, 0xE2, 0x01, 0, 0, 0, 0, 0};
  EXPECT_EQ(FormatCurrency(6, 4, std::span<const std::uint8_t, 8>(bytes)).View(), "$12.3456");
  const std::uint8_t minusOne[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(FormatCurrency(6, 4, std::span<const std::uint8_t, 8>(minusOne)).View(), "$-.0001");
}

struct ParseCurrencyCase {
  const char* text;
  std::int64_t expected;
};

// The point is skipped, not used for scaling, so the result is simply the digits in a row: "-1" is
// -1, the same as "$-.0001". A minus sign anywhere negates the whole, which makes "1-2" equal -12.
// Text without digits gives 0.
TEST(ParseCurrency, TakesDigitsAndSignOnly) {
  const ParseCurrencyCase cases[] = {
      {"$12.3456", 123456},         {"-1", -1}, {"$-.0001", -1}, {"1-2", -12}, {"", 0}, {"abc", 0},
      {"  12,345.6700", 123456700},
  };
  for (const ParseCurrencyCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseCurrency(c.text), c.expected);
  }
  // Starting from zeros makes the 0xFF check below prove that all eight bytes were written.
  std::uint8_t out[8] = {};
  ParseCurrency("$-.0001", std::span<std::uint8_t, 8>(out));
  for (std::uint8_t b : out) EXPECT_EQ(b, 0xFF);
  ParseCurrency("$12.3456", std::span<std::uint8_t, 8>(out));
  EXPECT_EQ(FormatCurrency(6, 4, std::span<const std::uint8_t, 8>(out)).View(), "$12.3456");
}

struct FractionCase {
  double x;
  bool found;
  std::int32_t numerator;
  std::int32_t denominator;
};

// A mediant adds numerators and denominators. Between 0/1 and 1/1 the mediants towards 1/1000 are
// 1/2, 1/3 and so on, so 1/1000 is the 999th and 1/1001, expected to fail, would be the 1000th.
// The sign goes with the numerator. Zero, NaN and infinities are reported as not found.
TEST(FractionOf, FindsTheFoldedFraction) {
  const FractionCase cases[] = {
      {0.75, true, 3, 4},
      {0.1, true, 1, 10},
      {2.0, true, 2, 1},
      {-0.75, true, -3, 4},
      {1.0 / 3.0, true, 1, 3},
      {22.0 / 7.0, true, 22, 7},
      {-5.0 / 8.0, true, -5, 8},
      {49999.0, true, 49999, 1},
      {1.0 / 1000.0, true, 1, 1000},  // reached by the 999th mediant
      {1.0 / 1001.0, false, 0, 1},
      {50000.5, false, 0, 1},
      {49999.5, false, 0, 1},
      {0.00008, false, 0, 1},
      {0.0, false, 0, 1},
      {3.141592653589793, false, 0, 1},
      {kNaN, false, 0, 1},
      {kInf, false, 0, 1},
      {-kInf, false, 0, 1},
  };
  for (const FractionCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x));
    const Fraction f = FractionOf(c.x);
    EXPECT_EQ(f.found, c.found);
    // The fraction is compared only when one was found, so the 0 and 1 in the other rows are mere
    // fillers.
    if (c.found) {
      EXPECT_EQ(f.numerator, c.numerator);
      EXPECT_EQ(f.denominator, c.denominator);
    }
  }
}

struct ColorCase {
  std::uint8_t attribute;
  const char* expected;
};

// The low four bits are the foreground and the high four the background. The top bit of the
// foreground adds '+', that of the background '*': 0x4E splits into E, "GR+", and 4, "R". 0xFF and
// 0x00 are special, giving "-" and "N" where the rule would give "W+/W*" and "N/N".
TEST(ColorPairText, NamesForegroundAndBackground) {
  const ColorCase cases[] = {
      {0xFF, "-"},     {0x00, "N"},      {0x1F, "W+/B"}, {0x70, "N/W"},
      {0x8F, "W+/N*"}, {0x07, "W/N"},    {0x08, "N+/N"}, {0x80, "N/N*"},
      {0x4E, "GR+/R"}, {0x3B, "BG+/BG"}, {0x25, "RB/G"}, {0xFE, "GR+/W*"},
  };
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(ColorPairText(c.attribute).View(), c.expected);
  }
}

// Appends keep what fits of the 63 characters and the text zero-terminated,
// whatever mix of views and single characters reaches the end.
TEST(LiteralText, AppendKeepsWhatFitsAndTheTerminator) {
  struct Case {
    const char* label;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*fill)(LiteralText&);
    std::string expected;
  };
  const Case cases[] = {
      {"view and characters", [](LiteralText& t) { t.Append("ab"), t.Append('c'), t.Append(""); },
       "abc"},
      {"view cut at the end",
       [](LiteralText& t) { t.Append(std::string(60, 'x')), t.Append("yz12"); },
       std::string(60, 'x') + "yz1"},
      {"character past the end",
       [](LiteralText& t) { t.Append(std::string(63, 'x')), t.Append('y'), t.Append("z"); },
       std::string(63, 'x')},
      {"cleared and refilled", [](LiteralText& t) { t.Append("abc"), t.Clear(), t.Append('d'); },
       "d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LiteralText text;
    c.fill(text);
    EXPECT_EQ(text.View(), c.expected);
    // Reading up to the terminator catches what the view cannot: after the refill a missing zero
    // could leave "dbc" where "d" is expected.
    EXPECT_EQ(std::string(text.CStr()), c.expected);
  }
}

TEST(SwapBytes4, ReversesFourBytes) {
  const std::uint8_t in[4] = {0x01, 0x02, 0x03, 0x04};
  const std::array<std::uint8_t, 4> expected = {0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(SwapBytes4(std::span<const std::uint8_t, 4>(in)), expected);
  // This form also has to work in a constant expression, so a mistake here stops the build.
  static_assert(SwapBytes4(0x01020304u) == 0x04030201u);
  EXPECT_EQ(SwapBytes4(SwapBytes4(0xDEADBEEFu)), 0xDEADBEEFu);
}

}  // namespace
}  // namespace kavex
