// Pairs of (command code, clause code) after which a text argument is the
// name of a file, table, alias or the like and is written without quotes;
// and the same for SET commands keyed by (SET argument, clause code). A
// clause code 0x00 means the text follows the command directly.
#pragma once

#include <cstdint>
#include <span>

namespace kavex {

struct BareNamePair {
  std::uint8_t Command;
  std::uint8_t Clause;
};

std::span<const BareNamePair> VfpBareNames();     // the 196 pairs and a few more, sorted
std::span<const BareNamePair> VfpBareSetNames();  // 35 pairs, sorted

// The first pair whose command is not below the key's, stepped on while
// the command is equal and the clause is below; bare when it equals the key.
bool IsBareName(std::span<const BareNamePair> table, std::uint8_t command, std::uint8_t clause);

}  // namespace kavex
