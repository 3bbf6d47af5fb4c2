#include "session.h"

#include <cerrno>
#include <cstring>
#include <iostream>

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
  for (std::FILE*& f : Temp) {
    f = std::tmpfile();
    if (!f) {
      std::cerr << "kavex: cannot open a temporary file: " << std::strerror(errno) << "\n";
      return false;
    }
  }
  Spill = std::make_unique<SpillList>(TmpBuf.Data(), kSpillMemoryBytes,
                                      TempFileFor(TempFile::kSpill));
  return true;
}

}  // namespace kavex
