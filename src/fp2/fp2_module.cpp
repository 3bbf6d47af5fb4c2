#include "fp2/fp2_module.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "fp2/fp2_renderer.h"
#include "startup/byte_reader.h"
#include "startup/spill_list.h"

namespace kavex {

Fp2Module::Fp2Module(DecompileContext& context)
    : context_(context), fallbacks_(context), renderer_(std::make_unique<Fp2Renderer>(*this)) {}

Fp2Module::~Fp2Module() = default;

NamedMemory& Fp2Module::Memory() {
  return fallbacks_.Memory();
}

void Fp2Module::BindContext() {
  fallbacks_.Bind(context_.Version);
}

void Fp2Module::Reset() {
  memoHolds_ = -1;
  memo_.Reset();
  proList_.Reset();
  pcTabl_.Reset();
  memoSize_ = codeLength_ = nameCount_ = 0;
  memoFilled_ = kMemoFilledUnknown;
  procCount_ = lineCount_ = 0;
  ForgetLoadedProcedure();
  if (context_.Lines) context_.Lines->Reset();
}

void Fp2Module::Release() {
  memoHolds_ = -1;
  memo_.Reset();
  proList_.Reset();
  pcTabl_.Reset();
  input_ = nullptr;
  ownedInput_.reset();
}

void Fp2Module::RejectHeader() {
  Reset();
  context_.LineLimit = kNoLineLimit;
  throw AnalysisAbandoned();
}

std::int32_t Fp2Module::NamePosition(std::uint32_t k) const {
  if (!pcTabl_.Data() || k > procCount_ + 1) return -1;
  return static_cast<std::int32_t>(
      Le32(Bytes(pcTabl_.Data() + k * kPcTablEntrySize, kPcTablEntrySize), 0));
}

std::int32_t Fp2Module::CodePosition(std::uint32_t k) const {
  if (!pcTabl_.Data() || k > procCount_ + 1) return static_cast<std::int32_t>(moduleSize_);
  return static_cast<std::int32_t>(
      Le32(Bytes(pcTabl_.Data() + k * kPcTablEntrySize, kPcTablEntrySize), 4));
}

std::string_view Fp2Module::ProcedureName(std::uint32_t k) const {
  std::int32_t at = NamePosition(k);
  std::uint32_t room = (procCount_ + 3) * kProListSlotSize;
  if (at < 0 || static_cast<std::uint32_t>(at) + 2 > room) return {};
  const std::uint8_t* p = proList_.Data() + at;
  std::uint32_t len = std::min<std::uint32_t>(Le16(Bytes(p, 2), 0), room - at - 2);
  const std::string_view name(reinterpret_cast<const char*>(p + 2), len);
  return name.substr(0, name.find('\0'));
}

// Reads Pr_Memo bytes [from, to) of the procedure at pos; returns the end of
// what is now loaded (short of `to` at the end of the input).
std::uint32_t Fp2Module::FillMemo(std::int32_t pos, std::uint32_t from, std::uint32_t to) {
  if (to <= from) return from;
  std::size_t got = input_->ReadAt(static_cast<std::uint64_t>(pos) + from,
                                   std::span(memo_.Data() + from, to - from));
  return from + static_cast<std::uint32_t>(got);
}

bool Fp2Module::LoadProcedure(std::uint32_t k, bool measureNames) {
  loaded_ = static_cast<std::int32_t>(k);
  nameCase_ = -1;
  // The block, its lengths and the name lengths are what this load would
  // make of them again.
  if (memoHolds_ >= 0 && memoHolds_ == loaded_) return true;
  memoHolds_ = -1;
  codeLength_ = nameCount_ = 0;
  std::int32_t pos = CodePosition(k);
  if (!input_ || pos < 0 || static_cast<std::uint64_t>(pos) >= moduleSize_ || memoSize_ < 2)
    return false;
  std::uint8_t* memo = memo_.Data();
  // Pr_Memo is sized to the largest procedure. Read this procedure's own span
  // first (up to the next code position), and more, up to the block size,
  // only when the code length and name count stored in the block ask for
  // it: the result is what reading the whole block gives, code and names
  // cut to the bytes the block can hold.
  std::int64_t span = static_cast<std::int64_t>(CodePosition(k + 1)) - pos;
  std::uint32_t first =
      span >= 4 && span <= memoSize_ ? static_cast<std::uint32_t>(span) : memoSize_;
  std::uint32_t got = FillMemo(pos, 0, first);
  // Each further read stops at the block size; a read cut short by the end of
  // the input leaves exactly what the whole-block read would have.
  auto fillTo = [&](std::uint64_t need) {
    if (got < need && got < memoSize_)
      got =
          FillMemo(pos, got, static_cast<std::uint32_t>(std::min<std::uint64_t>(need, memoSize_)));
  };
  if (got >= 2) {
    const std::uint64_t countAt = 2 + std::uint64_t{Le16(Bytes(memo, 2), 0)};
    fillTo(countAt + 2);
    if (got >= countAt + 2)
      fillTo(countAt + 2 + std::uint64_t{Le16(Bytes(memo + countAt, 2), 0)} * kFp2NameSize);
  }
  // The bytes behind the loaded ones are zero, as after clearing the block.
  std::uint32_t filled = std::min(memoFilled_, memoSize_);
  if (filled > got) std::memset(memo + got, 0, filled - got);
  memoFilled_ = got;
  if (got < 2) return true;
  std::uint32_t length = Le16(Bytes(memo, 2), 0);
  // The code and the name table must lie in the loaded bytes; a block that
  // claims more is cut to what was read (its end record is then missing).
  codeLength_ = std::min<std::uint32_t>(length, got - 2);
  std::uint32_t namesAt = 2 + codeLength_;
  if (codeLength_ == length && namesAt + 2 <= got) {
    std::uint32_t count = Le16(Bytes(memo + namesAt, 2), 0);
    std::uint32_t room = (got - namesAt - 2) / kFp2NameSize;
    nameCount_ = std::min(count, room);
  }
  if (measureNames) MeasureNames();
  memoHolds_ = loaded_;
  return true;
}

namespace {

// A name table entry read eight bytes at a time, as little-endian words:
// the head holds bytes 0..7, the tail bytes 8 and 9.
constexpr bool kEntryWords = std::endian::native == std::endian::little;
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

std::uint64_t Head(const std::uint8_t* entry) {
  std::uint64_t head;
  std::memcpy(&head, entry, sizeof head);
  return head;
}

// The letters first..last whose case a style switches, as the two words
// BytesIn adds to find them: made once for a name table.
struct LetterRange {
  std::uint64_t ToFirst;   // takes a byte from `first` up to 0x80
  std::uint64_t PastLast;  // and one past `last`
};

constexpr LetterRange MakeLetterRange(std::uint8_t first, std::uint8_t last) {
  return {kOnes * (0x80u - first), kOnes * (0x80u - last - 1u)};
}

// The high bit of every byte of `v` that lies in the range (ASCII bytes
// only: a byte with its high bit set never counts).
constexpr std::uint64_t BytesIn(std::uint64_t v, const LetterRange& letters) {
  const std::uint64_t low = v & ~kHighs;
  return (low + letters.ToFirst) & ~(low + letters.PastLast) & ~v & kHighs;
}

// A name table entry's length: up to its first NUL, ten at most.
std::uint8_t EntryLength(const std::uint8_t* entry) {
  if constexpr (kEntryWords) {
    const std::uint64_t head = Head(entry);
    // The lowest byte this marks is the first NUL.
    const std::uint64_t nuls = (head - kOnes) & ~head & kHighs;
    if (nuls != 0) return static_cast<std::uint8_t>(std::countr_zero(nuls) / 8);
    return entry[8] == 0 ? 8 : entry[9] == 0 ? 9 : 10;
  }
  std::uint8_t len = 0;
  while (len < kFp2NameSize && entry[len] != 0) ++len;
  return len;
}

}  // namespace

void Fp2Module::MeasureNames() {
  const std::uint32_t count = nameCount_;
  nameLengths_.resize(count);
  if (count == 0) return;  // the block may not be there
  const std::uint8_t* table = memo_.Data() + 4 + codeLength_;
  // Through a pointer of its own, the loop's bound in a register: a store
  // of a length could reach the count, for all the compiler knows.
  std::uint8_t* const lengths = nameLengths_.data();
  for (std::uint32_t i = 0; i < count; ++i) lengths[i] = EntryLength(table + i * kFp2NameSize);
}

namespace {

// The vocabulary's variable case (VariableWord) done on the entry itself:
// 0 upper case, 1 lower case, 2..4 lower case with character style - 2 in
// upper case; '*' names, "!_err=" markers and other styles keep their
// letters. A name is at most ten characters without a NUL, so the case
// buffer's length cut never applies and the length stays.
bool KeepsLetters(const std::uint8_t* name, std::size_t length, int style) {
  constexpr std::string_view kMarker = "!_err=";
  return style < 0 || style > 4 || name[0] == '*' ||
         (length >= kMarker.size() && std::memcmp(name, kMarker.data(), kMarker.size()) == 0);
}

void CapitalAt(std::uint8_t* name, std::size_t length, int style) {
  const auto capital = static_cast<std::size_t>(style - 2);
  if (style >= 2 && capital < length && name[capital] >= 'a' && name[capital] <= 'z')
    name[capital] ^= 0x20;
}

// The entry of a name of `length` (1..10) bytes: the bytes behind the name
// cleared, as a copy of the cased name into a cleared entry leaves them,
// and the name cased. Word by word where the machine reads the entry so.
// `letters` are the style's: a to z for style 0, A to Z for the others.
void ClearAndCaseEntry(std::uint8_t* entry, std::size_t length, int style,
                       [[maybe_unused]] const LetterRange& letters) {
  const bool keep = KeepsLetters(entry, length, style);
  if constexpr (kEntryWords) {
    // A letter's case is its 0x20 bit: the marks' 0x80 moved down to it.
    std::uint64_t head = Head(entry);
    if (length < 8) head &= (std::uint64_t{1} << (8 * length)) - 1;
    if (!keep) head ^= BytesIn(head, letters) >> 2;
    std::memcpy(entry, &head, sizeof head);
    // Bytes 8 and 9: most names are eight characters or fewer and leave
    // them cleared.
    std::uint16_t tail = 0;
    if (length > 8) {
      std::memcpy(&tail, entry + 8, 2);
      if (length == 9) tail &= 0xFFu;
      if (!keep) tail ^= static_cast<std::uint16_t>(BytesIn(tail, letters) >> 2);
    }
    std::memcpy(entry + 8, &tail, 2);
  } else {
    std::memset(entry + length, 0, kFp2NameSize - length);
    for (std::size_t i = 0; i < length && !keep; ++i) {
      const std::uint8_t c = entry[i];
      if (style == 0 ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z')) entry[i] = c ^ 0x20;
    }
  }
  if (!keep) CapitalAt(entry, length, style);
}

}  // namespace

void Fp2Module::ApplyNameCase(std::int16_t wanted) {
  memoHolds_ = -1;  // the names change in place
  const int style = context_.Words->Style().VariableCase;
  const LetterRange letters = style == 0 ? MakeLetterRange('a', 'z') : MakeLetterRange('A', 'Z');
  std::uint8_t* table = memo_.Data() + 4 + codeLength_;
  // Counted and measured before the entries change (stores to them could
  // otherwise reach the count and the lengths, for all the compiler knows).
  const std::uint32_t count = nameCount_;
  const std::uint8_t* const lengths = nameLengths_.data();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t* entry = table + i * kFp2NameSize;
    if (entry[0] == 0) continue;
    ClearAndCaseEntry(entry, lengths[i], style, letters);
  }
  nameCase_ = wanted;
}

}  // namespace kavex
