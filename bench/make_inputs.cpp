// Writes the synthetic inputs of the whole-process benchmark into a
// directory:
//   SMALL.APP    a FoxPro 2.5 container of about 1 MB of compiled code
//   BIG.APP      the same make, 100 times as many modules (about 100 MB)
//   MILLION.FXP  one module of more than a million output lines
//   FEW.APP      20 x SCALE one-procedure modules (cost per component)
//   MANY.APP     10 times as many (200 x SCALE)
//   FLAT.FXP     one module of 200 x SCALE small procedures
//   SKEW.FXP     the same with one procedure of the largest size at its end
// Usage: kavex_bench_inputs DIR [SCALE]   (SCALE: BIG.APP is SCALE times
// SMALL.APP; default 100, smaller for a quick smoke run).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "workload.h"
#include "write_input.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR [SCALE]\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  long scale = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 100;
  if (scale < 1 || scale > 1000) {
    std::fprintf(stderr, "SCALE must be 1..1000\n");
    return 2;
  }
  using namespace kavex::bench;
  kavex::test::fp2::Code module = ContainerModule();
  std::uint32_t small = static_cast<std::uint32_t>((1000000 + module.size() - 1) / module.size());
  if (!WriteInputFile(dir + "/SMALL.APP", WorkloadContainer(module, small))) return 1;
  if (!WriteInputFile(dir + "/BIG.APP",
                      WorkloadContainer(module, small * static_cast<std::uint32_t>(scale))))
    return 1;
  kavex::test::fp2::Code million = MillionLineModule(scale >= 100 ? 1000000 : 10000 * scale);
  if (!WriteInputFile(dir + "/MILLION.FXP",
                      kavex::test::fp2::BuildContainer({{"MILLION.FXP", 0, million}})))
    return 1;
  kavex::test::fp2::Code tiny = WorkloadModule(0, 1);
  const auto few = static_cast<std::uint32_t>(20 * scale);
  if (!WriteInputFile(dir + "/FEW.APP", WorkloadContainer(tiny, few))) return 1;
  if (!WriteInputFile(dir + "/MANY.APP", WorkloadContainer(tiny, few * 10))) return 1;
  for (bool large : {false, true}) {
    std::string name = large ? "SKEW.FXP" : "FLAT.FXP";
    if (!WriteInputFile(dir + "/" + name, kavex::test::fp2::BuildContainer(
                                              {{name, 0, SkewedModule(few * 10, large)}})))
      return 1;
  }
  return 0;
}
