/*
 * Reduces FoxPro source text to a list of canonical statements, so that two texts differing in
 * layout, letter case or keyword abbreviation can be compared line by line. NormaliseSource splits
 * the text, strips comments, joins continued lines, and then drops, rewrites or squeezes each
 * statement. Squeeze shortens words found in a prefix set built once from the vocabulary's keyword
 * tables. CommonLines then measures how much two such lists share. The result is meant for
 * comparison only: it is lossy, and even the text inside string literals is upper-cased.
 */
#include "source_normaliser.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>

#include "vocab/keyword_source.h"

namespace kavex::test::fp2 {
namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Holds the prefixes of four letters or more of each alphabetic run in the keyword tables. A table
// word STORE would add STOR and STORE, while a run of three letters adds nothing.
const std::set<std::string>& KeywordPrefixes() {
  static const std::set<std::string> prefixes = [] {
    std::set<std::string> out;
    for (std::size_t t = 0; t < kKeywordTableCount; ++t) {
      for (const KeywordSourceEntry& e : KeywordSource(KeywordTableAt(t))) {
        std::string word = Upper(e.word ? e.word : "");
        std::string part;
        // The added blank ends the last run, which would otherwise never be inserted.
        for (char c : word + " ") {
          if (std::isalpha(static_cast<unsigned char>(c))) {
            part += c;
            continue;
          }
          for (std::size_t n = 4; n <= part.size(); ++n) out.insert(part.substr(0, n));
          part.clear();
        }
      }
    }
    return out;
  }();
  return prefixes;
}

// Removes an "&&" comment outside string literals.
std::string StripComment(const std::string& line) {
  // Holds the character that closes the current literal, or 0 outside one, so an apostrophe within
  // double quotes does not end the string.
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      // A subscript such as A[1] is also taken as a literal, but its bracket closes it again, so a
      // comment after it is still found.
      quote = ']';
    } else if (c == '&' && i + 1 < line.size() && line[i + 1] == '&') {
      return line.substr(0, i);
    }
  }
  return line;
}

std::string Squeeze(const std::string& s) {
  static const std::regex kBlanks(R"(\s+)");
  static const std::regex kAroundMarks(R"(\s*([^\w\s.])\s*)");
  static const std::regex kAroundLogic(R"(\s*(\.(AND|OR|NOT)\.)\s*)");
  std::string t = std::regex_replace(Upper(s), kBlanks, " ");
  // The period is left out of the marks, so the blanks around .AND., .OR. and .NOT. are handled by
  // the next step. "STR(COUNT, 3)" becomes "STR(COUNT,3)".
  t = std::regex_replace(t, kAroundMarks, "$1");
  t = std::regex_replace(t, kAroundLogic, "$1");
  std::replace(t.begin(), t.end(), '\'', '"');
  std::string out;
  std::string word;
  // Cutting to four letters makes REPL and REPLACE equal when the tables hold that keyword. A
  // variable spelled like a keyword prefix is cut too, in the same way in both texts.
  auto flush = [&] {
    out += KeywordPrefixes().count(word) ? word.substr(0, 4) : word;
    word.clear();
  };
  for (char c : t) {
    // An underscore belongs to the word, so STORE_ID is looked up whole and stays uncut, as the
    // prefixes contain letters only.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      word += c;
    } else {
      flush();
      out += c;
    }
  }
  flush();
  std::size_t b = out.find_first_not_of(' ');
  std::size_t e = out.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
}

}  // namespace

std::vector<std::string> NormaliseSource(std::string_view text) {
  static const std::regex kComment(R"(^\s*(\*|NOTE\b))", std::regex::icase);
  static const std::regex kPre(R"(^#\s*(DEFINE|INCLUDE|IF|IFDEF|IFNDEF|ELSE|ELIF|ENDIF|UNDEF)\b)",
                               std::regex::icase);
  static const std::regex kEndProc(R"(^(ENDPROC|ENDFUNC|ENDP|ENDF|ENDPR|ENDPRO|ENDFU|ENDFUN)\b)",
                                   std::regex::icase);
  static const std::regex kHeader(
      R"(^(?:PROC|PROCE|PROCED|PROCEDU|PROCEDUR|PROCEDURE|FUNC|FUNCT|FUNCTI|FUNCTIO|FUNCTION)\s+([^\s(]+)\s*(?:\((.*)\))?\s*$)",
      std::regex::icase);
  // ENDIF, ENDDO, ENDFOR/NEXT and the like ignore what follows them.
  static const std::regex kBlockEnd(R"(^(ENDI\w*|ENDD\w*|ENDC\w*|ENDS\w*|ENDF\w*|NEXT)(\s.*)?$)",
                                    std::regex::icase);
  std::vector<std::string> raw;
  std::string line;
  // Running one step past the end pushes the last line even when no line break follows it.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      raw.push_back(line);
      line.clear();
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  std::vector<std::string> joined;
  std::string current;
  for (std::string l : raw) {
    l = StripComment(l);
    while (!l.empty() && std::isspace(static_cast<unsigned char>(l.back()))) l.pop_back();
    // Tested only at the start of a statement: within a continued one, a leading "*" may be a
    // multiplication and must stay.
    if (current.empty() && std::regex_search(l, kComment)) continue;
    if (!l.empty() && l.back() == ';') {
      current += l.substr(0, l.size() - 1) + " ";
      continue;
    }
    joined.push_back(current + l);
    current.clear();
  }
  if (!current.empty()) joined.push_back(current);
  std::vector<std::string> out;
  for (const std::string& j : joined) {
    std::size_t b = j.find_first_not_of(" \t");
    if (b == std::string::npos) continue;
    std::string s = j.substr(b);
    // ENDFUNC and its short forms must go before the block-end test, whose ENDF pattern would take
    // them for the end of a FOR.
    if (std::regex_search(s, kPre) || std::regex_search(s, kEndProc)) continue;
    std::smatch m;
    if (std::regex_match(s, m, kHeader)) {
      out.push_back("PROC " + Upper(m[1].str()));
      // "FUNCTION Twice(n)" gives "PROC TWICE" and "LPAR N", so procedures and functions compare
      // alike. Empty parentheses add no second line.
      if (m[2].matched && m[2].str().find_first_not_of(' ') != std::string::npos)
        out.push_back("LPAR " + Squeeze(m[2].str()));
      continue;
    }
    if (std::regex_match(s, m, kBlockEnd)) {
      std::string word = Upper(m[1].str());
      // "NEXT i" and "ENDFOR" both become ENDF.
      out.push_back(word == "NEXT" ? "ENDF" : word.substr(0, 4));
      continue;
    }
    std::string squeezed = Squeeze(s);
    if (squeezed == "*" || squeezed == "*-EOF" || squeezed.empty()) continue;
    out.push_back(squeezed);
  }
  return out;
}

// Returns the length of the longest common subsequence: {A, B, C} against {A, C} gives 2. Matches
// must keep their order but need not be adjacent. Two rows are enough, as each cell needs only the
// row above and the cell to its left.
std::size_t CommonLines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::size_t> prev(b.size() + 1, 0), cur(b.size() + 1, 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j)
      cur[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], cur[j - 1]);
    std::swap(prev, cur);
  }
  // The swap has moved the finished row into prev; with an empty list the answer is the initial 0.
  return prev[b.size()];
}

}  // namespace kavex::test::fp2
