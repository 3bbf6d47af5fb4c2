// The object code display modes of the viewer: the record bytes in
// hexadecimal between two 0xFE bytes before the statement, or offsets and
// bytes instead of it.
#include <cstdio>

#include "startup/byte_reader.h"
#include "vfp/vfp_expr.h"
#include "vfp/vfp_module.h"
#include "vfp/vfp_statement.h"
#include "vocab/keywords.h"

namespace kavex {

namespace {
constexpr std::size_t kCodeBytesLimit = 8400;
constexpr char kMark = '\xFE';
}  // namespace

std::string VfpStatement::CodeBytesPrefix(bool only) {
  Bytes unit = env_.Module.UnitBytes();
  std::size_t length = Le16(unit, offset_);
  std::string s;
  char buf[64];
  if (only) {
    std::snprintf(buf, sizeof buf, "%04X %04X: ", static_cast<unsigned>(offset_ - 2),
                  static_cast<unsigned>(length));
    s = buf;
    std::string word(CommandText());
    if (command_ == 0x47 && cur_.Peek() != 0xFE) {
      s += word;
      s.resize(15, ' ');
      std::snprintf(buf, sizeof buf, "%-8.8s ...  ",
                    std::string(env_.Words.SetArgWord(cur_.Peek())).c_str());
      s += buf;
    } else if (command_ == 0x54 || command_ == 0x99) {
      RecordCursor probe = cur_;
      if (probe.Peek() == 0xDF) probe.Next();
      s += RenderVfpExpr(env_, probe);
      if (command_ == 0x54) s += "=";
      if (s.size() > 27) s.resize(27);
      s += " ";
    } else {
      std::snprintf(buf, sizeof buf, "%-12s ... ", word.c_str());
      s += buf;
    }
  } else {
    s += kMark;
  }
  for (std::size_t i = offset_ + 2; i < offset_ + length && s.size() < kCodeBytesLimit; ++i) {
    std::snprintf(buf, sizeof buf, "%02X ", unit[i]);
    s += buf;
  }
  s += kMark;
  return s;
}

}  // namespace kavex
