// The shared rig of the fuzz targets and the mutation sweep: the run's state
// wired the way the batch program wires it (named memory, the spill list,
// the unit summary file, the vocabulary and the analyser table), a sink that
// takes rebuilt source into memory, and the two whole-file operations every
// hostile input goes through: decompiling every program component and
// splitting into a directory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foxfile/decompile_file.h"
#include "foxfile/fb_fp1_analysers.h"
#include "foxfile/fox_file.h"
#include "foxfile/source_writer.h"
#include "foxfile/split_container.h"
#include "foxfile/vfp_analyser.h"
#include "fp2/decompile_context.h"
#include "options/settings.h"
#include "startup/list_file.h"
#include "startup/named_memory.h"
#include "startup/spill_list.h"
#include "vocab/keywords.h"

namespace kavex::hostile {

// Memory budget of one run. Every work block a decompiler takes comes out
// of it, so an input that asks for more is refused by the allocator (and
// the analysis abandoned) instead of exhausting the process.
inline constexpr std::int64_t kRigMemoryBudget = 256LL << 20;

// Counts what WriteSource hands over and keeps only the totals, so that a
// huge output costs no memory here. A module cannot rebuild to more text
// than this (the LineIndex holds at most 2^32 lines, but a real module's
// output is a small multiple of its size); more is reported as growth.
class CountingSink final : public SourceSink {
 public:
  std::size_t Write(std::string_view bytes) override {
    bytes_ += bytes.size();
    for (char c : bytes) {
      if (c == '\n') {
        ++lines_;
        longest_ = std::max(longest_, column_);
        column_ = 0;
      } else {
        ++column_;
      }
    }
    return bytes.size();
  }
  std::uint64_t Bytes() const { return bytes_; }
  std::uint64_t Lines() const { return lines_; }
  // The longest line, its CR included.
  std::uint64_t LongestLine() const { return std::max(longest_, column_); }

 private:
  std::uint64_t bytes_ = 0;
  std::uint64_t lines_ = 0;
  std::uint64_t column_ = 0;
  std::uint64_t longest_ = 0;
};

// The run's shared state, wired as the batch program's session wires it
// (app/session.cpp: the analysers of foxfile/fb_fp1_analysers.h,
// foxfile/decompile_file.h and foxfile/vfp_analyser.h).
struct Rig {
  OutputStyle Style;
  Vocabulary Words{Style};
  NamedMemory Memory{kRigMemoryBudget};
  UnitSummaryFile UnitFile;
  SpillStore Spill;
  ListFile List;
  DecompileContext Decompile;
  FoxFileContext Fox;

  Rig() {
    UseStyle(0);
    // No terminal: a request over the budget abandons the running analysis.
    Memory.SetFailureDialog([](const MemoryFailure&) { return MemoryFailureAnswer::kIgnore; });
    Decompile.Words = &Words;
    Decompile.Style = &Style;
    Decompile.Lines = &Spill.List();
    Decompile.Units = &UnitFile;
    Decompile.List = &List;
    Decompile.Memory = &Memory;
    Fox.Memory = &Memory;
    Fox.LineIndex = &Spill.List();
    Fox.UnitSummaries = &UnitFile;
    Fox.Analysers.FoxBase = MakeFbAnalyser(Decompile);
    Fox.Analysers.FoxPro1 = MakeFp1Analyser(Decompile);
    Fox.Analysers.FoxPro2 = MakeFp2Analyser(Decompile);
    Fox.Analysers.Vfp = MakeVfpAnalyser(Decompile);
  }
  ~Rig() {
    Fox.Lines.reset();
    Fox.CodeList.reset();
  }
  // Style 0 is the shipped settings file's (double quotes first, indent 3);
  // style 1 adds continuation lines, mixed case, abbreviated words and the
  // other operator and synonym choices, so that both sides of every style
  // branch see hostile input; style 2 sets every field to 9, as a settings
  // file may (its digits are taken without a range check).
  void UseStyle(int which) {
    Style = OutputStyle{};
    Style.QuoteOrder = 2;
    Style.IndentWidth = 3;
    if (which % 3 == 2) {
      for (std::int16_t* f :
           {&Style.PowerOp,      &Style.NotEqualOp,  &Style.ModulusOp,        &Style.NotOp,
            &Style.AndOrOp,      &Style.AliasRef,    &Style.MemvarRef,        &Style.QuoteOrder,
            &Style.ArrayWord,    &Style.DirWord,     &Style.EndForWord,       &Style.GotoWord,
            &Style.RunWord,      &Style.LineNoForm,  &Style.CdxForm,          &Style.DateStyle,
            &Style.CommandCase,  &Style.ClauseCase,  &Style.SetArgCase,       &Style.FunctionCase,
            &Style.VariableCase, &Style.CommandTrim, &Style.ClauseTrim,       &Style.SetArgTrim,
            &Style.FunctionTrim, &Style.IndentWidth, &Style.ContinuationLines})
        *f = 9;
    } else if (which % 3 == 1) {
      Style.ContinuationLines = 1;
      Style.PowerOp = 1;
      Style.ModulusOp = 1;
      Style.NotEqualOp = 2;
      Style.NotOp = 2;
      Style.AndOrOp = 1;
      Style.AliasRef = 1;
      Style.MemvarRef = 1;
      Style.QuoteOrder = 5;
      Style.ArrayWord = Style.DirWord = Style.EndForWord = Style.GotoWord = Style.RunWord = 1;
      Style.LineNoForm = Style.CdxForm = 1;
      Style.DateStyle = 5;
      Style.CommandCase = Style.ClauseCase = Style.SetArgCase = 1;
      Style.FunctionCase = 2;
      Style.VariableCase = 3;
      Style.CommandTrim = Style.ClauseTrim = Style.SetArgTrim = Style.FunctionTrim = 1;
    }
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;
};

struct DecompileFacts {
  bool Opened = false;
  int Components = 0;
  int Programs = 0;   // program components whose pre-pass ran
  int Abandoned = 0;  // analyses abandoned (damage, memory budget)
  std::uint64_t Lines = 0;
  std::uint64_t Bytes = 0;
  std::uint64_t LongestLine = 0;
};

// Opens path, and for every program component runs the analysis of its
// generation and WriteSource into a CountingSink, in directory order, as
// DecompileFile does for a file.
inline DecompileFacts DecompileToMemory(Rig& rig, const std::string& path) {
  DecompileFacts facts;
  FoxFileContext& fox = rig.Fox;
  std::unique_ptr<FoxFileInfo> record = OpenFoxFile(fox, path, OpenMode::kReadOnly);
  if (!record) return facts;
  facts.Opened = true;
  const int count = fox.Current.ComponentCount;
  facts.Components = count;
  SourceWriterOptions options;
  options.Style = &rig.Style;
  CountingSink sink;
  for (int i = 0; i < count; ++i) {
    SelectComponent(fox, i);
    if (count > 1 && fox.Current.Kind != kKindProgram) continue;
    AnalyseOutcome outcome = AnalyseComponent(fox, *record, i, kNoLineLimit);
    if (outcome == AnalyseOutcome::kAbandoned) ++facts.Abandoned;
    if (outcome != AnalyseOutcome::kProgram || !fox.Lines) continue;
    ++facts.Programs;
    // Lines past the count answer "*-eof"; ask one of them too.
    fox.Lines->Line(fox.Lines->LineCount());
    WriteSource(sink, *fox.Lines, path, fox.Lines->LineCount(), options);
    DescribeFile(fox);
  }
  facts.Lines = sink.Lines();
  facts.Bytes = sink.Bytes();
  facts.LongestLine = sink.LongestLine();
  CloseFoxFile(fox, std::move(record));
  return facts;
}

// Splits path into outputDir, decompiling the written program components
// into source files there when `decompile` is set.
inline SplitResult SplitInto(Rig& rig, const std::string& path, const std::string& outputDir,
                             bool decompile) {
  SplitOptions options;
  options.Decompile = decompile;
  options.DecompileFile = [&rig](FoxFileContext& fox, const std::string& in,
                                 const std::string& out) {
    SourceWriterOptions writer;
    writer.Style = &rig.Style;
    return DecompileFile(fox, in, out, writer) == DecompileResult::kWritten;
  };
  options.OutputExtension = [](std::string_view ext) { return std::string(OutputExtension(ext)); };
  return SplitContainer(rig.Fox, path, outputDir, options);
}

}  // namespace kavex::hostile
