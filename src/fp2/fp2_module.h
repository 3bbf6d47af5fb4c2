// A compiled FoxPro 2.0/2.5 module and its line renderer. PrepareFp2 reads
// the module once and fills the LineIndex; the module object is then the
// installed LineProvider, rendering any line on request with only one
// procedure's bytes loaded (Pr_Memo).
//
// Module layout (little-endian, offsets from the module start):
//   header, 30 bytes: u16 procedure count N, s32 main code position (30),
//     s32 procedure table position, s32 debug info position, 8 unread bytes,
//     u32 source time stamp (DOS time, then date), 4 unread bytes;
//   code block: u16 code length L, L bytes of line records ending in the end
//     record 03 00 55, u16 name count K, K names of 10 bytes;
//   procedure table: N entries of an 11-byte name and an s32 code position.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fp2/context_fallbacks.h"
#include "fp2/decompile_context.h"
#include "startup/line_provider.h"
#include "startup/named_memory.h"
#include "startup/random_input.h"
#include "startup/spill_list.h"
#include "vocab/keywords.h"

namespace kavex {

inline constexpr std::uint32_t kFp2ModuleHeaderSize = 30;
inline constexpr std::uint32_t kFp2ProcEntrySize = 15;
inline constexpr std::uint32_t kFp2NameSize = 10;
inline constexpr std::uint32_t kPcTablEntrySize = 9;
inline constexpr std::uint32_t kProListSlotSize = 13;
inline constexpr std::uint8_t kKindProcedure = 1;
inline constexpr std::uint8_t kKindFunction = 0xFF;

// Command codes the pre-pass and the renderer treat specially.
namespace fp2cmd {
inline constexpr std::uint8_t kText = 1;  // "&": the statement stored as text
inline constexpr std::uint8_t kPrint = 2;
inline constexpr std::uint8_t kPrint2 = 3;
inline constexpr std::uint8_t kAt = 4;
inline constexpr std::uint8_t kAverage = 8;
inline constexpr std::uint8_t kBrowse = 9;
inline constexpr std::uint8_t kCase = 12;
inline constexpr std::uint8_t kChange = 13;
inline constexpr std::uint8_t kCopy = 17;
inline constexpr std::uint8_t kDisplay = 23;
inline constexpr std::uint8_t kDo = 24;
inline constexpr std::uint8_t kEdit = 25;
inline constexpr std::uint8_t kElse = 27;
inline constexpr std::uint8_t kEndCase = 28;
inline constexpr std::uint8_t kEndDo = 29;
inline constexpr std::uint8_t kEndIf = 30;
inline constexpr std::uint8_t kEndText = 31;
inline constexpr std::uint8_t kGoto = 35;
inline constexpr std::uint8_t kHelp = 36;
inline constexpr std::uint8_t kIf = 37;
inline constexpr std::uint8_t kList = 43;
inline constexpr std::uint8_t kModify = 47;
inline constexpr std::uint8_t kOn = 49;
inline constexpr std::uint8_t kOtherwise = 50;
inline constexpr std::uint8_t kRelease = 60;
inline constexpr std::uint8_t kReturn = 66;
inline constexpr std::uint8_t kSet = 71;
inline constexpr std::uint8_t kSkip = 72;
inline constexpr std::uint8_t kSum = 75;
inline constexpr std::uint8_t kTextBlock = 77;
inline constexpr std::uint8_t kUse = 81;
inline constexpr std::uint8_t kEndProc = 85;
inline constexpr std::uint8_t kSelectSql = 111;
inline constexpr std::uint8_t kDefine = 115;
inline constexpr std::uint8_t kActivate = 116;
inline constexpr std::uint8_t kOn2 = 123;
inline constexpr std::uint8_t kCalculate = 125;
inline constexpr std::uint8_t kScan = 126;
inline constexpr std::uint8_t kEndScan = 127;
inline constexpr std::uint8_t kFor = 132;
inline constexpr std::uint8_t kEndFor = 133;
inline constexpr std::uint8_t kBackslash = 141;
inline constexpr std::uint8_t kBackslash2 = 142;
inline constexpr std::uint8_t kRawText = 0xFB;
}  // namespace fp2cmd

class Fp2Renderer;

class Fp2Module final : public LineProvider {
 public:
  explicit Fp2Module(DecompileContext& context);
  ~Fp2Module() override;
  Fp2Module(const Fp2Module&) = delete;
  Fp2Module& operator=(const Fp2Module&) = delete;

  std::uint32_t LineCount() const override { return lineCount_; }
  // RenderFp2Line: the text of line n, valid until the next call.
  std::string_view Line(std::uint32_t n) override;

  DecompileContext& Context() const { return context_; }
  std::uint32_t ProcedureCount() const { return procCount_; }  // N, main not counted
  std::uint64_t ModuleSize() const { return moduleSize_; }

  // PC_Tabl entry k (0 main, 1..N procedures, N + 1 end).
  std::int32_t NamePosition(std::uint32_t k) const;
  std::int32_t CodePosition(std::uint32_t k) const;
  // The ProList name of procedure k ("*main" for 0), as stored up to its
  // first NUL; valid while the module stays prepared.
  std::string_view ProcedureName(std::uint32_t k) const;

  // Pr_Memo: the loaded procedure's u16 code length, code, u16 name count
  // and name table. LoadProcedure returns false when the procedure's code
  // position is the module size (its lines render as "corrupted").
  bool LoadProcedure(std::uint32_t k) { return LoadProcedure(k, true); }
  std::int32_t LoadedProcedure() const { return loaded_; }
  void ForgetLoadedProcedure() {
    loaded_ = -1;
    nameCase_ = -1;
  }
  const std::uint8_t* Memo() const { return memo_.Data(); }
  std::uint32_t MemoSize() const { return memoSize_; }
  std::uint32_t CodeLength() const { return codeLength_; }  // L of the loaded procedure
  std::uint32_t NameCount() const { return nameCount_; }    // entries usable in the table
  // Name table entry i of the loaded procedure, cut at 10 characters and at
  // its first NUL; empty view for an index at or beyond the count.
  std::string_view NameAt(std::uint32_t i) const {
    if (i >= nameCount_) return {};
    return {reinterpret_cast<const char*>(memo_.Data() + 4 + codeLength_ + i * kFp2NameSize),
            nameLengths_[i]};
  }
  bool HasName(std::uint32_t i) const { return i < nameCount_; }
  // Applies VariableCase to the loaded name table when it changed. Called
  // for every rendered line, so the check stays inline.
  void ApplyNameCase() {
    const std::int16_t wanted = context_.Style ? context_.Style->VariableCase : 0;
    if (nameCase_ != wanted) ApplyNameCase(wanted);
  }
  NamedMemory& Memory();
  // Gives back what the module holds of its component (blocks, input), as
  // destroying it would, keeping only storage PrepareFp2 reuses; the module
  // can then be prepared for another component.
  void Release();

 private:
  friend int PrepareFp2(Fp2Module& module, const RandomInput& input);
  friend int PrepareFp2(Fp2Module& module, std::shared_ptr<const RandomInput> input);
  void Reset();
  void RejectHeader();
  std::uint32_t FillMemo(std::int32_t pos, std::uint32_t from, std::uint32_t to);
  void ApplyNameCase(std::int16_t wanted);
  // The load; without measureNames the name lengths are left for a later
  // MeasureNames (the pre-pass reads no names: it measures only the table
  // it leaves loaded).
  bool LoadProcedure(std::uint32_t k, bool measureNames);
  // The lengths NameAt gives, measured once per load and case change.
  void MeasureNames();

  DecompileContext& context_;
  const RandomInput* input_ = nullptr;
  std::shared_ptr<const RandomInput> ownedInput_;  // kept while the lines are rendered
  std::uint64_t moduleSize_ = 0;
  std::uint32_t procCount_ = 0;
  std::uint32_t lineCount_ = 0;
  BlockHandle pcTabl_;
  BlockHandle proList_;
  BlockHandle memo_;
  std::uint32_t memoSize_ = 0;
  // Bytes of Pr_Memo that may be non-zero: everything after them is clear.
  // Unknown (all of it) until the first load into a new block.
  std::uint32_t memoFilled_ = kMemoFilledUnknown;
  static constexpr std::uint32_t kMemoFilledUnknown = 0xFFFFFFFFu;
  std::uint32_t codeLength_ = 0;
  std::uint32_t nameCount_ = 0;
  std::int32_t loaded_ = -1;
  std::int32_t nameCase_ = -1;
  // The procedure whose bytes Pr_Memo holds as LoadProcedure read them
  // (names not yet cased), -1 for none: the pre-pass forgets the procedure
  // it loaded last, and a load of that same procedure, the first line of a
  // module without procedures asks for, then reads nothing again.
  std::int32_t memoHolds_ = -1;
  std::vector<std::uint8_t> nameLengths_;  // one per usable name table entry
  void BindContext();
  // Used when the context brings none (tests, one-off previews).
  ContextFallbacks fallbacks_;
  std::unique_ptr<Fp2Renderer> renderer_;
};

// The pre-pass. Returns 1 when the module was indexed. A rejected header
// (main code not at 30, procedure table outside the module, or a module too
// short for its header) empties the LineIndex, clears the LineLimit and
// throws AnalysisAbandoned: the caller shows the component as unknown.
int PrepareFp2(Fp2Module& module, const RandomInput& input);
// The same, keeping the input alive for as long as the module renders.
int PrepareFp2(Fp2Module& module, std::shared_ptr<const RandomInput> input);

}  // namespace kavex
