// The file context of a decompiling run as the tests build it: style,
// vocabulary, named memory, the line index with its own memory and spill
// file, and the unit summary file. Each test installs the analysers it needs and
// calls its own DecompileFile variant with WriterOptions().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foxfile/fox_file.h"
#include "foxfile/source_writer.h"
#include "fp2/decompile_context.h"
#include "options/settings.h"
#include "startup/named_memory.h"
#include "startup/spill_list.h"
#include "vocab/keywords.h"

namespace kavex::test {

struct DecompilingRun {
  OutputStyle Style;
  Vocabulary Words;
  NamedMemory Memory;
  UnitSummaryFile Units;
  SpillStore Lines;
  DecompileContext Context;
  FoxFileContext Fox;
  std::vector<std::string> Messages;  // what the writer reported

  explicit DecompilingRun(std::uint8_t version) : Words(Style, version) {
    Context.Words = &Words;
    Context.Style = &Style;
    Fox.LineIndex = &Lines.List();
    Fox.UnitSummaries = &Units;
    Fox.Memory = &Memory;
  }
  // The providers read the files, so they go before the files are closed.
  ~DecompilingRun() {
    Fox.Lines.reset();
    Fox.CodeList.reset();
  }
  DecompilingRun(const DecompilingRun&) = delete;
  DecompilingRun& operator=(const DecompilingRun&) = delete;

  SourceWriterOptions WriterOptions() {
    SourceWriterOptions options;
    options.Style = &Style;
    options.Message = [this](std::string_view m) { Messages.emplace_back(m); };
    return options;
  }
};

}  // namespace kavex::test
