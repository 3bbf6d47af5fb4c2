// Normalised comparison of decompiled Visual FoxPro source with the source
// a module was compiled from: case, white space, comments, continuation
// lines, preprocessor lines (with #DEFINE names replaced by their values),
// keyword abbreviations, string delimiters, array brackets, operator
// spellings and leading zeros of numbers are all brought to one form, and
// procedure headers and their ENDPROC/ENDFUNC lines to "PROC name".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kavex::test {

class SourceNormaliser {
 public:
  // `keywords`: the words a token may abbreviate (upper case).
  explicit SourceNormaliser(std::vector<std::string> keywords);
  std::vector<std::string> Lines(std::string_view text) const;
  // One statement line (already joined and without comments).
  std::string Statement(std::string_view line) const;

 private:
  std::string Token(std::string word) const;
  std::vector<std::string> keywords_;  // sorted
};

// Length of the longest common subsequence of two line lists.
std::size_t CommonLines(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace kavex::test
