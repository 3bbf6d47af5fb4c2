// The settings file (KAVEX.INI style): the output style of rebuilt source,
// view settings, default directories and the path history. Text lines in
// CR LF, each starting with its three-character key.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kavex {

// Letter case of a word class; VariableCase also takes 3 and 4.
enum CaseStyleValue : std::int16_t {
  kCaseUpper = 0,
  kCaseLower = 1,
  kCaseFirstCapital = 2,
  kCaseSecondCapital = 3,
  kCaseThirdCapital = 4,
};

// Every field is a 16-bit integer taken digit by digit from the file without
// a range check: renderers must cope with out-of-range values.
struct OutputStyle {
  // OP=
  std::int16_t PowerOp = 0;     // 0 "**", 1 "^"
  std::int16_t NotEqualOp = 0;  // 0 "<>", 1 "!=", 2 "#"
  std::int16_t ModulusOp = 0;   // 0 MOD(,), 1 "%"
  std::int16_t NotOp = 0;       // 0 ".NOT.", 1 "NOT ", 2 "!"
  std::int16_t AndOrOp = 0;     // 0 ".AND./.OR.", 1 " AND / OR "
  std::int16_t AliasRef = 0;    // 0 ".", 1 "->"
  std::int16_t MemvarRef = 0;   // 0 "m.", 1 "m->"
  std::int16_t QuoteOrder = 0;  // 0..5, preferred order of string delimiters
  // The synonym options (SY= 1-5), CommandCase and CommandTrim lie side by
  // side, and so do the case and trim of each other word class: the
  // vocabulary checks the options a cached word depends on with one or two
  // loads (keywords.h). The settings file names each field, so the order
  // here is not the file's order.
  // SY= 1-5
  std::int16_t ArrayWord = 0;   // 0 DIMENSION, 1 DECLARE
  std::int16_t DirWord = 0;     // 0 DIRECTORY, 1 DIR
  std::int16_t EndForWord = 0;  // 0 ENDFOR, 1 NEXT
  std::int16_t GotoWord = 0;    // 0 GOTO, 1 GO
  std::int16_t RunWord = 0;     // 0 RUN, 1 "!"
  // CA= 1, TR= 1
  std::int16_t CommandCase = 0;
  std::int16_t CommandTrim = 0;
  // CA= 2-4, TR= 2-4
  std::int16_t ClauseCase = 0;
  std::int16_t ClauseTrim = 0;
  std::int16_t SetArgCase = 0;
  std::int16_t SetArgTrim = 0;
  std::int16_t FunctionCase = 0;
  std::int16_t FunctionTrim = 0;
  // CA= 5
  std::int16_t VariableCase = 0;
  // SY= 6-8
  std::int16_t LineNoForm = 0;  // 0 LINENO(), 1 a plain number
  std::int16_t CdxForm = 0;     // 0 CDX, 1 MDX
  std::int16_t DateStyle = 0;   // 0..10 (AMERICAN .. YMD); -1 compact, set per call
  // TR= 5-6
  std::int16_t IndentWidth = 0;
  std::int16_t ContinuationLines = 0;
};

struct ViewSettings {
  std::int16_t ComponentSortKey = 0;    // ST= 1, modulo 5
  std::int16_t ComponentSortDesc = 0;   // ST= 2, modulo 2
  std::int16_t ComponentFilter = 0;     // ST= 3, modulo 2
  std::int16_t FileSortKey = 0;         // ST= 4, modulo 5
  std::int16_t FileSortDesc = 0;        // ST= 5, modulo 2
  std::int16_t FileFilter = 0;          // ST= 6, modulo 2
  std::int16_t FileListMode = 0;        // ST= 7, modulo 3
  std::int16_t TableView = 0;           // VU= low bit: 0 BROWSE, 1 RECORD
  std::int16_t BitmapView = 0;          // BM= low bit: 0 DATA, 1 VISUAL
  std::int16_t ScreenFade = 1;          // FD=, modulo 2
  std::int32_t ScreenSaveMinutes = 1;   // SB=, 0 never
};

inline constexpr std::size_t kPathHistorySlots = 13;
inline constexpr std::size_t kPathHistoryWidth = 99;

struct Settings {
  OutputStyle Style;
  ViewSettings View;
  std::string DefaultInputDir;   // DI=
  std::string DefaultOutputDir;  // DO=
  std::string PersonalDir = "...";  // MF=
  std::string TitleText;         // TX=
  std::vector<std::string> PathHistory;  // slot 0 newest, at most 13
};

// The settings file, kept open for the whole run.
class SettingsFile {
 public:
  SettingsFile() = default;
  ~SettingsFile();
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  // Opens (creating when missing) the settings file `path` and reads it into
  // `settings`. Returns false with errno set when it can be neither opened
  // nor created; the settings then keep their start values.
  bool Open(const std::string& path, Settings& settings);
  // Reads the open file again from its start (undo/cancel of the options).
  void Read(Settings& settings);
  // Rewrites the file from `settings`, cuts it and flushes it.
  bool Write(const Settings& settings);
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
};

// The settings text exactly as the file holds it.
std::string FormatSettings(const Settings& settings);
// Applies the lines of a settings text over `settings` (path history cleared).
void ParseSettings(const std::string& text, Settings& settings);
// Settings file name for a program path: the text from the last '.' of the
// file name replaced by ".INI" (appended when the name has no '.').
std::string SettingsPathFor(const std::string& programPath);

}  // namespace kavex
