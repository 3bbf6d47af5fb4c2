#include "session.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "foxfile/decompile_file.h"
#include "foxfile/fb_fp1_analysers.h"
#include "foxfile/vfp_analyser.h"

namespace kavex {

Session::~Session() {
  for (std::FILE*& f : Temp) {
    if (f) std::fclose(f);
    f = nullptr;
  }
}

bool Session::TakeWorkAreas() {
  Public = BlockHandle(Memory, kPublicSize, "PUBLIC");
  TmpBuf = BlockHandle(Memory, static_cast<std::int32_t>(kSpillMemoryBytes), "TmpBuf");
  ScrView = BlockHandle(Memory, kScrViewSize, "ScrView");
  ScrMemo = BlockHandle(Memory, kScrMemoSize, "ScrMemo");
  // Stopping at the first failure leaves the later entries null, which the destructor skips.
  for (std::FILE*& f : Temp) {
    f = std::tmpfile();
    if (!f) {
      std::cerr << "kavex: cannot open a temporary file: " << std::strerror(errno) << "\n";
      return false;
    }
  }
  Spill =
      std::make_unique<SpillList>(TmpBuf.Data(), kSpillMemoryBytes, TempFileFor(TempFile::kSpill));
  Units = std::make_unique<UnitSummaryFile>(TempFileFor(TempFile::kUnitSummary));
  return true;
}

void Session::WireDecompilers() {
  Decompile.Words = &Words;
  Decompile.Style = &Config.Style;
  Decompile.Lines = Spill.get();
  Decompile.Units = Units.get();
  Decompile.List = &List;
  Decompile.Memory = &Memory;
  Fox.Memory = &Memory;
  Fox.LineIndex = Spill.get();
  Fox.UnitSummaries = Units.get();
  // The analysers are made last, so the context they are given already has its pointers filled in.
  Fox.Analysers.FoxBase = MakeFbAnalyser(Decompile);
  Fox.Analysers.FoxPro1 = MakeFp1Analyser(Decompile);
  Fox.Analysers.FoxPro2 = MakeFp2Analyser(Decompile);
  Fox.Analysers.Vfp = MakeVfpAnalyser(Decompile);
}

}  // namespace kavex
