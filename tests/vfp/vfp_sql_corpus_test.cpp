// The SQL SELECT statements of the corpus: every SELECT of a Visual FoxPro
// module whose source is beside it (programs, and the compiled methods of
// forms and class libraries against their METHODS memos) must come out
// equal to its source after normalisation. Besides the normalisation of the
// other comparisons, SELECT clauses are compared as a set (the compiler
// stores WHERE, GROUP BY, ORDER BY, INTO and the flags in an order of its
// own, and FoxPro reads them in any order), INTO DBF is INTO TABLE (one
// code) and "->" is ".".
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "startup/byte_reader.h"
#include "support/corpus.h"
#include "vfp_harness.h"
#include "vfp_source_compare.h"
#include "vocab/keywords.h"

namespace kavex::test {
namespace {

bool NameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The words of the keyword block of four letters or more, marks removed.
std::vector<std::string> Keywords() {
  Vocabulary words;
  std::vector<std::string> out;
  std::string w;
  for (std::uint8_t b : words.WordList()) {
    if (b == 0 || b == '^' || b == '!' || b == '*') {
      if (w.size() >= 4) out.push_back(w);
      w.clear();
    } else if (b != '|') {
      w += static_cast<char>(std::toupper(b));
    }
  }
  return out;
}

// Top-level positions of a word in a normalised statement (outside
// parentheses and quotes).
std::vector<std::size_t> TopLevel(const std::string& s, std::string_view word) {
  std::vector<std::size_t> at;
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (depth == 0 && s.compare(i, word.size(), word) == 0 && (i == 0 || !NameChar(s[i - 1])) &&
        (i + word.size() >= s.size() || !NameChar(s[i + word.size()]))) {
      at.push_back(i);
    }
  }
  return at;
}

bool IsSqlSelect(const std::string& s) {
  return s.rfind("SELE", 0) == 0 && s.size() > 4 && !NameChar(s[4]) && !TopLevel(s, "FROM").empty();
}

// Field list first, then the clauses sorted; a UNION and what follows it
// stay one piece.
std::string Canonical(std::string s) {
  for (std::size_t at; (at = s.find("->")) != std::string::npos;) s.replace(at, 2, ".");
  for (std::size_t at; (at = s.find("INTO DBF")) != std::string::npos;)
    s.replace(at, 8, "INTO TABL");
  std::size_t unionAt = s.size();
  if (auto u = TopLevel(s, "UNIO"); !u.empty()) unionAt = u.front();
  std::vector<std::size_t> cuts;
  for (std::string_view w :
       {"FROM", "WHER", "GROU", "HAVI", "ORDE", "INTO", "TO", "NOCO", "NOWA", "PLAI", "NOFI"}) {
    for (std::size_t at : TopLevel(s, w))
      if (at < unionAt) cuts.push_back(at);
  }
  cuts.push_back(unionAt);
  std::sort(cuts.begin(), cuts.end());
  std::vector<std::string> clauses;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    std::string c = s.substr(cuts[i], cuts[i + 1] - cuts[i]);
    while (!c.empty() && c.back() == ' ') c.pop_back();
    clauses.push_back(c);
  }
  std::sort(clauses.begin(), clauses.end());
  std::string out = s.substr(0, cuts.front());
  while (!out.empty() && out.back() == ' ') out.pop_back();
  for (const std::string& c : clauses) out += "|" + c;
  return out + "|" + s.substr(unionAt);
}

// Source spellings the compiled code does not keep apart from another
// one, or functions of later compilers that the 5.0/6.0 tables lack.
const char* NotComparable(const std::string& s) {
  std::size_t b = s.find("BETW");
  if (b != std::string::npos && (b + 4 >= s.size() || s[b + 4] != '(')) {
    return "infix BETWEEN is stored as the BETWEEN() function";
  }
  if (s.find("CAST(") != std::string::npos) return "CAST() is a function of later compilers";
  return nullptr;
}

struct SqlTally {
  std::size_t statements = 0, equal = 0, notComparable = 0;
  std::vector<std::string> differing;
};

void Compare(const std::string& what, const std::string& source, const std::string& output,
             const SourceNormaliser& norm, SqlTally& tally) {
  std::multiset<std::string> produced;
  for (const std::string& l : norm.Lines(output))
    if (IsSqlSelect(l)) produced.insert(Canonical(l));
  for (const std::string& l : norm.Lines(source)) {
    if (!IsSqlSelect(l)) continue;
    ++tally.statements;
    auto it = produced.find(Canonical(l));
    if (it != produced.end()) {
      ++tally.equal;
      produced.erase(it);
    } else if (const char* why = NotComparable(l)) {
      ++tally.notComparable;
      std::cout << "  not comparable (" << why << "): " << what << ": " << l << "\n";
    } else {
      tally.differing.push_back(what + ": " + l);
    }
  }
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

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct MemoPair {
  std::vector<unsigned char> compiled;
  std::string source;
};

// The OBJCODE and METHODS memos of each record of a form or class library
// (a Visual FoxPro table with 4-byte binary memo block numbers).
std::vector<MemoPair> FormMemos(const std::vector<unsigned char>& dbf,
                                const std::vector<unsigned char>& fpt) {
  ByteReader head(dbf, 4);
  std::uint32_t records = head.U32();
  std::uint16_t headerSize = head.U16();
  std::uint16_t recordSize = head.U16();
  int objcode = -1, methods = -1;
  std::size_t at = 32, offset = 1;
  for (; at + 32 <= dbf.size() && dbf[at] != 0x0D; at += 32) {
    std::string name(reinterpret_cast<const char*>(&dbf[at]), 11);
    name = name.substr(0, name.find('\0'));
    if (name == "OBJCODE") objcode = static_cast<int>(offset);
    if (name == "METHODS") methods = static_cast<int>(offset);
    offset += dbf[at + 16];
  }
  std::vector<MemoPair> out;
  if (objcode < 0 || methods < 0 || fpt.size() < 8) return out;
  std::uint32_t blockSize = Be16(fpt, 6);
  auto memo = [&](std::size_t record, int field) {
    ByteReader r(dbf, headerSize + record * recordSize + static_cast<std::size_t>(field));
    std::size_t block = static_cast<std::size_t>(r.U32()) * blockSize;
    ByteReader m(fpt, block + 4);
    std::uint32_t n = m.U32Be();
    Bytes data = m.Span(n);
    return std::vector<unsigned char>(data.begin(), data.end());
  };
  for (std::size_t i = 0; i < records; ++i) {
    if (headerSize + (i + 1) * recordSize > dbf.size()) break;
    std::vector<unsigned char> code = memo(i, objcode);
    if (code.size() < 2 || code[0] != 0xFE || code[1] != 0xF2) continue;
    std::vector<unsigned char> src = memo(i, methods);
    out.push_back({std::move(code), std::string(src.begin(), src.end())});
  }
  return out;
}

std::filesystem::path Beside(const std::filesystem::path& table, std::string_view memoExt) {
  std::filesystem::path p = table;
  for (std::string ext : {std::string(memoExt), Lower(std::string(memoExt))}) {
    p.replace_extension(ext);
    if (std::filesystem::exists(p)) return p;
  }
  return {};
}

TEST(VfpSqlCorpus, EverySelectReproducesItsSource) {
  KAVEX_REQUIRE_CORPUS();
  SourceNormaliser norm(Keywords());
  auto ratios = FreshRatios();
  SqlTally programs, forms;
  // Forms and class libraries: every one in the generation folders (most
  // are not manifest rows of their own).
  for (const char* folder : {"vfp5", "vfp6-9", "vfp7-9"}) {
    std::filesystem::path dir = CorpusRoot() / folder;
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& f : std::filesystem::recursive_directory_iterator(dir)) {
      std::string path = Lower(f.path().string());
      if (path.find("/_history/") != std::string::npos) continue;
      if (!path.ends_with(".scx") && !path.ends_with(".vcx")) continue;
      std::filesystem::path memo = Beside(f.path(), path.ends_with(".scx") ? ".SCT" : ".VCT");
      if (memo.empty()) continue;
      std::string name = std::filesystem::relative(f.path(), CorpusRoot()).string();
      for (const MemoPair& m : FormMemos(ReadWholeFile(f.path()), ReadWholeFile(memo))) {
        Compare(name, m.source, DecompileVfpContainer(m.compiled, OutputStyle{}), norm, forms);
      }
    }
  }
  for (const CorpusEntry& e : CorpusManifest()) {
    if (e.Generation.find("VFP") == std::string::npos) continue;
    std::string path = Lower(e.Path);
    std::string file = e.File.string();
    if (!std::filesystem::exists(e.File)) continue;
    if (!path.ends_with(".fxp") || e.SourcePath.empty() || e.SourcePath.starts_with("probable:"))
      continue;
    auto ratio = ratios.find({e.Repo, e.Path});
    if (ratio == ratios.end() || ratio->second < 0.95) continue;
    std::filesystem::path source = file.substr(0, file.size() - e.Path.size()) + e.SourcePath;
    if (!std::filesystem::exists(source)) continue;
    std::vector<unsigned char> bytes = ReadWholeFile(e.File);
    if (VfpContainerVersion(bytes) == 0) continue;
    std::vector<unsigned char> src = ReadWholeFile(source);
    Compare(e.Path, std::string(src.begin(), src.end()),
            DecompileVfpContainer(bytes, OutputStyle{}), norm, programs);
  }
  for (const auto& [name, t] : {std::pair{"programs", &programs}, std::pair{"forms", &forms}}) {
    std::cout << "SQL SELECT of " << name << ": " << t->equal << "/" << t->statements << " equal, "
              << t->notComparable << " not comparable\n";
    for (const std::string& d : t->differing) ADD_FAILURE() << "differs: " << d;
  }
  EXPECT_GT(programs.statements, 20u);
  EXPECT_GT(forms.statements, 100u);
}

}  // namespace
}  // namespace kavex::test
