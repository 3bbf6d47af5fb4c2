// A small stand-in for `kavex FILE OUTDIR/ -R` on Visual FoxPro containers,
// for measuring with the scoring tools until the real entry is wired.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "support/corpus.h"
#include "vfp_harness.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: vfp_driver FILE OUTDIR/ [-R]\n";
    return 2;
  }
  std::filesystem::path in(argv[1]);
  std::vector<unsigned char> bytes = kavex::test::ReadWholeFile(in);
  kavex::OutputStyle style;
  std::string text = kavex::test::DecompileVfpContainer(bytes, style);
  std::string out = std::string(argv[2]) + "/" + in.stem().string() + ".prg";
  std::ofstream f(out, std::ios::binary);
  for (char c : text) {
    if (c == '\n')
      f << "\r\n";
    else
      f << c;
  }
  return 0;
}
