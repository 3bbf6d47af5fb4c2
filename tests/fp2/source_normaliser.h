// Normalises FoxPro source text for comparing decompiled output with the
// original: comments, continuation lines, preprocessor lines, procedure
// headers, letter case, white space, string delimiters, and abbreviated
// keywords (every keyword and keyword prefix of four letters or more is cut
// to four letters, as FoxPro itself reads them).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavex::test::fp2 {

std::vector<std::string> NormaliseSource(std::string_view text);
// Statement lines of both sides that line up in order (longest common
// subsequence).
std::size_t CommonLines(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace kavex::test::fp2
