// Where the shared corpus of real compiled FoxPro files is. Kept apart from
// corpus.h, which needs GoogleTest, so that the benchmarks find the corpus
// the same way as the tests.
#pragma once

#include <filesystem>

namespace kavex::test {

// The corpus root: $KAVEX_CORPUS when set, else ../shared/corpus beside
// sourceDir, $KAVEX_SOURCE_DIR or the working directory (or up to three of
// their parents); an empty path when it is not there.
std::filesystem::path CorpusRoot(const std::filesystem::path& sourceDir = {});

}  // namespace kavex::test
