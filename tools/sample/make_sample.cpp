// Writes SAMPLE.FXP, a small FoxPro 2.5 module assembled with the project's
// own fixture writer, for the README's quick start:
//   make_sample [output-path]        (default: SAMPLE.FXP)
// It depends on nothing but the header-only fixture writer, so it builds on
// its own:  c++ -std=c++20 -I tests tools/sample/make_sample.cpp -o make_sample
#include <cstdio>
#include <string>

#include "fp2/sample_module.h"

int main(int argc, char** argv) {
  std::string path = argc > 1 ? argv[1] : "SAMPLE.FXP";
  kavex::test::fp2::Code file = kavex::test::fp2::sample::SampleFile();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    std::perror(path.c_str());
    return 1;
  }
  bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    std::perror(path.c_str());
    return 1;
  }
  std::printf("%s: %zu bytes\n", path.c_str(), file.size());
  return 0;
}
