// Header-only, so that the foxfile tests and the sample tool can use it.
// Builds FoxPro 2 modules and containers from readable statement
// descriptions, for tests and the bundled sample. A statement is a command
// code and its tokens; a procedure is statements plus a name table; a module
// is the main program plus procedures; a container wraps modules with the
// 42-byte FoxPro 2 header, a name area and a directory.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavex::test::fp2 {

using Code = std::vector<std::uint8_t>;

Code operator+(Code a, const Code& b);
Code& operator+=(Code& a, const Code& b);

// Raw bytes.
Code B(std::initializer_list<int> bytes);
// Operand tokens.
Code Name(std::uint16_t index);                   // F7 index
Code Str(std::string_view text);                  // FB length text
Code Int(int value, int width = 1);               // F8 width value
Code Word(int value, int width = 3);              // F9 width value
Code Num(double value, int width, int decimals);  // FA width decimals double
Code Folded(double value);                        // FA ... E3: a constant the compiler computed
Code Date(double dayNumber);                      // EE double
Code LongInt(std::int32_t value, int type = 0);   // E9 type value
Code Alias(std::uint16_t alias, std::uint16_t field);  // F4 alias F7 field
Code AliasAll(std::uint16_t alias);                    // F4 alias D4
Code MemVar(std::uint16_t name, int area = 13);        // F5 area F7 name
inline Code SysVar(int code);                          // ED code
inline Code SysOpt(int code);                          // EC code
// An expression: FC tokens FD.
inline Code Expr(const Code& tokens);
// A function call: 46, the arguments, the function code (codes from 0xEA00
// are written as EA and the second byte).
Code Call(std::uint16_t function, const std::vector<Code>& args = {});
// An array element in an expression: 46, subscripts, F6 name.
Code Element(std::uint16_t name, const std::vector<Code>& subscripts);
// Postfix binary operation.
Code Bin(const Code& left, int op, const Code& right);

struct Stmt {
  std::uint8_t Command = 0;
  Code Tokens;
  std::uint8_t Terminator = 0xFE;
  // When set, these bytes are the whole record (length word included).
  std::optional<Code> Raw;
};
Stmt S(std::uint8_t command, const Code& tokens = {}, std::uint8_t terminator = 0xFE);
// A statement kept as text (command 1); ending in 0xFE it carries four
// further bytes before the terminator.
Stmt TextStmt(std::string_view text);

struct Proc {
  std::string Name;  // procedure table name (ignored for the main program)
  std::vector<Stmt> Body;
  std::vector<std::string> Names;  // the name table
  bool EndRecord = true;           // append 03 00 55
};

struct ModuleSpec {
  std::vector<Proc> Procs;  // [0] the main program
  std::uint32_t Stamp = 0x5A210000;
  std::int32_t Debug = 0;
  std::optional<std::int32_t> MainPosition;                // default 30
  std::optional<std::int32_t> TablePosition;               // default behind the last code block
  bool ZeroTablePosition = false;                          // N = 0 modules may give 0
  std::vector<std::optional<std::int32_t>> ProcPositions;  // per procedure 1..N
};

Code BuildModule(const ModuleSpec& blueprint);
// The record bytes of one statement.
Code BuildRecord(const Stmt& s);

struct Component {
  std::string Name;  // 8.3 name
  std::uint8_t Kind = 0;
  Code Bytes;
};
// A FoxPro 2.5 container (17-byte directory entries, names in the name area).
Code BuildContainer(const std::vector<Component>& components, std::uint16_t mainIndex = 0);
// The CRC-16 of a container header (poly 0x1021, start 0xFEF2).
std::uint16_t HeaderChecksum(const std::uint8_t* bytes, std::size_t n);

// Definitions.

namespace detail {

inline void Put16(Code& c, std::uint32_t v) {
  c.push_back(static_cast<std::uint8_t>(v));
  c.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Code& c, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) c.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void Set32(Code& c, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) c[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutDouble(Code& c, double v) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) c.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

}  // namespace detail

inline Code operator+(Code a, const Code& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline Code& operator+=(Code& a, const Code& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Code B(std::initializer_list<int> bytes) {
  Code c;
  for (int b : bytes) c.push_back(static_cast<std::uint8_t>(b));
  return c;
}

inline Code Name(std::uint16_t index) {
  Code c{0xF7};
  detail::Put16(c, index);
  return c;
}
inline Code Str(std::string_view text) {
  Code c{0xFB};
  detail::Put16(c, static_cast<std::uint32_t>(text.size()));
  c.insert(c.end(), text.begin(), text.end());
  return c;
}
inline Code Int(int value, int width) {
  return B({0xF8, width, value});
}
inline Code Word(int value, int width) {
  Code c{0xF9, static_cast<std::uint8_t>(width)};
  detail::Put16(c, static_cast<std::uint32_t>(value));
  return c;
}
inline Code Num(double value, int width, int decimals) {
  Code c{0xFA, static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(decimals)};
  detail::PutDouble(c, value);
  return c;
}
inline Code Folded(double value) {
  return Num(value, 10, 4) + B({0xE3});
}
inline Code Date(double dayNumber) {
  Code c{0xEE};
  detail::PutDouble(c, dayNumber);
  return c;
}
inline Code LongInt(std::int32_t value, int type) {
  Code c{0xE9, static_cast<std::uint8_t>(type)};
  detail::Put32(c, static_cast<std::uint32_t>(value));
  return c;
}
inline Code Alias(std::uint16_t alias, std::uint16_t field) {
  Code c{0xF4};
  detail::Put16(c, alias);
  return c + Name(field);
}
inline Code AliasAll(std::uint16_t alias) {
  Code c{0xF4};
  detail::Put16(c, alias);
  c.push_back(0xD4);
  return c;
}
inline Code MemVar(std::uint16_t name, int area) {
  Code c{0xF5, static_cast<std::uint8_t>(area), 0xF7};
  detail::Put16(c, name);
  return c;
}
inline Code SysVar(int code) {
  return B({0xED, code});
}
inline Code SysOpt(int code) {
  return B({0xEC, code});
}
inline Code Expr(const Code& tokens) {
  return B({0xFC}) + tokens + B({0xFD});
}

inline Code Call(std::uint16_t function, const std::vector<Code>& args) {
  Code c{0x46};
  for (const Code& a : args) c += a;
  if (function >= 0xEA00) return c + B({0xEA, function & 0xFF});
  c.push_back(static_cast<std::uint8_t>(function));
  return c;
}

inline Code Element(std::uint16_t name, const std::vector<Code>& subscripts) {
  Code c{0x46};
  for (const Code& s : subscripts) c += s;
  c.push_back(0xF6);
  detail::Put16(c, name);
  return c;
}

inline Code Bin(const Code& left, int op, const Code& right) {
  return left + right + B({op});
}

inline Stmt S(std::uint8_t command, const Code& tokens, std::uint8_t terminator) {
  return Stmt{command, tokens, terminator, std::nullopt};
}

inline Stmt TextStmt(std::string_view text) {
  Code c(text.begin(), text.end());
  return S(1, c + B({0, 0, 0, 0}));
}

inline Code BuildRecord(const Stmt& s) {
  if (s.Raw) return *s.Raw;
  Code c;
  detail::Put16(c, static_cast<std::uint32_t>(s.Tokens.size() + 4));
  c.push_back(s.Command);
  c += s.Tokens;
  c.push_back(s.Terminator);
  return c;
}

inline Code BuildBlock(const Proc& p) {
  Code code;
  for (const Stmt& s : p.Body) code += BuildRecord(s);
  if (p.EndRecord) code += B({0x03, 0x00, 0x55});
  Code block;
  detail::Put16(block, static_cast<std::uint32_t>(code.size()));
  block += code;
  detail::Put16(block, static_cast<std::uint32_t>(p.Names.size()));
  for (const std::string& n : p.Names) {
    Code name(10, 0);
    std::memcpy(name.data(), n.data(), std::min<std::size_t>(n.size(), 10));
    block += name;
  }
  return block;
}

inline Code BuildModule(const ModuleSpec& blueprint) {
  std::uint32_t n = blueprint.Procs.empty() ? 0 : static_cast<std::uint32_t>(blueprint.Procs.size() - 1);
  Code m;
  detail::Put16(m, n);
  detail::Put32(m, static_cast<std::uint32_t>(blueprint.MainPosition.value_or(30)));
  detail::Put32(m, 0);  // procedure table, set below
  detail::Put32(m, static_cast<std::uint32_t>(blueprint.Debug));
  m.resize(22, 0);
  detail::Put32(m, blueprint.Stamp);
  m.resize(30, 0);
  std::vector<std::uint32_t> positions;
  for (const Proc& p : blueprint.Procs) {
    positions.push_back(static_cast<std::uint32_t>(m.size()));
    m += BuildBlock(p);
  }
  std::uint32_t table = static_cast<std::uint32_t>(m.size());
  for (std::uint32_t k = 1; k <= n; ++k) {
    Code name(11, 0);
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
  detail::Set32(m, 6, stored);
  return m;
}

inline std::uint16_t HeaderChecksum(const std::uint8_t* bytes, std::size_t n) {
  std::uint16_t crc = 0xFEF2;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= static_cast<std::uint16_t>(bytes[i] << 8);
    for (int b = 0; b < 8; ++b)
      crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

inline Code BuildContainer(const std::vector<Component>& components, std::uint16_t mainIndex) {
  Code c(42, 0);
  std::vector<std::uint32_t> starts;
  for (const Component& comp : components) {
    starts.push_back(static_cast<std::uint32_t>(c.size()));
    c += comp.Bytes;
  }
  std::uint32_t nameArea = static_cast<std::uint32_t>(c.size());
  std::vector<std::uint32_t> nameOffsets;
  for (const Component& comp : components) {
    nameOffsets.push_back(static_cast<std::uint32_t>(c.size()) - nameArea);
    Code name(13, 0);
    std::memcpy(name.data(), comp.Name.data(), std::min<std::size_t>(comp.Name.size(), 12));
    c += name;
  }
  std::uint32_t nameLength = static_cast<std::uint32_t>(c.size()) - nameArea;
  std::uint32_t directory = static_cast<std::uint32_t>(c.size());
  for (std::size_t i = 0; i < components.size(); ++i) {
    c.push_back(components[i].Kind);
    detail::Put32(c, starts[i]);
    detail::Put32(c, starts[i] + static_cast<std::uint32_t>(components[i].Bytes.size()));
    detail::Put32(c, 0);
    detail::Put32(c, nameOffsets[i]);
  }
  c[0] = 0xFE;
  c[1] = 0xF2;
  c[2] = 0xFF;
  c[3] = 0xFF;
  c[4] = 0x0C;
  c[5] = 0x02;
  c[6] = static_cast<std::uint8_t>(components.size());
  c[7] = static_cast<std::uint8_t>(components.size() >> 8);
  c[8] = static_cast<std::uint8_t>(mainIndex);
  c[9] = static_cast<std::uint8_t>(mainIndex >> 8);
  detail::Set32(c, 10, directory);
  detail::Set32(c, 14, nameArea);
  detail::Set32(c, 18, nameLength);
  std::uint16_t crc = HeaderChecksum(c.data(), 38);
  c[40] = static_cast<std::uint8_t>(crc);
  c[41] = static_cast<std::uint8_t>(crc >> 8);
  return c;
}

}  // namespace kavex::test::fp2
