/*
 * Reads a FoxPro 2 container directory from a file in memory, for a bare container or one appended
 * to an MZ executable. ReadContainer finds the offset and ReadAt parses there. Valid is set only
 * after the whole directory was walked, so a result without it may hold some entries and must not
 * be used.
 */
#include "container_reader.h"

#include <algorithm>

#include "startup/byte_reader.h"

namespace kavex::test::fp2 {
namespace {

ContainerInfo ReadAt(const std::vector<std::uint8_t>& file, std::uint64_t base) {
  ContainerInfo info;
  if (base + 42 > file.size()) return info;
  Bytes all(file);
  Bytes c = all.subspan(base);
  if (c[0] != 0xFE || c[1] != 0xF2 || c[2] < 0xFA) return info;
  info.Encrypted = c[2] != 0xFD && c[2] != 0xFF;
  info.VersionByte = c[4];
  info.Version = c[4] == 0x0A ? 0x20 : 0x25;
  info.Base = base;
  std::uint16_t count = Le16(c, 6);
  std::uint32_t dir = Le32(c, 10);
  std::uint32_t names = Le32(c, 14);
  std::size_t width = info.Version == 0x20 ? 26 : 17;
  for (std::uint16_t i = 0; i < count; ++i) {
    std::size_t at = dir + i * width;
    if (at + width > c.size()) return info;
    ContainerEntry e;
    e.Kind = c[at];
    e.Start = Le32(c, at + 1);
    std::uint32_t end = Le32(c, at + 5);
    e.Length = end >= e.Start ? end - e.Start : 0;
    // A 2.0 entry holds its name at byte 13; a 2.5 entry holds there an offset into the name area.
    std::size_t nameAt = info.Version == 0x20 ? at + 13 : names + Le32(c, at + 13);
    ByteReader r(c, nameAt);
    e.Name = r.CString(13);
    if (e.Start > c.size()) continue;
    e.Length = std::min<std::uint32_t>(e.Length, static_cast<std::uint32_t>(c.size() - e.Start));
    info.Entries.push_back(e);
  }
  std::sort(info.Entries.begin(), info.Entries.end(),
            [](const ContainerEntry& a, const ContainerEntry& b) { return a.Start < b.Start; });
  info.Valid = true;
  return info;
}

}  // namespace

ContainerInfo ReadContainer(const std::vector<std::uint8_t>& file) {
  if (file.size() >= 2 && file[0] == 'M' && file[1] == 'Z' && file.size() > 4) {
    Bytes b(file);
    std::uint32_t n = Le32(b, file.size() - 4);
    if (n <= file.size()) {
      ContainerInfo info = ReadAt(file, file.size() - n);
      if (info.Valid) return info;
      std::uint64_t start = file.size() - n;
      if (start >= 4) {
        std::uint32_t m = Le32(b, start - 4);
        // With 1000 bytes and n = 100, start is 900; if no container is there, the length at 896
        // is tried, counted back from 900.
        if (m <= start) return ReadAt(file, start - m);
      }
    }
    return {};
  }
  return ReadAt(file, 0);
}

}  // namespace kavex::test::fp2
