// Writes the keyword block built from src/vocab/tables as a C++ source file
// (the copy carried inside the program) and, when a second path is given, as
// a FOXWORDS.MEM file.
//   kavex_keyword_block_gen OUT.cpp [FOXWORDS.MEM]
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "vocab/keyword_source.h"

namespace {

bool WriteSource(const std::string& path, const std::vector<std::uint8_t>& block) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f,
               "// Generated from src/vocab/tables by kavex_keyword_block_gen; do not edit.\n"
               "#include \"vocab/keywords.h\"\n\nnamespace kavex {\nnamespace {\n\n"
               "constexpr std::uint8_t kBlock[%zu] = {\n",
               block.size());
  for (std::size_t i = 0; i < block.size(); ++i) {
    std::fprintf(f, "%s0x%02X,%s", i % 16 == 0 ? "    " : " ", block[i],
                 i % 16 == 15 || i + 1 == block.size() ? "\n" : "");
  }
  std::fprintf(f,
               "};\n\n}  // namespace\n\n"
               "std::span<const std::uint8_t> EmbeddedKeywordBlock() { return kBlock; }\n\n"
               "}  // namespace kavex\n");
  return std::fclose(f) == 0;
}

bool WriteRaw(const std::string& path, const std::vector<std::uint8_t>& block) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(block.data(), 1, block.size(), f) == block.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUT.cpp [FOXWORDS.MEM]\n", argv[0]);
    return 2;
  }
  try {
    const std::vector<std::uint8_t> block = kavex::BuildKeywordBlock();
    if (!WriteSource(argv[1], block)) {
      std::perror(argv[1]);
      return 1;
    }
    if (argc == 3 && !WriteRaw(argv[2], block)) {
      std::perror(argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "keyword block: %s\n", e.what());
    return 1;
  }
  return 0;
}
