// Brings Visual FoxPro method source to one form so that a rebuilt METHODS
// memo can be compared line by line with the original: comments and blank
// lines dropped, continuation lines joined, letter case and white space
// ignored, string delimiters and operator spellings unified, keywords cut to
// the four letters FoxPro reads, and PROCEDURE/FUNCTION headers and their
// closing lines unified.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kavex::test {

class MethodNormaliser {
 public:
  MethodNormaliser();
  std::vector<std::string> Lines(std::string_view text) const;
  std::string Statement(std::string_view line) const;

 private:
  std::string Word(std::string word) const;
  bool IsKeyword(const std::string& word) const;
  std::vector<std::string> keywords_;  // upper case, sorted
};

// Length of the longest common subsequence of two line lists.
std::size_t CommonLineCount(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace kavex::test
