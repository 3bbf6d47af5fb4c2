// The byte layout of a compiled Visual FoxPro module (generations 0x30, 0x50
// and 0x60): the 37-byte header, the procedure and class directories, code
// blocks with their line records and name areas. Everything here is pure
// parsing over bounded spans; the blocks that hold the parsed tables live in
// vfp_module.h.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "startup/byte_reader.h"

namespace kavex {

// Little-endian words of the unit's blocks at a position already known to
// lie inside them (one load each, as Le32 and Le16 read them).
inline std::uint32_t LoadLe32(const std::uint8_t* p) { return Le32(Bytes(p, 4), 0); }
inline std::uint16_t LoadLe16(const std::uint8_t* p) { return Le16(Bytes(p, 2), 0); }

inline void StoreLe32(std::uint8_t* p, std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, sizeof v);
  } else {
    PutLe32(p, v);
  }
}

inline constexpr std::uint32_t kVfpHeaderSize = 37;
inline constexpr std::uint32_t kVfpMainCodePosition = 37;

// Command bytes the layout itself interprets (codes of KeyWordS).
inline constexpr std::uint8_t kVfpCmdText = 0x01;
inline constexpr std::uint8_t kVfpCmdReturn = 0x42;
inline constexpr std::uint8_t kVfpCmdEndProc = 0x55;
inline constexpr std::uint8_t kVfpMethod = 0xA2;
inline constexpr std::uint8_t kVfpProtectedMethod = 0xA3;
inline constexpr std::uint8_t kVfpHiddenMethod = 0x9E;

inline constexpr std::uint8_t kVfpExprFollows = 0xFC;
inline constexpr std::uint8_t kVfpRecordEnd = 0xFE;

// Kind bytes of header entries: 1 procedure, 0xFF function, 0 class; a
// method's kind byte is its method code times the kind, modulo 256.
inline constexpr std::uint8_t kKindProcedure = 1;
inline constexpr std::uint8_t kKindFunction = 0xFF;
inline constexpr std::uint8_t kKindClass = 0;

// LineEntry record offsets with a meaning of their own.
inline constexpr std::uint16_t kHeaderOffset = 0;
inline constexpr std::uint16_t kSeparatorOffset = 0xFFFF;

struct VfpHeader {
  std::uint16_t ProcedureCount = 0;  // P, the main program not counted
  std::uint16_t ClassCount = 0;      // K
  std::uint32_t MainCode = 0;        // must be 37
  std::uint32_t ProcedureDir = 0;
  std::uint32_t ClassDir = 0;
  std::uint32_t Debug = 0;      // > 0: the module carries debugging information
  std::uint32_t CodeEnd = 0;    // used only where a directory position is 0
  std::uint32_t TimeStamp = 0;  // DOS time word, then date word
  std::uint8_t CodePageMark = 0xFF;
};

// Parses the first 37 bytes of `bytes`; false when fewer are there.
bool ParseVfpHeader(Bytes bytes, VfpHeader& out);
// The main code position is 37 and both directories lie in 0 .. module size.
bool VfpHeaderValid(const VfpHeader& header, std::uint64_t moduleSize);

// 5.0 and 6.0 directory entries carry two more bytes than 3.0 ones.
inline bool VfpLongEntries(std::uint8_t version) {
  return version == 0x50 || version == 0x60;
}

inline bool IsMethodCode(std::uint8_t command) {
  return command == kVfpMethod || command == kVfpProtectedMethod || command == kVfpHiddenMethod;
}
inline std::uint8_t MethodKindByte(std::uint8_t methodCode, int kind) {
  return static_cast<std::uint8_t>(methodCode * kind);
}
// Kind bytes of stand-alone units are written without indentation.
inline bool IsStandAloneKind(std::uint8_t kind) {
  return kind == kKindProcedure || kind == kKindFunction;
}
// The header word of a kind byte: PROCEDURE for 1, 0xA2, 0xA3, 0x9E.
inline bool IsProcedureKind(std::uint8_t kind) {
  return kind == kKindProcedure || IsMethodCode(kind);
}
inline bool IsProtectedKind(std::uint8_t kind) {
  return kind == 0xA3 || kind == 0x5D;
}
inline bool IsHiddenKind(std::uint8_t kind) {
  return kind == 0x9E || kind == 0x62;
}

// One procedure directory entry: u16 n, n name bytes, u32 code position,
// u16 flags, and for 0x50/0x60 a u16 that is not used.
struct VfpProcEntry {
  std::string_view Name;
  std::uint32_t Code = 0;
  std::uint16_t Flags = 0;
  std::uint32_t Size = 0;  // bytes the entry takes in the directory
  bool Complete = false;   // all its bytes were there
};
VfpProcEntry ParseProcEntry(ByteReader& reader, bool longEntries);
// The entry at the start of `entry` when all its bytes are there: `e`
// filled and true; false and `e` untouched otherwise. The pre-pass reads
// every entry of the directory and the layout one per unit, so a whole
// entry is read straight off its bytes.
inline bool ParseWholeProcEntry(Bytes entry, bool longEntries, VfpProcEntry& e) {
  if (entry.size() < 2) return false;
  const std::size_t n = LoadLe16(entry.data());
  const std::size_t size = n + 8 + (longEntries ? 2 : 0);
  if (entry.size() < size) return false;
  e.Name = AsText(entry.subspan(2, n));
  e.Code = LoadLe32(entry.data() + 2 + n);
  e.Flags = LoadLe16(entry.data() + 6 + n);
  e.Size = static_cast<std::uint32_t>(size);
  e.Complete = true;
  return true;
}

// One class directory entry: u16 a, class name, u16 b, parent name, u32
// code position, and for 0x50/0x60 the u16 OLE flag.
struct VfpClassEntry {
  std::string_view Name;
  std::string_view Parent;
  std::uint32_t Code = 0;
  std::uint16_t OleFlag = 0;
  std::uint32_t Size = 0;
  bool Complete = false;
};
VfpClassEntry ParseClassEntry(ByteReader& reader, bool longEntries);

// The kind of a unit from its code (records from offset 2 up to 2 + code
// length): a RETURN followed by an expression makes it a function (-1),
// otherwise it is a procedure (1). The walk stops at a record shorter than
// 4 bytes, at 2,048 bytes or more, or at one that does not end in 0xFE/0x0A.
int ScanUnitKind(Bytes codeBlock, std::uint32_t codeLength);

}  // namespace kavex
