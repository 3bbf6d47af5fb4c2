/*
 * Finds the corpus folder from the environment, or by searching near a few base directories.
 */
#include "support/corpus_root.h"

#include <cstdlib>
#include <vector>

namespace kavex::test {
namespace fs = std::filesystem;

fs::path CorpusRoot(const fs::path& sourceDir) {
  if (const char* env = std::getenv("KAVEX_CORPUS"); env && *env) {
    // Once the variable is set, no search follows, even when it names no directory.
    return fs::is_directory(env) ? fs::path(env) : fs::path();
  }
  std::vector<fs::path> bases;
  if (!sourceDir.empty()) bases.push_back(sourceDir);
  if (const char* src = std::getenv("KAVEX_SOURCE_DIR"); src && *src) bases.emplace_back(src);
  bases.push_back(fs::current_path());
  for (fs::path base : bases) {
    // The root directory is its own parent, so the count ends the climb.
    for (int up = 0; up < 4 && !base.empty(); ++up, base = base.parent_path()) {
      fs::path candidate = base / ".." / "shared" / "corpus";
      if (fs::is_regular_file(candidate / "MANIFEST.tsv")) return fs::canonical(candidate);
    }
  }
  return {};
}

}  // namespace kavex::test
