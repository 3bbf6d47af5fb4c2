#include "foxfile/fox_identify.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "foxfile/bare_module.h"
#include "foxfile/fox_input.h"

namespace kavex {
namespace {

constexpr std::uint32_t kExeTrailer = 14;  // bytes after the container, the length included

bool StartsFeF2(const RandomInput& file, std::uint64_t at) {
  std::array<std::uint8_t, 2> b{};
  return file.ReadExact(at, b) && b[0] == 0xFE && b[1] == 0xF2;
}

std::uint32_t Read32(const RandomInput& file, std::uint64_t at, bool bigEndian) {
  std::array<std::uint8_t, 4> b{};
  if (!file.ReadExact(at, b)) return 0;
  return bigEndian ? Be32(b, 0) : Le32(b, 0);
}

// The length word at `end - 4` counts back from `end` to the container start.
struct LengthTry {
  bool Plausible = false;  // the length fits inside the file
  ContainerLocation Location;
};

LengthTry TryLengthBefore(const RandomInput& file, std::uint64_t end, bool bigEndian) {
  LengthTry t;
  if (end < 4) return t;
  std::uint32_t n = Read32(file, end - 4, bigEndian);
  if (n < kExeTrailer || n > end) return t;
  t.Plausible = true;
  t.Location.Base = end - n;
  t.Location.DataLength = n - kExeTrailer;
  t.Location.Found = StartsFeF2(file, t.Location.Base);
  return t;
}

}  // namespace

ContainerLocation LocateContainer(const RandomInput& file) {
  std::array<std::uint8_t, 2> magic{};
  if (!file.ReadExact(0, magic)) return {};
  if (magic[0] == 0xFE && magic[1] == 0xF2) return {true, 0, file.Size()};
  if (magic[0] != 'M' || magic[1] != 'Z') return {};
  // An executable with the container at its end; the second try allows one
  // further block appended behind the container. Both tries are repeated
  // with the lengths read most significant byte first.
  for (bool bigEndian : {false, true}) {
    LengthTry first = TryLengthBefore(file, file.Size(), bigEndian);
    if (first.Location.Found) return first.Location;
    if (!first.Plausible) continue;
    LengthTry second = TryLengthBefore(file, first.Location.Base, bigEndian);
    if (second.Location.Found) return second.Location;
  }
  return {};
}

namespace {

struct RawEntry {
  std::uint8_t Kind = 0;
  std::int32_t Start = 0;
  std::int32_t End = 0;
};

RawEntry ReadRawEntry(Bytes directory, std::uint32_t index, std::uint32_t entrySize) {
  ByteReader r(directory, static_cast<std::size_t>(index) * entrySize);
  RawEntry e;
  e.Kind = r.U8();
  e.Start = r.S32();
  e.End = r.S32();
  return e;
}

// The main code block of length `length` at blockAt ends 03 00 55.
bool BlockEndsWell(const RandomInput& module, std::uint64_t blockAt, std::uint16_t length) {
  if (length < 3) return false;
  std::array<std::uint8_t, 3> tail{};
  if (!module.ReadExact(blockAt + 2 + length - 3, tail)) return false;
  return tail[0] == 0x03 && tail[1] == 0x00 && tail[2] == 0x55;
}

// The check's pass through the container: a few bytes at each program's
// start and at its main block's end, in directory order, mostly forward.
// Its own window is read into straight (past the input file's windows,
// and not copied again), so the pass leaves the windows that decompiling
// reads through alone.
//
// Only those few bytes are wanted, so a refill reads whole pages from the
// missed read to a page past it (where the main block mostly ends) and on
// over the following programs' starts while each lies close behind the
// last: bytes between two wanted places far apart cost the copy more than
// a read of its own costs.
class PassWindow final : public RandomInput {
 public:
  PassWindow(const RandomInput& in, Bytes directory, std::uint32_t entrySize)
      : in_(in), directory_(directory), entrySize_(entrySize) {}
  std::uint64_t Size() const override { return in_.Size(); }
  // The directory entry checked next: a refill looks at the entries behind it.
  void Checking(std::uint32_t index) { index_ = index; }
  std::size_t ReadAt(std::uint64_t pos, std::span<std::uint8_t> dst) const override {
    if (dst.size() > kReach) return in_.ReadAt(pos, dst);
    if (!Holds(pos, dst.size())) {
      Refill(pos);
      // At the end of the data (or on a read error) as the input gives it.
      if (!Holds(pos, dst.size())) return in_.ReadAt(pos, dst);
    }
    std::copy_n(bytes_.get() + (pos - start_), dst.size(), dst.begin());
    return dst.size();
  }

 private:
  static constexpr std::size_t kBytes = 64 * 1024;
  // Read behind a program's start (and any missed read).
  static constexpr std::uint64_t kReach = kPageSize;
  // The most bytes nobody asks for that a refill reads rather than leave
  // the next program's start to a read of its own.
  static constexpr std::uint64_t kLargestGap = 2 * kPageSize;

  bool Holds(std::uint64_t pos, std::size_t size) const {
    return pos >= start_ && pos - start_ + size <= held_;
  }
  void Refill(std::uint64_t pos) const {
    if (!bytes_) bytes_ = MakePageBlock(kBytes);
    start_ = PageOf(pos);
    const std::uint64_t end = ReachFrom(pos);
    const std::uint64_t pages = WholePages(end - start_);
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(pages, kBytes));
    held_ = in_.ReadUnbuffered(start_, std::span<std::uint8_t>(bytes_.get(), n));
  }
  // Where a refill from pos ends: kReach past pos, then past each program
  // start that follows close enough and fits the window.
  std::uint64_t ReachFrom(std::uint64_t pos) const {
    std::uint64_t end = pos + kReach;
    const std::size_t count = directory_.size() / entrySize_;
    for (std::size_t i = index_ + 1; i < count; ++i) {
      const std::size_t entry = i * entrySize_;
      if (directory_[entry] != kKindProgram) continue;
      // The start as ReadRawEntry reads it (a signed word); a negative one stops.
      const std::uint64_t at = Le32(directory_, entry + 1);
      if (at > 0x7FFFFFFFu || at < pos || at > end + kLargestGap || at + kReach - start_ > kBytes)
        break;
      end = std::max(end, at + kReach);
    }
    return end;
  }

  const RandomInput& in_;
  Bytes directory_;
  std::uint32_t entrySize_;
  std::uint32_t index_ = 0;
  mutable PageBlock bytes_;
  mutable std::uint64_t start_ = 0;
  mutable std::size_t held_ = 0;
};

// A program module's header gives the main code block's position: 30 for
// FoxPro 2 (32-bit at module offset 2), 37 for Visual FoxPro (at offset 4).
// One read takes the header and the block's length word behind it.
StructureVerdict CheckProgram(const RandomInput& container, std::uint32_t start, bool vfp) {
  const std::uint32_t mainCode = vfp ? 37u : 30u;
  std::array<std::uint8_t, 37 + 2> head{};
  const std::size_t got = container.ReadAt(start, head);
  if (got < 8 || (vfp ? Le32(head, 4) : Le32(head, 2)) != mainCode) {
    return StructureVerdict::kRejected;
  }
  if (got < mainCode + 2 ||
      !BlockEndsWell(container, std::uint64_t{start} + mainCode, Le16(head, mainCode))) {
    return StructureVerdict::kDamaged;
  }
  return StructureVerdict::kSound;
}

}  // namespace

bool MainBlockEndsWell(const RandomInput& module, std::uint64_t blockAt) {
  std::array<std::uint8_t, 2> len{};
  if (!module.ReadExact(blockAt, len)) return false;
  return BlockEndsWell(module, blockAt, Le16(len, 0));
}

StructureVerdict CheckStructure(const RandomInput& container, const ContainerHeader& header,
                                bool vfp, std::uint32_t entrySize,
                                std::vector<std::uint8_t>* directoryOut) {
  const std::uint32_t headerSize = vfp ? kVfpContainerHeaderSize : kFp2ContainerHeaderSize;
  if (header.Count == 0) return StructureVerdict::kRejected;
  std::vector<std::uint8_t> read;
  std::vector<std::uint8_t>& directory = directoryOut ? *directoryOut : read;
  directory = container.ReadVector(header.DirectoryOffset,
                                   static_cast<std::size_t>(header.Count) * entrySize);
  Bytes dir(directory);
  if (ReadRawEntry(dir, 0, entrySize).Start != static_cast<std::int32_t>(headerSize)) {
    return StructureVerdict::kRejected;
  }
  // The directory and the name area must lie inside the data, or a copy cut
  // short inside them would pass as sound.
  const std::uint64_t dataLength = container.Size();
  const std::uint64_t directoryEnd =
      static_cast<std::uint64_t>(header.DirectoryOffset) + directory.size();
  if (directory.size() < static_cast<std::size_t>(header.Count) * entrySize ||
      directoryEnd > dataLength ||
      static_cast<std::uint64_t>(header.NameAreaOffset) + header.NameAreaLength > dataLength) {
    return StructureVerdict::kDamaged;
  }
  if (header.MainIndex >= header.Count ||
      ReadRawEntry(dir, header.MainIndex, entrySize).Kind != kKindProgram) {
    return StructureVerdict::kDamaged;
  }
  PassWindow pass(container, dir, entrySize);
  for (std::uint32_t i = 0; i < header.Count; ++i) {
    RawEntry e = ReadRawEntry(dir, i, entrySize);
    pass.Checking(i);
    if (e.Start < 0 || e.End < 0 || static_cast<std::uint64_t>(e.Start) > dataLength ||
        static_cast<std::uint64_t>(e.End) > dataLength) {
      return StructureVerdict::kDamaged;
    }
    if (e.Kind != kKindProgram) continue;
    StructureVerdict program = CheckProgram(pass, static_cast<std::uint32_t>(e.Start), vfp);
    if (program != StructureVerdict::kSound) return program;
  }
  return StructureVerdict::kSound;
}

namespace {

struct TryPlan {
  std::uint8_t Version;
  bool Vfp;
};

// The order of tries: Visual FoxPro 6.0, 5.0, 3.0, then FoxPro 2.x.
constexpr std::array<TryPlan, 4> kTries{{
    {kVersionVfp60, true},
    {kVersionVfp50, true},
    {kVersionVfp30, true},
    {kVersionFoxPro25, false},  // FoxPro 2.0 or 2.5, told by the header
}};

std::uint8_t VfpVersionOf(std::uint8_t versionByte) {
  if (versionByte == kVfp60VersionByte) return kVersionVfp60;
  if (versionByte == kVfp50VersionByte) return kVersionVfp50;
  return kVersionVfp30;
}

// FoxPro 2.0 writes 0xFF (no code page) and 0x0A; every other version byte is 2.5.
std::uint8_t Fp2VersionOf(const ContainerHeader& h) {
  if (h.VersionByte != kFp20VersionByte) return kVersionFoxPro25;
  return h.CodePageByte == 0xFF ? kVersionFoxPro20 : kVersionUnknown;
}

// 0xFD and 0xFF are plain; 0xFE is the usual encrypted marker, the other
// values (0xFA to 0xFC) a further variant.
std::uint8_t EncryptionOf(std::uint8_t marker) {
  if (marker == 0xFD || marker == 0xFF) return kEncryptNone;
  return marker == 0xFE ? kEncryptMark : kEncryptVariant;
}

bool AcceptDamage(const FoxFileHooks& hooks) {
  if (!hooks.Interactive || !hooks.AskIgnoreDamage) return false;
  return hooks.AskIgnoreDamage(kDamageQuestion);
}

bool RunTry(const RandomInput& container, const TryPlan& plan, const FoxFileHooks& hooks,
            Identification& id) {
  std::vector<std::uint8_t> headerBytes = container.ReadVector(0, kFp2ContainerHeaderSize);
  bool checksumOk = false;
  ContainerHeader h =
      plan.Vfp ? ReadVfpHeader(headerBytes, checksumOk) : ReadFp2Header(headerBytes, checksumOk);
  if (!plan.Vfp && h.Marker < 0xFA) return false;
  if (!checksumOk) return false;
  std::uint8_t version = plan.Vfp ? VfpVersionOf(h.VersionByte) : Fp2VersionOf(h);
  if (plan.Vfp && version != plan.Version) return false;
  if (version == kVersionUnknown) return false;
  std::uint32_t entrySize = plan.Vfp                      ? kVfpEntrySize
                            : version == kVersionFoxPro20 ? kFp20EntrySize
                                                          : kFp25EntrySize;
  std::vector<std::uint8_t> directory;
  StructureVerdict verdict = CheckStructure(container, h, plan.Vfp, entrySize, &directory);
  if (verdict == StructureVerdict::kRejected) return false;
  if (verdict == StructureVerdict::kDamaged && !AcceptDamage(hooks)) return false;
  id.DirectoryBytes = std::move(directory);
  id.Form = FileForm::kContainer;
  id.Header = h;
  id.HeaderSize = plan.Vfp ? kVfpContainerHeaderSize : kFp2ContainerHeaderSize;
  id.EntrySize = entrySize;
  id.Version = version;
  id.VersionByte = h.VersionByte;
  id.CodePageByte = plan.Vfp ? 0 : h.CodePageByte;
  id.Encrypted = EncryptionOf(h.Marker);
  id.Damaged = verdict == StructureVerdict::kDamaged;
  return true;
}

// Encrypted containers scramble their header behind the first bytes, so the
// checksum fails: FoxPro 2 keeps FE F2 and an encrypted marker (the version
// byte is lost, so 2.0 and 2.5 cannot be told apart), Visual FoxPro begins
// FE F2 EE and hides its version byte as well.
bool RecogniseEncrypted(const RandomInput& container, Identification& id) {
  std::vector<std::uint8_t> b = container.ReadVector(0, 3);
  if (b.size() < 3 || b[0] != 0xFE || b[1] != 0xF2) return false;
  if (b[2] == 0xEE) {
    id.Version = kVersionVfp60;
    id.Encrypted = kEncryptMark;
  } else if (b[2] >= 0xFA && EncryptionOf(b[2]) != kEncryptNone) {
    id.Version = kVersionFoxPro25;
    id.Encrypted = EncryptionOf(b[2]);
  } else {
    return false;
  }
  id.Form = FileForm::kEncryptedContainer;
  id.GenerationUncertain = true;
  return true;
}

}  // namespace

Identification IdentifyFile(const RandomInput& file, const FoxFileHooks& hooks) {
  Identification id;
  ContainerLocation loc = LocateContainer(file);
  if (loc.Found) {
    SubInput container(file, loc.Base, loc.DataLength);
    id.Base = loc.Base;
    id.DataLength = container.Size();
    for (const TryPlan& plan : kTries) {
      if (RunTry(container, plan, hooks, id)) return id;
    }
    if (RecogniseEncrypted(container, id)) return id;
  }
  // Not a container: the whole file is the one component.
  id = Identification{};
  id.DataLength = file.Size();
  std::vector<std::uint8_t> b = file.ReadVector(0, 2);
  if (b.size() == 2 && (b[0] == 0xFB || b[0] == 0xFE) && (b[1] == 0x2A || b[1] == 0x2B)) {
    id.Form = FileForm::kSingleModule;
    id.Version = b[0] == 0xFB ? kVersionFoxBase : kVersionFoxPro10;
    id.Encrypted = b[1] == 0x2A ? kEncryptMark : kEncryptNone;
    return id;
  }
  BareModule bare = RecogniseBareVfpModule(file);
  if (bare.Found) {
    id.Form = FileForm::kBareModule;
    id.Version = bare.Version;
    id.VersionByte = bare.Version == kVersionVfp60 ? kVfp60VersionByte : 0;
  }
  return id;
}

}  // namespace kavex
