// KAVEX_FP2_DUMP=<file> prints the decompiled program components of one
// FoxPro 2 file (a debugging aid; skipped when the variable is not set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "container_reader.h"
#include "fp2_harness.h"
#include "support/corpus.h"

namespace kavex::test::fp2 {
namespace {

TEST(Fp2CorpusDump, PrintsOneFile) {
  const char* path = std::getenv("KAVEX_FP2_DUMP");
  if (!path) GTEST_SKIP() << "set KAVEX_FP2_DUMP to a FoxPro 2 file";
  std::vector<unsigned char> file = ReadWholeFile(path);
  ContainerInfo info = ReadContainer(file);
  ASSERT_TRUE(info.Valid);
  const char* outDir = std::getenv("KAVEX_FP2_OUT");
  std::ofstream out;
  if (outDir) {
    std::filesystem::path name = std::filesystem::path(path).stem();
    out.open(std::filesystem::path(outDir) / (name.string() + ".prg"), std::ios::binary);
  }
  std::ostream& os = outDir ? static_cast<std::ostream&>(out) : std::cout;
  // The output file is opened in binary mode, so the line ends are written out in full here.
  const char* eol = outDir ? "\r\n" : "\n";
  for (const ContainerEntry& e : info.Entries) {
    if (e.Kind != 0) continue;
    // The count covers entries of every kind, so one program beside a skipped entry still gets its
    // banner.
    if (info.Entries.size() > 1) os << "**" << eol << "** " << e.Name << eol << "**" << eol;
    Fp2Harness h(info.Version, info.VersionByte);
    const char* indent = std::getenv("KAVEX_FP2_INDENT");
    // Text that is not a number gives width 0 through atoi; only an unset variable gives 3.
    h.Style.IndentWidth = static_cast<std::int16_t>(indent ? std::atoi(indent) : 3);
    const char* quotes = std::getenv("KAVEX_FP2_QUOTES");
    h.Style.QuoteOrder = static_cast<std::int16_t>(quotes ? std::atoi(quotes) : 0);
    // Start counts from Base: with Base 100 and Start 36 the copy begins at file byte 136.
    Code module(file.begin() + static_cast<std::ptrdiff_t>(info.Base + e.Start),
                file.begin() + static_cast<std::ptrdiff_t>(info.Base + e.Start + e.Length));
    h.Context.ShowCodeBytes = false;
    if (!h.Prepare(module)) {
      os << "<rejected>" << eol;
      continue;
    }
    // Any value turns the bytes on, even "0", since only the variable's presence is tested.
    h.Context.ShowCodeBytes = std::getenv("KAVEX_FP2_BYTES") != nullptr;
    for (const std::string& line : h.Lines()) os << line << eol;
  }
}

}  // namespace
}  // namespace kavex::test::fp2
