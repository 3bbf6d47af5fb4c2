// A Visual FoxPro module prepared for rendering: the work blocks PC_Tabl,
// ProList, ClaList, Pr_Memo and NamTabl, the pre-pass PrepareVfp that lays
// the module out as a LineIndex, and RenderVfpLine, the LineProvider that
// turns one LineIndex entry into one line of source text.
//
// Only one unit's code (a procedure, a method or a class block) is held in
// Pr_Memo at a time; the renderer reloads it when a line of another unit is
// asked for.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fp2/decompile_context.h"
#include "options/settings.h"
#include "startup/code_spans.h"
#include "startup/line_provider.h"
#include "startup/named_memory.h"
#include "startup/random_input.h"
#include "startup/spill_list.h"
#include "vfp/vfp_layout.h"
#include "vfp/vfp_render_env.h"

namespace kavex {

class VfpStatement;

inline constexpr std::uint32_t kProListCap = 32000;
inline constexpr std::uint32_t kProListWindowFrom = 30000;  // entries past this offset
inline constexpr std::uint32_t kProListWindowAt = 31000;
inline constexpr std::uint32_t kProListWindowSize = 999;
inline constexpr std::uint32_t kBlockExtra = 21;
inline constexpr std::uint32_t kPcEntrySize = 9;
inline constexpr std::uint32_t kMainEntrySize = 16;
inline constexpr std::uint32_t kNamTablStart = 1025;
inline constexpr std::uint32_t kPreviewProcedures = 11;
inline constexpr std::uint64_t kProgressModuleSize = 499999;
inline constexpr std::string_view kMissingName = " *** ";
inline constexpr std::size_t kNameLimit = 255;

// One unit's directory facts as the renderer needs them.
struct VfpUnitFacts {
  std::string_view Name;    // procedure name, or class name
  std::string_view Parent;  // classes only
  std::uint32_t Code = 0;
  std::uint16_t Flags = 0;
  std::uint16_t OleFlag = 0;
  bool IsClass = false;
};

// Command words the renderer writes by their text, not by a command code:
// the unit headers and footers and LPARAMETERS.
enum class LiteralCommand : std::uint8_t {
  kDefine,
  kClass,
  kAs,
  kOlePublic,
  kProtected,
  kHidden,
  kProcedure,
  kFunction,
  kEndDefine,
  kEndProc,
  kEndFunc,
  kLParameters,
};
inline constexpr std::size_t kLiteralCommandCount =
    static_cast<std::size_t>(LiteralCommand::kLParameters) + 1;

// The code ranges a module's units have taken, by CodeSpans' rule: a range
// is taken only when it overlaps none taken before, an empty one overlaps
// nothing. Most modules have a few dozen units, so their ranges are kept
// sorted in place in a small array, where a take is a short search (and,
// for a range below others, a short move); only ranges past the array's
// room go to a CodeSpans tree.
class UnitCodeSpans {
 public:
  void Clear() {
    held_ = 0;
    last_ = 0;
    more_.Clear();
  }
  bool Take(std::uint64_t from, std::uint64_t to) {
    if (to <= from) return true;
    Span* const begin = flat_.data();
    Span* const end = begin + held_;
    // Sorted and disjoint, so the ends are sorted too: the first range that
    // ends past `from` is the only one that can overlap.
    Span* const next = FirstEndingPast(from);
    if (next != end && next->From < to) return false;
    if (held_ == kFlatSpans) return more_.Take(from, to);
    MoveUp(next, end);
    *next = Span{from, to};
    last_ = static_cast<std::uint32_t>(next - begin);
    ++held_;
    return true;
  }

 private:
  static constexpr std::uint32_t kFlatSpans = 1024;
  // Ranges looked at from the top before a binary search takes over.
  static constexpr std::uint32_t kNearTop = 8;
  struct Span {
    std::uint64_t From;
    std::uint64_t To;
  };
  // The first range that ends past `from` (the array's end when none does).
  // Units are mostly laid out in the order of their code, a class's
  // methods each just above the one before and below the class blocks
  // taken before them: the place is looked for at the top, then just above
  // the last range taken, then back from the top, and only past a few
  // ranges by a binary search.
  Span* FirstEndingPast(std::uint64_t from) {
    Span* const begin = flat_.data();
    Span* s = begin + held_;
    if (s == begin || s[-1].To <= from) return s;
    Span* const besideLast = begin + last_ + 1;
    if (besideLast < s && besideLast[-1].To <= from && besideLast->To > from) return besideLast;
    for (std::uint32_t k = 0; k < kNearTop; ++k) {
      if (s == begin || s[-1].To <= from) return s;
      --s;
    }
    return std::partition_point(begin, s, [from](const Span& r) { return r.To <= from; });
  }
  // The ranges from `at` up to `end` move up a place; one or two by plain
  // moves (most takes), more by one block move.
  static void MoveUp(Span* at, Span* end) {
    const std::ptrdiff_t n = end - at;
    if (n == 0) return;
    if (n <= 2) {
      if (n == 2) end[0] = end[-1];
      at[1] = at[0];
      return;
    }
    std::memmove(at + 1, at, static_cast<std::size_t>(n) * sizeof(Span));
  }
  std::array<Span, kFlatSpans> flat_;  // NOLINT: only the first held_ are looked at
  std::uint32_t held_ = 0;
  std::uint32_t last_ = 0;  // where the last range taken into the array went
  CodeSpans more_;          // the ranges taken once the array is full
};

class VfpModule final : public LineProvider {
 public:
  // Progress of a large module: units done of P + K. Returning false stops
  // the pre-pass as Esc does.
  using ProgressFn = std::function<bool(std::uint32_t done, std::uint32_t total)>;

  // `module` spans the component (position 0 is the module header).
  VfpModule(DecompileContext& context, const RandomInput& module);
  ~VfpModule() override;
  VfpModule(const VfpModule&) = delete;
  VfpModule& operator=(const VfpModule&) = delete;

  // PrepareVfp: 1 when the module is laid out, 0 when it stopped at the
  // LineLimit (or the progress seam stopped it). A header that is not valid
  // empties the LineIndex and throws AnalysisAbandoned.
  int Prepare();
  void SetProgress(ProgressFn progress) { progress_ = std::move(progress); }

  // RenderVfpLine.
  std::uint32_t LineCount() const override;
  std::string_view Line(std::uint32_t n) override;

  const VfpHeader& Header() const { return header_; }
  std::uint32_t ProcedureCount() const { return header_.ProcedureCount; }
  std::uint32_t ClassCount() const { return header_.ClassCount; }
  std::uint32_t PrMemoSize() const { return prMemoSize_; }
  std::uint32_t ProListSize() const { return static_cast<std::uint32_t>(proList_.Size()); }
  // Index of PC_Tabl: 0 main, 1..P procedures, P+1 end, P+2..P+K+1 classes.
  std::uint32_t UnitCount() const { return pcCount_; }
  // Asked for every unit laid out and every header line: inline.
  std::uint32_t PcCodePosition(std::uint32_t unit) const {
    if (unit >= pcCount_) return static_cast<std::uint32_t>(moduleSize_);
    return LoadLe32(pcTabl_.Data() + unit * kPcEntrySize + 4);
  }
  std::uint32_t PcDirOffset(std::uint32_t unit) const {
    if (unit >= pcCount_) return 0xFFFFFFFFu;
    return LoadLe32(pcTabl_.Data() + unit * kPcEntrySize);
  }
  std::uint8_t PcFlags(std::uint32_t unit) const {
    if (unit >= pcCount_) return 0;
    return pcTabl_.Data()[unit * kPcEntrySize + 8];
  }
  bool IsClassUnit(std::uint32_t unit) const {
    const std::uint32_t p = header_.ProcedureCount;
    return unit >= p + 2 && unit < p + 2 + header_.ClassCount;
  }
  // The directory entry of a unit (names point into ProList/ClaList or the
  // window and stay valid until the next call).
  VfpUnitFacts UnitFacts(std::uint32_t unit);
  // UnitFacts(unit).Name alone, for the unit header lines: the name of an
  // entry lying whole in ProList is read straight off its bytes, with no
  // other field parsed.
  std::string_view UnitHeaderName(std::uint32_t unit) {
    if (const std::uint8_t* entry = WholeProcEntry(unit)) {
      return {reinterpret_cast<const char*>(entry + 2), LoadLe16(entry)};
    }
    return UnitFacts(unit).Name;
  }

  // The loaded unit (for the renderers): Pr_Memo bytes read, its code
  // length and names.
  Bytes UnitBytes() const { return {prMemo_.Data(), unitRead_}; }
  std::uint32_t UnitCodeLength() const { return unitCode_; }
  std::uint16_t UnitNameCount() const { return unitNames_; }
  // Name i of the loaded unit, at most 255 characters; " *** " when i is
  // at or beyond the name count.
  // Asked for every name token: the names IndexNames found, else the name
  // as NamTabl and Pr_Memo give it.
  std::string_view UnitName(std::uint32_t i) const {
    if (i < indexedNames_) return nameViews_[i];
    if (i >= unitNames_) return kMissingName;
    std::uint64_t at = std::uint64_t(nameArea_) + LoadLe32(namTabl_.Data() + 4 * i);
    if (at + 2 > unitRead_) return {};
    std::uint64_t length = LoadLe16(prMemo_.Data() + at);
    if (length > kNameLimit) length = kNameLimit;
    if (length > unitRead_ - at - 2) length = unitRead_ - at - 2;
    return {reinterpret_cast<const char*>(prMemo_.Data() + at + 2),
            static_cast<std::size_t>(length)};
  }
  // Loads a unit into Pr_Memo and fills NamTabl, putting the names in
  // caseStyle unless it is kKeepNameCase; false when nothing usable could
  // be read.
  static constexpr int kKeepNameCase = -1;
  bool LoadUnit(std::uint32_t unit, int caseStyle = kKeepNameCase);
  // The same without the names' offsets, for the walk that lays out the
  // lines, which reads no name: LoadedUnit() stays -1.
  bool LoadUnitCode(std::uint32_t unit);
  std::int32_t LoadedUnit() const { return loadedUnit_; }
  // The LineIndex the pre-pass filled (the context's, or the module's own).
  const SpillList& LineIndex() const { return *lines_; }

  DecompileContext& Context() { return context_; }
  // The keyword layer and style in use (the context's, or a plain default
  // when the context has none). Read for every line: inline.
  Vocabulary& Words() { return context_.Words ? *context_.Words : OwnWords(); }
  const OutputStyle& Style() const { return context_.Style ? *context_.Style : ownStyle_; }
  // A literal command word, trimmed by CommandTrim where the word may be
  // abbreviated and cased by CommandCase. The words are styled anew only
  // when those two options change; valid until then (and until another
  // module of the thread restyles them).
  std::string_view CommandLiteral(LiteralCommand word);
  // The set-aside texts of the statement being rendered (one at a time).
  VfpSetAsideTexts& StatementTexts() { return statementTexts_; }

 private:
  // Pre-pass parts (vfp_prepass.cpp).
  void TakeTables();
  void ReadProcedureDirectory();
  void ReadClassDirectory();
  void SizePrMemo();
  void WalkOutput();
  void LayoutUnit(std::uint32_t unit, std::uint8_t methodCode);
  // The lines of a unit whose code range was taken: its header line (when
  // `header`), one per record, and the separator after them.
  void WalkUnitRecords(std::uint32_t unit, std::uint8_t kindByte, int startLevel, bool header);
  void LayoutClass(std::uint32_t classIndex);
  bool Append(std::uint32_t unit, std::uint32_t offset, std::uint8_t levelOrKind);
  void AppendSummary(std::uint32_t unit, std::uint16_t codeLength, std::uint16_t names,
                     std::int8_t kind, std::uint8_t flags);
  bool Stopped() const { return stopped_; }
  void ReportProgress();

  Vocabulary& OwnWords();

  // Blocks (vfp_module.cpp).
  void SetPc(std::uint32_t unit, std::uint32_t dirOffset, std::uint32_t code, std::uint8_t flags) {
    if (unit >= pcCount_) return;
    std::uint8_t* p = pcTabl_.Data() + unit * kPcEntrySize;
    StoreLe32(p, dirOffset);
    StoreLe32(p + 4, code);
    p[8] = flags;
  }
  // Bit 7 of the PC_Tabl flags shows the unit has been laid out; the
  // laid-out state itself is kept apart, so that a directory flags byte
  // with bit 7 set cannot pass for it.
  void MarkLaidOut(std::uint32_t unit) {
    if (unit >= pcCount_) return;
    laidOut_[unit] = true;
    pcTabl_.Data()[unit * kPcEntrySize + 8] |= 0x80;
  }
  bool LaidOut(std::uint32_t unit) const { return unit < pcCount_ && laidOut_[unit]; }
  std::uint32_t NextCodePosition(std::uint32_t unit) const {
    if (unit + 1 >= pcCount_) return static_cast<std::uint32_t>(moduleSize_);
    return PcCodePosition(unit + 1);
  }
  // The low byte of a procedure's directory flags, as UnitFacts reads them
  // (asked for every unit laid out: the whole entry's byte inline).
  std::uint8_t ProcedureFlagsByte(std::uint32_t unit) {
    if (const std::uint8_t* entry = WholeProcEntry(unit)) return entry[6 + LoadLe16(entry)];
    return static_cast<std::uint8_t>(UnitFacts(unit).Flags);
  }
  // The directory entry of procedure `unit` when it lies whole in ProList
  // before the window's reach (where UnitFacts reads it in place); null for
  // any other unit or entry.
  const std::uint8_t* WholeProcEntry(std::uint32_t unit) const {
    if (unit == 0 || unit > procsRead_ || IsClassUnit(unit)) return nullptr;
    const std::uint64_t offset = PcDirOffset(unit);
    if (offset > kProListWindowFrom || offset + 2 > proListHeld_) return nullptr;
    const std::uint8_t* entry = proList_.Data() + offset;
    const std::uint64_t n = LoadLe16(entry);
    return offset + n + 8 + (longEntries_ ? 2 : 0) <= proListHeld_ ? entry : nullptr;
  }
  // The names of a unit are put in VariableCase in place, once per load and
  // whenever the option changes (asked for every line: inline).
  void ConvertNameCase() {
    if (Style().VariableCase != namesCase_) CaseNames(Style().VariableCase);
  }
  void CaseNames(int style);
  // Pr_Memo, code length and name count of a unit, NamTabl large enough for
  // its names (LoadUnit without IndexNames).
  bool ReadUnit(std::uint32_t unit);
  // The bytes ReadUnit reads of a unit whose code is at `pos`.
  std::uint64_t UnitSpan(std::uint32_t unit, std::uint64_t pos) const;
  // The record at `at` of a unit, as loading it would show it, is an
  // ENDPROC; read off the module without loading the unit.
  bool IsEndRecordAt(std::uint32_t unit, std::uint32_t at) const;
  void IndexNames(int caseStyle);
  void ResetLoaded();

  // Rendering (vfp_unit_lines.cpp).
  std::string_view RenderEntry(const SpillRecord& entry, Vocabulary& words);
  void RenderClassHeader(std::uint32_t unit);
  void RenderUnitHeader(std::uint32_t unit, std::uint8_t kind);
  void RenderEndRecord(std::uint8_t kind);
  // CommandLiteral for the header and footer lines.
  std::string_view StyledLiteral(LiteralCommand word);
  // The statement renderer of the module's lines, made for the words and
  // style in use and the context's generation and list file (made anew
  // when a unit is loaded should the context give others).
  void MakeStatement(Vocabulary& words, const OutputStyle& style);
  struct StatementDeleter {
    void operator()(VfpStatement* statement) const;
  };

  DecompileContext& context_;
  const RandomInput& module_;
  std::uint64_t moduleSize_ = 0;
  VfpHeader header_;
  bool longEntries_ = false;

  std::unique_ptr<Vocabulary> ownWords_;
  OutputStyle ownStyle_;
  std::unique_ptr<NamedMemory> ownMemory_;
  NamedMemory* memory_ = nullptr;
  std::unique_ptr<SpillStore> ownLines_;
  SpillList* lines_ = nullptr;

  BlockHandle pcTabl_;
  std::uint32_t pcCount_ = 0;
  std::uint32_t procsRead_ = 0;  // procedure entries read (11 at most in a preview)
  std::uint32_t classesRead_ = 0;
  std::vector<bool> laidOut_;
  UnitCodeSpans laidOutCode_;  // module bytes whose records are laid out
  BlockHandle proList_;
  std::uint32_t proListHeld_ = 0;
  BlockHandle claList_;
  std::uint32_t claListHeld_ = 0;
  // Read into before it is looked at, and only the bytes read are: not
  // cleared for every component.
  std::array<std::uint8_t, kProListWindowSize> window_;  // NOLINT
  BlockHandle prMemo_;
  std::uint32_t prMemoSize_ = 0;
  BlockHandle namTabl_;
  std::uint32_t namTablEntries_ = 0;

  // The unit in Pr_Memo.
  std::int32_t loadedUnit_ = -1;
  std::int32_t namesCase_ = -1;  // VariableCase the names were converted to
  std::uint32_t unitRead_ = 0;
  std::uint32_t unitCode_ = 0;
  std::uint16_t unitNames_ = 0;
  // Where each name of the loaded unit lies in Pr_Memo, cut as UnitName
  // cuts it; the first indexedNames_ are those of this unit.
  std::vector<std::string_view> nameViews_;
  std::uint32_t indexedNames_ = 0;
  std::uint32_t nameArea_ = 0;  // Pr_Memo offset of the first name's length word

  // Pre-pass state.
  std::vector<std::uint8_t> classCode_;  // the code block of the class being laid out
  bool stopped_ = false;
  std::uint32_t unitsDone_ = 0;
  bool showProgress_ = false;
  ProgressFn progress_;

  VfpLineText line_;
  VfpSetAsideTexts statementTexts_;
  // Aimed at each statement record in turn; it refers to the two above.
  std::unique_ptr<VfpStatement, StatementDeleter> statement_;
};

// Name i of the loaded unit, for the statement and expression renderers.
inline std::string_view UnitNameOf(const VfpRenderEnv& env, std::uint32_t i) {
  return env.Module.UnitName(i);
}

// A unit name put in VariableCase `style` in place, letter for letter as
// Vocabulary::ApplyCase would style it.
void ApplyNameCase(int style, std::span<char> name);
// The same where the bytes after the name up to `end` may be read and are
// written back as they were (a name inside Pr_Memo).
void ApplyNameCase(int style, std::span<char> name, const char* end);

// PrepareVfp as a free operation (the analysis dispatch calls it).
inline int PrepareVfp(VfpModule& module) {
  return module.Prepare();
}

}  // namespace kavex
