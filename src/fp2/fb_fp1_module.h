// Compiled FoxBASE+ (VersionCode 0x01) and FoxPro 1.0 (0x10) modules and
// their line renderers. The same two-phase scheme as FoxPro 2: PrepareFb or
// PrepareFp1 reads the module once and fills the LineIndex; the module object
// is then the installed LineProvider and renders any line on request with
// one procedure's bytes loaded (Pr_Memo).
//
// Module layout (little-endian, offsets from the module start):
//   0   2 bytes  identification: FB (FoxBASE+) or FE (FoxPro 1.0), then '+'
//                (plain) or '*' (encrypted)
//   4   u16      procedure count N (the main program not counted)
//   6   s32      position of the procedure table
//   34           the main program's code block
// Procedure table: N entries of 14 bytes, a NUL-padded 10-byte name and an
// s32 code block position.
// Code block: u16 code length L, L code bytes, u16 name count K, K names of
// 10 bytes (FoxBASE+ ignores the stored K: the names fill the rest of the
// procedure's span).
// Line records: FoxPro 1.0 as FoxPro 2 (u16 length counting itself, command,
// tokens, terminator); FoxBASE+ an u8 length n counting the bytes after it,
// so that the next record starts n + 1 bytes after the length byte.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fp2/context_fallbacks.h"
#include "fp2/decompile_context.h"
#include "startup/line_provider.h"
#include "startup/named_memory.h"
#include "startup/random_input.h"
#include "startup/spill_list.h"
#include "vocab/keywords.h"

namespace kavex {

enum class OldGeneration : std::uint8_t { kFoxBase, kFoxPro1 };

inline constexpr std::uint32_t kOldMainPosition = 34;
inline constexpr std::uint32_t kOldProcEntrySize = 14;  // ProFP1 entries too
inline constexpr std::uint32_t kOldNameSize = 10;
// Pr_Memo holds a procedure's span and this much more.
inline constexpr std::uint32_t kOldMemoSlack = 256;

inline std::uint8_t VersionOf(OldGeneration g) {
  return g == OldGeneration::kFoxBase ? kVersionFoxBase : kVersionFoxPro10;
}

// One line record in Pr_Memo, by the generation's length field.
struct OldRecord {
  std::uint32_t Start = 0;       // the length field
  std::uint32_t CommandAt = 0;   // the command code
  std::uint32_t Terminator = 0;  // the record's last byte
  std::uint32_t Next = 0;        // where the next record starts
  bool HasCommand = false;       // the command code lies inside the code
  bool Fits = false;             // the whole record lies inside the code
};

class FbFp1Module final : public LineProvider {
 public:
  // The generation is set by the pre-pass that fills the module.
  explicit FbFp1Module(DecompileContext& context);
  ~FbFp1Module() override;
  FbFp1Module(const FbFp1Module&) = delete;
  FbFp1Module& operator=(const FbFp1Module&) = delete;

  std::uint32_t LineCount() const override { return lineCount_; }
  // RenderFbLine or RenderFp1Line: the text of line n, valid until the next
  // call.
  std::string_view Line(std::uint32_t n) override;

  OldGeneration Generation() const { return generation_; }
  bool IsFoxBase() const { return generation_ == OldGeneration::kFoxBase; }
  DecompileContext& Context() const { return context_; }
  std::uint32_t ProcedureCount() const { return procCount_; }  // N as used
  std::uint64_t ModuleSize() const { return moduleSize_; }

  NamedMemory& Memory();

  // ProFP1 entry k (0 "*main" at 34, 1..N the procedure table, N + 1 the end).
  std::int64_t Position(std::uint32_t k) const;
  std::string ProcedureName(std::uint32_t k) const;

  // Pr_Memo: the procedure's u16 code length, its code, then its names.
  // False when the procedure's position leaves no code length inside the
  // module (its lines render as "corrupted").
  bool LoadProcedure(std::uint32_t k);
  std::int32_t LoadedProcedure() const { return loaded_; }
  void ForgetLoadedProcedure() { loaded_ = -1; }
  const std::uint8_t* Memo() const { return memo_.Data(); }
  std::uint32_t CodeLength() const { return codeLength_; }  // L as loaded (cut to the bytes read)
  std::uint32_t StoredCodeLength() const { return storedLength_; }
  std::uint32_t CodeEnd() const { return 2 + codeLength_; }
  bool CodeTruncated() const { return storedLength_ > codeLength_; }
  std::uint32_t NameCount() const { return nameCount_; }
  // Name table entry i, cut at 10 characters and at its first NUL; empty
  // for an index at or beyond the count.
  std::string_view NameAt(std::uint32_t i) const;
  // The record whose length field is at p in the loaded code.
  OldRecord RecordAt(std::uint32_t p) const;
  bool HasName(std::uint32_t i) const { return i < nameCount_; }

 private:
  friend int PrepareOld(FbFp1Module& module, const RandomInput& input, OldGeneration generation);
  void BindContext();
  void Reset();
  void ReadProcedureTable(const RandomInput& input, std::uint32_t count, std::int64_t at);

  DecompileContext& context_;
  OldGeneration generation_ = OldGeneration::kFoxBase;
  const RandomInput* input_ = nullptr;
  std::shared_ptr<const RandomInput> ownedInput_;
  std::uint64_t moduleSize_ = 0;
  std::uint32_t procCount_ = 0;
  std::uint32_t lineCount_ = 0;
  BlockHandle proFp1_;
  BlockHandle memo_;
  std::uint32_t memoSize_ = 0;
  std::uint32_t codeLength_ = 0;
  std::uint32_t storedLength_ = 0;
  std::uint32_t nameCount_ = 0;
  std::int32_t loaded_ = -1;
  // Used when the context brings none (tests, one-off previews).
  ContextFallbacks fallbacks_;
  std::string line_;

  friend int PrepareFb(FbFp1Module& module, std::shared_ptr<const RandomInput> input);
  friend int PrepareFp1(FbFp1Module& module, std::shared_ptr<const RandomInput> input);
};

// The pre-passes. Both return 1 once the module is indexed: these
// generations have no header check.
int PrepareFb(FbFp1Module& module, const RandomInput& input);
int PrepareFp1(FbFp1Module& module, const RandomInput& input);
// The same, keeping the input alive for as long as the module renders.
int PrepareFb(FbFp1Module& module, std::shared_ptr<const RandomInput> input);
int PrepareFp1(FbFp1Module& module, std::shared_ptr<const RandomInput> input);

// The line renderers behind FbFp1Module::Line.
std::string RenderFbLine(FbFp1Module& module, std::uint32_t n);
std::string RenderFp1Line(FbFp1Module& module, std::uint32_t n);

}  // namespace kavex
