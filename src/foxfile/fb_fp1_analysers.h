// The FoxBASE+ and FoxPro 1.0 entries of the analyser table.
#pragma once

#include "foxfile/fox_file.h"

namespace kavex {

struct DecompileContext;

// Run PrepareFb / PrepareFp1 over the current component with the file's
// LineLimit and install the module as the file's LineProvider. `context`
// supplies the vocabulary, style and viewer flags and must outlive every
// analysis; its LineIndex, unit file and memory are taken from `fox` when
// set. These generations carry no debug flag and no source time stamp.
ComponentAnalyser MakeFbAnalyser(DecompileContext& context);
ComponentAnalyser MakeFp1Analyser(DecompileContext& context);

}  // namespace kavex
