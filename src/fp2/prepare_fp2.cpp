// PrepareFp2: header check, PC_Tabl / ProList / Pr_Memo, and the line walk
// that gives every statement its LineIndex entry and indent level.
#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstring>

#include "fp2/fp2_module.h"
#include "startup/byte_reader.h"
#include "startup/code_spans.h"
#include "startup/spill_list.h"

namespace kavex {
namespace {

constexpr std::uint8_t kEndRecord[3] = {0x03, 0x00, 0x55};
constexpr std::uint32_t kMaxKindScanRecord = 2047;

// The commands WalkLines treats apart from plain statements: those that
// move the indent level, and the end of the procedure.
constexpr std::array<bool, 256> kWalkCommand = [] {
  std::array<bool, 256> special{};
  for (std::uint8_t c :
       {fp2cmd::kEndCase, fp2cmd::kCase, fp2cmd::kElse, fp2cmd::kOtherwise, fp2cmd::kEndDo,
        fp2cmd::kEndIf, fp2cmd::kEndScan, fp2cmd::kEndFor, fp2cmd::kIf, fp2cmd::kScan, fp2cmd::kFor,
        fp2cmd::kDo, fp2cmd::kText, fp2cmd::kEndProc})
    special[c] = true;
  return special;
}();

// What the line walk needs to know of a record, as bits of byte tables.
// kWalkPlain: the line walk alone takes the record as a plain statement;
// kScanPlain: the kind scan, riding along, has nothing to do with it
// either. A record is plain when its last byte's and its command's entries
// share the bit, so that one AND tests both. A command's
// entry also holds its step of the indent level: the levels dropped before
// its line and raised after it, or kOwnStep for the commands whose step
// depends on the record's bytes (DO, text, and RETURN for the kind scan)
// or that may end the walk (ENDPROC).
constexpr std::uint8_t kWalkPlain = 0x01;
constexpr std::uint8_t kScanPlain = 0x02;
constexpr int kDropShift = 2;
constexpr int kRaiseShift = 4;
constexpr std::uint8_t kStepMask = 0x03;
constexpr std::uint8_t kOwnStep = 0x40;

struct WalkTables {
  // By the record's last byte, one table for each walk, each holding only
  // its own bit: the AND with the command's entry is then the whole test.
  std::array<std::uint8_t, 256> LastWalk{};
  std::array<std::uint8_t, 256> LastScan{};
  std::array<std::uint8_t, 256> Command{};  // by its command
};

constexpr std::uint8_t LevelStep(int drop, int raise) {
  return static_cast<std::uint8_t>(drop << kDropShift | raise << kRaiseShift);
}

constexpr WalkTables kWalkTables = [] {
  WalkTables t;
  // 0xFE, 0x0A and 0x55 end a record; the scan takes the first two only.
  t.LastWalk[0xFE] = t.LastWalk[0x0A] = t.LastWalk[0x55] = kWalkPlain;
  t.LastScan[0xFE] = t.LastScan[0x0A] = kScanPlain;
  for (int c = 0; c < 256; ++c) {
    if (kWalkCommand[c]) continue;
    t.Command[c] = kWalkPlain;
    // RETURN is the scan's; a 3-byte record of command 0xFE or 0x0A ends in
    // its command and is shorter than the scan takes. Every other record
    // whose last byte is 0xFE or 0x0A is then 4 bytes long at least.
    if (c != fp2cmd::kReturn && c != 0xFE && c != 0x0A) t.Command[c] |= kScanPlain;
  }
  t.Command[fp2cmd::kEndCase] = LevelStep(2, 0);
  for (std::uint8_t c : {fp2cmd::kCase, fp2cmd::kElse, fp2cmd::kOtherwise})
    t.Command[c] = LevelStep(1, 1);
  for (std::uint8_t c : {fp2cmd::kEndDo, fp2cmd::kEndIf, fp2cmd::kEndScan, fp2cmd::kEndFor})
    t.Command[c] = LevelStep(1, 0);
  for (std::uint8_t c : {fp2cmd::kIf, fp2cmd::kScan, fp2cmd::kFor}) t.Command[c] = LevelStep(0, 1);
  for (std::uint8_t c : {fp2cmd::kDo, fp2cmd::kText, fp2cmd::kEndProc, fp2cmd::kReturn})
    t.Command[c] = kOwnStep;
  return t;
}();

bool IsRecordEnd(std::uint8_t b) {
  return kWalkTables.LastWalk[b] != 0;
}

// A record's little-endian length word, in one load.
std::uint32_t RecordLength(const std::uint8_t* at) {
  if constexpr (std::endian::native != std::endian::little) return at[0] | (at[1] << 8);
  std::uint16_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

struct Fp2Header {
  std::uint16_t ProcCount = 0;
  std::int32_t MainPosition = 0;
  std::int32_t ProcTablePosition = 0;
  std::int32_t DebugPosition = 0;
  std::uint32_t Stamp = 0;
};

bool ReadHeader(const RandomInput& input, Fp2Header& h) {
  std::array<std::uint8_t, kFp2ModuleHeaderSize> raw{};
  if (!input.ReadExact(0, raw)) return false;
  Bytes b(raw);
  h.ProcCount = Le16(b, 0);
  h.MainPosition = static_cast<std::int32_t>(Le32(b, 2));
  h.ProcTablePosition = static_cast<std::int32_t>(Le32(b, 6));
  h.DebugPosition = static_cast<std::int32_t>(Le32(b, 10));
  h.Stamp = Le32(b, 22);
  return true;
}

// The text of a text statement (command 1) starts with CASE and a blank.
bool TextStartsWithCase(const std::uint8_t* memo, std::uint32_t from, std::uint32_t end) {
  while (from < end && memo[from] <= 32) ++from;
  if (end - from < 5) return false;
  static constexpr char kWord[] = "CASE";
  for (int i = 0; i < 4; ++i)
    if (std::toupper(memo[from + i]) != kWord[i]) return false;
  return std::isspace(memo[from + 4]) != 0;
}

}  // namespace

// Kind scan: a RETURN whose first token opens an expression makes the
// procedure a FUNCTION. The scan stops at the end record, at an implausible
// length or at the first record without a proper terminator. The line
// walk takes it along (StepTaken for the records it steps through);
// ScanKind is the scan on its own, for a procedure whose header line goes
// to the spill file before its walk.
struct KindScan {
  bool Open = true;
  std::uint8_t Kind = kKindProcedure;

  // The step for a record the line walk took (within the code, ending in
  // 0xFE, 0x0A or 0x55): only the rules of the scan that are stricter are
  // left to check.
  void StepTaken(const std::uint8_t* rec, std::uint32_t len, std::uint8_t last) {
    if (len < 4 || len > kMaxKindScanRecord || last == 0x55)
      Open = false;
    else
      Command(rec[2], rec[3]);
  }

 private:
  void Command(std::uint8_t cmd, std::uint8_t next) {
    if (cmd == fp2cmd::kReturn && next == 0xFC) {
      Kind = kKindFunction;
      Open = false;
    }
  }
};

// RETURN and the expression mark as one little-endian word.
constexpr std::uint32_t kReturnWithValue = fp2cmd::kReturn | 0xFC << 8;

static std::uint8_t ScanKind(const std::uint8_t* memo, std::uint32_t codeEnd) {
  if (codeEnd < 4) return kKindProcedure;
  const std::uint32_t lastLength = codeEnd - 2;  // the last offset of a length word
  std::uint32_t p = 2;
  while (p <= lastLength) {
    const std::uint32_t len = RecordLength(memo + p);
    const std::uint32_t next = p + len;
    // 4 <= len <= kMaxKindScanRecord in one unsigned comparison; within the
    // code; ending in 0xFE or 0x0A.
    if (len - 4 > kMaxKindScanRecord - 4 || next > codeEnd) break;
    if (kWalkTables.LastScan[memo[next - 1]] == 0) break;
    if (RecordLength(memo + p + 2) == kReturnWithValue) return kKindFunction;
    p = next;
  }
  return kKindProcedure;
}

// Appends one line per statement of the loaded procedure k. With kScanKind
// the kind scan rides along: the records it accepts are records the line
// walk steps through in the same way (its length and terminator rules are
// the stricter ones), so it sees what a separate ScanKind would see.
// The records go through the run buffer the caller's loop shares between
// the procedures: `held` of them are there on entry and on return.
using LineRun = std::uint8_t[SpillAppender::kRunBytes];

// A full run handed on to the list, as SpillAppender does when it fills.
// The walk below writes its records into the run itself, through a
// pointer of its own that stays in a register (the appender's count, kept
// in the appender, went to memory and back for every record).
[[gnu::noinline]] static void HandOnRun(SpillList& lines, LineRun& run) {
  lines.AppendRun(run, SpillAppender::kRun);
}

template <bool kScanKind>
[[gnu::noinline]] static std::uint8_t WalkLines(Fp2Module& module, std::uint32_t k, LineRun& run,
                                                std::uint32_t& held) {
  SpillList& lines = *module.Context().Lines;
  std::uint8_t* slot = run + held * kSpillRecordSize;  // where the next line record goes
  std::uint8_t* const runEnd = run + SpillAppender::kRunBytes;
  const auto number = static_cast<std::uint16_t>(k);
  const std::uint8_t* memo = module.Memo();
  const std::uint32_t codeEnd = 2 + module.CodeLength();
  // The last offset a record of 3 bytes may start at (the code is 3 bytes
  // long at least): the loop's bound and the length check both use it.
  const std::uint32_t lastStart = codeEnd - 3;
  int level = 0;
  std::uint8_t stored = 0;  // the level as the index keeps it: 255 at most
  auto moveTo = [&](int to) {
    level = to;
    stored = static_cast<std::uint8_t>(std::min(to, 255));
  };
  auto lower = [&](int by) { moveTo(std::max(0, level - by)); };
  auto raise = [&](int by) { moveTo(level + by); };
  auto append = [&](std::uint32_t at) {
    if (slot == runEnd) [[unlikely]] {
      HandOnRun(lines, run);
      slot = run;
    }
    SpillList::Encode(slot, number, static_cast<std::uint16_t>(at), stored);
    slot += kSpillRecordSize;
  };
  KindScan scan;
  std::uint32_t p = 2;
  while (p <= lastStart) {
    std::uint32_t len = RecordLength(memo + p);
    std::uint8_t cmd = memo[p + 2];
    // 3 <= len <= codeEnd - p in one unsigned comparison (p <= lastStart).
    bool fits = len - 3 <= lastStart - p;
    std::uint8_t last = fits ? memo[p + len - 1] : 0;
    const std::uint8_t lastPlain =
        kScanKind ? kWalkTables.LastScan[last] : kWalkTables.LastWalk[last];
    const std::uint8_t bits = kWalkTables.Command[cmd];
    // Most statements: no change of level, nothing for the kind scan (its
    // length rule is 4 to kMaxKindScanRecord bytes; the tables vouch for
    // the 4).
    if ((lastPlain & bits) != 0 && (!kScanKind || len <= kMaxKindScanRecord)) {
      append(p);
      p += len;
      continue;
    }
    if (!IsRecordEnd(last)) {
      scan.Open = false;  // the scan stops at the first record the walk skips
      std::uint32_t q = p + 3;
      while (q < codeEnd && !IsRecordEnd(memo[q])) ++q;
      p = q + 1;
      continue;
    }
    // The block commands, and plain statements the scan looked at (no
    // step: the level is never below 0). Their commands are not RETURN,
    // so the scan only checks its length and terminator rules.
    if ((bits & kOwnStep) == 0) {
      if (kScanKind && !(lastPlain != 0 && len - 4 <= kMaxKindScanRecord - 4)) scan.Open = false;
      lower(bits >> kDropShift & kStepMask);
      append(p);
      raise(bits >> kRaiseShift & kStepMask);
      p += len;
      continue;
    }
    if (kScanKind && scan.Open) scan.StepTaken(memo + p, len, last);
    std::uint8_t next = len > 3 ? memo[p + 3] : 0;
    switch (cmd) {
      case fp2cmd::kDo:
        append(p);
        if (next == 0x2B) raise(1);
        if (next == 0xC9) raise(2);
        break;
      case fp2cmd::kText:
        // A CASE whose expression held a macro is kept as text. The level
        // of such a line at level 0 is floored at 0 like the other rules.
        if (last == 0xFE && len >= 8 && TextStartsWithCase(memo, p + 3, p + len - 5)) {
          lower(1);
          append(p);
          raise(1);
        } else {
          append(p);
        }
        break;
      default:
        append(p);
        break;
    }
    if (cmd == fp2cmd::kEndProc && p + len == codeEnd) break;
    p += len;
  }
  held = static_cast<std::uint32_t>(slot - run) / kSpillRecordSize;
  return scan.Kind;
}

// The header line at `at` (in memory once handed on) takes the kind the
// walk found: in the run when it still waits there, in the list otherwise.
static void RewriteHeader(SpillList& lines, LineRun& run, std::uint32_t held, std::uint32_t at,
                          std::uint16_t k, std::uint8_t kind) {
  const std::uint32_t handedOn = lines.Count();
  if (at < handedOn) {
    lines.RewriteInMemory(at, k, 0, kind);
    return;
  }
  SpillAppender appender(lines, run, held);
  appender.Rewrite(at - handedOn, k, 0, kind);
  appender.Hold();
}

int PrepareFp2(Fp2Module& module, const RandomInput& input) {
  DecompileContext& ctx = module.Context();
  module.BindContext();
  ctx.ShowCodeBytes = false;
  module.Reset();
  module.input_ = &input;
  module.moduleSize_ = input.Size();
  const std::uint64_t size = module.moduleSize_;
  const std::int64_t sizeS = static_cast<std::int64_t>(std::min<std::uint64_t>(size, 0x7FFFFFFF));

  Fp2Header h;
  if (!ReadHeader(input, h)) module.RejectHeader();
  ctx.SourceStamp = h.Stamp;
  ctx.StampValid = true;
  ctx.ModuleDebug = h.DebugPosition > 0;
  if (h.MainPosition != static_cast<std::int32_t>(kFp2ModuleHeaderSize) ||
      h.ProcTablePosition < 0 || h.ProcTablePosition > sizeS)
    module.RejectHeader();

  NamedMemory& memory = module.Memory();
  const std::uint32_t n = h.ProcCount;
  module.procCount_ = n;
  module.pcTabl_ =
      BlockHandle(memory, static_cast<std::int32_t>((n + 3) * kPcTablEntrySize), "PC_Tabl");
  module.proList_ =
      BlockHandle(memory, static_cast<std::int32_t>((n + 3) * kProListSlotSize), "ProList");
  std::uint8_t* pc = module.pcTabl_.Data();
  std::uint8_t* pl = module.proList_.Data();
  std::memset(pc, 0, (n + 3) * kPcTablEntrySize);
  std::memset(pl, 0, (n + 3) * kProListSlotSize);
  auto setEntry = [pc](std::uint32_t k, std::int32_t name, std::int32_t code) {
    PutLe32(pc + k * kPcTablEntrySize, static_cast<std::uint32_t>(name));
    PutLe32(pc + k * kPcTablEntrySize + 4, static_cast<std::uint32_t>(code));
  };
  setEntry(0, 0, static_cast<std::int32_t>(kFp2ModuleHeaderSize));
  PutLe16(pl, 6);
  std::memcpy(pl + 2, "*main", 6);
  std::uint32_t free = 8;

  std::vector<std::uint8_t> table =
      input.ReadVector(static_cast<std::uint64_t>(h.ProcTablePosition), n * kFp2ProcEntrySize);
  table.resize(n * kFp2ProcEntrySize, 0);
  for (std::uint32_t k = 1; k <= n; ++k) {
    const std::uint8_t* e = table.data() + (k - 1) * kFp2ProcEntrySize;
    std::int32_t pos = static_cast<std::int32_t>(Le32(Bytes(e, kFp2ProcEntrySize), 11));
    if (pos < 0 || pos > sizeS) pos = static_cast<std::int32_t>(sizeS);
    setEntry(k, static_cast<std::int32_t>(free), pos);
    PutLe16(pl + free, 10);
    std::memcpy(pl + free + 2, e, 10);
    pl[free + 12] = 0;
    free += kProListSlotSize;
  }
  setEntry(n + 1, -1,
           h.ProcTablePosition != 0 ? h.ProcTablePosition : static_cast<std::int32_t>(sizeS));

  std::int64_t most = 0;
  for (std::uint32_t k = 0; k <= n; ++k) {
    std::int64_t span =
        static_cast<std::int64_t>(module.CodePosition(k + 1)) - module.CodePosition(k);
    if (most < span) most = span + 20;
  }
  most = std::clamp<std::int64_t>(most, 0, sizeS);
  module.memoSize_ = static_cast<std::uint32_t>(most);
  module.memo_ = BlockHandle(memory, static_cast<std::int32_t>(module.memoSize_), "Pr_Memo");

  SpillList& lines = *ctx.Lines;
  // One run of records across the procedures: `held` of them wait in `run`
  // behind the list's Count(), and lineCount() counts them too.
  LineRun run;
  std::uint32_t held = 0;
  const auto lineCount = [&] { return lines.Count() + held; };
  const auto append = [&](std::uint16_t first, std::uint16_t second, std::uint8_t third) {
    SpillAppender appender(lines, run, held);
    appender.Append(first, second, third);
    held = appender.Hold();
  };
  CodeSpans laidOut;
  for (std::uint32_t k = 0; k <= n; ++k) {
    if (ctx.LineLimit >= 2 && lineCount() > static_cast<std::uint32_t>(ctx.LineLimit)) break;
    std::int32_t pos = module.CodePosition(k);
    if (pos < 0 || pos > sizeS) continue;
    UnitSummary unit;
    unit.FirstLine = lineCount();
    unit.NamePosition = static_cast<std::uint32_t>(module.NamePosition(k));
    bool usable = module.LoadProcedure(k, false);
    std::uint32_t codeEnd = 2 + module.CodeLength();
    usable = usable && module.CodeLength() >= 3 && codeEnd <= module.MemoSize() &&
             std::memcmp(module.Memo() + codeEnd - 3, kEndRecord, 3) == 0;
    const bool walk = usable && laidOut.Take(std::uint64_t(pos) + 2, std::uint64_t(pos) + codeEnd);
    // The header line, which carries the kind, comes before the lines the
    // kind is read from. When it stays in memory it is rewritten after the
    // walk that found the kind; a header bound for the spill file needs the
    // kind before, from a scan of its own.
    const std::uint32_t headerAt = lineCount();
    const bool kindFromWalk = walk && (k == 0 || lines.InMemory(headerAt));
    std::uint8_t kind = usable && !kindFromWalk ? ScanKind(module.Memo(), codeEnd) : kKindProcedure;
    if (k > 0) append(static_cast<std::uint16_t>(k), 0, kind);
    if (walk && kindFromWalk) {
      kind = WalkLines<true>(module, k, run, held);
      if (k > 0) RewriteHeader(lines, run, held, headerAt, static_cast<std::uint16_t>(k), kind);
    } else if (walk) {
      WalkLines<false>(module, k, run, held);
    } else if (usable) {
      append(static_cast<std::uint16_t>(k), kOverlappingCode, 0);
    }
    unit.CodeLength = static_cast<std::uint16_t>(module.CodeLength());
    unit.NameCount = static_cast<std::uint16_t>(module.NameCount());
    unit.Kind = kind;
    AppendUnitSummary(ctx.Units, unit);
  }
  SpillAppender(lines, run, held).Flush();
  module.lineCount_ = lines.Count();
  // The block keeps the procedure loaded last, for a load of it to reuse:
  // its name lengths then have to be those of its table.
  module.MeasureNames();
  module.ForgetLoadedProcedure();
  UnitSummary last;
  last.FirstLine = module.lineCount_;
  AppendUnitSummary(ctx.Units, last);
  return 1;
}

int PrepareFp2(Fp2Module& module, std::shared_ptr<const RandomInput> input) {
  if (!input) module.RejectHeader();
  module.ownedInput_ = input;
  return PrepareFp2(module, *module.ownedInput_);
}

}  // namespace kavex
