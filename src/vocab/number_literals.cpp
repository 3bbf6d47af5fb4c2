// Currency constants, fractions folded by the compiler, colour attribute
// pairs and the byte swap of big-endian index fields.
#include <bit>
#include <cmath>

#include "vocab/literals.h"

namespace kavex {
namespace {

// Room for "$", "-" and the digits with their point.
constexpr int kMaxCurrencyChars = static_cast<int>(LiteralText::kCapacity) - 2;

constexpr const char* kColorNames[8] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};

// The comparisons of FractionOf ignore the three lowest mantissa bits.
double ClearLowBits(double x) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & ~7ull);
}

}  // namespace

LiteralText FormatCurrency(int minWidth, int decimals, std::int64_t value) {
  LiteralText out;
  out.Append('$');
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    out.Append('-');
    magnitude = 0 - magnitude;  // also right for the most negative value
    --minWidth;
  }
  char reversed[LiteralText::kCapacity];
  int produced = 0;
  int digits = 0;
  do {
    reversed[produced++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    if (++digits == decimals && produced < kMaxCurrencyChars) reversed[produced++] = '.';
  } while ((magnitude != 0 || produced < minWidth || digits < decimals) &&
           produced < kMaxCurrencyChars);
  while (produced > 0) out.Append(reversed[--produced]);
  return out;
}

LiteralText FormatCurrency(int minWidth, int decimals, std::span<const std::uint8_t, 8> value) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | value[static_cast<std::size_t>(i)];
  return FormatCurrency(minWidth, decimals, static_cast<std::int64_t>(v));
}

std::int64_t ParseCurrency(std::string_view text) {
  std::uint64_t value = 0;  // wraps like the 64-bit field it fills
  bool negative = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
    } else if (c == '-') {
      negative = true;
    }
  }
  return static_cast<std::int64_t>(negative ? 0 - value : value);
}

void ParseCurrency(std::string_view text, std::span<std::uint8_t, 8> out) {
  const auto v = static_cast<std::uint64_t>(ParseCurrency(text));
  for (std::size_t i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

Fraction FractionOf(double x) {
  Fraction result;
  const bool negative = std::signbit(x);
  const double c = ClearLowBits(std::fabs(x));
  if (!(c <= 49999.0 && c >= 0.00009)) return result;  // also rejects NaN
  const auto n = static_cast<std::uint16_t>(c);
  std::uint16_t p = n;
  std::uint16_t q = 1;
  bool found = c == static_cast<double>(n);
  // Mediant search between n/1 and (n+1)/1; 16-bit numerators and
  // denominators wrap, a success still has p/q equal to c.
  std::uint16_t lowP = n, lowQ = 1;
  std::uint16_t highP = static_cast<std::uint16_t>(n + 1), highQ = 1;
  for (int step = 0; !found && step < 999; ++step) {
    p = static_cast<std::uint16_t>(lowP + highP);
    q = static_cast<std::uint16_t>(lowQ + highQ);
    const double mediant = ClearLowBits(static_cast<double>(p) / static_cast<double>(q));
    if (mediant == c) {
      found = true;
    } else if (mediant > c) {
      highP = p, highQ = q;
    } else {
      lowP = p, lowQ = q;
    }
  }
  if (!found) return result;
  result.found = true;
  result.numerator = negative ? -static_cast<std::int32_t>(p) : p;
  result.denominator = q;
  return result;
}

LiteralText ColorPairText(std::uint8_t attribute) {
  LiteralText out;
  if (attribute == 0xFF) {
    out.Append('-');
  } else if (attribute == 0) {
    out.Append('N');
  } else {
    out.Append(kColorNames[attribute % 8]);
    if (attribute & 0x08) out.Append('+');
    out.Append('/');
    out.Append(kColorNames[(attribute / 16) % 8]);
    if (attribute & 0x80) out.Append('*');
  }
  return out;
}

std::array<std::uint8_t, 4> SwapBytes4(std::span<const std::uint8_t, 4> bytes) {
  return {bytes[3], bytes[2], bytes[1], bytes[0]};
}

}  // namespace kavex
