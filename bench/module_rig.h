// What a FoxPro 2 module needs to be prepared and rendered outside the
// program: the named memory, the style and words, the LineIndex with its own
// memory and spill file, and the unit-summary file. The module is read from a
// real file (pread, as in a run), written to a temporary file first.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fp2/decompile_context.h"
#include "fp2/fp2_module.h"
#include "options/settings.h"
#include "startup/named_memory.h"
#include "startup/random_input.h"
#include "startup/spill_list.h"
#include "vocab/keywords.h"
#include "workload.h"

namespace kavex::bench {

class ModuleRig {
 public:
  explicit ModuleRig(const OutputStyle& style = {})
      : style_(style), words_(style_, kVersionFoxPro25) {
    context_.Words = &words_;
    context_.Style = &style_;
    context_.Lines = &lines_.List();
    context_.Units = &units_;
    context_.Memory = &memory_;
    context_.Version = kVersionFoxPro25;
    context_.VersionByte = 0x0C;
    module_ = std::make_unique<Fp2Module>(context_);
  }
  ~ModuleRig() {
    module_.reset();
    input_.reset();
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  ModuleRig(const ModuleRig&) = delete;
  ModuleRig& operator=(const ModuleRig&) = delete;

  // Writes the module bytes to a temporary file and runs the pre-pass over
  // it; false when the file cannot be written or the module is rejected.
  bool Prepare(const test::fp2::Code& module) {
    char name[] = "/tmp/kavex-bench-XXXXXX";
    int fd = ::mkstemp(name);
    if (fd < 0) return false;
    path_ = name;
    bool ok = ::write(fd, module.data(), module.size()) == static_cast<ssize_t>(module.size());
    ::close(fd);
    if (!ok) return false;
    input_ = FileInput::Open(path_);
    if (!input_) return false;
    return Analyse();
  }

  // Runs the pre-pass again over the same file (a new analysis).
  bool Analyse() {
    if (!input_) return false;
    units_.Reset();
    try {
      return PrepareFp2(*module_, *input_) == 1;
    } catch (const AnalysisAbandoned&) {
      return false;
    }
  }

  Fp2Module& Module() { return *module_; }
  DecompileContext& Context() { return context_; }
  Vocabulary& Words() { return words_; }
  const OutputStyle& Style() const { return style_; }
  const SpillList& Lines() const { return lines_.List(); }

 private:
  OutputStyle style_;
  Vocabulary words_;
  NamedMemory memory_;
  UnitSummaryFile units_;
  SpillStore lines_;
  DecompileContext context_;
  std::string path_;
  std::unique_ptr<FileInput> input_;
  std::unique_ptr<Fp2Module> module_;
};

// The output style of the benchmarks: three-space indentation and
// continuation lines on.
inline OutputStyle BenchStyle() {
  OutputStyle style;
  style.IndentWidth = 3;
  style.ContinuationLines = 1;
  return style;
}

}  // namespace kavex::bench
