// Styling of keyword-table words for output: marks resolved and optional
// abbreviation (trim buffer), letter case (case buffer), command synonyms,
// and the table choice of SET arguments and functions by generation.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>

#include "vocab/keywords.h"
#include "vocab/later_keywords.h"

namespace kavex {
namespace {

constexpr std::string_view kSetArgError = "error";
constexpr std::string_view kFunctionError = "*error*";
constexpr std::uint16_t kTwoByteFunctions = 0xEA00;
constexpr std::uint16_t kSqlFunctions = 0xEAF6;

// Copies at most size-1 characters (stopping at a zero byte) into buffer;
// `word` may overlap it. Returns the length.
std::size_t CopyIn(std::span<char> buffer, std::string_view word) {
  std::size_t n = std::min(word.size(), buffer.size() - 1);
  // An empty view may carry no pointer at all, which memmove must not see.
  if (n > 0) std::memmove(buffer.data(), word.data(), n);
  buffer[n] = 0;
  const void* zero = std::memchr(buffer.data(), 0, n);
  return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - buffer.data()) : n;
}

// The second alternative holds for FoxPro 2.5 and Visual FoxPro 5.0 and up
// (unknown files included), the first for the generations before.
bool TakesSecondAlternative(std::uint8_t version) {
  return version == kVersionFoxPro25 || version >= kVersionVfp50;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct Synonym {
  std::uint16_t code;
  std::int16_t OutputStyle::*option;
  std::string_view word;     // option value 0 (and out-of-range values)
  std::string_view synonym;  // option value 1
};

constexpr Synonym kSynonyms[] = {
    {0x15, &OutputStyle::ArrayWord, "DIMENSION", "DECLARE"},
    {0x16, &OutputStyle::DirWord, "DIRECTORY", "DIR"},
    {0x23, &OutputStyle::GotoWord, "GOTO", "GO"},
    {0x43, &OutputStyle::RunWord, "RUN", "!"},
    {0x85, &OutputStyle::EndForWord, "ENDFOR", "NEXT"},
};

}  // namespace

std::string_view Vocabulary::ApplyTrim(int trim, std::string_view word) {
  char* text = trimBuffer_.data();
  std::size_t length = CopyIn(trimBuffer_, word);
  if (text[0] == '!') return {text, length};
  char* bar = static_cast<char*>(std::memchr(text, '|', length));
  if (bar == text) {
    // "|OLD|NEW": alternatives by generation, taken as they stand.
    char* first = text + 1;
    char* second = static_cast<char*>(std::memchr(first, '|', length - 1));
    char* from = first;
    std::size_t n = length - 1;
    if (second != nullptr) {
      if (TakesSecondAlternative(version_)) {
        from = second + 1;
        n = static_cast<std::size_t>(text + length - from);
      } else {
        n = static_cast<std::size_t>(second - first);
      }
    }
    std::memmove(text, from, n);
    text[n] = 0;
    return {text, n};
  }
  std::size_t cutAt = length;  // no abbreviation point
  if (bar != nullptr) {
    cutAt = static_cast<std::size_t>(bar - text);
    std::memmove(bar, bar + 1, length - cutAt);  // moves the terminator too
    --length;
  }
  std::size_t lastWord = 0;
  if (char* caret = static_cast<char*>(std::memchr(text, '^', length))) {
    *caret = ' ';
    lastWord = static_cast<std::size_t>(caret - text) + 1;
  }
  if (trim == 1) {
    std::size_t keep = cutAt;
    if (bar == nullptr) {
      const bool no = length >= lastWord + 2 && Upper(text[lastWord]) == 'N' &&
                      Upper(text[lastWord + 1]) == 'O';
      keep = lastWord + (no ? 5 : 4);
    }
    if (keep < length) {
      length = keep;
      text[length] = 0;
    }
  }
  return {text, length};
}

std::string_view Vocabulary::ApplyCase(int style, std::string_view word) {
  char* text = caseBuffer_.data();
  // '*' words and the miss text keep their letters: the marker
  // "!_err=0x%02X_?" must read the same in every output style.
  const bool keep = (!word.empty() && word[0] == '*') || word.starts_with(kMissTextMarker) || style < 0 ||
                    style > 4;
  // The words are short: one pass copies, cases and finds the length (up to
  // a NUL or the buffer's end), where a copy and a search through the
  // library would cost more. A word overlapping the buffer from below is
  // moved first, so that the pass runs in place.
  const std::size_t n = std::min(word.size(), caseBuffer_.size() - 1);
  const char* from = word.data();
  if (n > 0 && from < text && from + n > text) {
    std::memmove(text, from, n);
    from = text;
  }
  std::size_t length = 0;
  if (keep) {
    for (; length < n && from[length] != 0; ++length) text[length] = from[length];
  } else if (style == 0) {
    for (; length < n && from[length] != 0; ++length) text[length] = Upper(from[length]);
  } else {
    for (; length < n && from[length] != 0; ++length) text[length] = Lower(from[length]);
  }
  text[length] = 0;
  if (!keep && style >= 2) {
    const auto capital = static_cast<std::size_t>(style - 2);
    if (capital < length) text[capital] = Upper(text[capital]);
  }
  return {text, length};
}

std::optional<std::size_t> Vocabulary::WordListOffset(std::string_view word) const {
  const char* begin = reinterpret_cast<const char*>(keyWords_.data());
  const char* end = begin + wordListLength_;
  const std::less<const char*> before;
  if (word.empty() || before(word.data(), begin) || !before(word.data(), end)) return std::nullopt;
  const auto offset = static_cast<std::size_t>(word.data() - begin);
  if (word.size() > wordListLength_ - offset) return std::nullopt;
  return offset;
}

std::string_view Vocabulary::Styled(int trim, int caseStyle, std::string_view word) {
  if (const StyledWord* made = StyledEntry(trim, caseStyle, word))
    return {made->text.data(), made->length};
  const std::optional<std::size_t> offset = WordListOffset(word);
  if (!offset) return StyledElsewhere(trim, caseStyle, word);
  StyledWord& entry = styledWords_[*offset % kStyledWordSlots];
  const std::string_view styled = ApplyCase(caseStyle, ApplyTrim(trim, word));
  // Kept zero-terminated, as every text of the vocabulary is.
  if (styled.size() >= entry.text.size()) return styled;
  entry.at = static_cast<std::uint32_t>(*offset + 1);
  entry.sourceLength = static_cast<std::uint32_t>(word.size());
  entry.trim = trim;
  entry.caseStyle = caseStyle;
  entry.version = version_;
  entry.length = static_cast<std::uint8_t>(styled.size());
  std::memcpy(entry.text.data(), styled.data(), styled.size());
  entry.text[styled.size()] = 0;
  return {entry.text.data(), entry.length};
}

std::string_view Vocabulary::StyledElsewhere(int trim, int caseStyle, std::string_view word) {
  if (word.empty() || word.size() > StyledText::kSourceSize)
    return ApplyCase(caseStyle, ApplyTrim(trim, word));
  std::array<char, StyledText::kSourceSize> source{};
  std::memcpy(source.data(), word.data(), word.size());
  std::uint64_t halves[2];
  std::memcpy(halves, source.data(), sizeof halves);
  const std::uint64_t hash = (halves[0] ^ halves[1] * 31 ^ word.size()) * 0x9E3779B97F4A7C15u;
  static_assert(kStyledTextSlots == 64);
  StyledText& entry = styledTexts_[hash >> 58];
  if (entry.sourceLength == word.size() && entry.source == source && entry.trim == trim &&
      entry.caseStyle == caseStyle && entry.version == version_)
    return {entry.text.data(), entry.length};
  const std::string_view styled = ApplyCase(caseStyle, ApplyTrim(trim, word));
  // Kept zero-terminated, as every text of the vocabulary is.
  if (styled.size() >= entry.text.size()) return styled;
  entry.source = source;
  entry.sourceLength = static_cast<std::uint8_t>(word.size());
  entry.version = version_;
  entry.length = static_cast<std::uint8_t>(styled.size());
  entry.trim = trim;
  entry.caseStyle = caseStyle;
  std::memcpy(entry.text.data(), styled.data(), styled.size());
  entry.text[styled.size()] = 0;
  return {entry.text.data(), entry.length};
}

void Vocabulary::CodeWordCache::Validate(const WordOptions& now) {
  if (MadeFor(now)) return;
  Clear();
  options = now;
}

// The options CommandOptions packs are the synonyms' options.
static_assert(std::size(kSynonyms) == 5 && kSynonyms[0].option == &OutputStyle::ArrayWord &&
              kSynonyms[1].option == &OutputStyle::DirWord &&
              kSynonyms[2].option == &OutputStyle::GotoWord &&
              kSynonyms[3].option == &OutputStyle::RunWord &&
              kSynonyms[4].option == &OutputStyle::EndForWord);

// The style may change between any two calls, so the options a word
// depends on are compared on every call (CommandWord, inline); a styled
// word is at most 255 characters (the case buffer).
std::string_view Vocabulary::MakeCommandWord(std::uint16_t code) {
  if (code > 0xFF) return CommandWordUncached(code);
  commandWords_.Validate(CommandOptions(*style_));
  return commandWords_.Word(code, [&] { return CommandWordUncached(code); });
}

std::string_view Vocabulary::CommandWordUncached(std::uint16_t code) {
  std::string_view word;
  bool found = false;
  for (const Synonym& s : kSynonyms) {
    if (s.code == code) {
      word = style_->*s.option == 1 ? s.synonym : s.word;
      found = true;
      break;
    }
  }
  if (!found) word = LookupWord(KeywordTable::kKeyWordS, code);
  return Styled(style_->CommandTrim, style_->CommandCase, word);
}

std::string_view Vocabulary::MakeSetArgWord(std::uint16_t code) {
  if (code > 0xFF) return SetArgWordUncached(code);
  setArgWords_.Validate(SetArgOptions(*style_));
  return setArgWords_.Word(code, [&] { return SetArgWordUncached(code); });
}

std::string_view Vocabulary::SetArgWordUncached(std::uint16_t code) {
  KeywordTable table;
  switch (version_) {
    case kVersionFoxBase:
      table = KeywordTable::kKeyWrdFB;
      break;
    case kVersionFoxPro10:
      table = KeywordTable::kSetArgFP1;
      break;
    case kVersionFoxPro20:
    case kVersionFoxPro25:
      table = KeywordTable::kSetArgFP2;
      break;
    case kVersionVfp30:
    case kVersionVfp50:
    case kVersionVfp60:
      table = KeywordTable::kSetArgVFP;
      break;
    default:
      return kSetArgError;
  }
  return Styled(style_->SetArgTrim, style_->SetArgCase, LookupWord(table, code));
}

namespace {

// The function table for a code and generation; false for a combination no
// generation has.
bool FunctionTable(std::uint16_t code, std::uint8_t version, KeywordTable& table) {
  const bool vfp = version == kVersionVfp30 || version == kVersionVfp50 || version == kVersionVfp60;
  const bool fp2 = version == kVersionFoxPro20 || version == kVersionFoxPro25;
  if (code >= kSqlFunctions) {
    table = KeywordTable::kSysFunSQL;
  } else if (code >= kTwoByteFunctions) {
    if (!fp2 && !vfp) return false;
    table = fp2 ? KeywordTable::kSysFunFP2_ : KeywordTable::kSysFunVFP_;
  } else if (version == kVersionFoxBase) {
    table = KeywordTable::kKeyWrdFB;
  } else if (version == kVersionFoxPro10 || fp2) {
    table = KeywordTable::kSysFunFP1;
  } else if (vfp) {
    table = KeywordTable::kSysFunVFP;
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string_view Vocabulary::MakeFunctionWord(std::uint16_t code) {
  const std::size_t slot = FunctionSlot(code);
  if (slot >= CodeWordCache::kSlots) return FunctionWordUncached(code);
  functionWords_.Validate(FunctionOptions(*style_));
  return functionWords_.Word(slot, [&] { return FunctionWordUncached(code); });
}

std::string_view Vocabulary::FunctionWordUncached(std::uint16_t code) {
  if (version_ == kVersionVfp60 && code >= kPrefix1AFunctions && code <= kPrefix1AFunctionsEnd) {
    const std::uint8_t key[1] = {static_cast<std::uint8_t>(code & 0xFF)};
    auto word = FindLaterKeyword(LaterFunctions1A(), key);
    return Styled(0, style_->FunctionCase, word ? *word : MissText(code));
  }
  KeywordTable table;
  if (!FunctionTable(code, version_, table)) return kFunctionError;
  // Two-byte codes only have their marks resolved, never abbreviated.
  const int trim = code < kTwoByteFunctions ? style_->FunctionTrim : 0;
  return Styled(trim, style_->FunctionCase, LookupWord(table, code));
}

std::string_view Vocabulary::VariableWord(std::string_view name) {
  return ApplyCase(style_->VariableCase, name);
}

}  // namespace kavex
