// Deterministic damage for the mutation sweep: from one file's bytes, a
// fixed list of variants (truncations at a spread of lengths, cuts of the
// head, and seeded byte changes biased towards the places the readers
// trust: the container header, the module header and the directory at the
// end). The same file always gives the same variants in the same order, so
// a failure names its variant by index and can be rebuilt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavex::test {

using Bytes = std::vector<std::uint8_t>;

enum class MutationKind : std::uint8_t {
  kTruncate,  // keep the first Arg bytes
  kCutHead,   // drop the first Arg bytes
  kSetByte,   // byte at At = Arg
  kFlipBit,   // byte at At ^= 1 << Arg
  kSet16,     // 16-bit little-endian Arg at At
  kSet32,     // 32-bit little-endian Arg at At
  kFill,      // Count bytes from At = Arg
};

struct Mutation {
  MutationKind Kind = MutationKind::kSetByte;
  std::size_t At = 0;
  std::uint32_t Arg = 0;
  std::size_t Count = 0;
};

// One variant: its mutations, applied in order.
struct Variant {
  std::vector<Mutation> Steps;
};

struct SweepShape {
  std::size_t Truncations = 48;  // truncations and head cuts together
  std::size_t Changes = 272;     // variants with one to four byte changes
};

// The variants of a file of `size` bytes; `seed` picks the byte changes
// (the sweep derives it from the file's corpus path).
std::vector<Variant> MakeVariants(std::size_t size, std::uint64_t seed, const SweepShape& shape);
Bytes Apply(const Bytes& original, const Variant& variant);
// "truncate 42; set16 @0x1A=0xFFFF" and the like, for failure messages.
std::string Describe(const Variant& variant);
// FNV-1a of a text, the seed of a file's variants.
std::uint64_t SeedOf(std::string_view text);

}  // namespace kavex::test
