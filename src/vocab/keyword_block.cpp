// Loading the keyword block: from FOXWORDS.MEM beside the program when there
// is one, else the copy carried in the program. The file is outside input:
// every length and offset in it is checked before use, and a damaged file is
// set aside in favour of the built-in block.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "startup/byte_reader.h"
#include "startup/random_input.h"
#include "vocab/keywords.h"

namespace kavex {
namespace {

constexpr const char* kBlockFileName = "FOXWORDS.MEM";
// Largest possible block: a 16-bit word list and 27 tables of 16-bit length,
// each with its 20-byte record head, and the closing '*'.
constexpr std::size_t kMaxBlockSize = 4 + 0xFFFF + kKeywordTableCount * (20 + 0xFFFF) + 1;

const OutputStyle kZeroStyle{};

struct ParsedBlock {
  std::vector<std::uint8_t> keyWords;  // word list, then every table's data
  std::size_t wordListLength = 0;
  struct Slot {
    std::size_t offset = 0;
    std::size_t length = 0;
    std::uint16_t count = 0;
  };
  std::array<Slot, kKeywordTableCount> slots{};
};

std::string TableNameRead(Bytes field) {
  std::string name;
  for (std::uint8_t c : field) {
    if (c == 0) break;
    name.push_back(static_cast<char>(c));
  }
  return name;
}

// Checks one table's data against its slot's key width and the word list;
// returns the reason it is unusable, or an empty text.
std::string CheckTable(KeywordTable table, Bytes data, Bytes wordList, std::uint16_t& count) {
  const std::size_t width = KeywordEntryWidth(table);
  if (data.size() < 2 * width) return "its data is shorter than a header and a trailer entry";
  if (data[0] != 0xFF) return "its header entry does not start with 0xFF";
  count = Le16(data, width - 2);
  if ((static_cast<std::size_t>(count) + 2) * width > data.size()) {
    return "its entry count " + std::to_string(count) + " exceeds its data";
  }
  for (std::size_t i = 1; i <= count; ++i) {
    std::uint16_t offset = Le16(data, i * width + width - 2);
    if (offset >= wordList.size()) {
      return "entry " + std::to_string(i) + " points outside the word list";
    }
  }
  return {};
}

class BlockParser {
 public:
  BlockParser(Bytes block, std::vector<std::string>& messages, const KeywordNotice& notice)
      : reader_(block), messages_(messages), notice_(notice) {}

  // Fills `out`; false with the reason as the last message when damaged.
  bool Parse(ParsedBlock& out) {
    if (!reader_.Has(4)) return Damaged("it is too short to hold a word list length");
    const std::size_t wordLength = reader_.U32() & 0xFFFF;
    if (!reader_.Has(wordLength)) return Damaged("its word list is cut short");
    Bytes wordList = reader_.Span(wordLength);
    if (wordList.empty() || wordList.back() != 0) {
      return Damaged("its word list does not end with a zero byte");
    }
    out.keyWords.assign(wordList.begin(), wordList.end());
    out.wordListLength = wordLength;
    std::size_t tables = 0;
    while (true) {
      if (!reader_.Has(1)) return Damaged("it ends before the closing '*'");
      if (reader_.PeekU8() == '*') break;
      if (tables == kKeywordTableCount) {
        return Damaged("it holds more than " + std::to_string(kKeywordTableCount) + " tables");
      }
      if (!ReadTable(KeywordTableAt(tables), wordList, out)) return false;
      ++tables;
    }
    if (tables < kKeywordTableCount) {
      return Damaged("it holds only " + std::to_string(tables) + " of " +
                     std::to_string(kKeywordTableCount) + " tables");
    }
    return true;
  }

 private:
  bool ReadTable(KeywordTable table, Bytes wordList, ParsedBlock& out) {
    const std::string_view expected = KeywordTableName(table);
    if (!reader_.Has(kKeywordNameField + 4)) {
      return Damaged("the record of table " + std::string(expected) + " is cut short");
    }
    std::string name = TableNameRead(reader_.Span(kKeywordNameField));
    if (name != expected) Tell(name + " | " + std::string(expected));
    const std::size_t length = reader_.U32() & 0xFFFF;
    if (!reader_.Has(length)) {
      return Damaged("the data of table " + std::string(expected) + " is cut short");
    }
    Bytes data = reader_.Span(length);
    std::uint16_t count = 0;
    std::string fault = CheckTable(table, data, wordList, count);
    if (!fault.empty()) return Damaged("table " + std::string(expected) + " is unusable: " + fault);
    auto& slot = out.slots[static_cast<std::size_t>(table)];
    slot.offset = out.keyWords.size();
    slot.length = length;
    slot.count = count;
    out.keyWords.insert(out.keyWords.end(), data.begin(), data.end());
    return true;
  }

  void Tell(std::string line) {
    if (notice_) notice_(line + "\r\n");
    messages_.push_back(std::move(line));
  }
  bool Damaged(const std::string& reason) {
    Tell("keyword block damaged: " + reason);
    return false;
  }

  ByteReader reader_;
  std::vector<std::string>& messages_;
  const KeywordNotice& notice_;
};

}  // namespace

std::uint16_t KeywordTableView::WordOffset(std::size_t i) const {
  return Le16(data, i * EntryWidth() + static_cast<std::size_t>(keyWidth));
}

Vocabulary::Vocabulary(const OutputStyle& style, std::uint8_t versionCode)
    : style_(&style), version_(versionCode) {
  UseEmbeddedBlock();
}

Vocabulary::Vocabulary() : Vocabulary(kZeroStyle) {}

void Vocabulary::UseEmbeddedBlock() {
  std::vector<std::string> messages;
  // The embedded block is built from the project's tables and checked by
  // the test suite; it cannot fail here short of a broken build.
  if (!LoadBlock(EmbeddedKeywordBlock(), messages)) {
    std::fprintf(stderr, "built-in keyword block: %s\n", messages.back().c_str());
    std::abort();
  }
  embedded_ = true;
  Restamp();
}

bool Vocabulary::LoadBlock(std::span<const std::uint8_t> block, std::vector<std::string>& messages,
                           const KeywordNotice& notice) {
  ParsedBlock parsed;
  if (!BlockParser(block, messages, notice).Parse(parsed)) return false;
  keyWords_ = std::move(parsed.keyWords);
  wordListLength_ = parsed.wordListLength;
  for (std::size_t i = 0; i < kKeywordTableCount; ++i) {
    tables_[i] = {parsed.slots[i].offset, parsed.slots[i].length, parsed.slots[i].count};
  }
  embedded_ = false;  // a new mark: the styled words of the old block are stale
  Restamp();
  styledWords_.fill(StyledWord{});
  foundKeys_.fill(FoundKey{});
  return true;
}

KeywordLoadReport Vocabulary::LoadKeywordTables(const std::string& programPath,
                                                const KeywordNotice& notice) {
  KeywordLoadReport report;
  std::filesystem::path folder = std::filesystem::path(programPath).parent_path();
  report.filePath =
      (folder.empty() ? std::filesystem::path(kBlockFileName) : folder / kBlockFileName).string();
  std::unique_ptr<FileInput> file = FileInput::Open(report.filePath);
  if (!file) {
    if (errno != ENOENT && errno != ENOTDIR) {
      std::string line =
          report.filePath + ": " + std::strerror(errno) + "; the built-in keyword tables are used";
      if (notice) notice(line + "\r\n");
      report.messages.push_back(std::move(line));
      report.fileFound = true;
    }
    UseEmbeddedBlock();
    return report;
  }
  report.fileFound = true;
  const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(file->Size(), kMaxBlockSize));
  std::vector<std::uint8_t> bytes = file->ReadVector(0, size);
  if (LoadBlock(bytes, report.messages, notice)) {
    report.source = KeywordSource::kFile;
    return report;
  }
  std::string line = report.filePath + ": the built-in keyword tables are used";
  if (notice) notice(line + "\r\n");
  report.messages.push_back(std::move(line));
  UseEmbeddedBlock();
  return report;
}

std::span<const std::uint8_t> Vocabulary::WordList() const {
  return std::span<const std::uint8_t>(keyWords_).first(wordListLength_);
}

std::string_view Vocabulary::WordAt(std::uint16_t offset) const {
  if (offset >= wordListLength_) return {};
  // The word list ends with a zero byte (checked on load).
  return reinterpret_cast<const char*>(keyWords_.data() + offset);
}

KeywordTableView Vocabulary::Table(KeywordTable table) const {
  const TableSlot& slot = tables_[Index(table)];
  return {KeywordKeyWidth(table), slot.count,
          std::span<const std::uint8_t>(keyWords_).subspan(slot.offset, slot.length)};
}

}  // namespace kavex
