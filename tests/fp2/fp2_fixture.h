// Builds FoxPro 2 modules and containers from readable statement
// descriptions, for tests and the bundled sample. A statement is a command
// code and its tokens; a procedure is statements plus a name table; a module
// is the main program plus procedures; a container wraps modules with the
// 42-byte FoxPro 2 header, a name area and a directory.
#pragma once

#include <cstdint>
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
Code Name(std::uint16_t index);                       // F7 index
Code Str(std::string_view text);                      // FB length text
Code Int(int value, int width = 1);                   // F8 width value
Code Word(int value, int width = 3);                  // F9 width value
Code Num(double value, int width, int decimals);      // FA width decimals double
Code Folded(double value, bool asFraction = true);    // FA ... E3 flag
Code Date(double dayNumber);                          // EE double
Code LongInt(std::int32_t value, int type = 0);       // E9 type value
Code Alias(std::uint16_t alias, std::uint16_t field); // F4 alias F7 field
Code AliasAll(std::uint16_t alias);                   // F4 alias D4
Code MemVar(std::uint16_t name, int area = 13);       // F5 area F7 name
Code SysVar(int code);                                // ED code
Code SysOpt(int code);                                // EC code
// An expression: FC tokens FD.
Code Expr(const Code& tokens);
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
  std::optional<std::int32_t> MainPosition;   // default 30
  std::optional<std::int32_t> TablePosition;  // default behind the last code block
  bool ZeroTablePosition = false;             // N = 0 modules may give 0
  std::vector<std::optional<std::int32_t>> ProcPositions;  // per procedure 1..N
};

Code BuildModule(const ModuleSpec& spec);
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

}  // namespace kavex::test::fp2
