/*
 * Holds one procedure of the module in memory at a time and cuts it into records and names for the
 * line renderers. LoadProcedure finds the block through the position table and fills memo_;
 * RecordAt, NameAt and the length getters then describe that block only, so they need a load
 * first. Line hands a request to the renderer of the generation, which loads another procedure
 * when the line belongs to one.
 */
#include "fp2/fb_fp1_module.h"

#include <algorithm>
#include <cstring>

#include "startup/byte_reader.h"

namespace kavex {

FbFp1Module::FbFp1Module(DecompileContext& context) : context_(context), fallbacks_(context) {}

FbFp1Module::~FbFp1Module() = default;

NamedMemory& FbFp1Module::Memory() {
  return fallbacks_.Memory();
}

void FbFp1Module::BindContext() {
  fallbacks_.Bind(VersionOf(generation_));
}

void FbFp1Module::Reset() {
  memo_.Reset();
  proFp1_.Reset();
  // memoSize_ has to fall together with memo_, because LoadProcedure allocates only when the size
  // is too small.
  memoSize_ = codeLength_ = storedLength_ = nameCount_ = 0;
  procCount_ = lineCount_ = 0;
  ForgetLoadedProcedure();
  if (context_.Lines) context_.Lines->Reset();
}

std::int64_t FbFp1Module::Position(std::uint32_t k) const {
  // Entry procCount_ + 1 holds the end, so the last procedure can ask for its successor's position
  // too.
  if (!proFp1_.Data() || k > procCount_ + 1) return static_cast<std::int64_t>(moduleSize_);
  const std::uint8_t* e = proFp1_.Data() + k * kOldProcEntrySize;
  return static_cast<std::int32_t>(Le32(Bytes(e, kOldProcEntrySize), kOldNameSize));
}

std::string FbFp1Module::ProcedureName(std::uint32_t k) const {
  if (!proFp1_.Data() || k > procCount_ + 1) return {};
  const char* e = reinterpret_cast<const char*>(proFp1_.Data() + k * kOldProcEntrySize);
  std::size_t len = 0;
  while (len < kOldNameSize && e[len] != 0) ++len;
  return std::string(e, len);
}

bool FbFp1Module::LoadProcedure(std::uint32_t k) {
  codeLength_ = storedLength_ = nameCount_ = 0;
  loaded_ = static_cast<std::int32_t>(k);
  const std::int64_t size = static_cast<std::int64_t>(moduleSize_);
  const std::int64_t pos = Position(k);
  if (!input_ || pos < 0 || pos + 2 > size) return false;
  // The span to the next procedure sizes the buffer; positions out of order
  // give no span, and nothing beyond the module is ever asked for.
  const std::int64_t span = std::clamp<std::int64_t>(Position(k + 1) - pos, 0, size - pos);
  const std::int64_t capacity = std::min<std::int64_t>(span + kOldMemoSlack, 0x7FFFFF00);
  if (static_cast<std::int64_t>(memoSize_) < capacity) {
    memo_ = BlockHandle(Memory(), static_cast<std::int32_t>(capacity), "Pr_Memo");
    memoSize_ = static_cast<std::uint32_t>(capacity);
  }
  std::uint8_t* memo = memo_.Data();
  // Cleared so that bytes past a short read are zero and not those of the procedure loaded before.
  std::memset(memo, 0, static_cast<std::size_t>(capacity));
  const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(capacity, size - pos));
  const std::uint32_t got = static_cast<std::uint32_t>(
      input_->ReadAt(static_cast<std::uint64_t>(pos), std::span(memo, want)));
  if (got < 2) return false;
  storedLength_ = Le16(Bytes(memo, 2), 0);
  // With 500 stored and 302 bytes read, 300 code bytes remain and CodeTruncated reports the cut;
  // the names are then out of reach.
  codeLength_ = std::min<std::uint32_t>(storedLength_, got - 2);
  const std::uint32_t namesAt = 2 + codeLength_;
  if (CodeTruncated() || namesAt + 2 > got) return true;
  std::uint32_t count = Le16(Bytes(memo + namesAt, 2), 0);
  if (IsFoxBase()) {
    // What the span holds beyond the code and the two u16 fields is names: span 64 and length 40
    // leave 20 bytes, so two names.
    const std::int64_t rest = span - static_cast<std::int64_t>(storedLength_) - 4;
    count = rest > 0 ? static_cast<std::uint32_t>(std::min<std::int64_t>(rest / 10, 0xFFFF)) : 0;
  }
  nameCount_ = std::min(count, (got - namesAt - 2) / kOldNameSize);
  return true;
}

std::string_view FbFp1Module::NameAt(std::uint32_t i) const {
  if (i >= nameCount_) return {};
  const char* p = reinterpret_cast<const char*>(memo_.Data() + 4 + codeLength_ + i * kOldNameSize);
  std::size_t len = 0;
  while (len < kOldNameSize && p[len] != 0) ++len;
  return {p, len};
}

OldRecord FbFp1Module::RecordAt(std::uint32_t p) const {
  OldRecord r;
  const std::uint32_t end = CodeEnd();
  const std::uint8_t* memo = memo_.Data();
  r.Start = p;
  if (!memo || p >= end) return r;
  if (IsFoxBase()) {
    // A length byte of 5 at position 2 puts the command at 3, the terminator at 7 and the next
    // record at 8.
    const std::uint32_t n = memo[p];
    r.CommandAt = p + 1;
    r.Terminator = p + n;
    r.Next = p + n + 1;
    r.HasCommand = p + 1 < end;
    r.Fits = n >= 1 && p + n < end;
    return r;
  }
  if (p + 2 > end) return r;
  const std::uint32_t len = memo[p] | (memo[p + 1] << 8);
  r.CommandAt = p + 2;
  r.Terminator = len >= 1 ? p + len - 1 : p;
  // A length of 0 makes Next equal p, so a walk must test Fits before it moves on.
  r.Next = p + len;
  r.HasCommand = p + 3 <= end;
  r.Fits = len >= 3 && p + len <= end;
  return r;
}

std::string_view FbFp1Module::Line(std::uint32_t n) {
  if (context_.Words) {
    if (context_.Style) context_.Words->SetStyle(*context_.Style);
    context_.Words->SetVersion(VersionOf(generation_));
  }
  // The text is kept in line_ because the returned view needs an owner.
  line_ = IsFoxBase() ? RenderFbLine(*this, n) : RenderFp1Line(*this, n);
  return line_;
}

}  // namespace kavex
