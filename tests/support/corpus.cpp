/*
 * Joins the rows of MANIFEST.tsv to files on disk, and gives tests scratch directories and
 * whole-file reads and writes. A row whose file is not found is dropped without a message, and a
 * file that cannot be opened reads as empty.
 */
#include "support/corpus.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kavex::test {
namespace fs = std::filesystem;

std::vector<CorpusEntry> CorpusManifest() {
  std::vector<CorpusEntry> rows;
  fs::path root = CorpusRoot();
  if (root.empty()) return rows;
  std::ifstream in(root / "MANIFEST.tsv");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> cols;
    std::stringstream ss(line);
    std::string col;
    while (std::getline(ss, col, '\t')) cols.push_back(col);
    // The seventh column may be absent, since getline yields no empty last column after a trailing
    // tab.
    if (cols.size() < 6) continue;
    CorpusEntry e{cols[0], cols[1], cols[2], cols[5], cols.size() > 6 ? cols[6] : "", {}};
    // Files sit under <generation folder>/<owner+repo>/<path>; find the folder.
    std::string repoDir = e.Repo;
    for (char& c : repoDir) if (c == '/') c = '+';
    for (const auto& gen : fs::directory_iterator(root)) {
      if (!gen.is_directory()) continue;
      fs::path p = gen.path() / repoDir / e.Path;
      // This leaves just the folder loop: one match is enough for a row.
      if (fs::is_regular_file(p)) { e.File = p; break; }
    }
    if (!e.File.empty()) rows.push_back(std::move(e));
  }
  return rows;
}

ScratchDir::ScratchDir() {
  std::string tmpl = (fs::temp_directory_path() / "kavex-test-XXXXXX").string();
  // mkdtemp writes the final name over the X's, so it needs the string's own buffer.
  char* made = ::mkdtemp(tmpl.data());
  if (!made) throw std::runtime_error("cannot create a scratch directory");
  path_ = made;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

std::vector<unsigned char> ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWholeFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kavex::test
