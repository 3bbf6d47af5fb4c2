/*
 * Turns method source into a list of uniform statements and measures how much two such lists have
 * in common. Lines cuts the text into logical lines and hands them to Statement, which splits them
 * into tokens, passes names through Word and joins the result again. Word relies on IsKeyword, a
 * search in a sorted list that the constructor builds once from the program's own vocabulary.
 * Nothing changes after construction, so one normaliser can serve both sides of a comparison, and
 * CommonLineCount then takes the two lists.
 */
#include "memo_source_normaliser.h"

#include <algorithm>
#include <cctype>

#include "vocab/keywords.h"

namespace kavex::test {
namespace {

// Digits count as well, so numbers are read as words. The cast is needed because isalnum is
// undefined for negative char values, which bytes above 0x7F can be.
bool NameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Also removes the CR left over when text with CR LF is cut at LF. The result is a view into s and
// lives no longer than its text.
std::string_view Trim(std::string_view s) {
  std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  std::size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The text before a "&&" comment that is not inside a string.
std::string_view WithoutTrailingComment(std::string_view line) {
  // Holds the delimiter of the open string, or 0 outside one. Only the same character closes it,
  // so the apostrophe in "it's" does not end the string.
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '&' && i + 1 < line.size() && line[i + 1] == '&') {
      return line.substr(0, i);
    }
  }
  return line;
}

// The words of the keyword block: every entry of four letters or more,
// without its class marks. A '|' is an abbreviation point inside a word or
// separates the spellings of several generations; both readings are kept.
std::vector<std::string> KeywordBlockWords() {
  Vocabulary words;
  std::vector<std::string> out;
  // joined runs on across a '|', while piece starts anew there. "AB|CDEF" thus gives ABCDEF and
  // CDEF; AB is dropped as shorter than four letters.
  std::string joined, piece;
  auto keep = [&out](const std::string& w) {
    if (w.size() >= 4) out.push_back(w);
  };
  for (std::uint8_t b : words.WordList()) {
    if (std::isalpha(b) || b == '_') {
      joined += static_cast<char>(std::toupper(b));
      piece += static_cast<char>(std::toupper(b));
      continue;
    }
    if (b == '|') {
      keep(piece);
      piece.clear();
      continue;
    }
    // Any other byte ends the entry. Without a '|' joined and piece are equal, and the duplicate
    // goes out at the end.
    keep(joined);
    keep(piece);
    joined.clear();
    piece.clear();
  }
  // The block may end on a letter, so the last entry is still waiting here.
  keep(joined);
  keep(piece);
  // The order serves twice: unique removes only neighbours, and IsKeyword searches by halves.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

MethodNormaliser::MethodNormaliser() : keywords_(KeywordBlockWords()) {}

// Expects upper case. Short words and numbers pass unchanged; keywords are cut, so REPLACE and
// REPLA both become REPL if REPLACE is in the list. ENDFUNC is swapped for ENDPROC before the cut,
// which makes the two closing lines equal.
std::string MethodNormaliser::Word(std::string word) const {
  if (word.size() < 4 || std::isdigit(static_cast<unsigned char>(word[0]))) return word;
  if (word == "ENDFUNC") word = "ENDPROC";
  if (IsKeyword(word)) return word.substr(0, 4);
  // PARAMETERS and LPARAMETERS are read as their keyword with an "S".
  if (word.back() == 'S' && IsKeyword(word.substr(0, word.size() - 1))) return word.substr(0, 4);
  return word;
}

bool MethodNormaliser::IsKeyword(const std::string& word) const {
  if (word.size() < 4) return false;
  // Accepts any beginning of a keyword from four letters up. In sorted order the words that start
  // with a given text directly follow the place where that text would stand, so looking at one
  // entry is enough.
  auto it = std::lower_bound(keywords_.begin(), keywords_.end(), word);
  return it != keywords_.end() && it->compare(0, word.size(), word) == 0;
}

std::string MethodNormaliser::Statement(std::string_view raw) const {
  // The whole line is raised, string contents included, so strings that differ only in case
  // compare as equal.
  std::string line = Upper(Trim(raw));
  std::vector<std::string> tokens;
  std::string lastWord;  // the last word as written
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    // '[' opens a string unless it follows an operand (a subscript); a
    // command or clause word such as WITH is no operand.
    const bool afterOperand =
        !tokens.empty() &&
        ((NameChar(tokens.back().back()) && !IsKeyword(lastWord)) || tokens.back() == ")" ||
         tokens.back() == "]" || tokens.back().front() == '\'');
    if (c == '"' || c == '\'' || (c == '[' && !afterOperand)) {
      char close = c == '[' ? ']' : c;
      std::size_t end = line.find(close, i + 1);
      // An unclosed string runs to the end of the line; i then lands past the end and the loop
      // stops.
      if (end == std::string::npos) end = line.size();
      // All three delimiters end up as single quotes, so "AB", 'AB' and [AB] give the same token.
      tokens.push_back("'" + line.substr(i + 1, end - i - 1) + "'");
      i = end + 1;
      continue;
    }
    if (NameChar(c)) {
      std::size_t j = i;
      // A dot belongs to the word only after a leading digit: 1.5 is one token, whereas THIS.NAME
      // becomes three.
      while (j < line.size() &&
             (NameChar(line[j]) || (line[j] == '.' && std::isdigit(static_cast<unsigned char>(c)))))
        ++j;
      std::string word = line.substr(i, j - i);
      lastWord = word;
      // Bare and dotted operators must meet in one form: AND becomes .AND., and NOT becomes "!"
      // like .NOT. below.
      if (word == "AND" || word == "OR") word = "." + word + ".";
      tokens.push_back(word == "NOT" ? std::string("!") : Word(word));
      i = j;
      continue;
    }
    if (c == '.' && i + 4 < line.size()) {
      std::string_view rest = std::string_view(line).substr(i);
      if (rest.rfind(".NOT.", 0) == 0) {
        tokens.push_back("!");
        i += 5;
        continue;
      }
      if (rest.rfind(".AND.", 0) == 0 || rest.rfind(".OR.", 0) == 0) {
        std::size_t n = rest[1] == 'A' ? 5 : 4;
        tokens.emplace_back(rest.substr(0, n));
        i += n;
        continue;
      }
    }
    if (c == '#' || (c == '!' && i + 1 < line.size() && line[i + 1] == '=')) {
      // A written <> needs no case of its own: its two characters pass singly and join to the same
      // text.
      tokens.push_back("<>");
      i += c == '#' ? 1 : 2;
      continue;
    }
    // A '[' that gets here is a subscript, so A[1] and A(1) come out alike.
    tokens.emplace_back(1, c == '[' ? '(' : c == ']' ? ')' : c);
    ++i;
  }
  // A call written as =F(X) compares equal to plain F(X).
  if (!tokens.empty() && tokens[0] == "=") tokens.erase(tokens.begin());
  // PROCEDURE and FUNCTION headers, with or without PROTECTED or HIDDEN.
  for (std::size_t k = 0; k < tokens.size() && k < 2; ++k) {
    if (tokens[k] == "PROC" || tokens[k] == "FUNC") tokens[k] = "PROC";
  }
  std::string out;
  for (const std::string& t : tokens) {
    // A blank is put back only where two words would run together: "X = 1" becomes "X=1", but "DO
    // MAIN" keeps its blank.
    if (!out.empty() && NameChar(out.back()) && NameChar(t.front())) out += ' ';
    out += t;
  }
  return out;
}

std::vector<std::string> MethodNormaliser::Lines(std::string_view text) const {
  std::vector<std::string> out;
  std::string pending;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(from, end - from));
    from = end + 1;
    // Comments and preprocessor lines (#DEFINE, #INCLUDE, #IF) do not
    // survive compilation.
    if (pending.empty() && (line.empty() || line[0] == '*' || line[0] == '#' ||
                            Upper(line.substr(0, 5)) == "NOTE " || line.substr(0, 2) == "&&"))
      continue;
    line = Trim(WithoutTrailingComment(line));
    if (!line.empty() && line.back() == ';') {
      // The blank takes the place of the line break, so words on either side do not merge.
      pending += std::string(line.substr(0, line.size() - 1)) + " ";
      continue;
    }
    pending += line;
    std::string statement = Statement(pending);
    pending.clear();
    if (!statement.empty()) out.push_back(statement);
  }
  // Text that ends on a ';' still gives its last statement.
  if (!pending.empty()) out.push_back(Statement(pending));
  return out;
}

std::size_t CommonLineCount(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // row[j + 1] is the best length for the lines of a taken so far against the first j + 1 lines of
  // b. One row is enough because only the previous row is needed. For {X, Y} against {Y, X} the
  // row goes from 0 0 0 to 0 0 1 and then 0 1 1, so the result is 1; an empty list gives 0.
  std::vector<std::size_t> row(b.size() + 1, 0);
  for (const std::string& x : a) {
    std::size_t diagonal = 0;
    for (std::size_t j = 0; j < b.size(); ++j) {
      // The old value must be saved before it is overwritten, since it is the diagonal for the
      // next column.
      std::size_t up = row[j + 1];
      row[j + 1] = x == b[j] ? diagonal + 1 : std::max(row[j + 1], row[j]);
      diagonal = up;
    }
  }
  return row.back();
}

}  // namespace kavex::test
