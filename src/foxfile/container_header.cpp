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

// FoxPro 2: FE F2, marker, code page byte, version byte, 0x02, then count (6),
// main index (8), directory (10), end of components (14), name area length
// (18); checksum of bytes 0-37 at 40.
ContainerHeader ReadFp2Header(Bytes header, bool& checksumOk) {
  ContainerHeader h;
  checksumOk = header.size() >= 42 && FoxHeaderCrc(header.first(38)) == Le16(header, 40);
  ByteReader r(header);
  r.Skip(2);
  h.Marker = r.U8();
  h.CodePageByte = r.U8();
  h.VersionByte = r.U8();
  r.Skip(1);
  h.Count = r.U16();
  h.MainIndex = r.U16();
  h.DirectoryOffset = r.U32();
  h.NameAreaOffset = r.U32();
  h.NameAreaLength = r.U32();
  return h;
}

// Visual FoxPro: FE F2, marker, version byte, 0x02, then count (5), main
// index (7), directory (9), end of components (13), name area length (17);
// checksum of bytes 0-36 at 39.
ContainerHeader ReadVfpHeader(Bytes header, bool& checksumOk) {
  ContainerHeader h;
  checksumOk = header.size() >= 41 && FoxHeaderCrc(header.first(37)) == Le16(header, 39);
  ByteReader r(header);
  r.Skip(2);
  h.Marker = r.U8();
  h.VersionByte = r.U8();
  r.Skip(1);
  h.Count = r.U16();
  h.MainIndex = r.U16();
  h.DirectoryOffset = r.U32();
  h.NameAreaOffset = r.U32();
  h.NameAreaLength = r.U32();
  return h;
}

std::array<std::uint8_t, 42> BuildFp2Header(const ContainerHeader& h) {
  std::array<std::uint8_t, 42> b{};
  b[0] = 0xFE;
  b[1] = 0xF2;
  b[2] = h.Marker;
  b[3] = h.CodePageByte;
  b[4] = h.VersionByte;
  b[5] = 0x02;
  PutLe16(&b[6], h.Count);
  PutLe16(&b[8], h.MainIndex);
  PutLe32(&b[10], h.DirectoryOffset);
  PutLe32(&b[14], h.NameAreaOffset);
  PutLe32(&b[18], h.NameAreaLength);
  PutLe16(&b[40], FoxHeaderCrc(Bytes(b).first(38)));
  return b;
}

std::array<std::uint8_t, 41> BuildVfpHeader(const ContainerHeader& h) {
  std::array<std::uint8_t, 41> b{};
  b[0] = 0xFE;
  b[1] = 0xF2;
  b[2] = h.Marker;
  b[3] = h.VersionByte;
  b[4] = 0x02;
  PutLe16(&b[5], h.Count);
  PutLe16(&b[7], h.MainIndex);
  PutLe32(&b[9], h.DirectoryOffset);
  PutLe32(&b[13], h.NameAreaOffset);
  PutLe32(&b[17], h.NameAreaLength);
  PutLe16(&b[39], FoxHeaderCrc(Bytes(b).first(37)));
  return b;
}

}  // namespace kavex
