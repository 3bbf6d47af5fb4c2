// A small reader of FoxPro 2 container directories for the corpus tests
// (42-byte header FE F2, 17-byte 2.5 or 26-byte 2.0 entries), so that the
// decompiler can be measured on real files on its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kavex::test::fp2 {

struct ContainerEntry {
  std::uint8_t Kind = 0;
  std::string Name;
  std::uint32_t Start = 0;
  std::uint32_t Length = 0;
};

struct ContainerInfo {
  bool Valid = false;
  bool Encrypted = false;
  std::uint8_t Version = 0;             // 0x20 or 0x25
  std::uint8_t VersionByte = 0;         // header byte 4
  std::uint64_t Base = 0;               // container offset inside the file
  std::vector<ContainerEntry> Entries;  // sorted by start
};

ContainerInfo ReadContainer(const std::vector<std::uint8_t>& file);

}  // namespace kavex::test::fp2
