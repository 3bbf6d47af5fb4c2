// Clause words the Visual FoxPro 6.0 keyword tables lack, learnt from compiled
// modules set beside the source they came from. Visual FoxPro 7, 8 and 9
// write the 6.0 header byte (0x20), so a module does not say which of these
// compilers made it; each word here is consulted only where the 6.0 tables
// have no word (or a word the same key never means in any generation), so
// a module that the 6.0 tables decode comes out as before.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kavex {

// Whether a clause of `command` after the first clause `first` (0 for none
// yet) may have a word below (by either function): the only clauses whose
// word the lookup of the keyword tables alone may not give.
bool VfpMayHaveOwnClause(std::uint8_t command, std::uint8_t first);
// The commands that have a word below: asked for every clause keyword
// before VfpMayHaveOwnClause, a table.
extern const std::array<bool, 256> kVfpCommandsWithOwnClauses;

// Clause word for (command, first clause, clause) when the 6.0 tables have
// none for that key.
std::optional<std::string_view> VfpLaterClause(std::uint8_t command, std::uint8_t first,
                                               std::uint8_t clause);

// Clause word for (command, clause) where the 6.0 tables have no two-byte
// entry, and their one-byte word is an abbreviation of the word the
// statement is written with or there is none.
std::optional<std::string_view> VfpExactClause(std::uint8_t command, std::uint8_t clause);

}  // namespace kavex
