// Named memory blocks. Every work buffer is taken under a short name so the
// heap report can list what is in use. "Memory still available" is a budget
// (the system's available memory by default), so exhaustion can be shown and
// tested without really running out.
//
// Asking the system costs a system call, and a component takes a few
// blocks. So Take asks it once and then counts down from that figure what
// it takes; it asks again whenever a block does not fit the figure so
// counted down, and fails only when the block does not fit a figure just
// asked for. The count never gives back what is freed, so between two
// questions it can only be too low. What others do to the system's memory
// shows only in a new figure: a new component asks again once the figure
// is kFigureFreshMs old, so a container of thousands of small components
// asks about ten times a second rather than once per component.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kavex {

inline constexpr std::int32_t kBlockOverhead = 33;  // 21-byte name field + 12 bytes slack
inline constexpr std::size_t kBlockNameField = 21;
inline constexpr std::size_t kBlockSlack = 12;
inline constexpr std::int32_t kLowWaterStart = 0x7FFFFFFF;
// How long a new component trusts the system's figure counted down.
inline constexpr std::int64_t kFigureFreshMs = 100;
// Freed blocks kept for later Takes, and the largest block kept (with its
// overhead).
inline constexpr std::size_t kSpareBlocks = 4;
inline constexpr std::int64_t kSpareBlockLimit = 65536 + kBlockOverhead;

// Thrown to abandon the running analysis (Esc in the memory dialog); caught
// at the analysis boundary, nowhere else.
class AnalysisAbandoned : public std::runtime_error {
 public:
  AnalysisAbandoned() : std::runtime_error("analysis abandoned") {}
};

// Thrown when memory is exhausted and the program must end through the
// memory error exit; caught only by the entry.
class MemoryErrorExit : public std::runtime_error {
 public:
  MemoryErrorExit() : std::runtime_error("memory allocation error") {}
};

struct MemoryFailure {
  std::string Subject;    // short name of the current input file or component
  std::int64_t Need = 0;  // the size asked for, without the overhead
  std::int64_t Free = 0;  // memory still available
};

// What the failure dialog answered.
enum class MemoryFailureAnswer { kIgnore /* Esc */, kEnd };

class NamedMemory {
 public:
  using FailureDialog = std::function<MemoryFailureAnswer(const MemoryFailure&)>;
  // The system's available memory in bytes.
  using SystemFigure = std::function<std::int64_t()>;
  // A steady time in milliseconds.
  using Clock = std::function<std::int64_t()>;

  // budget < 0: the system's available memory.
  explicit NamedMemory(std::int64_t budget = -1);
  ~NamedMemory();
  NamedMemory(const NamedMemory&) = delete;
  NamedMemory& operator=(const NamedMemory&) = delete;

  // Address of the caller's part of a new block of size + 33 bytes; the name
  // field and the first 12 bytes of the caller's part are zero. Never returns
  // null: failure goes through the dialog and then throws AnalysisAbandoned or
  // MemoryErrorExit.
  std::uint8_t* Take(std::int32_t size, std::string_view name);
  // Null is ignored; an address that is not a live block is left alone.
  void Free(void* block);
  // Frees the old block and takes a new one; the contents are not carried.
  std::uint8_t* Renew(void* old, std::int32_t size, std::string_view name);
  std::uint8_t* Renew(void* old, std::int32_t size) { return Renew(old, size, {}); }

  std::int64_t Available() const;
  std::int32_t LowWaterMark() const { return lowWater_; }
  std::size_t LiveBlocks() const { return blocks_.size(); }
  std::int32_t SizeOf(const void* block) const;  // -1 when not a live block

  // The heap report text (lines end in CR LF), without the key waits.
  std::string HeapReport(std::uint32_t stackSegment = 0, std::uint32_t stackNow = 0,
                         std::uint32_t stackMin = 0) const;
  // " %04X/%04X %li/%li " with stack figures, low-water mark and free memory.
  std::string StatusLine(std::uint32_t deepestStack = 0, std::uint32_t stackNow = 0) const;
  // The dialog's top-line text for a failure.
  static std::string FailureText(const MemoryFailure& failure);

  void SetFailureDialog(FailureDialog dialog) { dialog_ = std::move(dialog); }
  // Replaces the question to the system (for tests); the next Take asks it.
  void SetSystemFigure(SystemFigure figure) {
    systemFigure_ = std::move(figure);
    systemKnown_ = false;
  }
  // Replaces the steady clock (for tests).
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  // A new component: the next Take asks the system again when the figure
  // is kFigureFreshMs old.
  void NewComponent();
  // Assigned in place: every component sets it.
  void SetSubject(std::string_view subject) { subject_.assign(subject); }

  // Marks the span of an analysis; Esc in the dialog abandons only then.
  void BeginAnalysis() { ++analysisDepth_; }
  void EndAnalysis() {
    if (analysisDepth_ > 0) --analysisDepth_;
  }
  bool AnalysisRunning() const { return analysisDepth_ > 0; }

 private:
  struct Block {
    const std::uint8_t* Caller;  // the address Take returned
    std::unique_ptr<std::uint8_t[]> Bytes;
    std::int32_t Size;
    std::int64_t Capacity;  // bytes allocated: Size + kBlockOverhead or more
  };
  // Storage of a freed block, kept for a later Take.
  struct Spare {
    std::unique_ptr<std::uint8_t[]> Bytes;
    std::int64_t Capacity = 0;
  };

  [[noreturn]] void Fail(std::int64_t size);
  // The live block at caller's address, or null.
  const Block* Find(const void* caller) const;
  // Memory still available for a Take of `need` bytes (see above).
  std::int64_t FreeForTake(std::int64_t need);
  // FreeForTake when the figure must be asked again.
  std::int64_t AskAgain();
  std::int64_t AskSystem() const;
  std::int64_t Now() const;
  // The smallest spare storage of at least `need` bytes (its capacity in
  // `capacity`), or null.
  std::unique_ptr<std::uint8_t[]> TakeSpare(std::int64_t need, std::int64_t& capacity);
  // Keeps a freed block's storage when it is small enough and there is a
  // place for it, pushing out a smaller one; otherwise lets it go.
  void KeepSpare(std::unique_ptr<std::uint8_t[]> bytes, std::int64_t capacity);

  std::int64_t budget_;
  std::int64_t used_ = 0;
  std::int32_t lowWater_ = kLowWaterStart;
  // The live blocks, in no order. Few are live at once (the session's own
  // and the handful of the component analysed), so a search from the end,
  // where the blocks taken last lie, beats a tree's node per block.
  std::vector<Block> blocks_;
  // A component takes and frees the same few blocks: storage kept from a
  // freed block spares the heap a release and an allocation for each.
  // Bounded: kSpareBlocks of at most kSpareBlockLimit bytes.
  std::array<Spare, kSpareBlocks> spare_;
  FailureDialog dialog_;
  std::string subject_;
  int analysisDepth_ = 0;
  SystemFigure systemFigure_;  // empty: sysconf
  Clock clock_;                // empty: std::chrono::steady_clock
  bool systemKnown_ = false;
  std::int64_t systemFree_ = 0;     // the system's figure when last asked
  std::int64_t askedAt_ = 0;        // Now() then
  std::int64_t takenSinceAsk_ = 0;  // bytes taken since then
};

// Holds one named block and frees it on destruction.
class BlockHandle {
 public:
  BlockHandle() = default;
  BlockHandle(NamedMemory& memory, std::int32_t size, std::string_view name)
      : memory_(&memory), data_(memory.Take(size, name)), size_(size) {}
  ~BlockHandle() { Reset(); }
  BlockHandle(BlockHandle&& o) noexcept { *this = std::move(o); }
  BlockHandle& operator=(BlockHandle&& o) noexcept {
    if (this != &o) {
      Reset();
      memory_ = o.memory_;
      data_ = o.data_;
      size_ = o.size_;
      o.data_ = nullptr;
      o.size_ = 0;
    }
    return *this;
  }
  void Reset() {
    if (memory_ && data_) memory_->Free(data_);
    data_ = nullptr;
    size_ = 0;
  }
  std::uint8_t* Data() const { return data_; }
  std::int32_t Size() const { return size_; }

 private:
  NamedMemory* memory_ = nullptr;
  std::uint8_t* data_ = nullptr;
  std::int32_t size_ = 0;
};

}  // namespace kavex
