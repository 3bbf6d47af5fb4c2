// PrepareVfp: header check, directories, work blocks, and the layout of the
// module's units as one LineIndex entry per output line.
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "fp2/decompile_context.h"
#include "vfp/vfp_module.h"

namespace kavex {

namespace {

// Up to n bytes at pos into `bytes`, which keeps its storage from one read
// to the next.
Bytes ReadInto(const RandomInput& in, std::uint64_t pos, std::size_t n,
               std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < n) bytes.resize(n);
  return Bytes(bytes.data(), in.ReadAt(pos, std::span<std::uint8_t>(bytes.data(), n)));
}

// A little-endian word of the module; nothing when fewer than two bytes
// are there.
std::optional<std::uint16_t> ReadWord(const RandomInput& in, std::uint64_t pos) {
  std::array<std::uint8_t, 2> word{};
  if (in.ReadAt(pos, word) != word.size()) return std::nullopt;
  return Le16(word, 0);
}

// The module read through a window that is moved only when a read falls
// outside it, so that one read of the module serves many directory
// entries. At(pos, n) gives what reading n bytes at pos gives (fewer only
// where the module ends), valid until the next At.
// The window lives on the stack for the one directory read, never
// cleared before it is read into; only an entry longer than it takes
// storage from the heap.
class ModuleWindow {
 public:
  explicit ModuleWindow(const RandomInput& in) : in_(in) {}

  // Asked twice for every directory entry: inline.
  [[gnu::always_inline]] Bytes At(std::uint64_t pos, std::size_t n) {
    if (pos < start_ || pos - start_ + n > held_) {
      start_ = pos;
      std::span<std::uint8_t> room(window_);
      if (n > room.size()) {
        if (large_.size() < n) large_.resize(n);
        room = std::span<std::uint8_t>(large_.data(), n);
      }
      held_ = in_.ReadAt(pos, room);
      data_ = room.data();
    }
    const auto from = static_cast<std::size_t>(pos - start_);
    return Bytes(data_ + from, std::min(n, held_ - from));
  }

 private:
  static constexpr std::size_t kWindowBytes = 4096;
  const RandomInput& in_;
  std::array<std::uint8_t, kWindowBytes> window_;  // NOLINT: read into before it is looked at
  std::vector<std::uint8_t> large_;
  const std::uint8_t* data_ = nullptr;
  std::uint64_t start_ = 0;
  std::size_t held_ = 0;
};

// Bytes of one directory entry at `pos` (the length words are read first,
// so a long name is never guessed at).
[[gnu::always_inline]] inline Bytes ReadEntryBytes(ModuleWindow& module, std::uint64_t pos,
                                                   bool isClass, bool longEntries) {
  Bytes head = module.At(pos, 2);
  if (head.size() < 2) return head;
  std::uint64_t size = 2ull + LoadLe16(head.data());
  if (isClass) {
    Bytes parent = module.At(pos + size, 2);
    std::uint64_t b = parent.size() == 2 ? LoadLe16(parent.data()) : 0;
    size += 2 + b + 4 + (longEntries ? 2 : 0);
  } else {
    size += 4 + 2 + (longEntries ? 2 : 0);
  }
  return module.At(pos, static_cast<std::size_t>(size));
}

constexpr bool OpensLevelAfter(std::uint8_t command) {
  switch (command) {
    case 0x0C:
    case 0x1B:
    case 0x25:
    case 0x32:
    case 0x7E:
    case 0x84:
    case 0xA6:
    case 0xB5:
    case 0xBA:  // TRY, CATCH, FINALLY of the later compilers
    case 0xBB:
    case 0xBC:
      return true;
    default:
      return false;
  }
}

constexpr int LevelDropBefore(std::uint8_t command) {
  switch (command) {
    case 0x0C:
    case 0x1B:
    case 0x1D:
    case 0x1E:
    case 0x32:
    case 0x7F:
    case 0x85:
    case 0xA7:
    case 0xB6:
    case 0xBB:  // CATCH, FINALLY, ENDTRY of the later compilers
    case 0xBC:
    case 0xBE:
      return 1;
    case 0x1C:
      return 2;
    default:
      return 0;
  }
}

// A source-text record whose text starts with CASE and a white-space
// character (leading bytes up to 32 skipped).
bool TextStartsWithCase(Bytes record) {
  std::size_t at = 3;
  while (at < record.size() && record[at] <= 32) ++at;
  if (at + 5 > record.size()) return false;
  static constexpr std::string_view kCase = "CASE";
  for (std::size_t k = 0; k < 4; ++k) {
    char c = static_cast<char>(record[at + k]);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kCase[k]) return false;
  }
  std::uint8_t after = record[at + 4];
  return after == ' ' || after == '\t' || after == '\r' || after == '\n';
}

constexpr int kMaxLevel = 200;

// The lines of a unit the layout gathers before handing them to the
// LineIndex: enough for a unit of about 3,000 code bytes.
constexpr std::uint32_t kLayoutRun = 1024;

// What a command does to the indentation, looked up once per record as one
// byte: the levels dropped before its line (bits 0-1) and opened after it
// (bit 2). kSpecialStep marks the commands whose step depends on the
// record's bytes (source text, 0x18) or that may close the unit's code
// (ENDPROC).
constexpr std::uint8_t kDropMask = 0x03;
constexpr int kOpenShift = 2;
constexpr std::uint8_t kSpecialStep = 0x08;

constexpr std::array<std::uint8_t, 256> kLevelSteps = [] {
  std::array<std::uint8_t, 256> steps{};
  for (int c = 0; c < 256; ++c) {
    const auto command = static_cast<std::uint8_t>(c);
    const bool special = command == kVfpCmdText || command == 0x18 || command == kVfpCmdEndProc;
    steps[c] = static_cast<std::uint8_t>(LevelDropBefore(command) |
                                         (OpensLevelAfter(command) ? 1 << kOpenShift : 0) |
                                         (special ? kSpecialStep : 0));
  }
  return steps;
}();

// The records of a unit's code from offset 2 up to `end`, each handed to
// append(offset, stored byte) with the level its line is indented to (the
// unit's kind byte for its ENDPROC); the walk ends when append returns
// false, after a damaged record, or at an ENDPROC that closes the code.
template <typename AppendFn>
[[gnu::always_inline]] inline void WalkRecords(Bytes b, std::uint64_t end, std::uint8_t kindByte,
                                               int level, AppendFn&& append) {
  const std::uint8_t* p = b.data();
  std::uint64_t at = 2;
  if (end < at + 3) return;
  // The last offset a record of 3 bytes may start at: the loop's bound,
  // and with it 3 <= length <= end - at in one unsigned comparison.
  const std::uint64_t lastStart = end - 3;
  while (at <= lastStart) {
    const std::uint16_t length = LoadLe16(p + at);
    const std::uint8_t command = p[at + 2];
    if (std::uint64_t{length} - 3 > lastStart - at) {
      // A damaged record: one line, then stop, since the records after it
      // cannot be found. It renders as "corrupted", except an ENDPROC whose
      // command byte is there: that closes its unit as any ENDPROC does,
      // so it carries the unit's kind byte too (its level would read as
      // the class kind, 0, and close a procedure with "ENDDEFINE").
      append(at, command == kVfpCmdEndProc ? kindByte : static_cast<std::uint8_t>(level));
      return;
    }
    const std::uint8_t step = kLevelSteps[command];
    if (step == 0) [[likely]] {
      // Most records neither open nor close a level.
      if (!append(at, static_cast<std::uint8_t>(level))) return;
      at += length;
      continue;
    }
    const int drop = step & kDropMask;
    if ((step & kSpecialStep) == 0) {
      level = std::max(0, level - drop);
      if (!append(at, static_cast<std::uint8_t>(level))) return;
      level = std::min(level + (step >> kOpenShift), kMaxLevel);
      at += length;
      continue;
    }
    Bytes record = b.subspan(at, length);
    bool textOpens = command == kVfpCmdText && record[length - 1] == kVfpRecordEnd;
    level = std::max(0, level - drop);
    if (textOpens && TextStartsWithCase(record)) level = std::max(0, level - 1);
    std::uint8_t stored = command == kVfpCmdEndProc ? kindByte : static_cast<std::uint8_t>(level);
    if (!append(at, stored)) return;
    if ((step >> kOpenShift & 1) != 0 || textOpens) ++level;
    if (command == 0x18 && length > 3) {
      if (record[3] == 0x2B) level += 1;
      if (record[3] == 0x48) level += 2;
    }
    level = std::min(level, kMaxLevel);
    at += length;
    if (command == kVfpCmdEndProc && at == end) return;
  }
}

}  // namespace

int VfpModule::Prepare() {
  lines_->Reset();
  ResetLoaded();
  stopped_ = false;
  unitsDone_ = 0;
  std::array<std::uint8_t, kVfpHeaderSize> head{};
  std::size_t got = module_.ReadAt(0, head);
  if (got < head.size() || !ParseVfpHeader(head, header_) ||
      !VfpHeaderValid(header_, moduleSize_)) {
    lines_->Reset();
    context_.LineLimit = kNoLineLimit;
    ResetLoaded();
    throw AnalysisAbandoned();
  }
  context_.ModuleDebug = header_.Debug > 0;
  context_.SourceStamp = header_.TimeStamp;
  context_.StampValid = true;
  longEntries_ = VfpLongEntries(context_.Version);
  showProgress_ = moduleSize_ > kProgressModuleSize && context_.LineLimit == kNoLineLimit;

  TakeTables();
  ReadProcedureDirectory();
  ReadClassDirectory();
  SizePrMemo();
  WalkOutput();
  ResetLoaded();
  if (stopped_) {
    context_.ShowCodeBytes = false;
    return 0;
  }
  UnitSummary last;
  last.FirstLine = lines_->Count();
  if (context_.Units) AppendUnitSummary(context_.Units, last);
  context_.LineLimit = static_cast<std::int32_t>(lines_->Count());
  return 1;
}

void VfpModule::TakeTables() {
  pcCount_ = std::uint32_t(header_.ProcedureCount) + header_.ClassCount + 3;
  pcTabl_ = BlockHandle(*memory_, static_cast<std::int32_t>(pcCount_ * kPcEntrySize), "PC_Tabl");
  std::fill_n(pcTabl_.Data(), pcCount_ * kPcEntrySize, 0);
  laidOut_.assign(pcCount_, false);
  laidOutCode_.Clear();
  namTablEntries_ = kNamTablStart;
  namTabl_ = BlockHandle(*memory_, 4104, "NamTabl");
}

void VfpModule::ReadProcedureDirectory() {
  std::uint32_t p = header_.ProcedureCount;
  procsRead_ = p;
  if (context_.LineLimit > 1) procsRead_ = std::min(p, kPreviewProcedures);
  std::uint64_t dirBytes = 0;
  ModuleWindow window(module_);
  for (std::uint32_t i = 1; i <= procsRead_; ++i) {
    std::uint64_t pos = std::uint64_t(header_.ProcedureDir) + dirBytes;
    VfpProcEntry e;
    if (!ParseWholeProcEntry(ReadEntryBytes(window, pos, false, longEntries_), longEntries_, e)) {
      // The directory ends with the module: entries that are not there are
      // not laid out (a damaged count must not turn into units read from
      // nowhere).
      procsRead_ = i - 1;
      break;
    }
    SetPc(
        i,
        static_cast<std::uint32_t>(std::min<std::uint64_t>(kMainEntrySize + dirBytes, 0xFFFFFFFEu)),
        e.Code, static_cast<std::uint8_t>(e.Flags));
    dirBytes += e.Size;
  }
  std::uint32_t end = header_.ProcedureDir;
  if (end == 0) end = header_.ClassDir;
  if (end == 0) end = header_.CodeEnd;
  if (end == 0) end = static_cast<std::uint32_t>(moduleSize_);
  SetPc(p + 1, 0xFFFFFFFFu, end, 0);

  std::uint64_t total = std::min<std::uint64_t>(kMainEntrySize + dirBytes, kProListCap);
  proList_ = BlockHandle(*memory_, static_cast<std::int32_t>(total + kBlockExtra), "ProList");
  std::uint8_t* list = proList_.Data();
  std::fill_n(list, total + kBlockExtra, 0);
  PutLe16(list, 6);
  std::copy_n("*main", 6, list + 2);
  PutLe32(list + 8, kVfpMainCodePosition);
  std::span<std::uint8_t> rest(list + kMainEntrySize,
                               static_cast<std::size_t>(total - kMainEntrySize));
  proListHeld_ =
      kMainEntrySize + static_cast<std::uint32_t>(module_.ReadAt(header_.ProcedureDir, rest));
  SetPc(0, 0, kVfpMainCodePosition, 0);
}

void VfpModule::ReadClassDirectory() {
  std::uint32_t first = std::uint32_t(header_.ProcedureCount) + 2;
  std::uint64_t dirBytes = 0;
  classesRead_ = header_.ClassCount;
  ModuleWindow window(module_);
  for (std::uint32_t j = 0; j < header_.ClassCount; ++j) {
    std::uint64_t pos = std::uint64_t(header_.ClassDir) + dirBytes;
    ByteReader r(ReadEntryBytes(window, pos, true, longEntries_));
    VfpClassEntry e = ParseClassEntry(r, longEntries_);
    if (!e.Complete) {
      classesRead_ = j;
      break;
    }
    SetPc(first + j, static_cast<std::uint32_t>(std::min<std::uint64_t>(dirBytes, 0xFFFFFFFEu)),
          e.Code, 0);
    dirBytes += e.Size;
  }
  std::uint32_t end = header_.ClassDir;
  if (end == 0) end = header_.CodeEnd;
  if (end == 0) end = static_cast<std::uint32_t>(moduleSize_);
  SetPc(first + header_.ClassCount, 0xFFFFFFFFu, end, 0);

  std::uint64_t room = moduleSize_ - std::min<std::uint64_t>(header_.ClassDir, moduleSize_);
  std::uint64_t held = std::min(dirBytes, room);
  claList_ = BlockHandle(*memory_, static_cast<std::int32_t>(held + kBlockExtra), "ClaList");
  std::fill_n(claList_.Data(), held + kBlockExtra, 0);
  std::span<std::uint8_t> dst(claList_.Data(), static_cast<std::size_t>(held));
  claListHeld_ = static_cast<std::uint32_t>(module_.ReadAt(header_.ClassDir, dst));
}

// Pr_Memo holds the largest span between one unit's code and the next; a
// damaged position never makes it larger than the module itself.
void VfpModule::SizePrMemo() {
  std::int64_t size = 32;
  // The units from `first` to `last` in turn; each position is looked up
  // once and serves as the end of the unit before it too.
  auto consider = [&](std::uint32_t first, std::uint32_t last) {
    std::int64_t code = PcCodePosition(first);
    for (std::uint32_t unit = first; unit <= last; ++unit) {
      const std::int64_t next = PcCodePosition(unit + 1);
      if (next - code > size) size = next - code + 32;
      code = next;
    }
  };
  std::uint32_t p = header_.ProcedureCount;
  if (header_.ClassCount > 0) consider(p + 2, p + 1 + header_.ClassCount);
  consider(0, p);
  size = std::min<std::int64_t>(size, static_cast<std::int64_t>(moduleSize_) + 32);
  prMemoSize_ = static_cast<std::uint32_t>(size);
  prMemo_ = BlockHandle(*memory_, static_cast<std::int32_t>(prMemoSize_), "Pr_Memo");
}

void VfpModule::WalkOutput() {
  std::uint32_t classBase = std::uint32_t(header_.ProcedureCount) + 2;
  // The first class not laid out yet. A class once laid out stays so, so the
  // search goes on from where the last one ended instead of from the first
  // class each time (which made many classes quadratic).
  std::uint32_t open = 0;
  auto nextClass = [&]() -> std::int64_t {
    while (open < classesRead_ && LaidOut(classBase + open)) ++open;
    return open < classesRead_ ? std::int64_t{open} : -1;
  };
  std::uint32_t i = 0;
  while (i <= procsRead_ && !stopped_) {
    if (LaidOut(i)) {
      ++i;
      continue;
    }
    if (PcFlags(i) == 0) {
      LayoutUnit(i, 0);
      ++i;
      continue;
    }
    std::int64_t c = nextClass();
    if (c < 0) break;
    LayoutClass(static_cast<std::uint32_t>(c));
  }
  for (std::int64_t c = nextClass(); c >= 0 && !stopped_; c = nextClass()) {
    LayoutClass(static_cast<std::uint32_t>(c));
  }
}

void VfpModule::LayoutUnit(std::uint32_t unit, std::uint8_t methodCode) {
  MarkLaidOut(unit);
  const std::uint8_t flags = ProcedureFlagsByte(unit);
  LoadUnitCode(unit);
  std::uint32_t usable = unitRead_ >= 2 ? std::min<std::uint32_t>(unitCode_, unitRead_ - 2) : 0;
  int kind = ScanUnitKind(UnitBytes(), usable);
  AppendSummary(unit, static_cast<std::uint16_t>(unitCode_), unitNames_,
                static_cast<std::int8_t>(kind), flags);
  std::uint8_t kindByte =
      methodCode ? MethodKindByte(methodCode, kind) : (kind == 1 ? kKindProcedure : kKindFunction);
  // The main program has no header line; an empty one is only a separator.
  const bool header = unit != 0;
  if (!header && unitCode_ == 3) {
    Append(0, kSeparatorOffset, 0);
    ReportProgress();
    return;
  }
  std::uint64_t code = PcCodePosition(unit);
  if (laidOutCode_.Take(code + 2, code + 2 + usable)) {
    WalkUnitRecords(unit, kindByte, methodCode ? 1 : 0, header);
  } else {
    if (header) Append(unit, kHeaderOffset, kindByte);
    Append(unit, kOverlappingCode, 0);
    Append(unit, kSeparatorOffset, 0);
  }
  ReportProgress();
}

void VfpModule::WalkUnitRecords(std::uint32_t unit, std::uint8_t kindByte, int level,
                                bool header) {
  if (stopped_) return;
  Bytes b = UnitBytes();
  std::uint64_t end = std::min<std::uint64_t>(2ull + unitCode_, unitRead_);
  if (context_.LineLimit > 1) {
    // A preview stops at its line limit, so each line is counted as it is
    // appended.
    if (header) Append(unit, kHeaderOffset, kindByte);
    WalkRecords(b, end, kindByte, level, [&](std::uint64_t at, std::uint8_t stored) {
      Append(unit, static_cast<std::uint32_t>(at), stored);
      return !stopped_;
    });
    Append(unit, kSeparatorOffset, 0);
    return;
  }
  // The whole unit is laid out: no limit to count against, only a spill
  // file that cannot take a line stops the walk. The unit's lines (its
  // header, its records and the separator after them) are gathered in a
  // run of their own, through a pointer that stays in a register (an
  // append to the list stores its count for every line), and handed to the
  // list a run at a time.
  SpillList& lines = *lines_;
  const auto number = static_cast<std::uint16_t>(unit);
  std::uint8_t run[kLayoutRun * kSpillRecordSize];
  std::uint8_t* slot = run;
  const auto handOn = [&](std::uint8_t* upTo) {
    const auto n = static_cast<std::uint32_t>(upTo - run) / kSpillRecordSize;
    if (n != 0 && !lines.AppendRun(run, n)) stopped_ = true;
    return !stopped_;
  };
  const auto putInRoom = [&](std::uint16_t offset, std::uint8_t stored) {
    SpillList::Encode(slot, number, offset, stored);
    slot += kSpillRecordSize;
  };
  // A record takes 3 bytes at least: most units' lines fit the run whole,
  // and are put with no look at the room left. Where they fit the list's
  // memory too, they are put there, with no copy.
  const std::uint64_t most = (end - std::min<std::uint64_t>(end, 2)) / 3 + 3;
  if (most <= kLayoutRun) {
    std::uint8_t* const room = lines.RoomInMemory(static_cast<std::uint32_t>(most));
    if (room) slot = room;
    if (header) putInRoom(kHeaderOffset, kindByte);
    WalkRecords(b, end, kindByte, level, [&](std::uint64_t at, std::uint8_t stored) {
      putInRoom(static_cast<std::uint16_t>(at), stored);
      return true;
    });
    putInRoom(kSeparatorOffset, 0);
    if (room) {
      lines.CommitInMemory(static_cast<std::uint32_t>(slot - room) / kSpillRecordSize);
    } else {
      handOn(slot);
    }
    return;
  }
  std::uint8_t* const runEnd = run + sizeof run;
  const auto put = [&](std::uint16_t offset, std::uint8_t stored) {
    if (slot == runEnd) [[unlikely]] {
      if (!handOn(slot)) return false;
      slot = run;
    }
    putInRoom(offset, stored);
    return true;
  };
  if (header) put(kHeaderOffset, kindByte);
  WalkRecords(b, end, kindByte, level, [&](std::uint64_t at, std::uint8_t stored) {
    return put(static_cast<std::uint16_t>(at), stored);
  });
  if (!stopped_ && put(kSeparatorOffset, 0)) handOn(slot);
}

void VfpModule::LayoutClass(std::uint32_t classIndex) {
  std::uint32_t unit = std::uint32_t(header_.ProcedureCount) + 2 + classIndex;
  MarkLaidOut(unit);
  std::uint64_t pos = PcCodePosition(unit);
  std::uint16_t length = ReadWord(module_, pos).value_or(0);
  // The class block and the name count, the word after its code, in one
  // read.
  const std::size_t countAt = 2 + std::size_t{length};
  const Bytes blockAndCount = ReadInto(module_, pos, countAt + 2, classCode_);
  const std::uint16_t names =
      blockAndCount.size() >= countAt + 2 ? LoadLe16(blockAndCount.data() + countAt) : 0;
  AppendSummary(unit, length, names, 0, 0);
  Append(unit, kHeaderOffset, kKindClass);
  std::uint64_t end =
      std::min<std::uint64_t>(2ull + length, moduleSize_ - std::min(pos, moduleSize_));
  if (!laidOutCode_.Take(pos + 2, pos + end)) {
    Append(unit, kOverlappingCode, 0);
    Append(unit, kSeparatorOffset, 0);
    ReportProgress();
    return;
  }
  // The class block is read once and its records are looked at in memory.
  // A record is looked at for 7 bytes at most (a method's procedure number
  // is at bytes 5 and 6, read only from a record that long), so a head cut
  // at the block's end loses nothing.
  const Bytes block =
      blockAndCount.first(std::min(blockAndCount.size(), static_cast<std::size_t>(end)));
  std::uint64_t at = 2;
  bool previousMethod = false;
  while (at + 3 <= end && !stopped_) {
    if (at + 3 > block.size()) break;
    Bytes head =
        block.subspan(static_cast<std::size_t>(at),
                      std::min<std::size_t>(7, block.size() - static_cast<std::size_t>(at)));
    std::uint16_t recordLength = LoadLe16(head.data());
    std::uint8_t command = head[2];
    if (recordLength < 3 || at + recordLength > end) {
      Append(unit, static_cast<std::uint32_t>(at), 0);
      break;
    }
    if (IsMethodCode(command)) {
      if (!previousMethod) Append(unit, kSeparatorOffset, 0);
      std::uint32_t procedure = head.size() == 7 && recordLength >= 7 ? LoadLe16(head.data() + 5) : 0;
      if (procedure >= 1 && procedure <= procsRead_ && !LaidOut(procedure)) {
        LayoutUnit(procedure, command);
      }
      previousMethod = true;
    } else {
      Append(unit, static_cast<std::uint32_t>(at), 0);
      previousMethod = false;
      if (command == kVfpCmdEndProc) break;
    }
    at += recordLength;
  }
  Append(unit, kSeparatorOffset, 0);
  ReportProgress();
}

bool VfpModule::Append(std::uint32_t unit, std::uint32_t offset, std::uint8_t levelOrKind) {
  if (stopped_) return false;
  if (!lines_->Append(static_cast<std::uint16_t>(unit), static_cast<std::uint16_t>(offset),
                      levelOrKind)) {
    stopped_ = true;
    return false;
  }
  if (context_.LineLimit > 1 && lines_->Count() > static_cast<std::uint32_t>(context_.LineLimit)) {
    stopped_ = true;
  }
  return true;
}

void VfpModule::AppendSummary(std::uint32_t unit, std::uint16_t codeLength, std::uint16_t names,
                              std::int8_t kind, std::uint8_t flags) {
  if (!context_.Units || stopped_) return;
  UnitSummary s;
  s.FirstLine = lines_->Count();
  s.NamePosition = PcDirOffset(unit);
  s.CodeLength = codeLength;
  s.NameCount = names;
  s.Kind = static_cast<std::uint8_t>(kind);
  s.Flags = flags;
  AppendUnitSummary(context_.Units, s);
}

void VfpModule::ReportProgress() {
  ++unitsDone_;
  if (!showProgress_ || !progress_ || stopped_) return;
  if (!progress_(unitsDone_, std::uint32_t(header_.ProcedureCount) + header_.ClassCount)) {
    stopped_ = true;
  }
}

}  // namespace kavex
