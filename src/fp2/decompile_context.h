// The one context object shared by the pre-passes and line renderers of the
// FoxPro 2 and Visual FoxPro decompilers: where the words come from, how the
// output is styled, where the line index and the unit records go, and the
// flags of the viewer. The caller (the analysis dispatch) owns every object
// pointed to and keeps it alive while a decompiler built on the context is in
// use.
#pragma once

#include <cstdint>

#include "startup/line_provider.h"
#include "startup/unit_summary_file.h"
#include "vocab/keywords.h"

namespace kavex {

class SpillList;
class ListFile;
class NamedMemory;

// VersionCode values (kVersionFoxBase .. kVersionUnknown) come from
// vocab/keywords.h, which also keys the generation-dependent words.

// The FoxPro 2 header version byte of a FoxPro 2.0 container (byte 4); any
// other value means FoxPro 2.5 and selects the *_0B system tables.
inline constexpr std::uint8_t kFoxPro20VersionByte = 0x0A;

struct DecompileContext {
  // Inputs, set by the caller before a pre-pass.
  // Keyword tables and styling. The pre-pass sets the vocabulary's version
  // and style from the two fields below, so they stay in step.
  Vocabulary* Words = nullptr;
  const OutputStyle* Style = nullptr;      // read at every rendered line
  SpillList* Lines = nullptr;              // the LineIndex (one 5-byte entry per line)
  UnitSummaryFile* Units = nullptr;        // the UnitSummary records of the component
  ListFile* List = nullptr;                // the run's list file (may be closed)
  NamedMemory* Memory = nullptr;           // PC_Tabl, ProList, Pr_Memo, ClaList, NamTabl
  std::uint8_t Version = kVersionUnknown;  // VersionCode of the component
  std::uint8_t VersionByte = 0;            // header version byte (FoxPro 2: byte 4)
  std::int32_t LineLimit = kNoLineLimit;   // -1 none; previews pass 18 or 25

  // Display modes of the viewer: record bytes in hex between two 0xFE bytes
  // before the statement, or (both set) instead of it. A pre-pass clears
  // ShowCodeBytes.
  bool ShowCodeBytes = false;
  bool CodeBytesOnly = false;

  // Outputs of the pre-pass, for the caller's file record.
  bool ModuleDebug = false;       // the module carries debugging information
  std::uint32_t SourceStamp = 0;  // DOS time (low word) and date (high word)
  bool StampValid = false;
};

}  // namespace kavex
