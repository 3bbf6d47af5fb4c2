#include "foxfile/vfp_analyser.h"

#include <memory>

#include "foxfile/decompile_file.h"
#include "fp2/decompile_context.h"
#include "vfp/vfp_listing.h"
#include "vfp/vfp_module.h"

namespace kavex {
namespace {

// The module reads its component through a reference, so the input lives
// beside it for as long as the lines are asked for.
class VfpLines final : public LineProvider {
 public:
  VfpLines(DecompileContext& context, std::shared_ptr<const RandomInput> input)
      : input_(std::move(input)), module_(context, *input_) {}
  int Prepare() { return module_.Prepare(); }
  std::uint32_t LineCount() const override { return module_.LineCount(); }
  std::string_view Line(std::uint32_t n) override { return module_.Line(n); }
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
    int status = lines->Prepare();
    fox.Current.LineLimit = context.LineLimit;
    fox.Lines = lines;
    // The listing shares the module (and its loaded unit) with the lines.
    fox.CodeList = MakeVfpCodeList(std::shared_ptr<VfpModule>(lines, &lines->Module()));
    return status;
  };
}

}  // namespace kavex
