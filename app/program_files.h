// Where the program's own files live: beside the executable when that
// directory is writable, else under $XDG_CONFIG_HOME/kavex (~/.config/kavex).
#pragma once

#include <string>

namespace kavex {

// The running executable's path (from /proc/self/exe, else argv[0]).
std::string ProgramPath(const char* argv0);
// The directory (ending in '/') that holds the settings file and the
// optional keyword block file; created when it is the config directory.
std::string ProgramFilesDir(const std::string& programPath);

}  // namespace kavex
