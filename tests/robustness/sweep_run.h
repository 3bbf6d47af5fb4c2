// One corpus file through the mutation sweep: every variant is written into
// a scratch box, decompiled into memory, and (for a share of them) split
// into the box's output directory, all in one forked child with an alarm.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "child_run.h"
#include "mutations.h"

namespace kavex::test {

struct SweepLimits {
  SweepShape Shape;
  unsigned FileSeconds = 240;                    // alarm for all variants of one file
  std::chrono::milliseconds VariantTime{15000};  // one variant, measured after it
  unsigned SplitEvery = 6;                       // every n-th variant is also split
  std::uint64_t OutputPerInputByte = 512;        // rebuilt text beyond this is growth
  std::uint64_t OutputFloor = 1 << 20;
};

struct SweepReport {
  ChildOutcome Child;
  std::size_t Variants = 0;
  std::chrono::milliseconds Elapsed{0};
  // Empty when every variant passed; else the file, the variant and what
  // went wrong.
  std::string Failure;
  std::string Details;  // the first lines of the child's sanitizer or fault text
};

// `name` seeds the variants (the corpus-relative path).
SweepReport SweepFile(const std::filesystem::path& file, const std::string& name,
                      const SweepLimits& limits);

// Variant sizes for a file: large files get fewer byte-change variants so
// that each file costs about the same (every variant re-reads the file).
SweepShape ShapeFor(std::uintmax_t size, const SweepShape& base);

}  // namespace kavex::test
