// Opens arbitrary bytes as an input file, identifies it and decompiles every
// program component through WriteSource into memory. Damage must end as
// markers in the text or an abandoned analysis, never as a crash, a hang or
// text without bound.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "hostile_rig.h"
#include "sandbox.h"

namespace {

// Rebuilt text per input byte beyond which the output counts as unbounded
// growth (a real module's text is a small multiple of its code).
constexpr std::uint64_t kOutputPerInputByte = 512;
constexpr std::uint64_t kOutputFloor = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static kavex::hostile::Sandbox box("INPUT.APP");
  static kavex::hostile::Rig rig;
  box.WriteInput(data, size);
  rig.UseStyle(static_cast<int>(size % 3));
  // KAVEX_FUZZ_NO_BREAKING=1 writes every line whole, to fuzz on past a
  // known fault of the line breaking.
  static const bool noBreaking = std::getenv("KAVEX_FUZZ_NO_BREAKING") != nullptr;
  if (noBreaking) rig.Style.ContinuationLines = 0;
  kavex::hostile::DecompileFacts facts = kavex::hostile::DecompileToMemory(rig, box.Input());
  if (facts.Bytes > kOutputFloor + kOutputPerInputByte * size) {
    std::fprintf(stderr, "unbounded output: %llu bytes from %zu input bytes\n",
                 static_cast<unsigned long long>(facts.Bytes), size);
    std::abort();
  }
  if (rig.Memory.LiveBlocks() != 0) {
    std::fprintf(stderr, "named blocks left behind: %zu\n", rig.Memory.LiveBlocks());
    std::abort();
  }
  return 0;
}
