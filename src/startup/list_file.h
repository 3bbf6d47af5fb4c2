// The list file ("Kavex.lst"): a plain log of a run, with its start and
// finish stamps and one line per clause code the keyword tables could not
// name. Every write is committed to disk at once, so the log survives a crash.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

namespace kavex {

inline constexpr std::string_view kListFileName = "Kavex.lst";
inline constexpr std::string_view kVersionText = "8.0  ";

class ListFile {
 public:
  ListFile() = default;
  ~ListFile() { Close(); }
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;

  // Creates (truncates) the file and writes the program line and "START "
  // with its stamp. False with errno set when it cannot be created.
  bool Open(const std::string& path);
  // Writes "FINISH " with its stamp and closes. Harmless when not open.
  void Finish();
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  // Appends text when the list file is active; otherwise nothing.
  void ListWrite(std::string_view text);
  // Appends the date and time line " %04i.%02i.%02i %02i:%02i:%02i,%02i\r\n".
  void ListStamp();

  // The date and time line for a moment (hundredths from the nanoseconds).
  static std::string StampText(const std::timespec& when);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace kavex
