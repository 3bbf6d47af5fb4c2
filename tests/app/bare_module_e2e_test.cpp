// Visual FoxPro modules stripped of their container header (as some
// extraction tools write them) decompile like the one-module files they
// came from. The stripped copies are made from the corpus at run time.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/corpus.h"
#include "support/run_kavex.h"

namespace kavex {
namespace {

using test::ScratchDir;

constexpr std::size_t kContainerHeader = 41;  // a one-module file: header, then the module
constexpr std::uint8_t kVfp60Byte = 0x20;

struct Module {
  std::string Name;  // F001.FXP ...
  std::string Origin;
  std::uint8_t VersionByte = 0;
};

std::uint32_t Le32At(const std::vector<unsigned char>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

// One-module Visual FoxPro files: FE F2, a 5.0/6.0 version byte, and the
// module's main code at 37 right behind the 41-byte header.
bool OneModuleVfpFile(const std::vector<unsigned char>& b) {
  return b.size() > kContainerHeader + 40 && b[0] == 0xFE && b[1] == 0xF2 &&
         (b[3] == 0x1F || b[3] == kVfp60Byte) && Le32At(b, kContainerHeader + 4) == 37;
}

std::vector<std::string> Lines(const std::string& path) {
  auto bytes = test::ReadWholeFile(path);
  std::vector<std::string> lines;
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The container's output opens with the component's header block ("**",
// "** name", "**"), which a bare module has no name for.
std::vector<std::string> WithoutHeaderBlock(std::vector<std::string> lines) {
  std::size_t n = 0;
  while (n < lines.size() && n < 3 && lines[n].rfind("**", 0) == 0) ++n;
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(n));
  return lines;
}

TEST(KavexBinary, BareVisualFoxProModulesDecompileLikeTheirFiles) {
  KAVEX_REQUIRE_CORPUS();
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path() / "whole");
  std::filesystem::create_directories(dir.Path() / "bare");
  std::vector<Module> modules;
  for (const auto& e : test::CorpusManifest()) {
    if (e.File.extension() != ".FXP" && e.File.extension() != ".fxp") continue;
    auto bytes = test::ReadWholeFile(e.File);
    if (!OneModuleVfpFile(bytes)) continue;
    char name[16];
    std::snprintf(name, sizeof name, "F%03zu.FXP", modules.size());
    modules.push_back({name, e.Path, bytes[3]});
    test::WriteWholeFile(dir.Path() / "whole" / name, bytes);
    test::WriteWholeFile(dir.Path() / "bare" / name,
                         {bytes.begin() + kContainerHeader, bytes.end()});
  }
  ASSERT_GT(modules.size(), 100u);
  for (const char* form : {"whole", "bare"}) {
    auto r = test::RunProgram(KAVEX_BINARY, {"*.FXP", dir / (std::string(form) + "-out"), "-R"},
                              (dir.Path() / form).string());
    ASSERT_EQ(r.Status, 0) << form << "\n" << r.Out;
  }
  for (const Module& m : modules) {
    SCOPED_TRACE(m.Origin);
    std::string stem = m.Name.substr(0, m.Name.size() - 4);
    auto whole = WithoutHeaderBlock(Lines(dir / ("whole-out/" + stem + ".prg")));
    auto bare = Lines(dir / ("bare-out/" + stem + ".prg"));
    ASSERT_EQ(whole.size(), bare.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
      if (whole[i] == bare[i]) continue;
      // Without the container the 5.0 version byte is gone: dates come out
      // in the strict form {^yyyy-mm-dd} of the later generations.
      ASSERT_NE(m.VersionByte, kVfp60Byte) << "line " << i + 1 << ": " << bare[i];
      EXPECT_NE(bare[i].find("{^"), std::string::npos) << "line " << i + 1 << ": " << bare[i];
    }
  }
}

}  // namespace
}  // namespace kavex
