#include "vfp/vfp_module.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fp2/decompile_context.h"
#include "options/settings.h"
#include "vocab/keywords.h"

namespace kavex {

namespace {
constexpr std::size_t kCaseBufferLength = 255;  // the vocabulary's case buffer, less its zero

char UpperLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

#if !defined(__SSE2__)
// Without vectors, eight name bytes at a time.
constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

bool HasZeroByte(std::uint64_t v) {
  return ((v - kEveryByte) & ~v & kHighBits) != 0;
}

// The eight bytes with every letter from `first` to `last` switched to the
// other case; bytes from 0x80 up are left as they are.
std::uint64_t SwitchCaseOfRange(std::uint64_t v, char first, char last) {
  const std::uint64_t low7 = v & ~kHighBits;
  const std::uint64_t fromFirst = low7 + kEveryByte * (0x80 - static_cast<unsigned>(first));
  const std::uint64_t pastLast = low7 + kEveryByte * (0x80 - static_cast<unsigned>(last) - 1);
  const std::uint64_t inRange = fromFirst & ~pastLast & ~v & kHighBits;
  return v ^ (inRange >> 2);
}

// The number of bytes of v before its first zero byte (8 when it has none).
// Only the lowest flag of the zero test is exact, which is the one wanted.
std::size_t BytesBeforeZero(std::uint64_t v) {
  const std::uint64_t zeros = (v - kEveryByte) & ~v & kHighBits;
  return zeros == 0 ? 8 : static_cast<std::size_t>(__builtin_ctzll(zeros)) / 8;
}

#endif

#if defined(__SSE2__)
// kFirstBytes[n]: 0xFF in the first n of sixteen bytes.
struct alignas(16) SixteenBytes : std::array<std::uint8_t, 16> {};
constexpr std::array<SixteenBytes, 17> kFirstBytes = [] {
  std::array<SixteenBytes, 17> masks{};
  for (std::size_t n = 0; n <= 16; ++n) {
    for (std::size_t i = 0; i < n; ++i) masks[n][i] = 0xFF;
  }
  return masks;
}();
#endif

// Switches the letters first..last of p[0, limit) up to the first zero
// byte to the other case; the number of bytes before the zero (or limit).
// Where 16 bytes up to `end` can be read, sixteen are looked at as one
// vector, the bytes past the name or its zero written back as they were:
// most names fit in one. Bytes from 0x80 up are below every letter as
// signed bytes, so they are never switched.
[[gnu::always_inline]] inline std::size_t SwitchCaseUpToZero(char* p, std::size_t limit, char first,
                                                             char last, const char* end) {
  std::size_t length = 0;
#if defined(__SSE2__)
  // Shifted so that first..last become the lowest signed bytes: one
  // compare finds the letters.
  const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 - first));
  const __m128i pastLetters = _mm_set1_epi8(static_cast<char>(-0x80 + (last - first) + 1));
  const __m128i other = _mm_set1_epi8(static_cast<char>('a' - 'A'));
  if (limit < 16 && end - p >= 16) {
    // Most names: one vector, whose limit is a zero past the name's end.
    // It is written back only when a letter of the name changes: the
    // compilers store names in upper case, so that most names are left
    // alone when cased upper, and the next name's vector, which overlaps
    // this one, is not read from a store still under way.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto zeros =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    const auto n = static_cast<std::size_t>(__builtin_ctz(zeros | 1u << limit));
    const __m128i letters = _mm_cmplt_epi8(_mm_add_epi8(v, shift), pastLetters);
    const auto changed = static_cast<unsigned>(_mm_movemask_epi8(letters)) & ((1u << n) - 1);
    if (changed != 0) {
      const __m128i name =
          _mm_load_si128(reinterpret_cast<const __m128i*>(kFirstBytes[n].data()));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                       _mm_xor_si128(v, _mm_and_si128(_mm_and_si128(letters, name), other)));
    }
    return n;
  }
  while (end - (p + length) >= 16) {
    auto* at = reinterpret_cast<__m128i*>(p + length);
    const __m128i v = _mm_loadu_si128(at);
    const auto zeros =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    std::size_t n = zeros != 0 ? static_cast<std::size_t>(__builtin_ctz(zeros)) : 16;
    n = std::min(n, limit - length);
    const __m128i letters = _mm_cmplt_epi8(_mm_add_epi8(v, shift), pastLetters);
    const __m128i name = _mm_load_si128(reinterpret_cast<const __m128i*>(kFirstBytes[n].data()));
    _mm_storeu_si128(at, _mm_xor_si128(v, _mm_and_si128(_mm_and_si128(letters, name), other)));
    length += n;
    if (n < 16 || length == limit) return length;
  }
#else
  for (; length + 8 <= limit; length += 8) {
    std::uint64_t v;
    std::memcpy(&v, p + length, 8);
    if (HasZeroByte(v)) break;
    v = SwitchCaseOfRange(v, first, last);
    std::memcpy(p + length, &v, 8);
  }
  if (length == limit) return length;
  if (end - (p + length) >= 8) {
    std::uint64_t v;
    std::memcpy(&v, p + length, 8);
    const std::size_t n = std::min(limit - length, BytesBeforeZero(v));
    const std::uint64_t mask = n >= 8 ? ~0ull : (1ull << (8 * n)) - 1;
    v = (v & ~mask) | (SwitchCaseOfRange(v, first, last) & mask);
    std::memcpy(p + length, &v, 8);
    return length + n;
  }
#endif
  const auto delta = static_cast<char>('a' - 'A');
  for (; length < limit && p[length] != 0; ++length) {
    if (p[length] >= first && p[length] <= last) p[length] = static_cast<char>(p[length] ^ delta);
  }
  return length;
}
}  // namespace

VfpModule::VfpModule(DecompileContext& context, const RandomInput& module)
    : context_(context), module_(module), moduleSize_(module.Size()) {
  memory_ = context_.Memory;
  if (!memory_) {
    ownMemory_ = std::make_unique<NamedMemory>();
    memory_ = ownMemory_.get();
  }
  lines_ = context_.Lines;
  if (!lines_) {
    ownLines_ = std::make_unique<SpillStore>();
    lines_ = &ownLines_->List();
  }
}

VfpModule::~VfpModule() {
  pcTabl_.Reset();
  proList_.Reset();
  claList_.Reset();
  prMemo_.Reset();
  namTabl_.Reset();
}

Vocabulary& VfpModule::OwnWords() {
  if (!ownWords_) ownWords_ = std::make_unique<Vocabulary>(ownStyle_, context_.Version);
  return *ownWords_;
}

std::uint32_t VfpModule::LineCount() const {
  return lines_->Count();
}

VfpUnitFacts VfpModule::UnitFacts(std::uint32_t unit) {
  VfpUnitFacts facts;
  facts.Code = PcCodePosition(unit);
  if (unit == 0) {
    facts.Name = "*main";
    return facts;
  }
  std::uint32_t offset = PcDirOffset(unit);
  if (IsClassUnit(unit)) {
    facts.IsClass = true;
    if (offset >= claListHeld_) return facts;
    ByteReader r(Bytes(claList_.Data(), claListHeld_), offset);
    VfpClassEntry e = ParseClassEntry(r, longEntries_);
    facts.Name = e.Name;
    facts.Parent = e.Parent;
    facts.OleFlag = e.OleFlag;
    return facts;
  }
  if (unit > procsRead_) return facts;
  Bytes source(proList_.Data(), proListHeld_);
  std::size_t at = offset;
  if (offset > kProListWindowFrom) {
    // Entries far into the directory are fetched again through a 999-byte
    // window, so that a cut copy of a big directory still names them.
    std::uint8_t* window = window_.data();
    if (proList_.Size() >= static_cast<std::int32_t>(kProListWindowAt + kProListWindowSize)) {
      window = proList_.Data() + kProListWindowAt;
    }
    std::span<std::uint8_t> dst(window, kProListWindowSize);
    std::size_t got =
        module_.ReadAt(std::uint64_t(header_.ProcedureDir) + offset - kMainEntrySize, dst);
    source = Bytes(window, got);
    at = 0;
  }
  if (at >= source.size()) return facts;
  // Asked for every header line and every unit laid out: a whole entry is
  // read straight off its bytes, a cut one field by field.
  VfpProcEntry e;
  if (!ParseWholeProcEntry(source.subspan(at), longEntries_, e)) {
    ByteReader r(source, at);
    e = ParseProcEntry(r, longEntries_);
  }
  facts.Name = e.Name;
  facts.Flags = e.Flags;
  return facts;
}

void VfpModule::ResetLoaded() {
  loadedUnit_ = -1;
  namesCase_ = -1;
  unitRead_ = 0;
  unitCode_ = 0;
  unitNames_ = 0;
  indexedNames_ = 0;
  nameArea_ = 0;
}

bool VfpModule::LoadUnit(std::uint32_t unit, int caseStyle) {
  if (!ReadUnit(unit)) return false;
  IndexNames(caseStyle);
  return true;
}

bool VfpModule::LoadUnitCode(std::uint32_t unit) {
  const bool usable = ReadUnit(unit);
  loadedUnit_ = -1;  // its names have no offsets yet: a renderer loads it again
  return usable;
}

std::uint64_t VfpModule::UnitSpan(std::uint32_t unit, std::uint64_t pos) const {
  if (pos >= moduleSize_) return 0;
  const std::uint64_t next = NextCodePosition(unit);
  const std::uint64_t rest = moduleSize_ - pos;
  const std::uint64_t span = next > pos ? std::min(next - pos, rest) : rest;
  return std::min<std::uint64_t>(span, prMemoSize_);
}

bool VfpModule::IsEndRecordAt(std::uint32_t unit, std::uint32_t at) const {
  if (!prMemo_.Data()) return false;  // no unit can be loaded: no bytes to look at
  const std::uint64_t pos = PcCodePosition(unit);
  if (std::uint64_t{at} + 3 > UnitSpan(unit, pos)) return false;
  std::array<std::uint8_t, 3> head{};
  if (module_.ReadAt(pos + at, head) != head.size()) return false;
  return Le16(head, 0) >= 3 && head[2] == kVfpCmdEndProc;
}

bool VfpModule::ReadUnit(std::uint32_t unit) {
  ResetLoaded();
  if (!prMemo_.Data()) return false;
  std::uint64_t pos = PcCodePosition(unit);
  std::uint64_t span = UnitSpan(unit, pos);
  std::span<std::uint8_t> dst(prMemo_.Data(), static_cast<std::size_t>(span));
  unitRead_ = static_cast<std::uint32_t>(module_.ReadAt(pos, dst));
  loadedUnit_ = static_cast<std::int32_t>(unit);
  if (unitRead_ < 2) return false;
  Bytes bytes = UnitBytes();
  unitCode_ = LoadLe16(bytes.data());
  std::uint64_t countAt = 2ull + unitCode_;
  unitNames_ = countAt + 2 <= unitRead_ ? LoadLe16(bytes.data() + countAt) : 0;
  nameArea_ = static_cast<std::uint32_t>(countAt + 2);
  if (unitNames_ + 1u > namTablEntries_) {
    namTablEntries_ = unitNames_ + 1u;
    namTabl_ = BlockHandle(*memory_, static_cast<std::int32_t>(4 * namTablEntries_), "NamTabl");
  }
  return true;
}

namespace {

// The first bytes of the names that may keep their letters: '*' names and
// the miss marker do, and so does a name that starts with its zero.
constexpr std::array<bool, 256> kMayKeepLetters = [] {
  std::array<bool, 256> may{};
  may['*'] = may['!'] = may[0] = true;
  return may;
}();

// A style from 0 to 4; the name is not empty. The bytes up to `end` may be
// read and written back unchanged. Forced into IndexNames' loop: a call
// per name costs about as much as casing it.
[[gnu::always_inline]] inline void CaseName(int style, char* p, std::size_t size, const char* end) {
  // One look at the first byte for the names that are left as they are
  // (a name starting with its zero has no letters to change).
  if (kMayKeepLetters[static_cast<std::uint8_t>(p[0])] &&
      (p[0] != '!' || std::string_view(p, size).starts_with(kMissTextMarker)))
    return;
  // One pass that stops at a zero byte costs less than finding the zero
  // first.
  const std::size_t limit = std::min<std::size_t>(size, kCaseBufferLength);
  if (style == 0) {
    SwitchCaseUpToZero(p, limit, 'a', 'z', end);
    return;
  }
  const std::size_t length = SwitchCaseUpToZero(p, limit, 'A', 'Z', end);
  const auto capital = static_cast<std::size_t>(style >= 2 ? style - 2 : length);
  if (capital < length) p[capital] = UpperLetter(p[capital]);
}

bool ChangesCase(int style) {
  return style >= 0 && style <= 4;
}

// A byte of [from, to) is a small letter, a to z; the bytes up to `end`
// may be read.
bool HasSmallLetter(const char* from, const char* to, const char* end) {
  const char* p = from;
#if defined(__SSE2__)
  // Shifted so that a..z become the lowest signed bytes: one compare.
  const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 - 'a'));
  const __m128i pastLetters = _mm_set1_epi8(static_cast<char>(-0x80 + ('z' - 'a') + 1));
  const auto smallLetters = [&](const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmplt_epi8(_mm_add_epi8(v, shift), pastLetters)));
  };
  for (; to - p >= 16; p += 16) {
    if (smallLetters(p) != 0) return true;
  }
  if (p < to && end - p >= 16) return (smallLetters(p) & ((1u << (to - p)) - 1)) != 0;
#else
  (void)end;
#endif
  for (; p < to; ++p) {
    if (*p >= 'a' && *p <= 'z') return true;
  }
  return false;
}

}  // namespace

// The same rules as the vocabulary's ApplyCase: 0 upper, 1 lower, 2/3/4
// lower with the first/second/third character upper, other styles and
// names starting with '*' or the miss marker unchanged; letters after a
// zero byte or past the case buffer's 255 characters are left as they are.
void ApplyNameCase(int style, std::span<char> name) {
  ApplyNameCase(style, name, name.data() + name.size());
}

void ApplyNameCase(int style, std::span<char> name, const char* end) {
  if (ChangesCase(style) && !name.empty()) CaseName(style, name.data(), name.size(), end);
}

// NamTabl gets the offset of every name and nameViews_ the name itself, cut
// as UnitName cuts it; with a case style other than upper the names are
// converted in the same pass.
void VfpModule::IndexNames(int caseStyle) {
  const bool convert = ChangesCase(caseStyle);
  if (caseStyle != kKeepNameCase) namesCase_ = caseStyle;
  const std::uint32_t count = unitNames_;
  if (nameViews_.size() < count) nameViews_.resize(count);
  char* const memo = reinterpret_cast<char*>(prMemo_.Data());
  const char* const memoEnd = memo + prMemoSize_;
  std::uint8_t* const offsets = namTabl_.Data();
  std::string_view* const views = nameViews_.data();
  const std::uint64_t read = unitRead_;
  const std::uint64_t area = nameArea_;
  std::uint64_t offset = 0;
  std::uint32_t i = 0;
  // The names whose length word was read. Pr_Memo is far smaller than 4 GB,
  // so their offsets need no bound. The loop is made once for no style and
  // once for the others, so that no name asks which.
  // The counters are the loop's own, kept in registers, and handed back.
  auto indexNames = [&](int style) {
    std::uint32_t k = i;
    std::uint64_t next = offset;
    const std::uint8_t* const bytes = prMemo_.Data();
    for (; k < count; ++k) {
      const std::uint64_t at = area + next;
      if (at + 2 > read) break;
      StoreLe32(offsets + 4 * k, static_cast<std::uint32_t>(next));
      const std::uint16_t length = LoadLe16(bytes + at);
      next += 2ull + length;
      const std::size_t size = static_cast<std::size_t>(
          std::min<std::uint64_t>(std::min<std::uint64_t>(length, kNameLimit), read - at - 2));
      char* const name = memo + at + 2;
      views[k] = {name, size};
      if (style != kKeepNameCase && size != 0) CaseName(style, name, size, memoEnd);
    }
    i = k;
    offset = next;
  };
  // Upper case changes only small letters, and the compilers store names
  // in upper case: the names are indexed alone, and cased only when their
  // bytes hold a small letter at all, which one look over them finds.
  bool caseAfter = false;
  if (!convert) {
    indexNames(kKeepNameCase);
  } else if (caseStyle == 0) {
    indexNames(kKeepNameCase);
    const std::uint64_t namesEnd = std::min<std::uint64_t>(area + offset, read);
    caseAfter = namesEnd > area && HasSmallLetter(memo + area, memo + namesEnd, memoEnd);
  } else {
    indexNames(caseStyle);
  }
  // The names past the bytes read are empty; each still counts its length
  // word, up to the largest offset NamTabl holds.
  for (; i < count; ++i) {
    StoreLe32(offsets + 4 * i, static_cast<std::uint32_t>(offset));
    offset = std::min<std::uint64_t>(offset + 2, 0xFFFFFFFFull);
    views[i] = {};
  }
  indexedNames_ = count;
  if (caseAfter) CaseNames(caseStyle);
}

void VfpModule::CaseNames(int style) {
  namesCase_ = style;
  if (!ChangesCase(style)) return;
  for (std::uint32_t i = 0; i < unitNames_; ++i) {
    std::string_view name = UnitName(i);
    if (name.empty()) continue;
    char* at = reinterpret_cast<char*>(prMemo_.Data()) +
               (name.data() - reinterpret_cast<const char*>(prMemo_.Data()));
    CaseName(style, at, name.size(), reinterpret_cast<const char*>(prMemo_.Data()) + prMemoSize_);
  }
}

}  // namespace kavex
