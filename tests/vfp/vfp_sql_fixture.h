// Builders for Visual FoxPro SQL SELECT blocks in test modules: clause
// tokens by name, counted blocks and 0xE8 sub-queries, and the SELECT
// statement records of both generations (5.0/6.0: the tokens follow the
// command byte directly; 3.0: one 0xE8 block among the clauses).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "vfp_fixture.h"

namespace kavex::test {

// Clause tokens of a SELECT block.
namespace sql {
inline constexpr int kAll = 0x03;
inline constexpr int kComma = 0x07;
inline constexpr int kFrom = 0x15;
inline constexpr int kOn = 0x20;
inline constexpr int kTo = 0x28;
inline constexpr int kFile = 0x12;
inline constexpr int kPrinter = 0x21;
inline constexpr int kTop = 0x29;
inline constexpr int kTable = 0x31;
inline constexpr int kArray = 0x04;
inline constexpr int kNoConsole = 0x39;
inline constexpr int kNoWait = 0x3A;
inline constexpr int kPlain = 0x3B;
inline constexpr int kDesc = 0x3C;
inline constexpr int kAs = 0x51;
inline constexpr int kLeft = 0x58;
inline constexpr int kRight = 0x59;
inline constexpr int kInto = 0xBC;
inline constexpr int kCursor = 0xBD;
inline constexpr int kDistinct = 0xBE;
inline constexpr int kGroupBy = 0xBF;
inline constexpr int kHaving = 0xC0;
inline constexpr int kOrderBy = 0xC3;
inline constexpr int kUnion = 0xC4;
inline constexpr int kWhere = 0xC6;
inline constexpr int kStar = 0xC7;
inline constexpr int kPercent = 0xC8;
inline constexpr int kForce = 0xCA;
inline constexpr int kNoFilter = 0xCD;
inline constexpr int kJoin = 0xD2;
inline constexpr int kFull = 0xD3;
inline constexpr int kInner = 0xD4;
}  // namespace sql

ByteVec Tok(std::initializer_list<int> bytes);  // plain token bytes
// A u16-counted block; `lengthDelta` bends the stored length (damage).
ByteVec SqlBlockOf(const ByteVec& tokens, int lengthDelta = 0);
// 0xE8 + a counted block that starts with the SELECT token 0x00.
ByteVec SubSelect(const ByteVec& tokens, int lengthDelta = 0);
// 0xE8 + a counted block as it is (a 3.0 statement's field list first).
ByteVec SqlToken(const ByteVec& tokens, int lengthDelta = 0);

ByteVec Field(std::uint16_t name);                            // FC F7 name FD
ByteVec AliasField(std::uint16_t alias, std::uint16_t name);  // F4 alias F7 name
ByteVec AliasStar(std::uint16_t alias);                       // F4 alias C7
ByteVec Memvar(std::uint16_t name);                           // F5 13 F7 name
ByteVec FromTable(std::string_view table);                    // 15 FB table
ByteVec IntoCursor(std::string_view cursor);                  // BC BD FB cursor

// A SELECT statement record: 5.0/6.0 (tokens after the command byte) or
// 3.0 (the tokens as one 0xE8 block).
ByteVec Select5(const ByteVec& tokens);
ByteVec Select3(const ByteVec& tokens);

// Renders the records of a main program whose names are `names` (index 0
// first); one text per line record.
std::vector<std::string> RenderLines(const std::vector<ByteVec>& records, std::uint8_t version,
                                     std::initializer_list<const char*> names);
std::string RenderLine(const ByteVec& record, std::uint8_t version = 0x50);

}  // namespace kavex::test
