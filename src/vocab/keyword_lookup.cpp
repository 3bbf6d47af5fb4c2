// Binary search of the keyword tables over entries 1 .. N (the header and
// trailer entries are never compared), keys compared as unsigned bytes,
// first byte first. For generation 0x60 a miss goes on to the words of the
// later compilers (later_keywords.h).
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "vocab/keywords.h"
#include "vocab/later_keywords.h"

namespace kavex {
namespace {

int CompareKey(std::span<const std::uint8_t> entryKey, std::span<const std::uint8_t> key) {
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (entryKey[i] != key[i]) return entryKey[i] < key[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace

std::optional<std::string_view> Vocabulary::LookupKey(KeywordTable table,
                                                      std::span<const std::uint8_t> key) const {
  const KeywordTableView view = Table(table);
  if (key.size() != static_cast<std::size_t>(view.keyWidth)) return std::nullopt;
  int lo = 1;
  int hi = view.count;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int order = CompareKey(view.Key(static_cast<std::size_t>(mid)), key);
    if (order == 0) return WordAt(view.WordOffset(static_cast<std::size_t>(mid)));
    if (order > 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> Vocabulary::LaterWord(KeywordTable table,
                                                      std::span<const std::uint8_t> key) const {
  if (version_ != kVersionVfp60) return std::nullopt;
  return FindLaterKeyword(LaterKeywords(table), key);
}

// Keys of up to four bytes are remembered with their result; the clause
// loops ask for the same few keys over and over.
std::optional<std::string_view> Vocabulary::LookupWithLater(
    KeywordTable table, std::span<const std::uint8_t> key) const {
  if (key.empty() || key.size() > 4) {
    if (auto word = LookupKey(table, key)) return word;
    return LaterWord(table, key);
  }
  std::uint32_t packed = 0;
  for (std::size_t i = 0; i < key.size(); ++i) packed |= std::uint32_t{key[i]} << (8 * i);
  const auto tableMark = static_cast<std::uint8_t>(Index(table) + 1);
  const std::uint32_t hash = (packed ^ (std::uint32_t{tableMark} << 24)) * 2654435761u;
  FoundKey& slot = foundKeys_[(hash >> 16) % kFoundKeySlots];
  if (slot.table == tableMark && slot.key == packed && slot.width == key.size() &&
      slot.version == version_) {
    if (!slot.found) return std::nullopt;
    if (!slot.inWordList) return slot.word;
    return std::string_view(reinterpret_cast<const char*>(keyWords_.data()) + slot.offset,
                            slot.word.size());
  }
  std::optional<std::string_view> word = LookupKey(table, key);
  if (!word) word = LaterWord(table, key);
  slot = FoundKey{};
  slot.key = packed;
  slot.table = tableMark;
  slot.width = static_cast<std::uint8_t>(key.size());
  slot.version = version_;
  slot.found = word.has_value();
  if (word && !word->empty()) {
    slot.word = *word;
    if (std::optional<std::size_t> offset = WordListOffset(*word)) {
      slot.inWordList = true;
      slot.offset = static_cast<std::uint32_t>(*offset);
    }
  }
  return word;
}

// "!_err=0x%02X_?": the miss text's format, made from its marker.
constexpr auto kMissFormat = [] {
  constexpr std::string_view kCode = "0x%02X_?";
  std::array<char, kMissTextMarker.size() + kCode.size() + 1> format{};
  for (std::size_t i = 0; i < kMissTextMarker.size(); ++i) format[i] = kMissTextMarker[i];
  for (std::size_t i = 0; i < kCode.size(); ++i) format[kMissTextMarker.size() + i] = kCode[i];
  return format;
}();

std::string_view Vocabulary::MissText(std::uint16_t code) {
  int n = std::snprintf(missBuffer_.data(), missBuffer_.size(), kMissFormat.data(),
                        static_cast<unsigned>(code));
  return {missBuffer_.data(), static_cast<std::size_t>(n)};
}

std::string_view Vocabulary::LookupWord(KeywordTable table, std::uint16_t code) {
  const std::uint8_t key[1] = {static_cast<std::uint8_t>(code & 0xFF)};
  if (auto word = LookupWithLater(table, key)) return *word;
  return MissText(code);
}

std::optional<std::string_view> Vocabulary::LookupWord2(KeywordTable table, std::uint8_t k1,
                                                        std::uint8_t k2) const {
  const std::uint8_t key[2] = {k1, k2};
  return LookupWithLater(table, key);
}

std::optional<std::string_view> Vocabulary::LookupWord3(KeywordTable table, std::uint8_t k1,
                                                        std::uint8_t k2, std::uint8_t k3) const {
  const std::uint8_t key[3] = {k1, k2, k3};
  return LookupWithLater(table, key);
}

std::optional<std::string_view> Vocabulary::LookupWord4(KeywordTable table, std::uint8_t k1,
                                                        std::uint8_t k2, std::uint8_t k3,
                                                        std::uint8_t k4) const {
  const std::uint8_t key[4] = {k1, k2, k3, k4};
  return LookupWithLater(table, key);
}

std::string_view Vocabulary::SearchClauseTables(ClauseContextKey key) {
  const std::uint8_t command = key.Byte(0);
  const std::uint8_t first = key.Byte(1);
  const std::uint8_t last = key.Byte(2);
  const std::uint8_t token = key.Byte(3);
  const std::size_t oneByte = key.OneByteTable();
  std::optional<std::string_view> word;
  if (key.Keys() & 1) word = LookupWord4(KeywordTableAt(oneByte + 3), command, first, last, token);
  if (!word && (key.Keys() & 2))
    word = LookupWord3(KeywordTableAt(oneByte + 2), command, first, token);
  if (!word) word = LookupWord2(KeywordTableAt(oneByte + 1), command, token);
  if (word) return *word;
  return LookupWord(KeywordTableAt(oneByte), token);
}

std::string_view Vocabulary::MakeClauseTableWord(ClauseContextWord& slot,
                                                 ClauseContextKey key) {
  if (slot.Holds(key, stamp_) && slot.kind == ClauseContextWord::kMissText)
    return MissText(key.Byte(3));
  const std::string_view word = SearchClauseTables(key);
  slot.key = key;
  slot.stamp = stamp_;
  slot.word = word;
  slot.styledOptions = ClauseContextWord::kNotStyled;
  if (std::optional<std::size_t> offset = WordListOffset(word)) {
    slot.kind = ClauseContextWord::kInWordList;
    slot.offset = static_cast<std::uint32_t>(*offset);
  } else {
    slot.kind = word.data() == missBuffer_.data() ? ClauseContextWord::kMissText
                                                  : ClauseContextWord::kElsewhere;
  }
  return word;
}

Vocabulary::ClauseContextWord& Vocabulary::PairedClauseSlot(ClauseContextWord& slot,
                                                            ClauseContextKey key) {
  // An empty slot (the first word of most slots) has no word to keep.
  if (slot.key.bits == key.bits || slot.key.bits == 0) return slot;
  const std::size_t partner = static_cast<std::size_t>(&slot - clauseContextWords_.data()) ^ 1;
  ClauseContextWord& other = clauseContextWords_[partner];
  if (other.Holds(key, stamp_)) {
    std::swap(slot, other);
  } else if (other.key.bits == 0 || ClauseSlotIndex(other.key) != partner) {
    // The partner holds no word of its own slot: it keeps the one that
    // makes room.
    other = slot;
  }
  return slot;
}

Vocabulary::StyledClauseWord Vocabulary::SlotClauseWordOutOfLine(
    KeywordTable oneByteTable, bool four, bool three, std::uint8_t command, std::uint8_t first,
    std::uint8_t last, std::uint8_t token) {
  return SlotClauseWord(oneByteTable, four, three, command, first, last, token);
}

Vocabulary::StyledClauseWord Vocabulary::MakeStyledClauseWord(ClauseContextWord& home,
                                                               ClauseContextKey key) {
  const StyledClauseWord found = MakeSlotClauseWord(home, key);
  // Nothing is styled between: the styled word is still there to copy.
  KeepInClauseRow(key, found);
  return found;
}

Vocabulary::StyledClauseWord Vocabulary::MakeSlotClauseWord(ClauseContextWord& home,
                                                            ClauseContextKey key) {
  ClauseContextWord& slot = PairedClauseSlot(home, key);
  const bool held = slot.Holds(key, stamp_);
  const std::uint64_t options = ClauseOptions(*style_);
  std::string_view word;
  if (held && slot.kind == ClauseContextWord::kInWordList) {
    word = {reinterpret_cast<const char*>(keyWords_.data()) + slot.offset, slot.word.size()};
    if (slot.styledOptions == options) return {word, {slot.styled.data(), slot.styledLength}};
  } else if (held && slot.kind == ClauseContextWord::kElsewhere) {
    word = slot.word;
    if (slot.styledOptions == (options | ClauseContextWord::kStyledElsewhere))
      return {word, {slot.styled.data(), slot.styledLength}};
  } else {
    word = MakeClauseTableWord(slot, key);
  }
  const std::string_view styled = ClauseWord(word);
  // Kept zero-terminated, as every text of the vocabulary is.
  if (slot.kind == ClauseContextWord::kMissText || styled.size() >= slot.styled.size())
    return {word, styled};
  std::memcpy(slot.styled.data(), styled.data(), styled.size());
  slot.styled[styled.size()] = 0;
  slot.styledLength = static_cast<std::uint8_t>(styled.size());
  slot.styledOptions = slot.kind == ClauseContextWord::kInWordList
                           ? options
                           : options | ClauseContextWord::kStyledElsewhere;
  return {word, {slot.styled.data(), slot.styledLength}};
}

namespace {

// Sets the bit of the second key byte of every key of `table` whose first
// byte is `command`: a binary search to the first such key (the keys
// ascend, first byte first), then a walk over them.
void MarkSecondBytes(const KeywordTableView& table, std::uint8_t command,
                     std::array<std::uint64_t, 4>& marks) {
  if (table.keyWidth < 2) return;
  if (table.data.size() / table.EntryWidth() < table.count + 1u) {
    marks.fill(~std::uint64_t{0});  // a table shorter than its count: no row word
    return;
  }
  std::size_t lo = 1;
  std::size_t hi = table.count + 1u;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (table.Key(mid)[0] < command) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  for (std::size_t i = lo; i <= table.count && table.Key(i)[0] == command; ++i) {
    const std::uint8_t second = table.Key(i)[1];
    marks[second >> 6] |= std::uint64_t{1} << (second & 63);
  }
}

void MarkSecondBytes(std::span<const KeywordSourceEntry> entries, std::uint8_t command,
                     std::array<std::uint64_t, 4>& marks) {
  for (const KeywordSourceEntry& entry : entries) {
    if (entry.key[0] == command)
      marks[entry.key[1] >> 6] |= std::uint64_t{1} << (entry.key[1] & 63);
  }
}

}  // namespace

// The first clauses that start a key of the three- or four-byte table with
// the command, the later compilers' keys included, are the row's wide ones.
void Vocabulary::PrepareClauseRow(ClauseRow& row, std::uint8_t command) {
  row = ClauseRow{};
  for (KeywordTable table : {KeywordTable::kKeyW3_VFP, KeywordTable::kKeyW4_VFP}) {
    MarkSecondBytes(Table(table), command, row.wide);
    if (version_ == kVersionVfp60) MarkSecondBytes(LaterKeywords(table), command, row.wide);
  }
  row.stamp = stamp_;
  row.options = ClauseOptions(*style_);
}

Vocabulary::ClauseRow* Vocabulary::PreparedClauseRow(std::uint8_t command) {
  std::uint8_t& at = clauseRowOf_[command];
  if (at == 0) {
    if (clauseRows_.size() >= kMostClauseRows) return nullptr;
    // Room for them all at once: the rows are not copied as they are added.
    if (clauseRows_.empty()) clauseRows_.reserve(kMostClauseRows);
    clauseRows_.emplace_back();
    at = static_cast<std::uint8_t>(clauseRows_.size());
  }
  ClauseRow& row = clauseRows_[at - 1u];
  if (row.stamp != stamp_ || row.options != ClauseOptions(*style_)) PrepareClauseRow(row, command);
  return &row;
}

std::uint16_t Vocabulary::KeepRowText(std::string_view text) {
  const auto at = static_cast<std::uint16_t>(clauseRowTexts_.size());
  clauseRowTexts_.append(text);
  clauseRowTexts_.push_back('\0');
  return at;
}

// The miss text and the other words that start with its mark, a text too
// long for the row's lengths and the texts past the row texts' room stay
// with the keyed slots alone.
void Vocabulary::KeepInClauseRow(ClauseContextKey key, const StyledClauseWord& found) {
  if (!UsesClauseRows(KeywordTableAt(key.OneByteTable())) ||
      (!found.word.empty() && found.word[0] == kMissTextMarker[0]) || found.word.size() > 0xFF ||
      found.styled.size() > 0xFF)
    return;
  ClauseRow* row = PreparedClauseRow(key.Byte(0));
  if (row == nullptr || (key.Keys() != 0 && row->Wide(key.Byte(1)))) return;
  if (clauseRowTexts_.size() + found.styled.size() + found.word.size() + 2 > kClauseRowTextsSize) {
    // Full: every row is made anew, with room for the texts again.
    clauseRowTexts_.clear();
    for (ClauseRow& each : clauseRows_) each.options = ClauseRow::kNotMade;
    return;
  }
  ClauseRowWord made;
  made.wordLength = static_cast<std::uint8_t>(found.word.size());
  made.styledLength = static_cast<std::uint8_t>(found.styled.size());
  made.styledAt = KeepRowText(found.styled);
  if (std::optional<std::size_t> offset = WordListOffset(found.word); offset && *offset <= 0xFFFF) {
    made.kind = ClauseRowWord::kInWordList;
    made.wordAt = static_cast<std::uint16_t>(*offset);
  } else {
    made.kind = ClauseRowWord::kInRowTexts;
    made.wordAt = KeepRowText(found.word);
  }
  row->words[key.Byte(3)] = made;
}

}  // namespace kavex
