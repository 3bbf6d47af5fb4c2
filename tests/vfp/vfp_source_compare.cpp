/*
 * Brings Visual FoxPro source text into one canonical form, so that two spellings of a program can
 * be compared line by line, and counts the lines two such programs share. SourceNormaliser::Lines
 * joins continued lines, drops comments, expands #DEFINE names and reduces unit headers; what
 * remains goes through Statement, which settles synonyms, string delimiters, operators and blanks
 * and hands words to Token. Token looks them up in the keyword list, which the constructor sorts.
 * CommonLines takes two lists of such lines and needs nothing else from the class.
 */
#include "vfp_source_compare.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

namespace kavex::test {

namespace {

bool NameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Trim(std::string_view s) {
  std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  std::size_t b = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(a, b - a + 1));
}

// Removes a trailing && comment that lies outside string delimiters.
std::string StripComment(std::string_view line) {
  // Holds the character that will close the open string, or 0 outside one: in x = "a && b" && note
  // only the second && cuts the line.
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[' && (i == 0 || !NameChar(line[i - 1])) && (i == 0 || line[i - 1] != ')')) {
      quote = ']';
    } else if (c == '&' && i + 1 < line.size() && line[i + 1] == '&') {
      return std::string(line.substr(0, i));
    }
  }
  return std::string(line);
}

// Expects upper case on both sides. The character after the word must not continue it: GOTO 5 does
// not start with the word GO.
bool StartsWithWord(const std::string& upper, std::string_view word) {
  return upper.compare(0, word.size(), word) == 0 &&
         (upper.size() == word.size() || !NameChar(upper[word.size()]));
}

}  // namespace

SourceNormaliser::SourceNormaliser(std::vector<std::string> keywords)
    : keywords_(std::move(keywords)) {
  // Token searches by halves, so the list must be sorted, and its words must be in upper case
  // because Statement passes them so.
  std::sort(keywords_.begin(), keywords_.end());
}

// A word of four or more letters that starts a keyword stands for its first
// four letters, so that REPL and REPLACE compare equal.
std::string SourceNormaliser::Token(std::string word) const {
  if (word.size() < 4 || std::isdigit(static_cast<unsigned char>(word[0]))) return word;
  // The first keyword not below the word is the only one to test: if some keyword begins with the
  // word, this one does too. With REPLACE in the list, both REPL and REPLACE become REPL.
  auto it = std::lower_bound(keywords_.begin(), keywords_.end(), word);
  if (it != keywords_.end() && it->compare(0, word.size(), word) == 0) return word.substr(0, 4);
  // A plural counts as its keyword: with FIELD but not FIELDS in the list, FIELDS becomes FIEL.
  if (word.back() == 'S') {
    std::string stem = word.substr(0, word.size() - 1);
    if (std::binary_search(keywords_.begin(), keywords_.end(), stem)) return stem.substr(0, 4);
  }
  return word;
}

std::string SourceNormaliser::Statement(std::string_view raw) const {
  std::string line = Upper(Trim(raw));
  if (!line.empty() && line[0] == '=') line = Trim(line.substr(1));
  // Command synonyms the output style chooses between.
  static constexpr std::pair<std::string_view, std::string_view> kSynonyms[] = {
      {"GO", "GOTO"},
      {"DIR", "DIRECTORY"},
      {"NEXT", "ENDFOR"},
      {"DECLARE", "DIMENSION"},
      {"DECL", "DIMENSION"}};
  for (auto [from, to] : kSynonyms) {
    // DECLARE with an IN clause names a library function, not an array, and keeps its word.
    if (StartsWithWord(line, from) &&
        !(from.rfind("DECL", 0) == 0 && line.find(" IN ") != std::string::npos)) {
      line = std::string(to) + line.substr(from.size());
      break;
    }
  }
  std::string out;
  std::size_t i = 0;
  auto lastNonBlank = [&]() -> char {
    std::size_t k = out.find_last_not_of(' ');
    return k == std::string::npos ? 0 : out[k];
  };
  while (i < line.size()) {
    char c = line[i];
    char before = i ? line[i - 1] : ' ';
    // A '[' after a blank opens a string, while one after a name, ')' or ']' is a subscript, which
    // is written as '(' further down.
    bool bracketString = c == '[' && (before == ' ' || before == '\t' ||
                                      (!NameChar(before) && before != ')' && before != ']'));
    if (c == '"' || c == '\'' || bracketString) {
      char close = c == '[' ? ']' : c;
      std::size_t end = line.find(close, i + 1);
      if (end == std::string::npos) end = line.size();
      out += '\'' + line.substr(i + 1, end - i - 1) + '\'';
      i = end + 1;
      continue;
    }
    // A point starts a number only if the last character written is no part of a name, so the .5
    // in X = .5 is a number.
    bool number =
        std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1])) &&
         !NameChar(lastNonBlank()));
    if (NameChar(c) || number) {
      std::size_t j = i + 1;
      if (number) {
        while (j < line.size() &&
               (std::isdigit(static_cast<unsigned char>(line[j])) || line[j] == '.')) {
          ++j;
        }
      } else {
        while (j < line.size() && NameChar(line[j])) ++j;
      }
      std::string word = line.substr(i, j - i);
      if (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '.') {
        // Leading zeros go but the one before a point stays: 007 becomes 7, 0.5 is kept, and .5
        // gains its zero below.
        std::size_t z = 0;
        while (z + 1 < word.size() && word[z] == '0' && word[z + 1] != '.') ++z;
        word = word.substr(z);
        if (word[0] == '.') word = "0" + word;
      } else if ((word == "AND" || word == "OR" || word == "NOT") &&
                 (i == 0 || line[i - 1] != '.')) {
        word = "." + word + ".";
      } else {
        word = Token(word);
      }
      out += word;
      i = j;
      continue;
    }
    if (c == '!' && (i + 1 >= line.size() || line[i + 1] != '=')) {
      out += i == 0 ? "!" : ".NOT.";
      ++i;
      continue;
    }
    if (c == '#' || (c == '!' && line[i + 1] == '=')) {
      out += "<>";
      i += c == '#' ? 1 : 2;
      continue;
    }
    if (c == '[') c = '(';
    if (c == ']') c = ')';
    out += c;
    ++i;
  }
  // White space only where two words meet.
  std::string squeezed;
  for (std::size_t k = 0; k < out.size(); ++k) {
    char c = out[k];
    if (c == ' ' || c == '\t') {
      std::size_t next = out.find_first_not_of(" \t", k);
      if (next == std::string::npos) break;
      // STORE 1 TO X keeps its blanks while A = 1 becomes A=1.
      if (!squeezed.empty() && NameChar(squeezed.back()) && NameChar(out[next])) squeezed += ' ';
      k = next - 1;
      continue;
    }
    squeezed += c;
  }
  return squeezed;
}

std::vector<std::string> SourceNormaliser::Lines(std::string_view text) const {
  std::vector<std::string> physical;
  std::string cur;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      physical.push_back(cur);
      cur.clear();
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    } else {
      cur += text[i];
    }
  }
  std::vector<std::string> joined;
  std::string pending;
  for (const std::string& p : physical) {
    // Comments go first, so that a ';' standing before one is still seen as the last character and
    // continues the statement.
    std::string l = StripComment(p);
    std::string t = Trim(l);
    std::string up = Upper(t);
    // Within a continued statement a leading '*' belongs to the expression, so only a line that
    // starts afresh can be a comment.
    if (pending.empty() && (up.rfind("*", 0) == 0 || StartsWithWord(up, "NOTE"))) continue;
    if (!t.empty() && t.back() == ';') {
      pending += t.substr(0, t.size() - 1) + " ";
      continue;
    }
    joined.push_back(pending + t);
    pending.clear();
  }
  if (!pending.empty()) joined.push_back(pending);

  std::map<std::string, std::string> defines;
  std::vector<std::string> out;
  for (std::string line : joined) {
    std::string up = Upper(Trim(line));
    if (up.empty()) continue;
    if (up[0] == '#') {
      std::string rest = Trim(up.substr(1));
      if (StartsWithWord(rest, "DEFINE")) {
        std::string body = Trim(rest.substr(6));
        std::size_t sp = body.find_first_of(" \t");
        // A name defined without a value is not stored, so later uses of it stand unchanged.
        if (sp != std::string::npos) defines[body.substr(0, sp)] = Trim(body.substr(sp));
      }
      continue;
    }
    if (!defines.empty()) {
      std::string replaced;
      for (std::size_t i = 0; i < up.size();) {
        // A word after a point is a member name and is not replaced. Text put in for a name is not
        // searched again.
        if (NameChar(up[i]) && (i == 0 || (!NameChar(up[i - 1]) && up[i - 1] != '.'))) {
          std::size_t j = i;
          while (j < up.size() && NameChar(up[j])) ++j;
          auto it = defines.find(up.substr(i, j - i));
          replaced += it != defines.end() ? it->second : up.substr(i, j - i);
          i = j;
        } else {
          replaced += up[i++];
        }
      }
      up = replaced;
    }
    static constexpr std::string_view kEnds[] = {"ENDPROC", "ENDFUNC", "ENDP",  "ENDF",
                                                 "ENDPR",   "ENDPRO",  "ENDFU", "ENDFUN"};
    bool isEnd = false;
    for (std::string_view e : kEnds) isEnd = isEnd || StartsWithWord(up, e);
    if (isEnd) continue;
    std::string head = up;
    for (std::string_view m : {"PROTECTED", "HIDDEN"}) {
      if (StartsWithWord(head, m)) head = Trim(head.substr(m.size()));
    }
    bool isHeader = false;
    for (std::string_view w : {"PROCEDURE", "FUNCTION"}) {
      // Four letters are enough for either word. FUNC ADD(A, B) gives PROC ADD, then the
      // parameters as an LPARAMETERS statement on a line of their own.
      for (std::size_t n = 4; n <= w.size() && !isHeader; ++n) {
        if (StartsWithWord(head, w.substr(0, n))) {
          std::string rest = Trim(head.substr(n));
          std::size_t open = rest.find('(');
          std::string name = Trim(rest.substr(0, std::min(open, rest.find(' '))));
          out.push_back("PROC " + name);
          if (open != std::string::npos) {
            std::size_t close = rest.rfind(')');
            std::string params = rest.substr(
                open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
            if (!Trim(params).empty()) out.push_back(Statement("LPARAMETERS " + params));
          }
          isHeader = true;
        }
      }
    }
    if (isHeader) continue;
    std::string s = Statement(up);
    if (!s.empty() && s != "*" && s != "*-EOF") out.push_back(s);
  }
  return out;
}

std::size_t CommonLines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // Lines are compared as numbers (equal texts, equal numbers), and the
  // common head and tail are taken off before the quadratic part.
  std::map<std::string, std::uint32_t> ids;
  // A new text gets the count of texts seen so far; emplace leaves a known one its number. Both
  // lists must share the map.
  auto idsOf = [&](const std::vector<std::string>& v) {
    std::vector<std::uint32_t> out;
    for (const std::string& s : v) out.push_back(ids.emplace(s, ids.size()).first->second);
    return out;
  };
  std::vector<std::uint32_t> x = idsOf(a), y = idsOf(b);
  std::size_t head = 0;
  while (head < x.size() && head < y.size() && x[head] == y[head]) ++head;
  std::size_t tail = 0;
  // The limit keeps a line from counting in both head and tail: X against X X gives head 1, tail
  // 0.
  while (tail < x.size() - head && tail < y.size() - head &&
         x[x.size() - 1 - tail] == y[y.size() - 1 - tail]) {
    ++tail;
  }
  std::size_t n = x.size() - head - tail, m = y.size() - head - tail;
  // prev[j] is the length of the longest common subsequence of a's middle lines done so far and
  // the first j middle lines of b, so two rows are enough. For A B C D against A C B D, head and
  // tail are 1 each, the middle gives 1, and the result is 3.
  std::vector<std::uint32_t> prev(m + 1, 0), row(m + 1, 0);
  for (std::size_t i = 1; i <= n; ++i) {
    std::uint32_t xi = x[head + i - 1];
    const std::uint32_t* yj = y.data() + head;
    for (std::size_t j = 1; j <= m; ++j) {
      row[j] = xi == yj[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], row[j - 1]);
    }
    std::swap(prev, row);
  }
  return head + tail + prev[m];
}

}  // namespace kavex::test
