/*
 * Logs a run through one stdio stream as raw bytes with its own CR LF ends, from the program line
 * and start stamp to the finish stamp; with no stream open, writes do nothing.
 */
#include "startup/list_file.h"

#include <unistd.h>

#include <cstdio>

namespace kavex {

bool ListFile::Open(const std::string& path) {
  // A second Open drops the earlier stream here without a finish stamp.
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  ListWrite("Kavex ");
  ListWrite(kVersionText);
  ListWrite("\r\n");
  ListWrite("START ");
  ListStamp();
  return true;
}

void ListFile::Finish() {
  if (!file_) return;
  ListWrite("FINISH ");
  ListStamp();
  Close();
}

void ListFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void ListFile::ListWrite(std::string_view text) {
  if (!file_) return;
  std::fwrite(text.data(), 1, text.size(), file_);
  // Committed at once: a crash later in the run keeps what was logged.
  std::fflush(file_);
  ::fsync(::fileno(file_));
}

void ListFile::ListStamp() {
  std::timespec now {};
  std::timespec_get(&now, TIME_UTC);
  ListWrite(StampText(now));
}

std::string ListFile::StampText(const std::timespec& when) {
  std::tm tm {};
  ::localtime_r(&when.tv_sec, &tm);
  char line[64];
  // Local time, with tm's year counted from 1900 and its month from 0; 250000000 ns divided by
  // 10000000 prints as 25 hundredths.
  std::snprintf(line, sizeof line, " %04i.%02i.%02i %02i:%02i:%02i,%02i\r\n", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(when.tv_nsec / 10000000));
  return line;
}

}  // namespace kavex
