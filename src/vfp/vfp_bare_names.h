// Pairs of (command code, clause code) after which a text argument is the
// name of a file, table, alias or the like and is written without quotes;
// and the same for SET commands keyed by (SET argument, clause code). A
// clause code 0x00 means the text follows the command directly.
#pragma once

#include <cstdint>

namespace kavex {

// Whether (command, clause) is one of the 196 pairs of the compiler's list
// or the few added to it.
bool IsBareName(std::uint8_t command, std::uint8_t clause);
// Whether (SET argument, clause) is one of the 35 pairs of SET commands.
bool IsBareSetName(std::uint8_t setArgument, std::uint8_t clause);

}  // namespace kavex
