// The container headers of FoxPro 2 (42 bytes) and Visual FoxPro (41 bytes),
// their CRC-16 checksum and the directory entry widths of each generation.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "startup/byte_reader.h"

namespace kavex {

// Directory entry sizes: FoxPro 2.0 carries the 13-byte name in the entry,
// FoxPro 2.5 and Visual FoxPro point into the name area.
inline constexpr std::uint32_t kFp20EntrySize = 26;
inline constexpr std::uint32_t kFp25EntrySize = 17;
inline constexpr std::uint32_t kVfpEntrySize = 25;

inline constexpr std::uint8_t kFp20VersionByte = 0x0A;   // FoxPro 2 header byte 4
inline constexpr std::uint8_t kFp25VersionByte = 0x0C;   // written for FoxPro 2.5
inline constexpr std::uint8_t kVfp50VersionByte = 0x1F;  // Visual FoxPro header byte 3
inline constexpr std::uint8_t kVfp60VersionByte = 0x20;

// CRC-16, polynomial 0x1021, high bit first, started with 0xFEF2.
std::uint16_t FoxHeaderCrc(Bytes bytes);

// The fields of a container header, whichever generation wrote it.
struct ContainerHeader {
  std::uint8_t Marker = 0xFF;        // byte 2: 0xFD and 0xFF plain, others encrypted
  std::uint8_t CodePageByte = 0xFF;  // FoxPro 2 byte 3
  std::uint8_t VersionByte = 0;      // FoxPro 2 byte 4, Visual FoxPro byte 3
  std::uint16_t Count = 0;
  std::uint16_t MainIndex = 0;
  std::uint32_t DirectoryOffset = 0;
  std::uint32_t NameAreaOffset = 0;
  std::uint32_t NameAreaLength = 0;
};

// Reads the header fields; ChecksumOk tells whether the stored checksum
// matches. Short input reads as zeros and fails the checksum.
ContainerHeader ReadFp2Header(Bytes header, bool& checksumOk);
ContainerHeader ReadVfpHeader(Bytes header, bool& checksumOk);

// Builds a header with its checksum; the unused bytes are zero and byte 5
// (FoxPro 2) or byte 4 (Visual FoxPro) is 0x02, as this program writes them.
std::array<std::uint8_t, 42> BuildFp2Header(const ContainerHeader& h);
std::array<std::uint8_t, 41> BuildVfpHeader(const ContainerHeader& h);

}  // namespace kavex
