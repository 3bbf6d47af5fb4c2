// The keyword layer: the 27 keyword tables of every FoxBASE+/FoxPro/Visual
// FoxPro generation, held in one keyword block, with lookup and styling
// (abbreviation, version alternatives, two-word keywords, synonyms, case).
//
// Block layout (all numbers little-endian):
//   4 bytes   length L of the word list (low 16 bits used)
//   L bytes   zero-terminated words; offset 0 holds "#"
//   27 times  16-byte zero-padded table name, 4-byte data length n (low 16
//             bits used), n bytes of entries of width keyWidth + 2:
//               entry 0      0xFF then keyWidth-1 zeros, 16-bit count N
//               entries 1..N key bytes (ascending, unique), 16-bit word offset
//               entry N+1    keyWidth bytes 0xFF, offset 0
//   1 byte    '*' where the next name would begin (the stored block carries
//             8 zero bytes after it)
//
// Every text returned here is a std::string_view that is also zero-terminated
// (view.data()[view.size()] == 0). It points into the loaded block, into a
// constant, or into one of the Vocabulary's three work buffers (miss text,
// trim buffer, case buffer); the next call that uses the same buffer
// overwrites it, so callers copy what they keep. Lookups never allocate.
#pragma once

#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options/settings.h"

namespace kavex {

// The tables in the order the block holds them and the loader expects them.
enum class KeywordTable : std::uint8_t {
  kKeyWordS,      // command words by command code, all generations
  kKeyWrdFB,      // FoxBASE+ clause words, SET arguments and function names
  kKeyWrdFP1,     // FoxPro 1.0 clause words
  kSetArgFP1,     // FoxPro 1.0 SET arguments
  kSysVarFP1,     // FoxPro 1.0 system variables
  kSysFunFP1,     // FoxPro 1.0 and 2 one-byte function codes
  kSetArgFP2,     // FoxPro 2 SET arguments
  kSysOptFP2_0A,  // FoxPro 2.0 system menu names
  kSysOptFP2_0B,  // FoxPro 2.5 system menu names
  kSysVarFP2_0A,  // FoxPro 2.0 system variables
  kSysVarFP2_0B,  // FoxPro 2.5 system variables
  kSysFunFP2_,    // FoxPro 2 functions 0xEA00-0xEAF5 by the second byte
  kSysFunSQL,     // SQL functions 0xEAF6-0xEAFE by the second byte
  kKeyW1_FP2,     // FoxPro 2 clause words by clause code
  kKeyW2_FP2,     // FoxPro 2 clause words, two-byte key
  kKeyW3_FP2,     // FoxPro 2 clause words, three-byte key
  kKeyW4_FP2,     // FoxPro 2 clause words, four-byte key
  kSetArgVFP,     // Visual FoxPro SET arguments
  kSysVarVFP,     // Visual FoxPro system variables
  kSysOptVFP_30,  // Visual FoxPro 3.0 system menu names
  kSysOptVFP_50,  // Visual FoxPro 5.0 and 6.0 system menu names
  kSysFunVFP,     // Visual FoxPro one-byte function codes
  kSysFunVFP_,    // Visual FoxPro functions 0xEA00-0xEAF5 by the second byte
  kKeyW1_VFP,     // Visual FoxPro clause words by clause code
  kKeyW2_VFP,     // Visual FoxPro clause words, two-byte key
  kKeyW3_VFP,     // Visual FoxPro clause words, three-byte key
  kKeyW4_VFP,     // Visual FoxPro clause words, four-byte key
};

inline constexpr std::size_t kKeywordTableCount = 27;
inline constexpr std::size_t kKeywordNameField = 16;  // name field of a table record
inline constexpr std::size_t kMaxKeyWidth = 4;

// Generations (VersionCode of the module being decompiled).
inline constexpr std::uint8_t kVersionFoxBase = 0x01;
inline constexpr std::uint8_t kVersionFoxPro10 = 0x10;
inline constexpr std::uint8_t kVersionFoxPro20 = 0x20;
inline constexpr std::uint8_t kVersionFoxPro25 = 0x25;
inline constexpr std::uint8_t kVersionVfp30 = 0x30;
inline constexpr std::uint8_t kVersionVfp50 = 0x50;
inline constexpr std::uint8_t kVersionVfp60 = 0x60;
inline constexpr std::uint8_t kVersionUnknown = 0xFF;

// How the text of a keyword lookup miss begins ("!_err=0x%02X_?" in full):
// what the case styling of every generation leaves as it stands.
inline constexpr std::string_view kMissTextMarker = "!_err=";

// The name a table record carries ("KeyWordS", "SysFunVFP_", ...).
std::string_view KeywordTableName(KeywordTable table);
// Key width in bytes: 2, 3, 4 for KeyW2/KeyW3/KeyW4 of each generation, else 1.
int KeywordKeyWidth(KeywordTable table);
inline std::size_t KeywordEntryWidth(KeywordTable table) {
  return static_cast<std::size_t>(KeywordKeyWidth(table)) + 2;
}
inline KeywordTable KeywordTableAt(std::size_t index) {
  return static_cast<KeywordTable>(index);
}

// The keyword block exactly as carried in the program (and as FOXWORDS.MEM
// holds it), including the 8 zero bytes after the closing '*'.
std::span<const std::uint8_t> EmbeddedKeywordBlock();

// One table's data inside a loaded block: entries 0 .. count+1 of
// entryWidth bytes each (header, count entries, trailer).
struct KeywordTableView {
  int keyWidth = 1;
  std::uint16_t count = 0;             // N from the header entry
  std::span<const std::uint8_t> data;  // the whole table data, n bytes

  std::size_t EntryWidth() const { return static_cast<std::size_t>(keyWidth) + 2; }
  // Key bytes of entry i (1 .. count for real entries).
  std::span<const std::uint8_t> Key(std::size_t i) const {
    return data.subspan(i * EntryWidth(), static_cast<std::size_t>(keyWidth));
  }
  std::uint16_t WordOffset(std::size_t i) const;
};

// How LoadKeywordTables ended.
enum class KeywordSource { kEmbedded, kFile };

struct KeywordLoadReport {
  KeywordSource source = KeywordSource::kEmbedded;
  std::string filePath;  // the FOXWORDS.MEM looked for
  bool fileFound = false;
  // Lines shown to the user, each without its "\r\n": table-name mismatches
  // ("<name read> | <expected name>") and the reason a damaged file was
  // set aside.
  std::vector<std::string> messages;
};

// Called once per message line ("\r\n" included) while a file is loaded; the
// interactive entry prints it and waits for a key.
using KeywordNotice = std::function<void(std::string_view line)>;

// The keyword layer's whole state: the loaded block, the 27 table views, the
// current generation, the output style it styles by, and the three work
// buffers. A new Vocabulary is ready at once with the embedded block.
class Vocabulary {
 public:
  static constexpr std::size_t kStyleBufferSize = 256;  // trim and case buffers
  static constexpr std::size_t kMissBufferSize = 16;    // "!_err=0x%02X_?" with 4 digits

  // Uses the embedded block; `style` must outlive the Vocabulary (the options
  // may change it at any time, the next word reflects that).
  explicit Vocabulary(const OutputStyle& style, std::uint8_t versionCode = kVersionUnknown);
  // The style is kept by reference: a temporary would dangle.
  Vocabulary(const OutputStyle&& style, std::uint8_t versionCode = kVersionUnknown) = delete;
  // An all-zero output style (upper case, full words, no synonyms).
  Vocabulary();

  // Reads FOXWORDS.MEM from the folder of `programPath` when it exists, else
  // keeps (or returns to) the embedded block. Name mismatches are reported
  // and loading goes on; a damaged or truncated file is reported and the
  // embedded block is used instead.
  KeywordLoadReport LoadKeywordTables(const std::string& programPath,
                                      const KeywordNotice& notice = {});
  // Loads a block held in memory with the same checks and messages. Returns
  // false (and keeps the previous block) when it is damaged; the reason is
  // the last message.
  bool LoadBlock(std::span<const std::uint8_t> block, std::vector<std::string>& messages,
                 const KeywordNotice& notice = {});
  void UseEmbeddedBlock();

  // Called for every line by some renderers: the stamp is made anew only
  // when the generation changes.
  void SetVersion(std::uint8_t versionCode) {
    if (versionCode == version_) return;
    version_ = versionCode;
    Restamp();
  }
  std::uint8_t Version() const { return version_; }
  void SetStyle(const OutputStyle& style) { style_ = &style; }
  const OutputStyle& Style() const { return *style_; }

  // The stored word for the low byte of `code` in a one-byte table; on a
  // miss "!_err=0x%02X_?" with the whole 16-bit code, in the miss buffer.
  // For generation 0x60 a miss first looks among the later compilers' words
  // that extend the table (later_keywords.h); LookupWord2 to LookupWord4 do
  // the same.
  std::string_view LookupWord(KeywordTable table, std::uint16_t code);
  // The stored word for a key of the table's width in the loaded block
  // only, or nothing (a found word may be empty). Binary search over
  // entries 1 .. N.
  std::optional<std::string_view> LookupKey(KeywordTable table,
                                            std::span<const std::uint8_t> key) const;
  std::optional<std::string_view> LookupWord2(KeywordTable table, std::uint8_t k1,
                                              std::uint8_t k2) const;
  std::optional<std::string_view> LookupWord3(KeywordTable table, std::uint8_t k1, std::uint8_t k2,
                                              std::uint8_t k3) const;
  std::optional<std::string_view> LookupWord4(KeywordTable table, std::uint8_t k1, std::uint8_t k2,
                                              std::uint8_t k3, std::uint8_t k4) const;

  // A clause word by its statement's context, the most specific key first:
  // (command, first clause, last clause, token) in the four-byte table when
  // `four`, (command, first clause, token) in the three-byte table when
  // `three`, (command, token) in the two-byte table, and last the one-byte
  // table by the token, with its miss text. `oneByteTable` names the
  // generation's tables (kKeyW1_FP2 or kKeyW1_VFP; the wider ones follow
  // it). The result of each context is remembered, so that the tables are
  // searched once per context and block.
  //
  // The word comes with the same word as ClauseWord styles it, which is
  // remembered with the context as well (for a word of the word list): the
  // clause loops write most words so, and the context's slot is at hand.
  // The styled word is valid until the next lookup or styling.
  struct StyledClauseWord {
    std::string_view word;
    std::string_view styled;
  };
  //
  // A context whose command has no wider key with this first clause has the
  // word of (command, token): the command's row gives it by the token.
  StyledClauseWord ClauseTableWordStyled(KeywordTable oneByteTable, bool four, bool three,
                                         std::uint8_t command, std::uint8_t first,
                                         std::uint8_t last, std::uint8_t token) {
    if (UsesClauseRows(oneByteTable)) {
      if (const ClauseRowWord* made = RowWord(four || three, command, first, token)) [[likely]]
        return RowWordViews(*made);
      return SlotClauseWordOutOfLine(oneByteTable, four, three, command, first, last, token);
    }
    return SlotClauseWord(oneByteTable, four, three, command, first, last, token);
  }
  // The styled word of a Visual FoxPro context (kKeyW1_VFP; `first` is
  // tried when `withFirst`, as `three` and `four` are) when its command's
  // row holds it, else a view with no data. A row holds no stored word that
  // starts with '!' (the miss text's mark): the word itself is not needed
  // to know that the styled one is the table's.
  std::string_view RowStyledClauseWord(bool withFirst, std::uint8_t command, std::uint8_t first,
                                       std::uint8_t token) const {
    if (const ClauseRowWord* made = RowWord(withFirst, command, first, token)) [[likely]]
      return {clauseRowTexts_.data() + made->styledAt, made->styledLength};
    return {};
  }

 private:
  // The word of the context's keyed slot; a word made anew there goes to
  // its row as well. Inline where the rows are not asked first.
  StyledClauseWord SlotClauseWord(KeywordTable oneByteTable, bool four, bool three,
                                  std::uint8_t command, std::uint8_t first, std::uint8_t last,
                                  std::uint8_t token) {
    const ClauseContextKey key = ClauseKey(oneByteTable, four, three, command, first, last, token);
    ClauseContextWord& slot = ClauseSlot(key);
    // Only a word of the word list is ever styled in its slot.
    if (slot.Holds(key, stamp_) && slot.styledOptions == ClauseOptions(*style_))
      return {{reinterpret_cast<const char*>(keyWords_.data()) + slot.offset, slot.word.size()},
              {slot.styled.data(), slot.styledLength}};
    return MakeStyledClauseWord(slot, key);
  }
  // The same out of line, behind the rows.
  [[gnu::noinline]] StyledClauseWord SlotClauseWordOutOfLine(KeywordTable oneByteTable, bool four,
                                                             bool three, std::uint8_t command,
                                                             std::uint8_t first, std::uint8_t last,
                                                             std::uint8_t token);

 public:
  // Resolves the marks of a stored word ('|' abbreviation point or version
  // alternatives, '^' space of a two-word keyword, leading '!' never
  // trimmed); trim 1 abbreviates, any other value keeps full words. Result
  // in the trim buffer. `word` may itself lie in the trim buffer.
  std::string_view ApplyTrim(int trim, std::string_view word);
  // Letter case: 0 upper, 1 lower, 2/3/4 lower with the first/second/third
  // character upper, other values unchanged; a word starting with '*' is
  // never changed. Result in the case buffer. `word` may lie in it.
  std::string_view ApplyCase(int style, std::string_view word);

  // Command word with the synonym options (0x15 DIMENSION/DECLARE, 0x16
  // DIRECTORY/DIR, 0x23 GOTO/GO, 0x43 RUN/"!", 0x85 ENDFOR/NEXT), trimmed by
  // CommandTrim, cased by CommandCase.
  // A word already made for the current options is taken inline.
  std::string_view CommandWord(std::uint16_t code) {
    if (code <= 0xFF && commandWords_.Holds(CommandOptions(*style_), code))
      return commandWords_.View(code);
    return MakeCommandWord(code);
  }
  // A clause word text trimmed by ClauseTrim and cased by ClauseCase.
  std::string_view ClauseWord(std::string_view word) {
    if (const StyledWord* made = StyledEntry(style_->ClauseTrim, style_->ClauseCase, word))
      return {made->text.data(), made->length};
    return Styled(style_->ClauseTrim, style_->ClauseCase, word);
  }
  // SET argument by the current generation's table; "error" (unstyled) for
  // an unknown generation. A word already made for the current options is
  // taken inline, as a command word is.
  std::string_view SetArgWord(std::uint16_t code) {
    if (code <= 0xFF && setArgWords_.HoldsFirstOptions(SetArgOptions(*style_)[0], code))
      return setArgWords_.View(code);
    return MakeSetArgWord(code);
  }
  // Function name: the table by code range and generation; "*error*" for
  // an impossible combination. Codes below 0xEA00 are trimmed by
  // FunctionTrim, two-byte codes only have their marks resolved. For
  // generation 0x60 the codes 0x1A00-0x1AFF are the later compilers' second
  // two-byte page (later_keywords.h), not one-byte codes.
  std::string_view FunctionWord(std::uint16_t code) {
    const std::size_t slot = FunctionSlot(code);
    if (slot < CodeWordCache::kSlots &&
        functionWords_.HoldsFirstOptions(FunctionOptions(*style_)[0], slot))
      return functionWords_.View(slot);
    return MakeFunctionWord(code);
  }
  // A name cased by VariableCase.
  std::string_view VariableWord(std::string_view name);

  // Inspection of the loaded block (tests, information screens).
  std::span<const std::uint8_t> WordList() const;
  // The zero-terminated word at `offset`; empty when offset is outside.
  std::string_view WordAt(std::uint16_t offset) const;
  KeywordTableView Table(KeywordTable table) const;
  bool UsingEmbeddedBlock() const { return embedded_; }

 private:
  static std::size_t Index(KeywordTable table) { return static_cast<std::size_t>(table); }
  std::string_view MissText(std::uint16_t code);
  // The later compilers' word for a key that `table` lacks (generation 0x60
  // only), and the lookup that tries the table first.
  std::optional<std::string_view> LaterWord(KeywordTable table,
                                            std::span<const std::uint8_t> key) const;
  std::optional<std::string_view> LookupWithLater(KeywordTable table,
                                                  std::span<const std::uint8_t> key) const;
  std::string_view Styled(int trim, int caseStyle, std::string_view word);

  // Set by every block change (UseEmbeddedBlock, LoadBlock): besides the
  // flag it counts the changes, so that words styled from an older block are
  // known to be stale.
  class BlockMark {
   public:
    BlockMark& operator=(bool embedded) {
      embedded_ = embedded;
      ++changes_;
      return *this;
    }
    operator bool() const { return embedded_; }  // NOLINT: read as the flag
    std::uint32_t Changes() const { return changes_; }

   private:
    bool embedded_ = true;
    std::uint32_t changes_ = 0;
  };

  // The generation and the block the words are made for, in one number
  // (block changes above the generation's byte), so that a cache of words
  // checks both with one compare. Set whenever either changes; the words
  // cached by code are made anew then, so that their lookups need not
  // compare the stamp.
  void Restamp() {
    stamp_ = std::uint64_t{embedded_.Changes()} << 8 | version_;
    commandWords_.Clear();
    functionWords_.Clear();
    setArgWords_.Clear();
  }

  // Bytes of the style from `offset` (the options of a word class lie side
  // by side, settings.h), read as one number.
  template <typename Bits>
  static Bits StyleBits(const OutputStyle& style, std::size_t offset) {
    Bits bits;
    std::memcpy(&bits, reinterpret_cast<const unsigned char*>(&style) + offset, sizeof bits);
    return bits;
  }
  // The case and trim option of a word class, as one number.
  static std::uint32_t CaseAndTrim(const OutputStyle& style, std::size_t caseOffset) {
    return StyleBits<std::uint32_t>(style, caseOffset);
  }
  static_assert(offsetof(OutputStyle, ClauseTrim) == offsetof(OutputStyle, ClauseCase) + 2 &&
                offsetof(OutputStyle, SetArgTrim) == offsetof(OutputStyle, SetArgCase) + 2 &&
                offsetof(OutputStyle, FunctionTrim) == offsetof(OutputStyle, FunctionCase) + 2);
  static std::uint32_t ClauseOptions(const OutputStyle& style) {
    return CaseAndTrim(style, offsetof(OutputStyle, ClauseCase));
  }

  // The options a cache of styled words depends on, 16 bits each, four to
  // a word.
  using WordOptions = std::array<std::uint64_t, 2>;
  // Styled words by code, back to back in `text`, valid while the options
  // they depend on are the ones they were made with; emptied by Restamp
  // when the generation or the block changes. The words depend on the style
  // through those options alone, so that which style object holds them
  // does not matter.
  struct CodeWordCache {
    static constexpr std::size_t kSlots = 512;
    WordOptions options{};
    std::array<std::uint32_t, kSlots> at{};  // start in text plus one; 0 not made yet
    std::array<std::uint8_t, kSlots> length{};
    std::string text;

    // Empties the cache unless it was made for these options. (An empty
    // cache is made for anything.)
    void Validate(const WordOptions& now);
    void Clear() {
      at.fill(0);
      text.clear();
    }
    // True when the cache was made for these options.
    bool MadeFor(const WordOptions& now) const {
      return options[0] == now[0] && options[1] == now[1];
    }
    // True when the word of `slot` is made and was made with these.
    bool Holds(const WordOptions& now, std::size_t slot) const {
      return at[slot] != 0 && MadeFor(now);
    }
    // Holds for a cache whose options are always made with a second word 0
    // (SET arguments, functions): the first word alone is compared.
    bool HoldsFirstOptions(std::uint64_t now, std::size_t slot) const {
      return at[slot] != 0 && options[0] == now;
    }
    // The word of a slot Holds.
    std::string_view View(std::size_t slot) const {
      return std::string_view(text.data() + (at[slot] - 1), length[slot]);
    }
    // The word of `slot`, made by `make` the first time.
    template <typename Make>
    std::string_view Word(std::size_t slot, Make make) {
      if (at[slot] == 0) {
        const std::string_view word = make();
        at[slot] = static_cast<std::uint32_t>(text.size()) + 1;
        length[slot] = static_cast<std::uint8_t>(word.size());
        text.append(word);
      }
      return View(slot);
    }
  };
  // The five synonym options, CommandCase and CommandTrim. They lie side by
  // side in the style, ArrayWord .. CommandTrim, so two loads (the second
  // from GotoWord on, overlapping the first) take all seven.
  static WordOptions CommandOptions(const OutputStyle& style) {
    constexpr std::size_t kFirst = offsetof(OutputStyle, ArrayWord);
    static_assert(offsetof(OutputStyle, DirWord) == kFirst + 2 &&
                  offsetof(OutputStyle, EndForWord) == kFirst + 4 &&
                  offsetof(OutputStyle, GotoWord) == kFirst + 6 &&
                  offsetof(OutputStyle, RunWord) == kFirst + 8 &&
                  offsetof(OutputStyle, CommandCase) == kFirst + 10 &&
                  offsetof(OutputStyle, CommandTrim) == kFirst + 12);
    return {StyleBits<std::uint64_t>(style, kFirst),
            StyleBits<std::uint64_t>(style, offsetof(OutputStyle, GotoWord))};
  }
  std::string_view CommandWordUncached(std::uint16_t code);
  [[gnu::noinline]] std::string_view MakeCommandWord(std::uint16_t code);
  std::string_view SetArgWordUncached(std::uint16_t code);
  [[gnu::noinline]] std::string_view MakeSetArgWord(std::uint16_t code);
  // SetArgTrim and SetArgCase.
  // Its second word is 0 (HoldsFirstOptions).
  static WordOptions SetArgOptions(const OutputStyle& style) {
    return {CaseAndTrim(style, offsetof(OutputStyle, SetArgCase)), 0};
  }
  std::string_view FunctionWordUncached(std::uint16_t code);
  [[gnu::noinline]] std::string_view MakeFunctionWord(std::uint16_t code);
  // Its second word is 0 (HoldsFirstOptions).
  static WordOptions FunctionOptions(const OutputStyle& style) {
    return {CaseAndTrim(style, offsetof(OutputStyle, FunctionCase)), 0};
  }
  // The function cache's slot of a code: one-byte codes, then 0xEA00 ..
  // 0xEAFF; CodeWordCache::kSlots for the others, which are not kept.
  static std::size_t FunctionSlot(std::uint16_t code) {
    if (code < 0x100) return code;
    if (code >= 0xEA00 && code < 0xEB00) return 0x100 + (code - 0xEA00u);
    return CodeWordCache::kSlots;
  }

  // Styled words of the loaded word list, found by the word's offset and
  // length in it: one entry per slot (offset-mapped), valid for the trim and
  // case values and the generation it was made with; emptied when another
  // block is loaded. Words from elsewhere (the miss buffer, literals, the
  // later compilers' lists) and results longer than the entry are styled
  // anew every time.
  struct StyledWord {
    std::uint32_t at = 0;  // offset in the word list plus one; 0 empty
    std::uint32_t sourceLength = 0;
    int trim = 0;
    int caseStyle = 0;
    std::uint8_t version = 0;
    std::uint8_t length = 0;
    std::array<char, 30> text{};
  };
  static constexpr std::size_t kStyledWordSlots = 256;

  // Styled texts from elsewhere than the word list (the words the renderers
  // spell themselves, "IN", "AS", "INTO", the later compilers' words), kept
  // by their bytes: such a text may lie in a buffer that holds another
  // text next time. The result depends on nothing else than the bytes, the
  // trim and case values and the generation. Longer texts are styled anew.
  struct StyledText {
    static constexpr std::size_t kSourceSize = 16;
    std::array<char, kSourceSize> source{};  // the text, zero-padded
    std::uint8_t sourceLength = 0;           // 0: empty (an empty text is never kept)
    std::uint8_t version = 0;
    std::uint8_t length = 0;
    int trim = 0;
    int caseStyle = 0;
    std::array<char, 30> text{};
  };
  static constexpr std::size_t kStyledTextSlots = 64;
  std::string_view StyledElsewhere(int trim, int caseStyle, std::string_view word);
  // The entry styledWords_ holds for a word of the word list styled so, or
  // nullptr.
  const StyledWord* StyledEntry(int trim, int caseStyle, std::string_view word) const {
    // Unsigned, so that a word before the list is far beyond its end.
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(word.data()) -
                                  reinterpret_cast<std::uintptr_t>(keyWords_.data());
    if (word.empty() || offset >= wordListLength_ || word.size() > wordListLength_ - offset)
      return nullptr;
    const StyledWord& entry = styledWords_[offset % kStyledWordSlots];
    if (entry.at == offset + 1 && entry.sourceLength == word.size() && entry.trim == trim &&
        entry.caseStyle == caseStyle && entry.version == version_)
      return &entry;
    return nullptr;
  }

  // Results of key lookups (found or not, later compilers' words included),
  // one per slot, keyed by table, key and generation; emptied when another
  // block is loaded. A word of the word list is kept as its offset (a copied
  // Vocabulary has a word list of its own), a later compilers' word as the
  // view into its constant list.
  struct FoundKey {
    std::uint32_t key = 0;   // the key bytes, first byte lowest
    std::uint8_t table = 0;  // the table's index plus one; 0 empty
    std::uint8_t width = 0;
    std::uint8_t version = 0;
    bool found = false;
    bool inWordList = false;
    std::uint32_t offset = 0;  // in the word list
    std::string_view word;     // length, and the word when not in the word list
  };
  static constexpr std::size_t kFoundKeySlots = 1024;
  // A clause word's context in one number: command, first, last, token
  // (first lowest, the bytes a narrower key leaves out zero), then the
  // one-byte table's index plus one, then 1 when the four-byte key is tried,
  // 2 the three-byte key. Kept in a register from the statement's bytes to
  // the slot's compare.
  struct ClauseContextKey {
    std::uint64_t bits = 0;  // 0: no context (an empty slot)
    std::uint8_t Byte(int i) const { return static_cast<std::uint8_t>(bits >> (8 * i)); }
    std::size_t OneByteTable() const { return Byte(4) - 1u; }
    std::uint8_t Keys() const { return Byte(5); }
  };
  static ClauseContextKey ClauseKey(KeywordTable oneByteTable, bool four, bool three,
                                    std::uint8_t command, std::uint8_t first, std::uint8_t last,
                                    std::uint8_t token) {
    if (!four) last = 0;
    if (!four && !three) first = 0;
    const std::uint64_t keys = (four ? 1 : 0) | (three ? 2 : 0);
    return {std::uint64_t{command} | std::uint64_t{first} << 8 | std::uint64_t{last} << 16 |
            std::uint64_t{token} << 24 | std::uint64_t{Index(oneByteTable) + 1} << 32 |
            keys << 40};
  }
  // Results of ClauseTableWordStyled by context, one per slot; a slot made with
  // another block or generation (stamp) is not used. A word pushed out of
  // its slot by another context moves to the slot's partner (index ^ 1)
  // unless that holds a word of its own.
  struct ClauseContextWord {
    ClauseContextKey key;
    std::uint64_t stamp = 0;
    std::uint8_t kind = 0;     // kInWordList, kMissText or kElsewhere
    std::uint32_t offset = 0;  // in the word list
    std::string_view word;     // length, and the word when elsewhere
    // A word of the word list as ClauseWord styles it with these
    // ClauseOptions (kNotStyled, which no options value equals: not made).
    // A word from elsewhere styled in the slot has these options with
    // kStyledElsewhere: ClauseTableWordStyled takes the word itself from the
    // word list, so only MakeStyledClauseWord, which knows the kind, uses it.
    static constexpr std::uint64_t kNotStyled = std::uint64_t{1} << 32;
    static constexpr std::uint64_t kStyledElsewhere = std::uint64_t{1} << 33;
    std::uint64_t styledOptions = kNotStyled;
    std::uint8_t styledLength = 0;
    std::array<char, 30> styled{};
    static constexpr std::uint8_t kInWordList = 0, kMissText = 1, kElsewhere = 2;

    bool Holds(ClauseContextKey k, std::uint64_t nowStamp) const {
      return key.bits == k.bits && stamp == nowStamp;
    }
  };
  static constexpr std::size_t kClauseContextSlots = 1024;
  // The top bits of a multiplicative hash of the whole key.
  static_assert(kClauseContextSlots == 1024);
  static std::size_t ClauseSlotIndex(ClauseContextKey key) {
    return static_cast<std::size_t>((key.bits * 0x9E3779B97F4A7C15u) >> 54);
  }
  ClauseContextWord& ClauseSlot(ClauseContextKey key) {
    return clauseContextWords_[ClauseSlotIndex(key)];
  }
  // The word of a slot that does not hold a word for the key (or holds the
  // miss text): searched in the tables and remembered.
  [[gnu::noinline]] std::string_view MakeClauseTableWord(ClauseContextWord& slot,
                                                         ClauseContextKey key);
  // `slot`, the slot of `key`, made ready to hold its word: the word is
  // swapped in from the partner slot when that holds it; else the slot's
  // word moves to the partner when that holds none of its own.
  ClauseContextWord& PairedClauseSlot(ClauseContextWord& slot, ClauseContextKey key);
  // The same with the styled word, remembered in its slot (any word but
  // the miss text). `slot` is the key's slot, which does not hold a styled
  // word for it.
  [[gnu::noinline]] StyledClauseWord MakeStyledClauseWord(ClauseContextWord& slot,
                                                          ClauseContextKey key);
  StyledClauseWord MakeSlotClauseWord(ClauseContextWord& slot, ClauseContextKey key);
  std::string_view SearchClauseTables(ClauseContextKey key);
  // The offset of a word lying in the word list, or nothing.
  std::optional<std::size_t> WordListOffset(std::string_view word) const;

  // The clause words of one command by token, for the contexts that reach
  // the two-byte key (command, token): those without a first clause, and
  // those whose first clause starts no key of the three- or four-byte
  // table with the command (`wide`). Made for one stamp and ClauseOptions;
  // a word is looked up and styled the first time it is asked for. Offsets
  // only, so that a copied Vocabulary's rows point into its own texts.
  struct ClauseRowWord {
    static constexpr std::uint8_t kNotMade = 0, kInWordList = 1, kInRowTexts = 2;
    std::uint16_t wordAt = 0;    // in the word list or in clauseRowTexts_ (kind)
    std::uint16_t styledAt = 0;  // in clauseRowTexts_
    std::uint8_t wordLength = 0;
    std::uint8_t styledLength = 0;
    std::uint8_t kind = kNotMade;
  };
  struct ClauseRow {
    // No ClauseOptions value (32 bits) equals it: the row is not made.
    static constexpr std::uint64_t kNotMade = std::uint64_t{1} << 32;
    std::uint64_t stamp = 0;
    std::uint64_t options = kNotMade;
    std::array<std::uint64_t, 4> wide{};  // by first clause code
    std::array<ClauseRowWord, 256> words{};
    bool Wide(std::uint8_t first) const { return (wide[first >> 6] >> (first & 63)) & 1; }
  };
  // The commands past the last row take the keyed slots.
  static constexpr std::size_t kMostClauseRows = 128;
  // The row texts are held to 16-bit offsets: past them, every row is
  // made anew.
  static constexpr std::size_t kClauseRowTextsSize = 0xFFFF;
  // The FoxPro 2 clause loop asks for the first clause's wider keys with
  // nearly every word (its three-byte key starts at the command's first
  // token): its keyed slots serve it as well, and the rows would only add
  // their test to its loop. The rows are Visual FoxPro's.
  static constexpr bool UsesClauseRows(KeywordTable oneByteTable) {
    return oneByteTable == KeywordTable::kKeyW1_VFP;
  }
  // The command's row when it is made for the current block, generation and
  // options; else nullptr.
  const ClauseRow* ValidClauseRow(std::uint8_t command) const {
    const std::uint8_t at = clauseRowOf_[command];
    if (at == 0) return nullptr;
    const ClauseRow& row = clauseRows_[at - 1u];
    if (row.stamp != stamp_ || row.options != ClauseOptions(*style_)) return nullptr;
    return &row;
  }
  // The made word of a context the command's row gives, or nullptr.
  const ClauseRowWord* RowWord(bool withFirst, std::uint8_t command, std::uint8_t first,
                               std::uint8_t token) const {
    const ClauseRow* row = ValidClauseRow(command);
    if (row == nullptr || (withFirst && row->Wide(first))) return nullptr;
    const ClauseRowWord& made = row->words[token];
    return made.kind != ClauseRowWord::kNotMade ? &made : nullptr;
  }
  StyledClauseWord RowWordViews(const ClauseRowWord& made) const {
    const char* texts = clauseRowTexts_.data();
    const char* words = made.kind == ClauseRowWord::kInWordList
                            ? reinterpret_cast<const char*>(keyWords_.data())
                            : texts;
    return {{words + made.wordAt, made.wordLength}, {texts + made.styledAt, made.styledLength}};
  }
  // The command's row made for the current block, generation and options,
  // or nullptr when the rows are used up.
  ClauseRow* PreparedClauseRow(std::uint8_t command);
  void PrepareClauseRow(ClauseRow& row, std::uint8_t command);
  // Remembers the word `found` of the context `key` in its command's row,
  // when the row has room and the context is one of the row's.
  void KeepInClauseRow(ClauseContextKey key, const StyledClauseWord& found);
  // Keeps `text` zero-terminated in clauseRowTexts_, which have room for it.
  std::uint16_t KeepRowText(std::string_view text);

  const OutputStyle* style_;
  std::uint8_t version_;
  BlockMark embedded_;
  std::uint64_t stamp_ = 0;  // Restamp: generation and block changes
  CodeWordCache commandWords_;   // one-byte command codes
  CodeWordCache functionWords_;  // one-byte function codes, then 0xEA00 .. 0xEAFF
  CodeWordCache setArgWords_;    // one-byte SET argument codes
  std::array<StyledWord, kStyledWordSlots> styledWords_{};
  std::array<StyledText, kStyledTextSlots> styledTexts_{};
  // Filled by the const lookups: a cache, not a change of the vocabulary.
  mutable std::array<FoundKey, kFoundKeySlots> foundKeys_{};
  std::array<ClauseContextWord, kClauseContextSlots> clauseContextWords_{};
  // Per command, one past the index of its row; 0 none.
  std::array<std::uint8_t, 256> clauseRowOf_{};
  std::vector<ClauseRow> clauseRows_;
  std::string clauseRowTexts_;
  // KeyWords: the word list followed by every table's data, names and
  // lengths left out.
  std::vector<std::uint8_t> keyWords_;
  std::size_t wordListLength_ = 0;
  // Offsets into keyWords_, so that a copied Vocabulary stays valid.
  struct TableSlot {
    std::size_t offset = 0;
    std::size_t length = 0;
    std::uint16_t count = 0;
  };
  std::array<TableSlot, kKeywordTableCount> tables_{};
  std::array<char, kMissBufferSize> missBuffer_{};
  std::array<char, kStyleBufferSize> trimBuffer_{};
  std::array<char, kStyleBufferSize> caseBuffer_{};
};

}  // namespace kavex
