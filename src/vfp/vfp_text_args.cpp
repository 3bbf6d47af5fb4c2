// Text arguments (0xFB): bare names of files, tables and aliases, or quoted
// strings, by the command and the clause that opened the list.
#include "options/settings.h"
#include "vfp/vfp_bare_names.h"
#include "vfp/vfp_expr.h"
#include "vfp/vfp_statement.h"
#include "vocab/keywords.h"

namespace kavex {

void VfpStatement::TextArgument(std::uint8_t code) {
  std::string text(cur_.Text(cur_.U16()));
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
    bool bare =
        c_ == 0x47 ? IsBareName(VfpBareSetNames(), f_, code) : IsBareName(VfpBareNames(), c_, code);
    if (colour_ || (c_ == 0x22 && text.empty()) || !bare) {
      // Single quotes, as the 0xFB token comes from a '...' or [...] source
      // string; a text holding a single quote takes the next delimiters of
      // that order ([], then "") that it does not hold, so that the line
      // still reads as one string.
      line_ += " " + QuoteVfpString(text, false, 1, env_.Version);
    } else {
      if (!text.empty() && text[0] != ' ') line_ += " ";
      if (c_ == 0x31 && last) {
        std::size_t lead = text.find_first_not_of(' ');
        if (lead != std::string::npos) {
          std::string rest(env_.Words.ApplyCase(env_.Style.ClauseCase, text.substr(lead)));
          text = text.substr(0, lead) + rest;
        }
      }
      line_ += text;
    }
  }
  if (skipRest) {
    cur_.Seek(cur_.Last());
    endOfRecord_ = true;
  }
}

}  // namespace kavex
