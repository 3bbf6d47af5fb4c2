#include "foxfile/fb_fp1_analysers.h"

#include <memory>

#include "foxfile/decompile_file.h"
#include "fp2/decompile_context.h"
#include "fp2/fb_fp1_module.h"

namespace kavex {
namespace {

ComponentAnalyser MakeOldAnalyser(DecompileContext& context, OldGeneration generation) {
  return [&context, generation](FoxFileContext& fox) -> int {
    std::shared_ptr<const RandomInput> input = SharedComponentInput(fox);
    if (!input) throw AnalysisAbandoned();
    LendComponentContext(fox, context, VersionOf(generation), 0);
    auto module = std::make_shared<FbFp1Module>(context);
    fox.Lines.reset();
    int status = generation == OldGeneration::kFoxBase ? PrepareFb(*module, input)
                                                       : PrepareFp1(*module, input);
    fox.Current.Debug = false;
    fox.Lines = module;
    return status;
  };
}

}  // namespace

ComponentAnalyser MakeFbAnalyser(DecompileContext& context) {
  return MakeOldAnalyser(context, OldGeneration::kFoxBase);
}

ComponentAnalyser MakeFp1Analyser(DecompileContext& context) {
  return MakeOldAnalyser(context, OldGeneration::kFoxPro1);
}

}  // namespace kavex
