// Switches and positional arguments of the kavex command line, and the rules
// by which the input and output directories are derived from them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavex {

enum class RunMode : std::int16_t {
  kNothing = -1,  // no file matched
  kInteractive = 0,
  kDecompile = 1,  // R
  kSplit = 2,      // S[O]
  kCompare = 3,    // C[T]
};

struct CommandLine {
  RunMode Mode = RunMode::kInteractive;
  char SubMode = 0;  // 'o' after S, 't' after C, 'l' after R; 0 otherwise
  bool ListFile = false;     // X
  bool NoTitle = false;      // T, G
  bool ShowPicture = false;  // G
  bool DefaultDirs = false;  // D
  bool UsageError = false;   // a switch outside the table
  std::string BadSwitch;
  std::string LineRange;     // "#first-last", at most 15 characters
  std::string OutputOption;  // O=out, at most 98 characters
  std::vector<std::string> Positional;  // input, output (program name not included)
};

// True when `arg` is a switch: it starts with '-', or it is a '/' form that
// cannot be a path ('/' plus one to three letters, or '/O=...' and '/#...',
// with no further '/').
bool IsSwitch(std::string_view arg);
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text, lines ending in CR LF; '~' marks are removed.
std::string UsageText();

struct RunDirectories {
  std::string InputDir;                // ends in '/'
  std::string InputPattern = "*.*";
  std::string OutputDir;               // ends in '/'
};

// Derives the directories from the positional arguments and O=. `cwd` is
// the current directory (ending in '/'); `isDirectory` tells whether a host
// path names an existing directory.
RunDirectories DeriveDirectories(const CommandLine& line, const std::string& cwd,
                                 const std::string& defaultInput, const std::string& defaultOutput,
                                 bool (*isDirectory)(const std::string&));

}  // namespace kavex
