#include "foxfile/bare_module.h"

#include <algorithm>
#include <vector>

#include "foxfile/fox_identify.h"
#include "vfp/vfp_layout.h"
#include "vocab/keywords.h"

namespace kavex {
namespace {

// Directory entries checked per directory: enough to tell the layouts apart
// (a wrong entry size misplaces the second entry's name), few enough that a
// hostile count costs nothing.
constexpr std::uint32_t kEntriesChecked = 64;
// Bytes read for those entries: names are at most a few hundred bytes.
constexpr std::size_t kDirectoryWindow = 64 * 1024;

bool PlainName(std::string_view name) {
  if (name.empty() || name.size() > 254) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) > 0x20 && c != 0x7F;
  });
}

struct DirectoryWalk {
  bool Sound = false;
  std::uint64_t End = 0;  // position after the last entry checked
};

// Reads up to kEntriesChecked entries of one directory with `parse`; sound
// when each is whole, has plain names and points at code inside the file.
template <typename Parse>
DirectoryWalk WalkDirectory(const RandomInput& file, std::uint32_t at, std::uint16_t count,
                            Parse parse) {
  std::vector<std::uint8_t> bytes = file.ReadVector(at, kDirectoryWindow);
  ByteReader r{Bytes(bytes)};
  for (std::uint32_t i = 0; i < std::min<std::uint32_t>(count, kEntriesChecked); ++i) {
    auto e = parse(r);
    if (!e.Complete || !PlainName(e.Name) || e.Code < kVfpHeaderSize || e.Code >= file.Size()) {
      return {};
    }
  }
  return {true, std::uint64_t(at) + r.Pos()};
}

struct LayoutFit {
  bool Sound = false;
  bool EndsAtCodeEnd = false;  // a directory's last entry ends where the header says the code ends
};

LayoutFit FitLayout(const RandomInput& file, const VfpHeader& h, bool longEntries) {
  DirectoryWalk procedures =
      WalkDirectory(file, h.ProcedureDir, h.ProcedureCount,
                    [&](ByteReader& r) { return ParseProcEntry(r, longEntries); });
  // A class entry's parent name must be plain as well.
  DirectoryWalk classes = WalkDirectory(file, h.ClassDir, h.ClassCount, [&](ByteReader& r) {
    VfpClassEntry e = ParseClassEntry(r, longEntries);
    if (!PlainName(e.Parent)) e.Complete = false;
    return e;
  });
  LayoutFit fit;
  fit.Sound = procedures.Sound && classes.Sound;
  const bool allChecked = h.ProcedureCount <= kEntriesChecked && h.ClassCount <= kEntriesChecked;
  fit.EndsAtCodeEnd = fit.Sound && allChecked && h.ProcedureCount + h.ClassCount > 0 &&
                      ((h.ProcedureCount > 0 && procedures.End == h.CodeEnd) ||
                       (h.ClassCount > 0 && classes.End == h.CodeEnd));
  return fit;
}

}  // namespace

BareModule RecogniseBareVfpModule(const RandomInput& file) {
  std::vector<std::uint8_t> head = file.ReadVector(0, kVfpHeaderSize);
  VfpHeader h;
  if (!ParseVfpHeader(Bytes(head), h) || !VfpHeaderValid(h, file.Size())) return {};
  if (!MainBlockEndsWell(file, kVfpMainCodePosition)) return {};
  // 5.0 and 6.0 write the longer entries; where both layouts read (a single
  // procedure, no directories at all) the one ending at the code end wins,
  // else the later generation, whose tables are the widest.
  LayoutFit longFit = FitLayout(file, h, true);
  LayoutFit shortFit = FitLayout(file, h, false);
  if (!longFit.Sound && !shortFit.Sound) return {};
  const bool shortWins = !longFit.Sound || (shortFit.EndsAtCodeEnd && !longFit.EndsAtCodeEnd);
  return {true, shortWins ? kVersionVfp30 : kVersionVfp60};
}

}  // namespace kavex
