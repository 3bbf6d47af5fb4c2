// Splits arbitrary bytes as a container into a scratch directory, decompiling
// the written program components there. Nothing may be written outside the
// output directory, nothing but plain files inside it, and the input must
// keep its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hostile_rig.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static kavex::hostile::Sandbox box("INPUT.APP");
  static kavex::hostile::Rig rig;
  box.WriteInput(data, size);
  rig.UseStyle(static_cast<int>(size % 3));
  // KAVEX_FUZZ_NO_BREAKING=1 writes every line whole, to fuzz on past a
  // known fault of the line breaking.
  static const bool noBreaking = std::getenv("KAVEX_FUZZ_NO_BREAKING") != nullptr;
  if (noBreaking) rig.Style.ContinuationLines = 0;
  kavex::hostile::SplitInto(rig, box.Input(), box.Output(), (size & 1) == 0);
  std::string fault = box.Check();
  if (!fault.empty()) {
    std::fprintf(stderr, "split escaped its output directory: %s\n", fault.c_str());
    std::abort();
  }
  box.ClearOutput();
  return 0;
}
