// Hand-built Visual FoxPro tables with FPT memo files for the source memo
// tests, compiled memos, and two Visual FoxPro analysers for the analyser
// table: a stand-in whose "module" is plain text, and the real pre-pass.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foxfile/fox_file.h"
#include "fp2/decompile_context.h"
#include "options/settings.h"
#include "startup/named_memory.h"
#include "startup/spill_list.h"
#include "vocab/keywords.h"

namespace kavex::test {

using MemoBytes = std::vector<std::uint8_t>;

struct FixtureField {
  std::string Name;
  char Type = 'M';
  std::uint8_t Length = 4;
};

// One record: block numbers of memo fields and texts of character fields;
// fields not named are blank (memo block 0).
struct FixtureRecord {
  std::map<std::string, std::uint32_t> Blocks;
  std::map<std::string, std::string> Texts;
};

inline FixtureRecord Rec(std::map<std::string, std::uint32_t> blocks,
                         std::map<std::string, std::string> texts = {}) {
  return {std::move(blocks), std::move(texts)};
}

// A Visual FoxPro table (type 0x30): header, descriptors, 0x0D, the 263-byte
// area, the records, 0x1A. statedCount < 0: the real count.
MemoBytes BuildVfpTable(const std::vector<FixtureField>& fields,
                        const std::vector<FixtureRecord>& records, long statedCount = -1);

// An FPT memo file: a 512-byte header (next free block at 0-3 and the block
// size at 6-7, most significant byte first), then blocks, each an 8-byte
// header (type, length, most significant first) and the data, padded to the
// block size.
class FptFile {
 public:
  explicit FptFile(std::uint16_t blockSize);
  std::uint32_t Add(const MemoBytes& data, std::uint32_t type = 1);
  std::uint32_t Add(const std::string& text) { return Add(MemoBytes(text.begin(), text.end())); }
  MemoBytes Build() const;

 private:
  std::uint16_t blockSize_;
  MemoBytes bytes_;
};

// A compiled memo as the stand-in analyser reads it: the 41-byte container
// header (FE F2, marker, version byte) followed by "TEXT:", the lines
// joined by '\n', and 0x1A.
MemoBytes CompiledMemo(const std::string& lines, std::uint8_t versionByte = 0x1F,
                       std::uint8_t marker = 0xFF);

// The text the stand-in gives for CompiledMemo(lines): every line with CR LF.
std::string RestoredText(const std::string& lines);

// The stand-in Visual FoxPro analyser: records what the file state showed it
// and returns the lines of its text module; anything else is abandoned, as
// a module header that is not valid is (or, without AbandonOthers, gives no
// lines).
struct StandInAnalyser {
  bool AbandonOthers = true;
  struct Call {
    std::uint8_t Version = 0;
    std::uint8_t VersionByte = 0;
    std::uint32_t Start = 0;
    std::uint32_t Length = 0;
    std::string PathAsGiven;
  };
  std::vector<Call> Calls;
  ComponentAnalyser Make();
};

// The Visual FoxPro pre-pass over the current component, as the program
// wires it, with its own keyword layer, line index and unit file.
class RealVfpAnalyser {
 public:
  RealVfpAnalyser();
  RealVfpAnalyser(const RealVfpAnalyser&) = delete;
  RealVfpAnalyser& operator=(const RealVfpAnalyser&) = delete;
  // Fills fox's analyser table, line index and memory.
  void Wire(FoxFileContext& fox);
  const OutputStyle& Style() const { return style_; }

 private:
  OutputStyle style_;
  Vocabulary words_;
  NamedMemory memory_;
  UnitSummaryFile units_;
  SpillStore lines_;
  DecompileContext context_;
};

// A file's size, modification time and 64-bit FNV-1a hash of its bytes, for
// the checks that an input was not touched.
std::string FileFingerprint(const std::string& path);

}  // namespace kavex::test
