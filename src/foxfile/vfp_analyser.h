// The Visual FoxPro entry of the analyser table.
#pragma once

#include "foxfile/fox_file.h"
#include "fp2/decompile_context.h"

namespace kavex {

// Runs PrepareVfp over the current component and installs the module as the
// file's LineProvider. `context` must outlive every analysis.
ComponentAnalyser MakeVfpAnalyser(DecompileContext& context);

}  // namespace kavex
