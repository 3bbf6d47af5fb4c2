/*
 * Keeps a ledger of live blocks and holds requests against a fixed budget or the system's free
 * memory. Take checks the figure, draws storage from the small spare set or else from the heap,
 * and records the block. Free finds that record by address, reverses the count and offers the
 * storage to the spare set. A request that does not fit goes to Fail, which leaves by exception.
 */
#include "startup/named_memory.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

namespace kavex {
namespace {

std::int64_t SystemAvailable() {
  long pages = ::sysconf(_SC_AVPHYS_PAGES);
  long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0x7FFFFFFF;
  return static_cast<std::int64_t>(pages) * pageSize;
}

// The figures of the dialog and the report are 32-bit.
std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

NamedMemory::NamedMemory(std::int64_t budget) : budget_(budget) {}

NamedMemory::~NamedMemory() = default;

std::int64_t NamedMemory::AskSystem() const {
  return systemFigure_ ? systemFigure_() : SystemAvailable();
}

std::int64_t NamedMemory::Now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void NamedMemory::NewComponent() {
  if (systemKnown_ && Now() - askedAt_ >= kFigureFreshMs) systemKnown_ = false;
}

// Without a budget this asks the system anew on each call, so it can differ from the counted-down
// figure Take works with.
std::int64_t NamedMemory::Available() const {
  if (budget_ < 0) return AskSystem();
  return budget_ - used_;
}

// The figure counted down serves most Takes: only asking the system again
// is a call.
inline std::int64_t NamedMemory::FreeForTake(std::int64_t need) {
  if (budget_ >= 0) return budget_ - used_;
  // With 1000 bytes at the last question and 700 taken since, a need of 300 is served from the
  // count and 301 asks again.
  if (systemKnown_ && need <= systemFree_ - takenSinceAsk_) return systemFree_ - takenSinceAsk_;
  return AskAgain();
}

std::int64_t NamedMemory::AskAgain() {
  systemFree_ = AskSystem();
  systemKnown_ = true;
  askedAt_ = Now();
  takenSinceAsk_ = 0;
  return systemFree_;
}

std::uint8_t* NamedMemory::Take(std::int32_t size, std::string_view name) {
  // Widened before adding, so a size near INT32_MAX cannot overflow. A size of 100 needs 133
  // bytes: 21 for the name, 100 for the caller and 12 of slack behind them.
  std::int64_t need = static_cast<std::int64_t>(size) + kBlockOverhead;
  std::int64_t free = FreeForTake(need);
  if (size < 0 || need > free) Fail(size);
  std::int64_t capacity = need;
  std::unique_ptr<std::uint8_t[]> bytes = TakeSpare(need, capacity);
  if (!bytes) {
    bytes.reset(new (std::nothrow) std::uint8_t[need]);
    if (!bytes) Fail(size);
    capacity = need;
  }
  // Storage from the spare set still holds its last user's bytes, and fresh storage is unset; only
  // the 33 bytes cleared here can be relied on.
  std::memset(bytes.get(), 0, kBlockOverhead);
  if (!name.empty())
    std::memcpy(bytes.get(), name.data(), std::min(name.size(), kBlockNameField - 1));
  std::uint8_t* caller = bytes.get() + kBlockNameField;
  blocks_.push_back(Block{caller, std::move(bytes), size, capacity});
  // Counts what was asked for, not the capacity of a larger spare; Free takes off the same sum.
  used_ += need;
  takenSinceAsk_ += need;
  std::int64_t left = free - need;
  if (left < lowWater_) lowWater_ = Clamp32(left);
  return caller;
}

const NamedMemory::Block* NamedMemory::Find(const void* caller) const {
  for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
    if (it->Caller == caller) return &*it;
  }
  return nullptr;
}

void NamedMemory::Free(void* block) {
  if (!block) return;
  const Block* found = Find(block);
  if (!found) return;  // not ours or already freed: leave it alone
  // Done while the record is still whole: `found` points into blocks_, and the steps below
  // overwrite or remove that element.
  used_ -= static_cast<std::int64_t>(found->Size) + kBlockOverhead;
  // The order is free: the last block fills the gap.
  Block& gap = blocks_[static_cast<std::size_t>(found - blocks_.data())];
  KeepSpare(std::move(gap.Bytes), gap.Capacity);
  if (&gap != &blocks_.back()) gap = std::move(blocks_.back());
  blocks_.pop_back();
}

std::unique_ptr<std::uint8_t[]> NamedMemory::TakeSpare(std::int64_t need, std::int64_t& capacity) {
  Spare* best = nullptr;
  for (Spare& spare : spare_) {
    if (spare.Bytes && spare.Capacity >= need && (!best || spare.Capacity < best->Capacity)) {
      best = &spare;
      // Nothing smaller fits: a component takes again the sizes it freed.
      if (spare.Capacity == need) break;
    }
  }
  if (!best) return nullptr;
  capacity = best->Capacity;
  best->Capacity = 0;
  return std::move(best->Bytes);
}

void NamedMemory::KeepSpare(std::unique_ptr<std::uint8_t[]> bytes, std::int64_t capacity) {
  if (capacity > kSpareBlockLimit) return;
  Spare* place = nullptr;  // an empty place, or the smallest kept
  for (Spare& spare : spare_) {
    if (!spare.Bytes) {
      place = &spare;
      break;
    }
    if (!place || spare.Capacity < place->Capacity) place = &spare;
  }
  // With the places full at 100, 200, 300 and 400 bytes, a block of 150 replaces the 100; one of
  // 80 is released when `bytes` goes out of scope.
  if (place->Bytes && place->Capacity >= capacity) return;
  place->Bytes = std::move(bytes);
  place->Capacity = capacity;
}

std::uint8_t* NamedMemory::Renew(void* old, std::int32_t size, std::string_view name) {
  // Freeing first lets the new block reuse the old storage and its share of a fixed budget. The
  // old address is gone even when Take then throws.
  Free(old);
  return Take(size, name);
}

std::int32_t NamedMemory::SizeOf(const void* block) const {
  const Block* found = Find(block);
  return found ? found->Size : -1;
}

std::string NamedMemory::FailureText(const MemoryFailure& failure) {
  char line[160];
  std::snprintf(line, sizeof line, " no memory for %s; need=%li, free=%li ...",
                failure.Subject.c_str(), static_cast<long>(failure.Need),
                static_cast<long>(Clamp32(failure.Free)));
  return line;
}

void NamedMemory::Fail(std::int64_t size) {
  // The size goes in without the 33 bytes of overhead, so the dialog can show a need below the
  // free figure: size 100 fails with 110 free, because it needs 133.
  MemoryFailure failure{subject_, size, Available()};
  MemoryFailureAnswer answer = dialog_ ? dialog_(failure) : MemoryFailureAnswer::kEnd;
  if (answer == MemoryFailureAnswer::kIgnore && AnalysisRunning()) throw AnalysisAbandoned();
  throw MemoryErrorExit();
}

std::string NamedMemory::HeapReport(std::uint32_t stackSegment, std::uint32_t stackNow,
                                    std::uint32_t stackMin) const {
  std::string out;
  char line[200];
  std::snprintf(line, sizeof line, "Stack - SEG=%04X  OFF:act=%04X min=%04X \r\n\n", stackSegment,
                stackNow, stackMin);
  out += line;
  out += "Heap -\r\n   Size   Status \r\n   ----   ------ \r\n";
  // Listed by address, as the heap lies.
  std::vector<const Block*> byAddress;
  byAddress.reserve(blocks_.size());
  for (const Block& block : blocks_) byAddress.push_back(&block);
  std::sort(byAddress.begin(), byAddress.end(), [](const Block* a, const Block* b) {
    return std::less<const std::uint8_t*>()(a->Caller, b->Caller);
  });
  for (const Block* listed : byAddress) {
    const Block& block = *listed;
    const std::uint8_t* caller = block.Caller;
    // The first 43 bytes of the block: name field, then the caller's data.
    char copy[44] = {};
    // A block of size 4 has only 37 bytes to copy; from size 10 on the full 43 exist. The last
    // byte of `copy` stays zero and ends the text.
    std::size_t have = std::min<std::size_t>(43, kBlockNameField + block.Size + kBlockSlack);
    std::memcpy(copy, block.Bytes.get(), have);
    // Zeros become blanks too; otherwise the first zero byte in the caller's data would hide what
    // follows it.
    for (std::size_t i = 0; i < 43; ++i) {
      if (static_cast<unsigned char>(copy[i]) < 0x20) copy[i] = ' ';
    }
    std::snprintf(line, sizeof line, "%7lu    %s   %p %-20.20s %i %-20.20s \r\n",
                  static_cast<unsigned long>(block.Size), "used", static_cast<const void*>(caller),
                  copy, 0, copy + 21);
    out += line;
  }
  std::snprintf(line, sizeof line, "   ------------- \r\n%7lu...free \r\n   ------------- \r\n",
                static_cast<unsigned long>(std::max<std::int64_t>(0, Clamp32(Available()))));
  out += line;
  return out;
}

std::string NamedMemory::StatusLine(std::uint32_t deepestStack, std::uint32_t stackNow) const {
  char line[80];
  std::snprintf(line, sizeof line, " %04X/%04X %li/%li ", deepestStack, stackNow,
                static_cast<long>(lowWater_), static_cast<long>(Clamp32(Available())));
  return line;
}

}  // namespace kavex
