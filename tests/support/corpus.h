// Access to the shared corpus of real compiled FoxPro files. The corpus is
// used by path and never copied into the repository.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/corpus_root.h"

namespace kavex::test {

// One row of MANIFEST.tsv.
struct CorpusEntry {
  std::string Repo;
  std::string Commit;
  std::string Path;        // repo-relative path of the compiled file
  std::string Generation;  // the manifest's generation text
  std::string SourcePath;  // repo-relative, may start with "probable:"
  std::filesystem::path File;  // absolute path of the compiled file
};
std::vector<CorpusEntry> CorpusManifest();

// A temporary directory removed when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::vector<unsigned char> ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

}  // namespace kavex::test

// Skips the test when the corpus is absent, except under CI=true, where the
// absence is a failure.
#define KAVEX_REQUIRE_CORPUS()                                                        \
  do {                                                                                \
    if (::kavex::test::CorpusRoot().empty()) {                                        \
      const char* ci = std::getenv("CI");                                             \
      if (ci && std::string(ci) == "true") FAIL() << "corpus ../shared/corpus missing"; \
      GTEST_SKIP() << "corpus ../shared/corpus not found; set KAVEX_CORPUS";          \
    }                                                                                 \
  } while (0)
