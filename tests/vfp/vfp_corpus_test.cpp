// Every Visual FoxPro module of the corpus that has its source beside it is
// decompiled and compared with that source after normalisation; the share
// of source statement lines reproduced and the unknown-code markers left
// are reported per generation, for the pairs whose source matches its
// binary (PAIRCHECK ratio of at least 0.95) and for all pairs.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "support/corpus.h"
#include "vfp_harness.h"
#include "vfp_source_compare.h"

namespace kavex::test {
namespace {

std::vector<std::string> KeywordList() {
  Vocabulary words;
  std::span<const std::uint8_t> list = words.WordList();
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&]() {
    std::string w;
    for (char c : cur) {
      if (c == '|' || c == '^' || c == '!' || c == '*') {
        if (w.size() >= 4) out.push_back(w);
        if (c != '|' || w.empty()) w.clear();
        if (c == '|' && !w.empty()) continue;
        w.clear();
        continue;
      }
      w += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (w.size() >= 4) out.push_back(w);
    cur.clear();
  };
  for (std::uint8_t b : list) {
    if (b == 0)
      flush();
    else
      cur += static_cast<char>(b);
  }
  // Abbreviation points: "HELPFI|LTER" is one word.
  for (std::size_t i = 0; i + 1 < list.size(); ++i) {
    (void)i;
  }
  return out;
}

std::map<std::pair<std::string, std::string>, double> FreshRatios() {
  std::map<std::pair<std::string, std::string>, double> ratios;
  std::ifstream in(CorpusRoot() / "PAIRCHECK.tsv");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string part; std::getline(ss, part, '\t');) f.push_back(part);
    if (f.size() >= 6) ratios[{f[0], f[2]}] = std::atof(f[5].c_str());
  }
  return ratios;
}

bool EndsWithAny(std::string s, std::initializer_list<const char*> exts) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* e : exts) {
    std::string x(e);
    if (s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0) return true;
  }
  return false;
}

// The unknown-code markers of a text: "!_err=0x..._?" with its bracketed
// context when one follows, "(XXXX-ERROR)" and "corrupted".
std::vector<std::string> Markers(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = text.find("!_err=0x"); at != std::string::npos;
       at = text.find("!_err=0x", at + 1)) {
    std::size_t end = text.find("_?", at);
    if (end == std::string::npos) break;
    end += 2;
    if (text.compare(end, 2, "-[") == 0) {
      std::size_t close = text.find(']', end);
      if (close != std::string::npos) end = close + 1;
    }
    out.push_back(text.substr(at, end - at));
  }
  for (std::size_t at = text.find("-ERROR)"); at != std::string::npos;
       at = text.find("-ERROR)", at + 1)) {
    if (at >= 5 && text[at - 5] == '(') out.push_back(text.substr(at - 5, 12));
  }
  for (std::size_t at = text.find("corrupted"); at != std::string::npos;
       at = text.find("corrupted", at + 1)) {
    out.push_back("corrupted");
  }
  return out;
}

struct Tally {
  std::size_t files = 0, sourceLines = 0, reproduced = 0, markers = 0;
  double Share() const { return sourceLines ? 100.0 * reproduced / sourceLines : 100.0; }
};

TEST(VfpCorpus, PairedModulesReproduceTheirSources) {
  KAVEX_REQUIRE_CORPUS();
  SourceNormaliser normaliser(KeywordList());
  auto ratios = FreshRatios();
  std::map<std::string, Tally> tallies;  // "5.0 fresh", "later fresh", "5.0 all", "later all"
  std::map<std::string, std::size_t> markerCodes;
  for (const CorpusEntry& e : CorpusManifest()) {
    if (e.Generation.find("VFP") == std::string::npos) continue;
    if (e.SourcePath.empty() || e.SourcePath.rfind("probable:", 0) == 0) continue;
    if (!EndsWithAny(e.SourcePath, {".prg", ".spr", ".mpr", ".qpr"})) continue;
    if (!EndsWithAny(e.Path, {".fxp", ".spx", ".mpx", ".qpx"})) continue;
    std::string file = e.File.string();
    if (file.size() < e.Path.size()) continue;
    std::filesystem::path source = file.substr(0, file.size() - e.Path.size()) + e.SourcePath;
    if (!std::filesystem::exists(e.File) || !std::filesystem::exists(source)) continue;
    std::vector<unsigned char> bytes = ReadWholeFile(e.File);
    if (VfpContainerVersion(bytes) == 0) continue;  // encrypted (FE F2 EE ...) or not plain
    std::string text = DecompileVfpContainer(bytes, OutputStyle{});
    std::vector<unsigned char> src = ReadWholeFile(source);
    std::vector<std::string> a = normaliser.Lines(std::string(src.begin(), src.end()));
    std::vector<std::string> b = normaliser.Lines(text);
    std::size_t common = CommonLines(a, b);
    if (const char* dump = std::getenv("KAVEX_VFP_CORPUS_DUMP")) {
      // Normalised source and output side by side, for looking at misses.
      std::string stem = std::to_string(std::hash<std::string>{}(file));
      std::ofstream sa(std::string(dump) + "/" + stem + ".src"),
          sb(std::string(dump) + "/" + stem + ".out");
      for (const std::string& l : a) sa << l << "\n";
      for (const std::string& l : b) sb << l << "\n";
      std::cout << stem << " " << common << "/" << a.size() << " " << e.Path << "\n";
    }
    std::size_t found = 0;
    for (const std::string& m : Markers(text)) {
      ++found;
      ++markerCodes[m];
    }
    bool five = e.Generation.find("VFP 5") != std::string::npos;
    auto ratio = ratios.find({e.Repo, e.Path});
    bool fresh = ratio != ratios.end() && ratio->second >= 0.95;
    for (std::string key : {std::string(five ? "5.0" : "later") + " all",
                            std::string(five ? "5.0" : "later") + (fresh ? " fresh" : " stale")}) {
      Tally& t = tallies[key];
      ++t.files;
      t.sourceLines += a.size();
      t.reproduced += common;
      t.markers += found;
    }
  }
  for (const auto& [key, t] : tallies) {
    std::cout << "VFP corpus " << key << ": " << t.files << " files, " << t.reproduced << "/"
              << t.sourceLines << " source lines (" << t.Share() << "%), " << t.markers
              << " markers\n";
  }
  for (const auto& [code, n] : markerCodes) std::cout << "  marker " << n << "x " << code << "\n";
  ASSERT_GT(tallies["5.0 fresh"].files, 0u);
  // The aims are 95% (5.0) and 90% (later compilers) on the fresh pairs;
  // these floors keep what has been reached from slipping back.
  EXPECT_GE(tallies["5.0 fresh"].Share(), 97.5);
  EXPECT_GE(tallies["later fresh"].Share(), 88.5);
  EXPECT_GE(tallies["5.0 all"].Share(), 97.0);
  EXPECT_GE(tallies["later all"].Share(), 89.0);
}

}  // namespace
}  // namespace kavex::test
