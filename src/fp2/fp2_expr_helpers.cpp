// The helpers the FoxPro 2 renderers share: names by index, system tables,
// logical operator words, delimiters and reference separators.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "fp2/fp2_expr.h"
#include "fp2/fp2_module.h"
#include "startup/short_moves.h"

namespace kavex {
namespace {

// The six delimiter orders of QuoteOrder, three pairs each.
constexpr std::array<std::array<std::string_view, 3>, 6> kQuoteOrders = {{
    {"''", "\"\"", "[]"},
    {"''", "[]", "\"\""},
    {"\"\"", "''", "[]"},
    {"\"\"", "[]", "''"},
    {"[]", "''", "\"\""},
    {"[]", "\"\"", "''"},
}};

int QuoteIndex(int order) {
  return order >= 0 && order < 6 ? order : 0;
}

}  // namespace

std::string_view QuotePair(int quoteOrder, int which) {
  return kQuoteOrders[QuoteIndex(quoteOrder)][which >= 0 && which < 3 ? which : 0];
}

namespace {

constexpr std::size_t kShortQuoted = 62;  // texts that go in with one append

// True when `text` (up to kShortQuoted characters) holds `c`: 8 bytes at a
// time, the last 8 overlapping the ones before, a byte of `c` in a word
// being a zero byte of the word xor c in every byte. No library call.
bool HoldsShort(std::string_view text, char c) {
  const std::size_t n = text.size();
  const char* p = text.data();
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i)
      if (p[i] == c) return true;
    return false;
  }
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  const std::uint64_t pattern = kOnes * static_cast<unsigned char>(c);
  auto holds = [p, pattern](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, p + at, sizeof word);
    word ^= pattern;
    return ((word - kOnes) & ~word & kHighs) != 0;
  };
  for (std::size_t at = 0; at + 8 < n; at += 8)
    if (holds(at)) return true;
  return holds(n - 8);
}

// Copies `text` (up to kShortQuoted characters) to `to` and tells whether
// it holds `c`, in the same moves: 8 bytes at a time (the last 8
// overlapping the ones before) as HoldsShort tests them, two overlapping 4
// bytes for 4 to 7, bytes below. `to` must not overlap the text.
bool CopyHolding(char* to, std::string_view text, char c) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  const std::uint64_t pattern = kOnes * static_cast<unsigned char>(c);
  auto zeroByte = [](std::uint64_t word) { return ((word - kOnes) & ~word & kHighs) != 0; };
  const std::size_t n = text.size();
  const char* p = text.data();
  if (n >= 8) {
    bool holds = false;
    auto move = [&](std::size_t at) {
      std::uint64_t word;
      std::memcpy(&word, p + at, sizeof word);
      std::memcpy(to + at, &word, sizeof word);
      holds |= zeroByte(word ^ pattern);
    };
    for (std::size_t at = 0; at + 8 < n; at += 8) move(at);
    move(n - 8);
    return holds;
  }
  if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, p, sizeof head);
    std::memcpy(&tail, p + n - 4, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + n - 4, &tail, sizeof tail);
    return zeroByte((std::uint64_t{tail} << 32 | head) ^ pattern);
  }
  bool holds = false;
  for (std::size_t i = 0; i < n; ++i) {
    to[i] = p[i];
    holds |= p[i] == c;
  }
  return holds;
}

// The first pair of `pairs` whose closing character `text` lacks, else the
// third.
template <typename Holds>
std::string_view PickPair(const std::array<std::string_view, 3>& pairs, Holds&& holds) {
  for (int i = 0; i < 2; ++i)
    if (!holds(pairs[i][1])) return pairs[i];
  return pairs[2];
}

// Longer texts, and texts the room in out does not hold: three appends.
[[gnu::noinline]] void AppendQuotedLong(std::string_view text, int quoteOrder, TextBuffer& out) {
  const std::string_view pair =
      PickPair(kQuoteOrders[QuoteIndex(quoteOrder)],
               [text](char c) { return text.find(c) != std::string_view::npos; });
  out += pair[0];
  out += text;
  out += pair[1];
}

}  // namespace

// Short texts that fit the room out has are written with their delimiters
// straight into it, the growth test made first and calling nothing, so the
// frame needs no saved registers. The copy tests for the first pair's
// closing character as it goes; only a text that holds it is searched
// again for the others.
void AppendQuoted(std::string_view text, int quoteOrder, TextBuffer& out) {
  const std::size_t n = text.size() + 2;
  if (text.size() > kShortQuoted || !out.Fits(n)) [[unlikely]]
    return AppendQuotedLong(text, quoteOrder, out);
  const std::array<std::string_view, 3>& pairs = kQuoteOrders[QuoteIndex(quoteOrder)];
  char* quoted = out.ExtendReserved(n);
  std::string_view pair = pairs[0];
  if (CopyHolding(quoted + 1, text, pair[1])) [[unlikely]]
    pair = PickPair(pairs, [text](char c) { return HoldsShort(text, c); });
  quoted[0] = pair[0];
  quoted[n - 1] = pair[1];
}

// The older generations' renderers keep their operands in strings of
// their own.
std::string QuoteString(std::string_view text, int quoteOrder) {
  const std::string_view pair =
      PickPair(kQuoteOrders[QuoteIndex(quoteOrder)],
               [text](char c) { return text.find(c) != std::string_view::npos; });
  std::string out;
  out.reserve(text.size() + 2);
  out += pair[0];
  out += text;
  out += pair[1];
  return out;
}

std::string_view AliasSeparator(const OutputStyle& style) {
  return style.AliasRef == 1 ? "->" : ".";
}
std::string_view MemvarSeparator(const OutputStyle& style) {
  return style.MemvarRef == 1 ? "->" : ".";
}

namespace {

// The marker of an index outside the name table.
[[gnu::noinline, gnu::cold]] void AppendMissingName(std::uint16_t index, TextBuffer& out) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "!_name=0x%04X_?", index);
  out += buf;
}

[[gnu::noinline]] void AppendGrowing(TextBuffer& out, std::string_view text) {
  out += text;
}

}  // namespace

// The rare paths are calls of their own, made last: the common one, a name
// whose whole table entry fits in the room out already has, calls nothing
// and needs no saved registers. NameAt's view starts at the name's entry,
// whose kFp2NameSize bytes all lie in the loaded block: the entry is copied
// whole, in two fixed-size moves rather than a copy of the name's length,
// and the text keeps the name.
void AppendTokenName(Fp2Env& env, TokenCursor& cursor, TextBuffer& out) {
  const std::uint16_t index = cursor.U16();
  if (!env.Module.HasName(index)) [[unlikely]]
    return AppendMissingName(index, out);
  const std::string_view name = env.Module.NameAt(index);
  if (!out.Fits(kFp2NameSize)) [[unlikely]]
    return AppendGrowing(out, name);
  std::memcpy(out.End(), name.data(), kFp2NameSize);
  out.ExtendReserved(name.size());
}

static bool FoxPro20(const Fp2Env& env) {
  return env.Context.VersionByte == kFoxPro20VersionByte;
}

std::string_view SysVarName(Fp2Env& env, TokenCursor& cursor) {
  KeywordTable table = FoxPro20(env) ? KeywordTable::kSysVarFP2_0A : KeywordTable::kSysVarFP2_0B;
  return env.Words.LookupWord(table, cursor.U8());
}

std::string_view SysOptName(Fp2Env& env, TokenCursor& cursor) {
  KeywordTable table = FoxPro20(env) ? KeywordTable::kSysOptFP2_0A : KeywordTable::kSysOptFP2_0B;
  return env.Words.LookupWord(table, cursor.U8());
}

LiteralText LogicalOpText(const Fp2Env& env, std::string_view word) {
  LiteralText text;
  if (word.empty() || word[0] != '.') {
    text.Append(word);
    return text;
  }
  if (env.Style.AndOrOp == 1 || env.Command == fp2cmd::kSelectSql) {
    // The leading dot and the one closing a two- or three-letter word become
    // spaces.
    char plain[LiteralText::kCapacity];
    const std::size_t n = std::min(word.size(), sizeof plain);
    std::memcpy(plain, word.data(), n);
    plain[0] = ' ';
    if (n > 3 && plain[3] == '.')
      plain[3] = ' ';
    else if (n > 4 && plain[4] == '.')
      plain[4] = ' ';
    text.Append(std::string_view(plain, n));
    return text;
  }
  text.Append(' ');
  text.Append(word);
  text.Append(' ');
  return text;
}

std::string FoldedNumberText(double value) {
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%-32.15G", value);
  std::string text(buf, n < 0 ? 0 : std::min<std::size_t>(n, sizeof buf - 1));
  std::size_t space = text.find(' ');
  if (space != std::string::npos) text.resize(space);
  return text;
}

bool IsParenthesized(std::string_view text) {
  if (text.empty() || text[0] != '(') return false;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return i + 1 == text.size();
  }
  return false;
}

}  // namespace kavex
