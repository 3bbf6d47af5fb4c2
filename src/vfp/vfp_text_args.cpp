// Text arguments (0xFB): bare names of files, tables and aliases, or quoted
// strings, by the command and the clause that opened the list.
#include <array>
#include <cctype>

#include "options/settings.h"
#include "vfp/vfp_bare_names.h"
#include "vfp/vfp_expr.h"
#include "vfp/vfp_statement.h"
#include "vocab/keywords.h"

namespace kavex {

// The command text of ON ... (stored as text) in ClauseCase after its
// leading blanks, except the string constants inside it: their letters are
// data (ON SELECTION BAR 2 OF p wait window "Ejecuta Comando" keeps the
// message as written). '[' opens a string unless it directly follows a
// name, ')' or ']' (a subscript): after a blank it is a string, as in
// KEYB [MODI COMM x]. The case layer works on at most 255 characters at a
// time, so a long text is cased piece by piece (the styles that raise one
// of the first letters only touch the first piece).
std::string VfpStatement::CasedOutsideStrings(const std::string& text) {
  std::size_t lead = text.find_first_not_of(' ');
  if (lead == std::string::npos) return text;
  constexpr std::size_t kPiece = 200;
  int style = env_.Style.ClauseCase;
  int later = style >= 2 && style <= 4 ? 1 : style;
  std::string cased = text.substr(0, lead);
  for (std::size_t at = lead; at < text.size(); at += kPiece) {
    cased += env_.Words.ApplyCase(at == lead ? style : later, text.substr(at, kPiece));
  }
  if (cased.size() != text.size()) return text;
  char prev = 0;
  for (std::size_t i = lead; i < text.size(); ++i) {
    char c = text[i];
    bool nameBefore =
        std::isalnum(static_cast<unsigned char>(prev)) || prev == '_' || prev == ')' || prev == ']';
    char close = c == '\'' || c == '"' ? c : (c == '[' && !nameBefore ? ']' : 0);
    std::size_t end = close ? text.find(close, i + 1) : std::string::npos;
    if (end == std::string::npos) {
      prev = c;
      continue;
    }
    cased.replace(i, end - i + 1, text, i, end - i + 1);
    i = end;
    prev = close;
  }
  return cased;
}

namespace {

// The commands whose text arguments TextArgument looks at beyond the bare
// name lists (the command's own codes or clauses, the last argument, SET's
// list): most statements are none of them.
constexpr std::array<bool, 256> CommandsWithTextRules() {
  std::array<bool, 256> ruled{};
  for (std::uint8_t c : {0x13, 0x22, 0x24, 0x31, 0x40, 0x44, 0x47, 0x49, 0x4F, 0x51, 0x6F, 0x8D, 0x8E}) {
    ruled[c] = true;
  }
  return ruled;
}

constexpr std::array<bool, 256> kCommandsWithTextRules = CommandsWithTextRules();

}  // namespace

// Single quotes, as the 0xFB token comes from a '...' or [...] source
// string; a text holding a single quote takes the next delimiters of that
// order ([], then "") that it does not hold, so that the line still reads
// as one string.
void VfpStatement::QuotedTextArgument(std::string_view text) {
  line_ += ' ';
  AppendQuotedVfpString(line_, text, false, 1, env_.Version);
}

// The blank and the text in one step.
void VfpStatement::BareTextArgument(std::string_view text) {
  const bool blank = !text.empty() && text[0] != ' ';
  char* to = line_.Extend(text.size() + (blank ? 1 : 0));
  if (blank) *to++ = ' ';
  CopyShortFirst(to, text.data(), text.size());
}

void VfpStatement::TextArgument(std::uint8_t code) {
  std::string_view text = cur_.Text(cur_.U16());
  if (!kCommandsWithTextRules[c_]) {
    if (colour_ || !IsBareName(c_, code)) {
      QuotedTextArgument(text);
    } else {
      BareTextArgument(text);
    }
    return;
  }
  bool last = cur_.Peek() == 0xFE;
  if (c_ == 0x13 && f_ == 0xC4 && code == 0x51) code = 0;
  bool skipRest = c_ == 0x31 && f_ == 0xBF;
  if (c_ == 0x31 && last) code = (code == 0x1C || code == 0xC6) ? 0 : 0xFE;
  if (f_ == 0x26 && ((c_ == 0x40 && q_ == 0x15) || (c_ == 0x44 && q_ == 0x28))) code = 0xFF;
  if (c_ == 0x49 && q_ == 0x20 && !text.empty() && text[0] == '/') code = 0x18;
  if (c_ == 0x4F || (c_ == 0x51 && q_ == 0x16) || c_ == 0x6F) code = 0;

  if ((c_ == 0x24 && last) || c_ == 0x8D || c_ == 0x8E) {
    line_ += text;
  } else {
    bool bare = c_ == 0x47 ? IsBareSetName(f_, code) : IsBareName(c_, code);
    if (colour_ || (c_ == 0x22 && text.empty()) || !bare) {
      QuotedTextArgument(text);
    } else if (c_ == 0x31 && last) {
      if (!text.empty() && text[0] != ' ') line_ += ' ';
      line_ += CasedOutsideStrings(std::string(text));
    } else {
      BareTextArgument(text);
    }
  }
  if (skipRest) cur_.Seek(cur_.Last());  // the clause loop ends there
}

bool VfpStatement::TextStep(VfpStatement& statement, std::uint8_t, std::uint8_t listCode) {
  statement.TextArgument(listCode);
  return false;
}

}  // namespace kavex
