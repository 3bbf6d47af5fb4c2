#include "foxfile/container_header.h"

namespace kavex {

std::uint16_t FoxHeaderCrc(Bytes bytes) {
  std::uint16_t crc = 0xFEF2;
  for (std::uint8_t b : bytes) {
    crc = static_cast<std::uint16_t>(crc ^ (b << 8));
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                           : static_cast<std::uint16_t>(crc << 1);
    }
  }
  return crc;
}

namespace {

// The CRC of the bytes before `covered`, stored little-endian at `at`.
bool ChecksumMatches(Bytes header, std::size_t covered, std::size_t at) {
  return header.size() >= at + 2 && FoxHeaderCrc(header.first(covered)) == Le16(header, at);
}

// From the 0x02 byte on, the same in both generations: count (16 bits),
// main index (16), directory, end of components, name area length (32).
void ReadCountsAndOffsets(ByteReader& r, ContainerHeader& h) {
  r.Skip(1);
  h.Count = r.U16();
  h.MainIndex = r.U16();
  h.DirectoryOffset = r.U32();
  h.NameAreaOffset = r.U32();
  h.NameAreaLength = r.U32();
}

// Writes what ReadCountsAndOffsets reads, the 0x02 byte at `at`.
void PutCountsAndOffsets(std::uint8_t* at, const ContainerHeader& h) {
  at[0] = 0x02;
  PutLe16(at + 1, h.Count);
  PutLe16(at + 3, h.MainIndex);
  PutLe32(at + 5, h.DirectoryOffset);
  PutLe32(at + 9, h.NameAreaOffset);
  PutLe32(at + 13, h.NameAreaLength);
}

}  // namespace

// FoxPro 2: FE F2, marker, code page byte, version byte, 0x02, then count (6),
// main index (8), directory (10), end of components (14), name area length
// (18); checksum of bytes 0-37 at 40.
ContainerHeader ReadFp2Header(Bytes header, bool& checksumOk) {
  ContainerHeader h;
  checksumOk = ChecksumMatches(header, 38, 40);
  ByteReader r(header);
  r.Skip(2);
  h.Marker = r.U8();
  h.CodePageByte = r.U8();
  h.VersionByte = r.U8();
  ReadCountsAndOffsets(r, h);
  return h;
}

// Visual FoxPro: FE F2, marker, version byte, 0x02, then count (5), main
// index (7), directory (9), end of components (13), name area length (17);
// checksum of bytes 0-36 at 39.
ContainerHeader ReadVfpHeader(Bytes header, bool& checksumOk) {
  ContainerHeader h;
  checksumOk = ChecksumMatches(header, 37, 39);
  ByteReader r(header);
  r.Skip(2);
  h.Marker = r.U8();
  h.VersionByte = r.U8();
  ReadCountsAndOffsets(r, h);
  return h;
}

std::array<std::uint8_t, 42> BuildFp2Header(const ContainerHeader& h) {
  std::array<std::uint8_t, 42> b{};
  b[0] = 0xFE;
  b[1] = 0xF2;
  b[2] = h.Marker;
  b[3] = h.CodePageByte;
  b[4] = h.VersionByte;
  PutCountsAndOffsets(&b[5], h);
  PutLe16(&b[40], FoxHeaderCrc(Bytes(b).first(38)));
  return b;
}

std::array<std::uint8_t, 41> BuildVfpHeader(const ContainerHeader& h) {
  std::array<std::uint8_t, 41> b{};
  b[0] = 0xFE;
  b[1] = 0xF2;
  b[2] = h.Marker;
  b[3] = h.VersionByte;
  PutCountsAndOffsets(&b[4], h);
  PutLe16(&b[39], FoxHeaderCrc(Bytes(b).first(37)));
  return b;
}

}  // namespace kavex
