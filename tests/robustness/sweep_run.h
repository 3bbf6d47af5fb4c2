// One corpus file through the mutation sweep: every variant is written into
// a scratch box, decompiled into memory, and (for a share of them) split
// into the box's output directory, in a forked child with an alarm. When a
// variant fails, the child is started again from the next one, so that one
// fault does not hide the others.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "child_run.h"
#include "mutations.h"

namespace kavex::test {

struct SweepLimits {
  SweepShape Shape;
  unsigned FileSeconds = 240;                    // alarm for one child's run of variants
  std::chrono::milliseconds VariantTime{15000};  // one variant, measured after it
  unsigned SplitEvery = 6;                       // every n-th variant is also split
  std::uint64_t OutputPerInputByte = 512;        // rebuilt text beyond this is growth
  std::uint64_t OutputFloor = 1 << 20;
  std::size_t MaxFailures = 8;  // per file; the rest of the file is not run after that
  // Bytes decompiled per file over all its variants (see ShapeFor): 2.5 MB
  // keep the full shape for files up to 7.8 KB (most modules) and hold the
  // whole corpus sweep to about 0.9 GB of input, some 6 CPU minutes under
  // the sanitizers (3 to 4 minutes on two cores).
  std::uintmax_t BytesPerFile = 2'500'000;
};

// A fault that is known and open in code owned elsewhere: a failure whose
// report holds every one of the texts is counted, not failed.
struct KnownFault {
  std::vector<std::string> Texts;
  std::string Description;
};

struct VariantFailure {
  std::size_t Index = 0;
  std::string Text;     // the file, the variant and what went wrong
  std::string Details;  // the first lines of the child's sanitizer or fault text
  const KnownFault* Known = nullptr;
};

struct SweepReport {
  std::size_t Variants = 0;
  std::chrono::milliseconds Elapsed{0};
  std::vector<VariantFailure> Failures;
  std::size_t Unknown() const;
};

// `name` seeds the variants (the corpus-relative path).
SweepReport SweepFile(const std::filesystem::path& file, const std::string& name,
                      const SweepLimits& limits, const std::vector<KnownFault>& known = {});

// The variants of a file: the full shape while variants x size stays within
// `budget` bytes, fewer (but at least kMinVariantsPerFile) for larger files,
// since every variant reads and decompiles the whole file again.
inline constexpr std::size_t kMinVariantsPerFile = 10;
SweepShape ShapeFor(std::uintmax_t size, const SweepShape& base, std::uintmax_t budget);

}  // namespace kavex::test
