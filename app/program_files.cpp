/*
 * Locates the running executable and, from its path, the directory for the program's own files;
 * both functions fall back step by step rather than report failure.
 */
#include "program_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace kavex {

std::string ProgramPath(const char* argv0) {
  std::vector<char> buf(4096);
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n > 0) return std::string(buf.data(), static_cast<std::size_t>(n));
  return argv0 ? argv0 : "kavex";
}

std::string ProgramFilesDir(const std::string& programPath) {
  std::size_t slash = programPath.rfind('/');
  std::string beside = slash == std::string::npos ? "./" : programPath.substr(0, slash + 1);
  if (::access(beside.c_str(), W_OK) == 0) return beside;
  std::string config;
  // A relative XDG_CONFIG_HOME is ignored and HOME is tried next; with neither usable, the
  // directory beside the executable is returned although it is not writable.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    config = std::string(home) + "/.config";
  } else {
    return beside;
  }
  ::mkdir(config.c_str(), 0700);
  std::string dir = config + "/kavex/";
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

}  // namespace kavex
