/*
 * Builds table, memo and compiled-memo bytes in memory and supplies the analysers that read them
 * back. Memos are added to an FptFile first, because Add returns the block numbers that a
 * FixtureRecord carries and BuildVfpTable writes into the memo fields. CompiledMemo wraps plain
 * lines in the form that StandInAnalyser recognises, and RestoredText gives the output expected
 * for the same lines. RealVfpAnalyser lends pointers to its own members to a file state, so it
 * must outlive that state's use.
 */
#include "memo_table_fixture.h"

#include <sys/stat.h>

#include <cstring>

#include "foxfile/vfp_analyser.h"
#include "startup/random_input.h"
#include "support/corpus.h"
#include "vfp/vfp_module.h"

namespace kavex::test {
namespace {

constexpr std::size_t kVfpArea = 263;
constexpr std::uint32_t kFptHeader = 512;

// Stores the low byte first: 0x1234 with width 2 becomes 34 12, and higher bytes are dropped. The
// buffer must already reach to at + width.
void PutLe(MemoBytes& out, std::size_t at, std::uint32_t v, int width) {
  for (int i = 0; i < width; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutBe32(MemoBytes& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
}

// The module lines as a LineProvider.
class TextLines final : public LineProvider {
 public:
  explicit TextLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  std::uint32_t LineCount() const override { return static_cast<std::uint32_t>(lines_.size()); }
  // Views point into lines_, which never changes, so they stay valid as long as the object does.
  std::string_view Line(std::uint32_t n) override {
    return n < lines_.size() ? std::string_view(lines_[n]) : kEndOfLines;
  }

 private:
  std::vector<std::string> lines_;
};

}  // namespace

MemoBytes BuildVfpTable(const std::vector<FixtureField>& fields,
                        const std::vector<FixtureRecord>& records, long statedCount) {
  // For two fields this is 32 + 64 + 1 + 263 = 360, the offset at which the first record starts.
  const std::size_t headerLength = 32 + 32 * fields.size() + 1 + kVfpArea;
  // Starts at 1 for the deletion flag in front of the fields; two memo fields of length 4 make a
  // record of 9 bytes.
  std::size_t recordLength = 1;
  for (const FixtureField& f : fields) recordLength += f.Length;
  MemoBytes out(headerLength, 0);
  out[0] = 0x30;
  out[1] = 124, out[2] = 5, out[3] = 17;
  // A stated count lets a test give the header a number that differs from the records that follow.
  PutLe(out, 4,
        statedCount < 0 ? static_cast<std::uint32_t>(records.size())
                        : static_cast<std::uint32_t>(statedCount),
        4);
  PutLe(out, 8, static_cast<std::uint32_t>(headerLength), 2);
  PutLe(out, 10, static_cast<std::uint32_t>(recordLength), 2);
  // Field offsets count from the start of the record, so the first field lies at 1, behind the
  // flag.
  std::size_t displacement = 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t at = 32 + 32 * i;
    // At most ten characters are copied, so the eleventh byte stays zero and ends the name.
    std::memcpy(&out[at], fields[i].Name.data(), std::min<std::size_t>(10, fields[i].Name.size()));
    out[at + 11] = static_cast<std::uint8_t>(fields[i].Type);
    PutLe(out, at + 12, static_cast<std::uint32_t>(displacement), 4);
    out[at + 16] = fields[i].Length;
    displacement += fields[i].Length;
  }
  out[32 + 32 * fields.size()] = 0x0D;
  for (const FixtureRecord& r : records) {
    MemoBytes record(recordLength, 0);
    record[0] = ' ';
    std::size_t at = 1;
    for (const FixtureField& f : fields) {
      // A memo field holds a four-byte binary block number, so its Length must be at least 4 or
      // the number would run into the next field. 0 stands for no memo.
      if (f.Type == 'M') {
        auto block = r.Blocks.find(f.Name);
        PutLe(record, at, block == r.Blocks.end() ? 0 : block->second, 4);
      } else {
        auto text = r.Texts.find(f.Name);
        std::string value = text == r.Texts.end() ? std::string() : text->second;
        // Pads short text with blanks and cuts long text, so the copy below reads exactly Length
        // bytes.
        value.resize(f.Length, ' ');
        std::memcpy(&record[at], value.data(), f.Length);
      }
      at += f.Length;
    }
    out.insert(out.end(), record.begin(), record.end());
  }
  out.push_back(0x1A);
  return out;
}

// The block size must not be zero, since Add and Build divide by it.
FptFile::FptFile(std::uint16_t blockSize) : blockSize_(blockSize), bytes_(kFptHeader, 0) {}

// With a block size of 64 the first memo starts at 512 and gets number 8. If it holds 100 bytes,
// it ends at 512 + 8 + 100 = 620 and is padded to 640, so the next one gets number 10.
std::uint32_t FptFile::Add(const MemoBytes& data, std::uint32_t type) {
  // The first block starts at the first boundary at or after the header.
  std::size_t at = (bytes_.size() + blockSize_ - 1) / blockSize_ * blockSize_;
  bytes_.resize(at + 8, 0);
  PutBe32(bytes_, at, type);
  // The stored length covers the data only, without the eight header bytes.
  PutBe32(bytes_, at + 4, static_cast<std::uint32_t>(data.size()));
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  bytes_.resize((bytes_.size() + blockSize_ - 1) / blockSize_ * blockSize_, 0);
  return static_cast<std::uint32_t>(at / blockSize_);
}

// Fills the header in a copy, so more blocks can be added afterwards and Build called again. The
// file size is a whole number of blocks after any Add, so the division gives the first number not
// yet used.
MemoBytes FptFile::Build() const {
  MemoBytes out = bytes_;
  PutBe32(out, 0, static_cast<std::uint32_t>(out.size() / blockSize_));
  out[6] = static_cast<std::uint8_t>(blockSize_ >> 8);
  out[7] = static_cast<std::uint8_t>(blockSize_);
  return out;
}

MemoBytes CompiledMemo(const std::string& lines, std::uint8_t versionByte, std::uint8_t marker) {
  MemoBytes out(41, 0);
  out[0] = 0xFE, out[1] = 0xF2, out[2] = marker, out[3] = versionByte, out[4] = 0x02;
  out[5] = 0x01;
  std::string text = "TEXT:" + lines + "\x1A";
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

std::string RestoredText(const std::string& lines) {
  std::string out;
  std::size_t from = 0;
  for (;;) {
    std::size_t end = lines.find('\n', from);
    out += lines.substr(from, end - from) + "\r\n";
    if (end == std::string::npos) return out;
    from = end + 1;
  }
}

// The lambda keeps this, so the object must stay in place while the analyser is in use.
ComponentAnalyser StandInAnalyser::Make() {
  return [this](FoxFileContext& fox) -> int {
    std::unique_ptr<RandomInput> input = ComponentInput(fox);
    if (!input) throw AnalysisAbandoned();
    // Recorded before the content is examined, so components that are then abandoned appear in
    // Calls too.
    Calls.push_back({fox.Current.Version, fox.Current.VersionByte, fox.Current.ComponentStart,
                     fox.Current.ComponentLength, fox.Current.PathAsGiven});
    std::vector<std::uint8_t> bytes = input->ReadVector(0, input->Size());
    std::string all(bytes.begin(), bytes.end());
    std::size_t end = all.find('\x1A');
    std::vector<std::string> lines;
    // Searching backwards from position 0 tests only the very start, so "TEXT:" further in does
    // not count.
    if (all.rfind("TEXT:", 0) != 0 || end == std::string::npos) {
      if (AbandonOthers) throw AnalysisAbandoned();
      fox.Lines = std::make_shared<TextLines>(std::move(lines));
      return 1;
    }
    std::string text = all.substr(5, end - 5);
    std::size_t from = 0;
    for (;;) {
      std::size_t cut = text.find('\n', from);
      lines.push_back(text.substr(from, cut - from));
      if (cut == std::string::npos) break;
      from = cut + 1;
    }
    fox.Lines = std::make_shared<TextLines>(std::move(lines));
    return 1;
  };
}

// words_ is built from style_, so style_ must stay declared before it. The context then gets
// pointers to the members, which is why the object must not be copied.
RealVfpAnalyser::RealVfpAnalyser() : words_(style_, kVersionVfp50) {
  context_.Words = &words_;
  context_.Style = &style_;
  context_.Lines = &lines_.List();
  context_.Units = &units_;
  context_.Memory = &memory_;
}

// The file state and context_ must share the same memory, line index and unit file, or lines
// indexed by the analyser would not be found through fox.
void RealVfpAnalyser::Wire(FoxFileContext& fox) {
  fox.Memory = &memory_;
  fox.LineIndex = &lines_.List();
  fox.UnitSummaries = &units_;
  // The program's own analyser, as the session wires it.
  fox.Analysers.Vfp = MakeVfpAnalyser(context_);
}

// Time and hash complement each other: rewriting the same bytes shows in the time, and changed
// bytes under a restored time show in the hash. A file that cannot be examined gives "missing", so
// its disappearance is noticed as well.
std::string FileFingerprint(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "missing";
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : ReadWholeFile(path)) hash = (hash ^ c) * 1099511628211ull;
  return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(hash);
}

}  // namespace kavex::test
