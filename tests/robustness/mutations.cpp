#include "mutations.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

namespace kavex::test {
namespace {

// Values that sit on the edges the readers check: zero, all ones, the
// largest signed values, the header sizes and main code offsets, the record
// length limit and the 16-bit and 32-bit edges.
constexpr std::array<std::uint32_t, 10> kEdge16 = {0,      0xFFFF, 0x7FFF, 0x8000, 0x07FF,
                                                   0x0800, 0x0003, 0x001E, 0x0025, 0x0001};
constexpr std::array<std::uint32_t, 10> kEdge32 = {0,          0xFFFFFFFF, 0x7FFFFFFF, 0x80000000,
                                                   0x0000001E, 0x00000025, 0x0000002A, 0x00000029,
                                                   0x00010000, 0x00FFFFFF};
// Bytes with a meaning in the token streams: nested expression open and
// close, record terminators, the end code, name, string and long tokens.
constexpr std::array<std::uint8_t, 10> kTokenBytes = {0xFC, 0xFD, 0xFE, 0x0A, 0x55,
                                                      0xF7, 0xFB, 0xE9, 0x46, 0x00};

class Picker {
 public:
  explicit Picker(std::uint64_t seed) : engine_(seed) {}
  // A value in [0, n); n > 0. Plain modulo keeps it the same on every
  // standard library (the distributions are not specified bit for bit).
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  std::uint64_t Next() { return engine_(); }
  // A position: the head (header and directories of a module), the tail
  // (the directory and name area of a container, the wrapper length of an
  // executable) or anywhere.
  std::size_t Position(std::size_t size) {
    std::uint64_t where = Below(10);
    std::size_t span = std::min<std::size_t>(size, 512);
    if (where < 4) return static_cast<std::size_t>(Below(span));
    if (where < 6) return size - 1 - static_cast<std::size_t>(Below(span));
    return static_cast<std::size_t>(Below(size));
  }

 private:
  std::mt19937_64 engine_;
};

Mutation RandomChange(Picker& pick, std::size_t size) {
  Mutation m;
  m.At = pick.Position(size);
  switch (pick.Below(7)) {
    case 0:
      m.Kind = MutationKind::kSetByte;
      m.Arg = static_cast<std::uint32_t>(pick.Below(256));
      break;
    case 1:
      m.Kind = MutationKind::kFlipBit;
      m.Arg = static_cast<std::uint32_t>(pick.Below(8));
      break;
    case 2:
      m.Kind = MutationKind::kSetByte;
      m.Arg = kTokenBytes[pick.Below(kTokenBytes.size())];
      break;
    case 3:
      m.Kind = MutationKind::kSet16;
      m.Arg = kEdge16[pick.Below(kEdge16.size())];
      break;
    case 4:
      m.Kind = MutationKind::kSet32;
      m.Arg = kEdge32[pick.Below(kEdge32.size())];
      break;
    case 5:
      // A length or offset pointing just past the end, or at the end.
      m.Kind = MutationKind::kSet32;
      m.Arg = static_cast<std::uint32_t>(size + pick.Below(3)) - 1;
      break;
    default:
      m.Kind = MutationKind::kFill;
      m.Count = 1 + static_cast<std::size_t>(pick.Below(64));
      m.Arg = pick.Below(2) ? kTokenBytes[pick.Below(kTokenBytes.size())]
                            : static_cast<std::uint32_t>(pick.Below(256));
      break;
  }
  return m;
}

void AddLengths(std::vector<Variant>& out, std::size_t size, std::size_t wanted) {
  // Lengths around the header and first record boundaries, a geometric and
  // an even spread, and the last bytes (the end record, the wrapper length).
  std::vector<std::size_t> lengths = {0,  1,  2,  3,  4,  5,  6,  9,  13, 22, 29, 30, 31,
                                      32, 36, 37, 38, 40, 41, 42, 43, 45, 60, 67, 100};
  for (std::size_t n = 128; n < size; n *= 2) lengths.push_back(n);
  for (std::size_t back = 1; back <= 4; ++back) {
    if (size >= back) lengths.push_back(size - back);
  }
  for (std::size_t i = 1; i < 12; ++i) lengths.push_back(size * i / 12);
  std::sort(lengths.begin(), lengths.end());
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  std::erase_if(lengths, [size](std::size_t n) { return n >= size; });
  // Keep the wanted number, evenly over the sorted list, with the first
  // and the last always in.
  std::size_t truncations = wanted * 3 / 4;
  std::size_t take = std::min(lengths.size(), truncations);
  for (std::size_t i = 0; i < take; ++i) {
    std::size_t at = take == 1 ? 0 : i * (lengths.size() - 1) / (take - 1);
    out.push_back({{{MutationKind::kTruncate, 0, static_cast<std::uint32_t>(lengths[at]), 0}}});
  }
  // Head cuts: a container carried at the end stays findable while
  // everything before it moves.
  std::size_t cuts = wanted - take;
  for (std::size_t i = 1; i <= cuts && size > 1; ++i) {
    std::size_t n = i <= 4 ? i : size * (i - 4) / (cuts + 1);
    if (n == 0 || n >= size) continue;
    out.push_back({{{MutationKind::kCutHead, 0, static_cast<std::uint32_t>(n), 0}}});
  }
}

}  // namespace

std::uint64_t SeedOf(std::string_view text) {
  std::uint64_t h = 0xCBF29CE484222325ULL;
  for (char c : text) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 0x100000001B3ULL;
  }
  return h;
}

std::vector<Variant> MakeVariants(std::size_t size, std::uint64_t seed, const SweepShape& shape) {
  std::vector<Variant> out;
  AddLengths(out, size, shape.Truncations);
  if (size == 0) return out;
  Picker pick(seed);
  for (std::size_t i = 0; i < shape.Changes; ++i) {
    Variant v;
    std::size_t steps = 1 + static_cast<std::size_t>(pick.Below(4));
    for (std::size_t s = 0; s < steps; ++s) v.Steps.push_back(RandomChange(pick, size));
    out.push_back(std::move(v));
  }
  return out;
}

Bytes Apply(const Bytes& original, const Variant& variant) {
  Bytes b = original;
  auto put = [&b](std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width && at + i < b.size(); ++i)
      b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  for (const Mutation& m : variant.Steps) {
    switch (m.Kind) {
      case MutationKind::kTruncate:
        b.resize(std::min<std::size_t>(b.size(), m.Arg));
        break;
      case MutationKind::kCutHead:
        b.erase(b.begin(), b.begin() + std::min<std::size_t>(b.size(), m.Arg));
        break;
      case MutationKind::kSetByte:
        put(m.At, m.Arg, 1);
        break;
      case MutationKind::kFlipBit:
        if (m.At < b.size()) b[m.At] ^= static_cast<std::uint8_t>(1u << m.Arg);
        break;
      case MutationKind::kSet16:
        put(m.At, m.Arg, 2);
        break;
      case MutationKind::kSet32:
        put(m.At, m.Arg, 4);
        break;
      case MutationKind::kFill:
        for (std::size_t i = 0; i < m.Count && m.At + i < b.size(); ++i)
          b[m.At + i] = static_cast<std::uint8_t>(m.Arg);
        break;
    }
  }
  return b;
}

std::string Describe(const Variant& variant) {
  static constexpr std::array<const char*, 7> kNames = {"truncate", "cut-head", "set8", "flip",
                                                        "set16",    "set32",    "fill"};
  std::string text;
  char buf[96];
  for (const Mutation& m : variant.Steps) {
    if (!text.empty()) text += "; ";
    const char* name = kNames[static_cast<std::size_t>(m.Kind)];
    if (m.Kind == MutationKind::kTruncate || m.Kind == MutationKind::kCutHead)
      std::snprintf(buf, sizeof buf, "%s %u", name, m.Arg);
    else if (m.Kind == MutationKind::kFill)
      std::snprintf(buf, sizeof buf, "%s @0x%zX x%zu=0x%02X", name, m.At, m.Count, m.Arg);
    else
      std::snprintf(buf, sizeof buf, "%s @0x%zX=0x%X", name, m.At, m.Arg);
    text += buf;
  }
  return text;
}

}  // namespace kavex::test
