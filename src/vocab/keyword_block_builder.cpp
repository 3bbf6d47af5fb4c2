// Builds the keyword block from the source tables. Runs at build time (the
// generator that writes the embedded copy) and in tests; never on a lookup.
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "startup/byte_reader.h"
#include "vocab/keyword_source.h"

namespace kavex {
namespace {

// Serializes the source tables into one byte vector in two passes. The first encodes each table
// and, as a side effect, fills a word list shared by them all, so a word used in several tables is
// stored once and found by the same offset. The second writes the block, where the word list comes
// first although it is complete only after the last table is encoded.
constexpr std::size_t kBlockTailZeros = 8;

// Low byte first: 0x1234 with width 2 appends 34 12.
void AppendLe(std::vector<std::uint8_t>& out, std::uint32_t v, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// "#" at offset 0, then each distinct word once, in order of first use.
class WordListBuilder {
 public:
  WordListBuilder() { Offset("#"); }

  std::uint16_t Offset(const std::string& word) {
    auto it = offsets_.find(word);
    if (it != offsets_.end()) return it->second;
    // The 1 is the terminating zero. The list stays within 65535 bytes, so the cast below loses
    // nothing; a repeated word has already returned and adds nothing.
    if (bytes_.size() + word.size() + 1 > 0xFFFF) {
      throw std::length_error("keyword word list exceeds 16-bit offsets");
    }
    auto offset = static_cast<std::uint16_t>(bytes_.size());
    bytes_.insert(bytes_.end(), word.begin(), word.end());
    bytes_.push_back(0);
    offsets_.emplace(word, offset);
    return offset;
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::map<std::string, std::uint16_t> offsets_;
};

std::vector<std::uint8_t> TableData(KeywordTable table, WordListBuilder& words) {
  const auto width = static_cast<std::size_t>(KeywordKeyWidth(table));
  const auto entries = KeywordSource(table);
  std::vector<std::uint8_t> data;
  data.push_back(0xFF);  // header: 0xFF, zeros, the entry count
  // Padding the header to key width plus 2 bytes makes it as long as an entry, so entry i starts
  // at i * (width + 2).
  data.insert(data.end(), width - 1, 0);
  AppendLe(data, static_cast<std::uint32_t>(entries.size()), 2);
  for (const KeywordSourceEntry& entry : entries) {
    // Entries are not sorted here; the binary search in LookupKey needs the source already
    // ascending by key bytes.
    data.insert(data.end(), entry.key.begin(), entry.key.begin() + width);
    AppendLe(data, words.Offset(entry.word), 2);
  }
  data.insert(data.end(), width, 0xFF);  // trailer: never matched, word "#"
  AppendLe(data, 0, 2);
  return data;
}

}  // namespace

std::vector<std::uint8_t> BuildKeywordBlock() {
  WordListBuilder words;
  std::vector<std::vector<std::uint8_t>> tables;
  for (std::size_t i = 0; i < kKeywordTableCount; ++i) {
    tables.push_back(TableData(KeywordTableAt(i), words));
  }
  std::vector<std::uint8_t> block;
  AppendLe(block, static_cast<std::uint32_t>(words.Bytes().size()), 4);
  block.insert(block.end(), words.Bytes().begin(), words.Bytes().end());
  for (std::size_t i = 0; i < kKeywordTableCount; ++i) {
    std::string_view name = KeywordTableName(KeywordTableAt(i));
    std::uint8_t field[kKeywordNameField] = {};
    std::memcpy(field, name.data(), name.size());
    block.insert(block.end(), field, field + kKeywordNameField);
    // The size is in bytes and counts header and trailer: 3 entries with 2-byte keys give (3 + 2)
    // * 4 = 20.
    AppendLe(block, static_cast<std::uint32_t>(tables[i].size()), 4);
    block.insert(block.end(), tables[i].begin(), tables[i].end());
  }
  block.push_back('*');
  block.insert(block.end(), kBlockTailZeros, 0);
  return block;
}

}  // namespace kavex
