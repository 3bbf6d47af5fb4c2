// Writes the Visual FoxPro inputs of the whole-process benchmark from a
// corpus of compiled modules, at benchmark time (nothing is committed):
//   VFPSMALL.APP  a Visual FoxPro 6.0-style container of about 1 MB: every
//                 program component of every corpus .FXP whose header byte
//                 is 0x20 (6.0 and the later compilers), repeated in order
//                 until 1 MB is reached
//   VFPBIG.APP    the same components, SCALE times as many
// Usage: kavex_bench_vfp_inputs CORPUS_DIR OUT_DIR [SCALE]   (default 100)
// Exit status 3 when the corpus holds no such module.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foxfile/component_directory.h"
#include "foxfile/container_fixture.h"
#include "foxfile/fox_file.h"
#include "write_input.h"

namespace {

using kavex::test::ByteVector;
namespace fs = std::filesystem;

bool IsFxp(const fs::path& p) {
  return kavex::EqualsIgnoreCase(p.extension().string(), ".fxp");
}

// The program components of one file, when the file is a 6.0-style container.
void CollectModules(const std::string& path, std::vector<ByteVector>& modules) {
  kavex::FoxFileContext fox;
  std::unique_ptr<kavex::FoxFileInfo> record =
      kavex::OpenFoxFile(fox, path, kavex::OpenMode::kReadOnly);
  if (!record) return;
  if (fox.Current.Version == kavex::kVersionVfp60 && fox.Current.VersionByte == 0x20 &&
      fox.Current.Encrypted == kavex::kEncryptNone) {
    for (int i = 0; i < fox.Current.ComponentCount; ++i) {
      kavex::SelectComponent(fox, i);
      if (fox.Current.Kind != kavex::kKindProgram) continue;
      std::unique_ptr<kavex::RandomInput> input = kavex::ComponentInput(fox);
      if (!input || input->Size() < 37) continue;
      modules.push_back(input->ReadVector(0, static_cast<std::size_t>(input->Size())));
    }
  }
  kavex::CloseFoxFile(fox, std::move(record));
}

// Components in corpus order, repeated until `bytes` are reached or the
// container's 16-bit component count is full (said on standard error).
ByteVector Container(const std::vector<ByteVector>& modules, std::uint64_t bytes) {
  constexpr std::size_t kMostComponents = 65535;
  kavex::test::ContainerSpec blueprint;
  blueprint.Generation = kavex::test::FixtureGeneration::kVfp60;
  std::uint64_t total = 0;
  for (std::size_t n = 0; total < bytes; ++n) {
    if (n == kMostComponents) {
      std::fprintf(stderr, "%zu components hold only %llu of %llu bytes\n", n,
                   static_cast<unsigned long long>(total), static_cast<unsigned long long>(bytes));
      break;
    }
    const ByteVector& m = modules[n % modules.size()];
    char name[32];
    std::snprintf(name, sizeof name, "m%06zu.fxp", n);
    blueprint.Components.push_back({kavex::kKindProgram, name, m});
    total += m.size();
  }
  return kavex::test::BuildContainer(blueprint);
}

}  // namespace

int main(int argc, char** argv) {
  using kavex::bench::WriteInputFile;
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR OUT_DIR [SCALE]\n", argv[0]);
    return 2;
  }
  long scale = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 100;
  if (scale < 1 || scale > 1000) {
    std::fprintf(stderr, "SCALE must be 1..1000\n");
    return 2;
  }
  std::vector<std::string> paths;
  std::error_code error;
  for (fs::recursive_directory_iterator it(argv[1], error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file(error) && IsFxp(it->path())) paths.push_back(it->path().string());
  }
  std::sort(paths.begin(), paths.end());  // the same order on every machine
  std::vector<ByteVector> modules;
  for (const std::string& path : paths) CollectModules(path, modules);
  if (modules.empty()) {
    std::fprintf(stderr, "%s: no Visual FoxPro 6.0-style module found\n", argv[1]);
    return 3;
  }
  const std::uint64_t small = 1000000;
  const std::string dir = argv[2];
  if (!WriteInputFile(dir + "/VFPSMALL.APP", Container(modules, small))) return 1;
  if (!WriteInputFile(dir + "/VFPBIG.APP",
                      Container(modules, small * static_cast<std::uint64_t>(scale))))
    return 1;
  return 0;
}
