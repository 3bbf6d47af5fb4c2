/*
 * Turns the text of a settings file into a Settings object and back, and keeps the file open
 * between reads and writes. Open and Read load the whole file and pass it to ParseSettings, which
 * splits it into lines for ApplyLine to match by key. FormatSettings produces the text that Write
 * puts over the old contents. The order of fields in each digit list must be the same in ApplyLine
 * and FormatSettings, because a digit is tied to its field by position alone. Read and Write do
 * nothing until Open has succeeded.
 */
#include "options/settings.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace kavex {
namespace {

// Each character minus '0' goes into the next field, without a range check.
void TakeDigits(std::string_view digits, std::initializer_list<std::int16_t*> fields) {
  std::size_t i = 0;
  for (std::int16_t* field : fields) {
    // A short line leaves the remaining fields as they were: "OP=12" sets PowerOp to 1 and
    // NotEqualOp to 2 and touches nothing else.
    if (i >= digits.size()) break;
    *field = static_cast<std::int16_t>(static_cast<unsigned char>(digits[i++]) - '0');
  }
}

std::int16_t Modulo(char c, int range) {
  int v = (static_cast<unsigned char>(c) - '0') % range;
  // The remainder takes the sign of the left operand, so a character below '0' needs the shift: a
  // blank gives -16 % 5 = -1, which becomes 4.
  return static_cast<std::int16_t>(v < 0 ? v + range : v);
}

void PutDigits(std::string& out, std::initializer_list<std::int16_t> values) {
  // The inverse of TakeDigits, also above 9: a DateStyle of 10 is written as ':' and read back as
  // 10.
  for (std::int16_t v : values) out.push_back(static_cast<char>('0' + v));
}

void ApplyLine(std::string_view line, Settings& s) {
  OutputStyle& o = s.Style;
  ViewSettings& v = s.View;
  std::string_view key = line.substr(0, 3);
  std::string_view value = line.size() > 3 ? line.substr(3) : std::string_view();
  if (line.substr(0, 5) == "Path ") {
    if (s.PathHistory.size() < kPathHistorySlots) {
      s.PathHistory.emplace_back(line.substr(5, kPathHistoryWidth));
    }
  } else if (key == "OP=") {
    TakeDigits(value, {&o.PowerOp, &o.NotEqualOp, &o.ModulusOp, &o.NotOp, &o.AndOrOp,
                       &o.AliasRef, &o.MemvarRef, &o.QuoteOrder});
  } else if (key == "SY=") {
    TakeDigits(value, {&o.ArrayWord, &o.DirWord, &o.EndForWord, &o.GotoWord, &o.RunWord,
                       &o.LineNoForm, &o.CdxForm, &o.DateStyle});
  } else if (key == "CA=") {
    TakeDigits(value, {&o.CommandCase, &o.ClauseCase, &o.SetArgCase, &o.FunctionCase,
                       &o.VariableCase});
  } else if (key == "TR=") {
    // The seventh digit is written but never read.
    TakeDigits(value.substr(0, 6), {&o.CommandTrim, &o.ClauseTrim, &o.SetArgTrim,
                                    &o.FunctionTrim, &o.IndentWidth, &o.ContinuationLines});
  } else if (key == "ST=") {
    // One modulus per field of the array below, in the same order; a '7' for ComponentSortKey is
    // stored as 7 % 5 = 2.
    static constexpr int kRanges[7] = {5, 2, 2, 5, 2, 2, 3};
    std::int16_t* fields[7] = {&v.ComponentSortKey, &v.ComponentSortDesc, &v.ComponentFilter,
                               &v.FileSortKey,      &v.FileSortDesc,      &v.FileFilter,
                               &v.FileListMode};
    for (std::size_t i = 0; i < 7 && i < value.size(); ++i) *fields[i] = Modulo(value[i], kRanges[i]);
  } else if (key == "VU=" && !value.empty()) {
    // The code of '0' is even, so the low bit of the character is that of the digit.
    v.TableView = static_cast<std::int16_t>(value[0] & 1);
  } else if (key == "BM=" && !value.empty()) {
    v.BitmapView = static_cast<std::int16_t>(value[0] & 1);
  } else if (key == "FD=" && !value.empty()) {
    v.ScreenFade = Modulo(value[0], 2);
  } else if (key == "SB=") {
    // The view is copied because atoi needs a terminated string; text without a leading number
    // gives 0.
    v.ScreenSaveMinutes = std::atoi(std::string(value).c_str());
  } else if (key == "DI=" && !value.empty()) {
    // An empty value fails the test above, so the directory keeps what it held before.
    s.DefaultInputDir = value;
  } else if (key == "DO=" && !value.empty()) {
    s.DefaultOutputDir = value;
  } else if (key == "MF=" && !value.empty()) {
    s.PersonalDir = value;
  } else if (key == "TX=" && !value.empty()) {
    s.TitleText = value;
  }
}

}  // namespace

std::string SettingsPathFor(const std::string& programPath) {
  std::size_t slash = programPath.rfind('/');
  std::size_t dot = programPath.rfind('.');
  // A dot before the last slash belongs to a directory: "/a.b/prog" becomes "/a.b/prog.INI", not
  // "/a.INI".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return programPath + ".INI";
  }
  return programPath.substr(0, dot) + ".INI";
}

void ParseSettings(const std::string& text, Settings& settings) {
  // Path lines append, so without this a second read would double the history. Other fields keep
  // their values when their line is absent.
  settings.PathHistory.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    std::string_view line(text.data() + pos, (end == std::string::npos ? text.size() : end) - pos);
    // A last line without a line feed is still applied, and pos then ends the loop.
    pos = end == std::string::npos ? text.size() : end + 1;
    // Lines are read 79 characters at most; the line end goes.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ApplyLine(line.substr(0, 79), settings);
  }
}

std::string FormatSettings(const Settings& s) {
  const OutputStyle& o = s.Style;
  const ViewSettings& v = s.View;
  std::string out;
  out += "OP=";
  PutDigits(out, {o.PowerOp, o.NotEqualOp, o.ModulusOp, o.NotOp, o.AndOrOp, o.AliasRef,
                  o.MemvarRef, o.QuoteOrder});
  out += "\r\nSY=";
  PutDigits(out, {o.ArrayWord, o.DirWord, o.EndForWord, o.GotoWord, o.RunWord, o.LineNoForm,
                  o.CdxForm, o.DateStyle});
  out += "\r\nCA=";
  PutDigits(out, {o.CommandCase, o.ClauseCase, o.SetArgCase, o.FunctionCase, o.VariableCase});
  out += "\r\nTR=";
  PutDigits(out, {o.CommandTrim, o.ClauseTrim, o.SetArgTrim, o.FunctionTrim, o.IndentWidth,
                  o.ContinuationLines, 0});
  out += "\r\nST=";
  PutDigits(out, {v.ComponentSortKey, v.ComponentSortDesc, v.ComponentFilter, v.FileSortKey,
                  v.FileSortDesc, v.FileFilter, v.FileListMode});
  out += "\r\nVU=";
  PutDigits(out, {v.TableView});
  out += "\r\nBM=";
  PutDigits(out, {v.BitmapView});
  out += "\r\nFD=";
  PutDigits(out, {v.ScreenFade});
  char minutes[16];
  std::snprintf(minutes, sizeof minutes, "%i ", static_cast<int>(v.ScreenSaveMinutes));
  out += "\r\nSB=";
  // The blank in the format pads one digit to two characters: 5 is written as "5 ", 15 as "15".
  out.append(minutes, std::min<std::size_t>(2, std::strlen(minutes)));
  out += "\r\nDI=" + s.DefaultInputDir;
  out += "\r\nDO=" + s.DefaultOutputDir;
  out += "\r\nMF=" + s.PersonalDir;
  out += "\r\nTX=" + s.TitleText;
  out += "\r\n";
  // The "*" line matches no key in ApplyLine and is passed over on reading.
  if (!s.PathHistory.empty()) out += "*\r\n";
  for (const std::string& path : s.PathHistory) out += "Path " + path + "\r\n";
  return out;
}

SettingsFile::~SettingsFile() {
  if (file_) std::fclose(file_);
}

bool SettingsFile::Open(const std::string& path, Settings& settings) {
  if (file_) std::fclose(file_);
  path_ = path;
  file_ = std::fopen(path.c_str(), "r+b");
  // Tried second because "w+b" empties a file that exists.
  if (!file_) file_ = std::fopen(path.c_str(), "w+b");
  if (!file_) return false;
  Read(settings);
  return true;
}

void SettingsFile::Read(Settings& settings) {
  if (!file_) return;
  std::rewind(file_);
  std::string text;
  char buf[4096];
  for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, file_)) > 0;) text.append(buf, got);
  ParseSettings(text, settings);
}

bool SettingsFile::Write(const Settings& settings) {
  if (!file_) return false;
  std::string text = FormatSettings(settings);
  // Repositioning is also what lets a stream opened for update change from reading to writing.
  std::rewind(file_);
  bool ok = std::fwrite(text.data(), 1, text.size(), file_) == text.size();
  // The call stands before "&& ok" so that it runs even after a failed write.
  ok = std::fflush(file_) == 0 && ok;
  // Cuts off the tail of a longer earlier text. The flush has to come first, since ftruncate acts
  // on the descriptor and knows nothing of the stream's buffer.
  ok = ::ftruncate(::fileno(file_), static_cast<off_t>(text.size())) == 0 && ok;
  return ok;
}

}  // namespace kavex
