// A Visual FoxPro module written without its container header, as some
// extraction tools leave them: the file begins with the 37-byte module
// header itself. Without the container there is no version byte, so the
// generation is read from the layout of the module's directories.
#pragma once

#include <cstdint>

#include "startup/random_input.h"

namespace kavex {

struct BareModule {
  bool Found = false;
  std::uint8_t Version = 0;  // kVersionVfp60 for the long directory entries, else kVersionVfp30
};

// Found when the header checks out (main code at 37, both directories inside
// the file), the main code block ends in 03 00 55, and the procedure and
// class directories read as whole entries in one of the two layouts.
BareModule RecogniseBareVfpModule(const RandomInput& file);

}  // namespace kavex
