// Small, readable builders for FoxPro containers and modules: the
// generations and edge cases the corpus lacks (FoxPro 2.0 with 26-byte
// entries, FoxPro 2.5 with 17-byte entries, Visual FoxPro 3.0, executables
// with the length in reversed byte order), and damaged or hostile ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foxfile/container_header.h"
#include "startup/byte_reader.h"

namespace kavex::test {

using ByteVector = std::vector<std::uint8_t>;

enum class FixtureGeneration { kFoxPro20, kFoxPro25, kVfp30, kVfp50, kVfp60 };

inline bool IsVfpFixture(FixtureGeneration g) {
  return g == FixtureGeneration::kVfp30 || g == FixtureGeneration::kVfp50 ||
         g == FixtureGeneration::kVfp60;
}

inline void Append(ByteVector& out, const ByteVector& more) {
  out.insert(out.end(), more.begin(), more.end());
}
inline void AppendLe16(ByteVector& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void AppendLe32(ByteVector& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void AppendBe32(ByteVector& out, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void AppendText(ByteVector& out, const std::string& text, std::size_t width = 0) {
  out.insert(out.end(), text.begin(), text.end());
  for (std::size_t i = text.size(); i < width; ++i) out.push_back(0);
}

// The end record of every code block: length 3, command 0x55 (ENDPROC).
inline const ByteVector kEndRecord = {0x03, 0x00, 0x55};

// A FoxPro 2 module without procedures: the 30-byte header (procedure count
// 0, main code at 30, procedure table behind the code), then the main code
// block: length, `records` and the end record, name count 0.
inline ByteVector Fp2Module(const ByteVector& records = {}) {
  ByteVector code = records;
  Append(code, kEndRecord);
  const std::uint32_t procTable = 30 + 2 + static_cast<std::uint32_t>(code.size()) + 2;
  ByteVector m;
  AppendLe16(m, 0);          // procedures
  AppendLe32(m, 30);         // main code block
  AppendLe32(m, procTable);  // procedure table
  AppendLe32(m, 0);          // no debugging information
  m.resize(30, 0);
  AppendLe16(m, static_cast<std::uint16_t>(code.size()));
  Append(m, code);
  AppendLe16(m, 0);  // name count
  return m;
}

// A Visual FoxPro module without procedures or classes: the 37-byte header
// (main code at 37), then the main code block.
inline ByteVector VfpModule(const ByteVector& records = {}) {
  ByteVector code = records;
  Append(code, kEndRecord);
  const std::uint32_t end = 37 + 2 + static_cast<std::uint32_t>(code.size()) + 2;
  ByteVector m;
  AppendLe16(m, 0);    // procedures
  AppendLe16(m, 0);    // classes
  AppendLe32(m, 37);   // main code block
  AppendLe32(m, end);  // procedure directory
  AppendLe32(m, end);  // class directory
  AppendLe32(m, 0);    // no debugging information
  AppendLe32(m, 0);
  AppendLe32(m, end);  // end of the code area
  m.resize(36, 0);
  m.push_back(0xFF);  // no code page
  AppendLe16(m, static_cast<std::uint16_t>(code.size()));
  Append(m, code);
  AppendLe16(m, 0);
  return m;
}

// Bytes that are no module (a screen, a report, a table...).
inline ByteVector DataBytes(std::size_t n, std::uint8_t seed = 0x41) {
  ByteVector b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i % 23);
  return b;
}

struct FixtureComponent {
  std::uint8_t Kind = 0;
  std::string Name;  // 8.3 name (FoxPro 2) or long name (Visual FoxPro)
  ByteVector Bytes;
};

struct ContainerSpec {
  FixtureGeneration Generation = FixtureGeneration::kFoxPro25;
  std::vector<FixtureComponent> Components;
  std::uint16_t MainIndex = 0;
  std::uint8_t Marker = 0xFF;        // byte 2
  std::uint8_t CodePageByte = 0xFF;  // FoxPro 2 byte 3
  // The directory order: indexes into Components (empty: as given). The
  // components are always laid out in the order given.
  std::vector<std::size_t> DirectoryOrder;
};

inline std::uint32_t FixtureHeaderSize(FixtureGeneration g) {
  return IsVfpFixture(g) ? 41 : 42;
}

inline std::uint32_t FixtureEntrySize(FixtureGeneration g) {
  switch (g) {
    case FixtureGeneration::kFoxPro20:
      return kFp20EntrySize;
    case FixtureGeneration::kFoxPro25:
      return kFp25EntrySize;
    default:
      return kVfpEntrySize;
  }
}

inline std::uint8_t FixtureVersionByte(FixtureGeneration g) {
  switch (g) {
    case FixtureGeneration::kFoxPro20:
      return kFp20VersionByte;
    case FixtureGeneration::kFoxPro25:
      return kFp25VersionByte;
    case FixtureGeneration::kVfp30:
      return 0x1E;
    case FixtureGeneration::kVfp50:
      return kVfp50VersionByte;
    case FixtureGeneration::kVfp60:
      return kVfp60VersionByte;
  }
  return 0;
}

// Header, the components one after another, the name area (FoxPro 2.5: 13
// bytes per name; Visual FoxPro: zero-terminated long names), the directory.
inline ByteVector BuildContainer(const ContainerSpec& blueprint) {
  const FixtureGeneration g = blueprint.Generation;
  const std::uint32_t h = FixtureHeaderSize(g);
  ByteVector body;
  std::vector<std::uint32_t> starts;
  for (const FixtureComponent& c : blueprint.Components) {
    starts.push_back(h + static_cast<std::uint32_t>(body.size()));
    Append(body, c.Bytes);
  }
  const std::uint32_t nameArea = h + static_cast<std::uint32_t>(body.size());
  ByteVector names;
  std::vector<std::uint32_t> nameOffsets;
  for (const FixtureComponent& c : blueprint.Components) {
    nameOffsets.push_back(static_cast<std::uint32_t>(names.size()));
    if (g == FixtureGeneration::kFoxPro25) AppendText(names, c.Name, 13);
    if (IsVfpFixture(g)) AppendText(names, c.Name, c.Name.size() + 1);
  }
  std::vector<std::size_t> order = blueprint.DirectoryOrder;
  if (order.empty()) {
    for (std::size_t i = 0; i < blueprint.Components.size(); ++i) order.push_back(i);
  }
  ByteVector dir;
  for (std::size_t i : order) {
    const FixtureComponent& c = blueprint.Components[i];
    dir.push_back(c.Kind);
    AppendLe32(dir, starts[i]);
    AppendLe32(dir, starts[i] + static_cast<std::uint32_t>(c.Bytes.size()));
    AppendLe32(dir, 0);  // the 4 further bytes
    if (g == FixtureGeneration::kFoxPro20) {
      AppendText(dir, c.Name.substr(0, 12), 13);
    } else {
      AppendLe32(dir, nameOffsets[i]);
    }
    if (IsVfpFixture(g)) dir.resize(dir.size() + 8, 0);
  }
  ContainerHeader header;
  header.Marker = blueprint.Marker;
  header.CodePageByte = blueprint.CodePageByte;
  header.VersionByte = FixtureVersionByte(g);
  header.Count = static_cast<std::uint16_t>(blueprint.Components.size());
  header.MainIndex = blueprint.MainIndex;
  header.NameAreaOffset = nameArea;
  header.NameAreaLength = static_cast<std::uint32_t>(names.size());
  header.DirectoryOffset = nameArea + header.NameAreaLength;
  ByteVector out;
  if (IsVfpFixture(g)) {
    auto hb = BuildVfpHeader(header);
    out.assign(hb.begin(), hb.end());
  } else {
    auto hb = BuildFp2Header(header);
    out.assign(hb.begin(), hb.end());
  }
  Append(out, body);
  Append(out, names);
  Append(out, dir);
  return out;
}

// Recomputes the checksum after a test has changed header bytes.
inline void FixChecksum(ByteVector& container, bool vfp) {
  if (vfp) {
    PutLe16(&container[39], FoxHeaderCrc(Bytes(container).first(37)));
  } else {
    PutLe16(&container[40], FoxHeaderCrc(Bytes(container).first(38)));
  }
}

// An executable stub ("MZ" and filler) carrying the container at its end:
// the container, then a 14-byte trailer ending in the length N (container
// plus trailer), little- or big-endian. With `extraBlock` one further block
// follows, whose own last 4 bytes count back to the trailer's end.
inline ByteVector WrapInExecutable(const ByteVector& container, bool bigEndian = false,
                                   std::size_t extraBlock = 0) {
  ByteVector exe = {'M', 'Z'};
  exe.resize(512, 0x90);
  Append(exe, container);
  const std::uint32_t n = static_cast<std::uint32_t>(container.size() + 14);
  exe.resize(exe.size() + 10, 0);
  if (bigEndian) {
    AppendBe32(exe, n);
  } else {
    AppendLe32(exe, n);
  }
  if (extraBlock >= 4) {
    exe.resize(exe.size() + extraBlock - 4, 0x5A);
    if (bigEndian) {
      AppendBe32(exe, static_cast<std::uint32_t>(extraBlock));
    } else {
      AppendLe32(exe, static_cast<std::uint32_t>(extraBlock));
    }
  }
  return exe;
}

}  // namespace kavex::test
