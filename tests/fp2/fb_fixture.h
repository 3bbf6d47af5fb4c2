// Header-only, so that the file-layer tests can use it too. Builds FoxBASE+
// and FoxPro 1.0 modules from readable statement descriptions. The operand
// tokens both generations share with FoxPro 2 (names, numbers, dates,
// aliases, expressions) come from the FoxPro 2 fixture; what differs is here:
// 8-bit string lengths, the argument-list opener, the record length field,
// the 34-byte header and the 14-byte procedure table entries.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fp2_fixture.h"

namespace kavex::test::fbfp1 {

using fp2::B;
using fp2::Bin;
using fp2::Code;
using fp2::Expr;
using fp2::Int;
using fp2::Name;
using fp2::Num;
using fp2::operator+;
using fp2::operator+=;

enum class Gen { kFb, kFp1 };

// Token codes that differ by generation.
struct Codes {
  int Not, Plus, Minus, True, False, ArgList, PrintPos, ExactEqual;
};
inline constexpr Codes kFbCodes = {10, 118, 119, 199, 200, 120, 208, 73};
inline constexpr Codes kFp1Codes = {10, 105, 103, 101, 47, 70, 19, 20};
inline const Codes& CodesOf(Gen g) {
  return g == Gen::kFb ? kFbCodes : kFp1Codes;
}

// A string token: FB, an 8-bit length, the text.
inline Code Str(std::string_view text) {
  Code c{0xFB, static_cast<std::uint8_t>(text.size())};
  c.insert(c.end(), text.begin(), text.end());
  return c;
}
// A function call: the opener, the arguments, the function code.
inline Code Call(Gen g, int function, const std::vector<Code>& args = {}) {
  Code c{static_cast<std::uint8_t>(CodesOf(g).ArgList)};
  for (const Code& a : args) c += a;
  c.push_back(static_cast<std::uint8_t>(function));
  return c;
}
// An array element in an expression: the opener, subscripts, F6 name.
inline Code Element(Gen g, std::uint16_t name, const std::vector<Code>& subscripts) {
  Code c{static_cast<std::uint8_t>(CodesOf(g).ArgList)};
  for (const Code& s : subscripts) c += s;
  c.push_back(0xF6);
  c.push_back(static_cast<std::uint8_t>(name));
  c.push_back(static_cast<std::uint8_t>(name >> 8));
  return c;
}
// A name with its 16-bit index behind another token (F6 array, F4 alias).
inline Code Indexed(int token, std::uint16_t index) {
  return B({token, index & 0xFF, index >> 8});
}
inline Code Alias(std::uint16_t alias, std::uint16_t field) {
  return Indexed(0xF4, alias) + Name(field);
}
inline Code WorkArea(int area, std::uint16_t name) {
  return B({0xF5, area, 0xF7}) +
         Code{static_cast<std::uint8_t>(name), static_cast<std::uint8_t>(name >> 8)};
}
inline Code Date(double dayNumber) {
  return fp2::Date(dayNumber);
}
inline Code Folded(double value) {
  return Num(value, 10, 4) + B({0xE3});
}

struct Stmt {
  std::uint8_t Command = 0;
  Code Tokens;
  std::uint8_t Terminator = 0xFE;
  // When set, these bytes are the whole record (length field included).
  std::optional<Code> Raw;
};
inline Stmt S(std::uint8_t command, const Code& tokens = {}, std::uint8_t terminator = 0xFE) {
  return Stmt{command, tokens, terminator, std::nullopt};
}
// A statement kept as text (command 1) with the four further bytes before
// its 0xFE terminator.
inline Stmt TextStmt(std::string_view text) {
  Code c(text.begin(), text.end());
  return S(1, c + B({0, 0, 0, 0}));
}
// A raw text line (command 0xFB, 8-bit length).
inline Stmt RawLine(std::string_view text) {
  Code c{static_cast<std::uint8_t>(text.size())};
  c.insert(c.end(), text.begin(), text.end());
  return S(0xFB, c);
}
// A record given byte for byte (length field included).
inline Stmt RawRecord(const Code& bytes) {
  Stmt s;
  s.Raw = bytes;
  return s;
}

// FoxBASE+: u8 n (the bytes after it), command, tokens, terminator.
// FoxPro 1.0: u16 length of the whole record, command, tokens, terminator.
inline Code BuildRecord(Gen g, const Stmt& s) {
  if (s.Raw) return *s.Raw;
  Code c;
  if (g == Gen::kFb) {
    c.push_back(static_cast<std::uint8_t>(s.Tokens.size() + 2));
  } else {
    std::uint32_t len = static_cast<std::uint32_t>(s.Tokens.size() + 4);
    c.push_back(static_cast<std::uint8_t>(len));
    c.push_back(static_cast<std::uint8_t>(len >> 8));
  }
  c.push_back(s.Command);
  c += s.Tokens;
  c.push_back(s.Terminator);
  return c;
}
inline Code EndRecord(Gen g) {
  return g == Gen::kFb ? B({0x01, 0x55}) : B({0x03, 0x00, 0x55});
}

struct Proc {
  std::string Name;  // procedure table name (not stored for the main program)
  std::vector<Stmt> Body;
  std::vector<std::string> Names;  // the name table
  bool EndRecord = true;
  std::optional<std::uint16_t> StoredCodeLength;  // instead of the real one
  std::optional<std::uint16_t> StoredNameCount;
};

inline Proc P(std::string name, std::vector<Stmt> body, std::vector<std::string> names = {}) {
  Proc p;
  p.Name = std::move(name);
  p.Body = std::move(body);
  p.Names = std::move(names);
  return p;
}

struct ModuleSpec {
  Gen Generation = Gen::kFb;
  std::vector<Proc> Procs;                    // [0] the main program
  bool Encrypted = false;                     // '*' instead of '+'
  std::optional<std::uint16_t> Count;         // instead of Procs.size() - 1
  std::optional<std::int32_t> TablePosition;  // default behind the last block
  bool ZeroTablePosition = false;
  std::vector<std::optional<std::int32_t>> ProcPositions;  // per procedure 1..N
};

namespace detail {
inline void Put16(Code& c, std::uint32_t v) {
  c.push_back(static_cast<std::uint8_t>(v));
  c.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Code& c, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) c.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
}  // namespace detail

inline Code BuildBlock(Gen g, const Proc& p) {
  Code code;
  for (const Stmt& s : p.Body) code += BuildRecord(g, s);
  if (p.EndRecord) code += EndRecord(g);
  Code block;
  detail::Put16(block, p.StoredCodeLength.value_or(static_cast<std::uint16_t>(code.size())));
  block += code;
  detail::Put16(block, p.StoredNameCount.value_or(static_cast<std::uint16_t>(p.Names.size())));
  for (const std::string& n : p.Names) {
    Code name(10, 0);
    std::memcpy(name.data(), n.data(), std::min<std::size_t>(n.size(), 10));
    block += name;
  }
  return block;
}

inline Code BuildModule(const ModuleSpec& blueprint) {
  const Gen g = blueprint.Generation;
  std::uint32_t n = blueprint.Procs.empty() ? 0 : static_cast<std::uint32_t>(blueprint.Procs.size() - 1);
  Code m{static_cast<std::uint8_t>(g == Gen::kFb ? 0xFB : 0xFE),
         static_cast<std::uint8_t>(blueprint.Encrypted ? 0x2A : 0x2B), 0, 0};
  detail::Put16(m, blueprint.Count.value_or(static_cast<std::uint16_t>(n)));
  detail::Put32(m, 0);  // procedure table, set below
  m.resize(34, 0);
  std::vector<std::uint32_t> positions;
  for (const Proc& p : blueprint.Procs) {
    positions.push_back(static_cast<std::uint32_t>(m.size()));
    m += BuildBlock(g, p);
  }
  std::uint32_t table = static_cast<std::uint32_t>(m.size());
  for (std::uint32_t k = 1; k <= n; ++k) {
    Code name(10, 0);
    const std::string& s = blueprint.Procs[k].Name;
    std::memcpy(name.data(), s.data(), std::min<std::size_t>(s.size(), 10));
    m += name;
    std::uint32_t pos = positions[k];
    if (k - 1 < blueprint.ProcPositions.size() && blueprint.ProcPositions[k - 1])
      pos = static_cast<std::uint32_t>(*blueprint.ProcPositions[k - 1]);
    detail::Put32(m, pos);
  }
  std::uint32_t stored = blueprint.ZeroTablePosition ? 0 : table;
  if (blueprint.TablePosition) stored = static_cast<std::uint32_t>(*blueprint.TablePosition);
  for (int i = 0; i < 4; ++i) m[6 + i] = static_cast<std::uint8_t>(stored >> (8 * i));
  return m;
}

}  // namespace kavex::test::fbfp1
