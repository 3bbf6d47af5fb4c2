// PrepareFb and PrepareFp1: ProFP1 from the procedure table, then a line
// walk per procedure that indexes every record with its indent level. These
// generations carry no header worth checking; damage shows as "corrupted"
// lines instead of stopping the module.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <span>

#include "fp2/fb_fp1_module.h"
#include "fp2/fb_fp1_tables.h"
#include "fp2/fp2_module.h"
#include "fp2/token_cursor.h"
#include "startup/byte_reader.h"

namespace kavex {
namespace {

constexpr std::uint32_t kMaxLinePosition = 0xFFFF;  // LineEntry positions are 16 bits

// The text of a text statement ("&") begins with CASE after its leading
// blanks and control bytes; FoxPro 1.0 also wants a blank after the word.
bool TextStartsWithCase(const std::uint8_t* memo, std::uint32_t from, std::uint32_t end,
                        bool blankAfter) {
  while (from < end && memo[from] <= 32) ++from;
  if (end < from + (blankAfter ? 5u : 4u)) return false;
  static constexpr char kWord[] = "CASE";
  for (int i = 0; i < 4; ++i)
    if (std::toupper(memo[from + i]) != kWord[i]) return false;
  return !blankAfter || std::isspace(memo[from + 4]) != 0;
}

// FoxPro 1.0 kind scan: a RETURN whose first token opens an expression makes
// the procedure a FUNCTION. Records are taken while their length is at
// least 4 and they lie inside the code.
std::uint8_t ScanFp1Kind(const FbFp1Module& module) {
  const std::uint8_t* memo = module.Memo();
  const std::uint32_t end = module.CodeEnd();
  std::uint32_t p = 2;
  while (p + 4 <= end) {
    const std::uint32_t len = memo[p] | (memo[p + 1] << 8);
    if (len < 4 || p + len > end) break;
    if (memo[p + 2] == fp2cmd::kReturn && memo[p + 3] == kTokExpr) return kKindFunction;
    p += len;
  }
  return kKindProcedure;
}

class LineWalk {
 public:
  LineWalk(FbFp1Module& module, std::uint32_t k)
      : module_(module), lines_(*module.Context().Lines), k_(k) {}
  void Run();

 private:
  void Append(std::uint32_t at) {
    lines_.Append(static_cast<std::uint16_t>(k_), static_cast<std::uint16_t>(at),
                  static_cast<std::uint8_t>(std::min(level_, 255)));
  }
  void Lower(int by) { level_ = std::max(0, level_ - by); }
  void Statement(const OldRecord& r);
  bool TextCase(const OldRecord& r) const;

  FbFp1Module& module_;
  SpillList& lines_;
  std::uint32_t k_;
  int level_ = 0;
};

bool LineWalk::TextCase(const OldRecord& r) const {
  const std::uint8_t* memo = module_.Memo();
  if (memo[r.Terminator] != kTokEndRecord || r.Terminator < r.CommandAt + 5) return false;
  return TextStartsWithCase(memo, r.CommandAt + 1, r.Terminator - 4, !module_.IsFoxBase());
}

void LineWalk::Statement(const OldRecord& r) {
  const std::uint8_t* memo = module_.Memo();
  const std::uint8_t cmd = memo[r.CommandAt];
  const bool fb = module_.IsFoxBase();
  const std::span<const IndentRule> rules = fb ? std::span<const IndentRule>(kFbIndentRules)
                                               : std::span<const IndentRule>(kFp1IndentRules);
  for (const IndentRule& rule : rules) {
    if (rule.Command != cmd) continue;
    Lower(rule.LowerBefore);
    Append(r.Start);
    level_ += rule.RaiseAfter;
    return;
  }
  if (cmd == fp2cmd::kText && TextCase(r)) {
    // A CASE kept as text stands where a CASE would: one level lower, and
    // its statements one level deeper.
    Lower(1);
    Append(r.Start);
    ++level_;
    return;
  }
  Append(r.Start);
  if (cmd == fp2cmd::kDo && r.CommandAt + 1 < r.Terminator) {
    const DoRule& d = fb ? kFbDoRule : kFp1DoRule;
    const std::uint8_t next = memo[r.CommandAt + 1];
    if (next == d.CaseCode) level_ += 2;
    if (next == d.WhileCode) level_ += 1;
  }
}

void LineWalk::Run() {
  const std::uint32_t end = module_.CodeEnd();
  std::uint32_t p = 2;
  while (p < end && p <= kMaxLinePosition) {
    OldRecord r = module_.RecordAt(p);
    if (!r.HasCommand) break;
    const std::uint8_t cmd = module_.Memo()[r.CommandAt];
    if (cmd == 0) return;
    if (!r.Fits) {
      // A record that runs past the code: indexed once, rendered as damage.
      Append(p);
      return;
    }
    Statement(r);
    if (cmd == fp2cmd::kEndProc) return;
    p = r.Next;
  }
  // Bytes left that hold no record, or code cut short by the module's end.
  if (p <= kMaxLinePosition && (p < end || module_.CodeTruncated())) Append(p);
}

}  // namespace

void FbFp1Module::ReadProcedureTable(const RandomInput& input, std::uint32_t count,
                                     std::int64_t at) {
  const std::int64_t size = static_cast<std::int64_t>(moduleSize_);
  // Entries that would lie outside the module are not procedures.
  const std::int64_t room = at >= 0 && at < size ? (size - at) / kOldProcEntrySize : 0;
  const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::int64_t>(count, room));
  procCount_ = n;
  proFp1_ = BlockHandle(Memory(), static_cast<std::int32_t>((n + 3) * kOldProcEntrySize), "ProFP1");
  std::uint8_t* table = proFp1_.Data();
  std::memset(table, 0, (n + 3) * kOldProcEntrySize);
  std::memcpy(table, "*main", 5);
  PutLe32(table + kOldNameSize, kOldMainPosition);
  if (n > 0)
    input.ReadAt(static_cast<std::uint64_t>(at),
                 std::span(table + kOldProcEntrySize, n * kOldProcEntrySize));

  // The end entry: FoxBASE+ the module size; FoxPro 1.0 behind the last
  // procedure, from its code length and name count (position + L + 10 K + 2).
  std::int64_t endPos = size;
  if (!IsFoxBase()) {
    const std::int64_t last = Position(n);
    std::array<std::uint8_t, 2> word{};
    if (last >= 0 && input.ReadExact(static_cast<std::uint64_t>(last), word)) {
      const std::int64_t length = Le16(Bytes(word), 0);
      std::int64_t names = 0;
      if (input.ReadExact(static_cast<std::uint64_t>(last + 2 + length), word))
        names = Le16(Bytes(word), 0);
      endPos = std::min<std::int64_t>(last + length + kOldNameSize * names + 2, 0x7FFFFFFF);
    }
  }
  PutLe32(table + (n + 1) * kOldProcEntrySize + kOldNameSize, static_cast<std::uint32_t>(endPos));
}

int PrepareOld(FbFp1Module& module, const RandomInput& input, OldGeneration generation) {
  DecompileContext& ctx = module.Context();
  module.generation_ = generation;
  module.BindContext();
  ctx.ShowCodeBytes = false;
  module.Reset();
  module.input_ = &input;
  module.moduleSize_ = input.Size();

  std::array<std::uint8_t, 10> head{};
  input.ReadAt(0, head);  // a short module reads as zeros: no procedures
  const std::uint32_t count = Le16(Bytes(head), 4);
  const std::int64_t tableAt = static_cast<std::int32_t>(Le32(Bytes(head), 6));
  module.ReadProcedureTable(input, count, tableAt);

  SpillList& lines = *ctx.Lines;
  const std::uint32_t n = module.procCount_;
  for (std::uint32_t k = 0; k <= n; ++k) {
    UnitSummary unit;
    unit.FirstLine = lines.Count();
    unit.NamePosition = k;
    const bool loaded = module.LoadProcedure(k);
    const std::uint8_t kind = loaded && !module.IsFoxBase() ? ScanFp1Kind(module) : kKindProcedure;
    unit.CodeLength = static_cast<std::uint16_t>(module.CodeLength());
    unit.NameCount = static_cast<std::uint16_t>(module.NameCount());
    unit.Kind = kind;
    AppendUnitSummary(ctx.Units, unit);
    if (k > 0) lines.Append(static_cast<std::uint16_t>(k), 0, kind);
    if (loaded)
      LineWalk(module, k).Run();
    else if (k == 0)
      lines.Append(0, 2, 0);  // the main program's block is missing: one "corrupted" line
    if (ctx.LineLimit > 1 && lines.Count() > static_cast<std::uint32_t>(ctx.LineLimit)) {
      ctx.ShowCodeBytes = false;
      break;
    }
  }
  module.lineCount_ = lines.Count();
  module.ForgetLoadedProcedure();
  UnitSummary last;
  last.FirstLine = module.lineCount_;
  AppendUnitSummary(ctx.Units, last);
  return 1;
}

int PrepareFb(FbFp1Module& module, const RandomInput& input) {
  return PrepareOld(module, input, OldGeneration::kFoxBase);
}

int PrepareFp1(FbFp1Module& module, const RandomInput& input) {
  return PrepareOld(module, input, OldGeneration::kFoxPro1);
}

int PrepareFb(FbFp1Module& module, std::shared_ptr<const RandomInput> input) {
  if (!input) throw AnalysisAbandoned();
  module.ownedInput_ = std::move(input);
  return PrepareFb(module, *module.ownedInput_);
}

int PrepareFp1(FbFp1Module& module, std::shared_ptr<const RandomInput> input) {
  if (!input) throw AnalysisAbandoned();
  module.ownedInput_ = std::move(input);
  return PrepareFp1(module, *module.ownedInput_);
}

}  // namespace kavex
