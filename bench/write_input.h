// Writing one generated benchmark input, with a line saying so.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kavex::bench {

inline bool WriteInputFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    std::perror(path.c_str());
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  ok = std::fclose(out) == 0 && ok;
  if (!ok)
    std::perror(path.c_str());
  else
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
  return ok;
}

}  // namespace kavex::bench
