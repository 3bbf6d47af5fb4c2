#include "foxfile/vfp_analyser.h"

#include <memory>

#include "foxfile/decompile_file.h"
#include "fp2/decompile_context.h"
#include "vfp/vfp_listing.h"
#include "vfp/vfp_module.h"

namespace kavex {
namespace {

// The module reads its component through a reference, so the input lives
// beside it for as long as the lines are asked for. The module itself is
// the file's LineProvider (through a pointer that shares this owner): a
// line is one virtual call, straight into VfpModule::Line.
class VfpLines {
 public:
  VfpLines(DecompileContext& context, std::shared_ptr<const RandomInput> input)
      : input_(std::move(input)), module_(context, *input_) {}
  VfpModule& Module() { return module_; }

 private:
  std::shared_ptr<const RandomInput> input_;
  VfpModule module_;
};

}  // namespace

ComponentAnalyser MakeVfpAnalyser(DecompileContext& context) {
  return [&context](FoxFileContext& fox) -> int {
    std::shared_ptr<const RandomInput> input = SharedComponentInput(fox);
    if (!input) throw AnalysisAbandoned();
    LendComponentContext(fox, context, fox.Current.Version, fox.Current.VersionByte);
    fox.Lines.reset();
    auto lines = std::make_shared<VfpLines>(context, std::move(input));
    std::shared_ptr<VfpModule> module(lines, &lines->Module());
    int status = module->Prepare();
    fox.Current.LineLimit = context.LineLimit;
    fox.Lines = module;
    // The listing shares the module (and its loaded unit) with the lines.
    fox.CodeList = MakeVfpCodeList(std::move(module));
    return status;
  };
}

}  // namespace kavex
