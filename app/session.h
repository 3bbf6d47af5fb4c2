// The run's shared state: named memory with its fixed blocks, the anonymous
// temporary files, the spill list, the settings and the list file. Built in
// the start-up order and torn down in reverse.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "foxfile/fox_file.h"
#include "fp2/decompile_context.h"
#include "options/settings.h"
#include "startup/command_line.h"
#include "startup/list_file.h"
#include "startup/named_memory.h"
#include "startup/spill_list.h"
#include "startup/unit_summary_file.h"
#include "vocab/keywords.h"

namespace kavex {

inline constexpr std::int32_t kPublicSize = 16384;
inline constexpr std::int32_t kScrViewSize = 4000;
inline constexpr std::int32_t kScrMemoSize = 1680;

// The five temporary files, by use.
enum class TempFile { kSpill, kSpareMemo, kView, kUnitSummary, kFind, kCount };

struct Session {
  std::string ProgramPath;
  std::string ProgramFilesDir;
  CommandLine Line;
  RunDirectories Dirs;
  Settings Config;
  SettingsFile ConfigFile;
  NamedMemory Memory;
  BlockHandle Public, TmpBuf, ScrView, ScrMemo;
  std::FILE* Temp[static_cast<int>(TempFile::kCount)] = {};
  std::unique_ptr<SpillList> Spill;
  std::unique_ptr<UnitSummaryFile> Units;
  ListFile List;
  Vocabulary Words{Config.Style};
  DecompileContext Decompile;
  FoxFileContext Fox;

  Session() = default;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Takes the fixed blocks and opens the temporary files; false (with a
  // message on standard error) when a temporary file cannot be opened.
  bool TakeWorkAreas();
  std::FILE* TempFileFor(TempFile which) const { return Temp[static_cast<int>(which)]; }
  // Points the decompilers and the file layer at the run's shared state and
  // fills the analyser table. Call after TakeWorkAreas.
  void WireDecompilers();
};

}  // namespace kavex
