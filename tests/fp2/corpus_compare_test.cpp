// Decompiles every paired FoxPro 2 module of the corpus and compares it with
// its source after normalising both sides (source_normaliser.h). Reports the
// share of source statement lines reproduced, for the pairs whose source
// matches its binary (PAIRCHECK ratio >= 0.95) and for all pairs, and the
// unknown-code markers left in the output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>

#include "container_reader.h"
#include "fp2_harness.h"
#include "source_normaliser.h"
#include "support/corpus.h"

namespace kavex::test::fp2 {
namespace {

namespace fs = std::filesystem;

// Figures measured when this test was written; the shares must not fall.
constexpr double kFreshFloor = 0.968;
constexpr double kAllFloor = 0.927;

// Maps columns 0 and 2 of the table to the ratio in column 5. The comparison looks pairs up by
// Repo and Path, so these columns must be spelled as in the manifest. A missing file gives an
// empty map, which later fails the check that there are fresh pairs.
std::map<std::pair<std::string, std::string>, double> PairRatios(const fs::path& root) {
  std::map<std::pair<std::string, std::string>, double> ratios;
  std::ifstream in(root / "PAIRCHECK.tsv");
  std::string line;
  // Skips the first line, which is not taken as data.
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> cols;
    std::stringstream ss(line);
    std::string col;
    while (std::getline(ss, col, '\t')) cols.push_back(col);
    // Rows with fewer than six columns are ignored, and atof turns text that is no number into 0,
    // which counts as not fresh.
    if (cols.size() >= 6) ratios[{cols[0], cols[2]}] = std::atof(cols[5].c_str());
  }
  return ratios;
}

bool EndsWithNoCase(const std::string& s, std::initializer_list<const char*> exts) {
  std::string lower = s;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* e : exts) {
    std::string ext(e);
    if (lower.size() >= ext.size() &&
        lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0)
      return true;
  }
  return false;
}

struct Decompiled {
  std::string Text;
  bool Rejected = false;
};

// Joins the lines of all program components in order of their start. One module that cannot be
// prepared sets Rejected, but the text of the others is still collected.
Decompiled DecompileAll(const std::vector<unsigned char>& file) {
  Decompiled out;
  ContainerInfo info = ReadContainer(file);
  if (!info.Valid || info.Encrypted) {
    out.Rejected = true;
    return out;
  }
  for (const ContainerEntry& e : info.Entries) {
    if (e.Kind != 0) continue;
    Fp2Harness h(info.Version, info.VersionByte);
    auto begin = file.begin() + static_cast<std::ptrdiff_t>(info.Base + e.Start);
    // ReadContainer has cut Length to the end of the container, so this range stays inside the
    // file.
    Code module(begin, begin + e.Length);
    if (!h.Prepare(module)) {
      out.Rejected = true;
      continue;
    }
    for (const std::string& line : h.Lines()) out.Text += line + "\r\n";
  }
  return out;
}

struct Tally {
  std::size_t Source = 0, Hit = 0, Files = 0;
  // An empty tally counts as a full share, so a run that compared nothing would pass the floors;
  // the check on fresh.Files prevents that.
  double Share() const { return Source ? static_cast<double>(Hit) / Source : 1.0; }
};

TEST(Fp2Corpus, DecompiledStatementsMatchTheirSources) {
  KAVEX_REQUIRE_CORPUS();
  fs::path root = CorpusRoot();
  auto ratios = PairRatios(root);
  Tally fresh, all;
  std::map<std::string, int> markers;
  static const std::regex kMarker(
      R"(!_err=0x[0-9A-F]+_\?(-\[[0-9A-F ]+\])?|\([0-9A-F]{4}-ERROR\)|corrupted)");
  for (const CorpusEntry& e : CorpusManifest()) {
    // rfind with position 0 is a prefix test, so this takes in every generation whose name starts
    // with "FoxPro 2".
    if (e.Generation.rfind("FoxPro 2", 0) != 0 || e.Generation.find("encrypt") != std::string::npos)
      continue;
    if (e.SourcePath.empty() || e.SourcePath.rfind("probable:", 0) == 0) continue;
    if (!EndsWithNoCase(e.SourcePath, {".prg", ".spr", ".mpr", ".qpr"})) continue;
    if (!EndsWithNoCase(e.Path, {".fxp", ".spx", ".mpx", ".qpx"})) continue;
    std::string filePath = e.File.string();
    // Cuts the relative path off the end of the full one, so that the source can be found from the
    // same base: /c/repo/src/a.fxp with src/a.fxp leaves /c/repo/.
    fs::path base = filePath.substr(0, filePath.size() - e.Path.size());
    fs::path source = base / e.SourcePath;
    if (!fs::is_regular_file(source)) continue;
    SCOPED_TRACE(e.File.string());
    Decompiled d = DecompileAll(ReadWholeFile(e.File));
    EXPECT_FALSE(d.Rejected);
    // Markers are only counted and printed; they do not fail the test by themselves.
    for (auto it = std::sregex_iterator(d.Text.begin(), d.Text.end(), kMarker);
         it != std::sregex_iterator(); ++it)
      ++markers[it->str()];
    std::vector<unsigned char> src = ReadWholeFile(source);
    std::vector<std::string> a = NormaliseSource(std::string(src.begin(), src.end()));
    std::vector<std::string> b = NormaliseSource(d.Text);
    std::size_t hit = CommonLines(a, b);
    all.Source += a.size();
    all.Hit += hit;
    ++all.Files;
    auto r = ratios.find({e.Repo, e.Path});
    if (r != ratios.end() && r->second >= 0.95) {
      fresh.Source += a.size();
      fresh.Hit += hit;
      ++fresh.Files;
    }
  }
  std::cout << "FoxPro 2 corpus: fresh pairs " << fresh.Hit << "/" << fresh.Source << " = "
            << 100.0 * fresh.Share() << "% of source lines (" << fresh.Files
            << " files); all pairs " << all.Hit << "/" << all.Source << " = " << 100.0 * all.Share()
            << "% (" << all.Files << " files)\n";
  for (const auto& [marker, count] : markers)
    std::cout << "  marker " << marker << " x" << count << "\n";
  EXPECT_GT(fresh.Files, 0u);
  EXPECT_GE(fresh.Share(), kFreshFloor);
  EXPECT_GE(all.Share(), kAllFloor);
}

// Every FoxPro 2 module of the corpus, paired or not, decompiles without
// being rejected and without crashing.
TEST(Fp2Corpus, EveryPlainModuleDecompiles) {
  KAVEX_REQUIRE_CORPUS();
  std::size_t modules = 0;
  for (const CorpusEntry& e : CorpusManifest()) {
    if (e.Generation.rfind("FoxPro 2", 0) != 0 ||
        e.Generation.find("encrypt") != std::string::npos ||
        e.Generation.find("not plain") != std::string::npos)
      continue;
    SCOPED_TRACE(e.File.string());
    std::vector<unsigned char> file = ReadWholeFile(e.File);
    ContainerInfo info = ReadContainer(file);
    // Containers that cannot be read or are encrypted are passed over here, so a rejection below
    // means that a program module could not be prepared.
    if (!info.Valid || info.Encrypted) continue;
    Decompiled d = DecompileAll(file);
    EXPECT_FALSE(d.Rejected);
    ++modules;
  }
  EXPECT_GT(modules, 0u);
}

}  // namespace
}  // namespace kavex::test::fp2

namespace kavex::test::fp2 {
namespace {

// Real modules with bytes overwritten at pseudo-random places (fixed seed):
// the pre-pass either rejects the header or indexes lines that all render.
TEST(Fp2Corpus, MutatedModulesNeverCrash) {
  KAVEX_REQUIRE_CORPUS();
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // Unsigned arithmetic wraps at 2^32, as this generator needs. The shift drops the lowest bits,
    // whose periods are short.
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  int files = 0;
  for (const CorpusEntry& e : CorpusManifest()) {
    // Bounds the run to 12 files of 20 rounds each, at most 240 damaged modules.
    if (files >= 12) break;
    if (e.Generation.rfind("FoxPro 2.5", 0) != 0) continue;
    std::vector<unsigned char> file = ReadWholeFile(e.File);
    ContainerInfo info = ReadContainer(file);
    if (!info.Valid || info.Encrypted || info.Entries.empty() || info.Entries[0].Kind != 0)
      continue;
    ++files;
    SCOPED_TRACE(e.File.string());
    const ContainerEntry& c = info.Entries[0];
    auto begin = file.begin() + static_cast<std::ptrdiff_t>(info.Base + c.Start);
    Code module(begin, begin + c.Length);
    // An empty module would make the remainder below a division by zero.
    for (int round = 0; round < 20 && !module.empty(); ++round) {
      Code damaged = module;
      for (int k = 0; k < 4; ++k)
        damaged[next() % damaged.size()] = static_cast<std::uint8_t>(next());
      Fp2Harness h(info.Version, info.VersionByte);
      // A rejected module is an accepted outcome; only those that pass go on to rendering.
      if (!h.Prepare(damaged)) continue;
      // Both ends are asked for on purpose, index 0 and LineCount() itself. The text is dropped,
      // since the test is about surviving the call.
      for (std::uint32_t i = 0; i <= h.Module().LineCount(); ++i) (void)h.Line(i);
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace kavex::test::fp2
