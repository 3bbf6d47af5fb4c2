#include "startup/text_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace kavex {
namespace {

// The text buffer against std::string doing the same edits:
// appends across its growth steps, edits in the middle, and copies from
// its own text once room is reserved.
TEST(TextBuffer, EditsAsAStringWould) {
  TextBuffer text;
  std::string expected;
  auto same = [&](const char* step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(text.size(), expected.size());
    EXPECT_EQ(text.View(0), expected);
  };
  for (int i = 0; i < 300; ++i) {  // past the first two growth steps
    text.push_back(static_cast<char>('a' + i % 26));
    expected.push_back(static_cast<char>('a' + i % 26));
  }
  same("pushes");
  const std::string piece(70, 'p');  // longer than a short copy
  for (std::size_t n : {0u, 1u, 7u, 16u, 33u, 64u, 65u, 70u}) {
    text.append(piece.data(), n);
    expected.append(piece.data(), n);
  }
  text += std::string_view("xy");
  expected += "xy";
  same("appends");
  text.insert(3, '?');
  expected.insert(3, 1, '?');
  text.insert(text.size(), '!');
  expected.insert(expected.size(), 1, '!');
  text.erase(10, 20);
  expected.erase(10, 20);
  same("inserts and erases");
  std::memcpy(text.Extend(4), "abcd", 4);
  expected += "abcd";
  same("extended");
  const std::size_t size = text.size();
  text.reserve(2 * size);
  text.append(text.data(), size);  // its own text, room reserved
  expected.append(expected, 0, size);
  same("own text appended");
  text.Cut(size + 3);
  expected.resize(size + 3);
  same("cut");
  text.append("tail", 4);
  expected += "tail";
  same("appended after a cut");
  text.Cut(0);
  EXPECT_EQ(text.size(), 0u);
}

// The members a line renderer builds its line with, each step against
// std::string doing the same edit, across the first growth of the buffer.
struct EditCase {
  const char* step;
  void (*edit)(TextBuffer&);
  void (*expect)(std::string&);
};

TEST(TextBuffer, LineEditsAsAStringWould) {
  static const EditCase kEdits[] = {
      {"assign", [](TextBuffer& t) { t.assign("PROCEDURE"); },
       [](std::string& s) { s = "PROCEDURE"; }},
      {"fill nothing", [](TextBuffer& t) { t.AppendFill(0, ' '); }, [](std::string&) {}},
      {"fill", [](TextBuffer& t) { t.AppendFill(300, ' '); },
       [](std::string& s) { s.append(300, ' '); }},
      {"insert", [](TextBuffer& t) { t.insert(4, std::string_view("<in>")); },
       [](std::string& s) { s.insert(4, "<in>"); }},
      {"insert at the end", [](TextBuffer& t) { t.insert(t.size(), std::string_view("!")); },
       [](std::string& s) { s += '!'; }},
      {"insert nothing", [](TextBuffer& t) { t.insert(0, std::string_view()); },
       [](std::string&) {}},
      {"insert past the room, the text behind it moved as it grows",
       [](TextBuffer& t) { t.insert(3, std::string(700, 'w')); },
       [](std::string& s) { s.insert(3, std::string(700, 'w')); }},
      {"reserved appends",
       [](TextBuffer& t) {
         t.reserve(t.size() + 5);
         t.PushReserved('a');
         t.AppendReserved("bcd", 3);
         *t.ExtendReserved(1) = 'e';
       },
       [](std::string& s) { s += "abcde"; }},
      {"written past the end, then kept in part",
       [](TextBuffer& t) {
         t.reserve(t.size() + 16);
         std::memset(t.End(), 'z', 16);
         t.ExtendReserved(2);
       },
       [](std::string& s) { s += "zz"; }},
      {"assign over a longer text", [](TextBuffer& t) { t.assign("x"); },
       [](std::string& s) { s = "x"; }},
      {"assign past the room", [](TextBuffer& t) { t.assign(std::string(3000, 'L')); },
       [](std::string& s) { s.assign(3000, 'L'); }},
      {"clear", [](TextBuffer& t) { t.clear(); }, [](std::string& s) { s.clear(); }},
      {"assign to an empty text", [](TextBuffer& t) { t.assign(""); },
       [](std::string& s) { s.clear(); }},
  };
  TextBuffer text;
  std::string expected;
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(std::string_view(text), "");
  for (const EditCase& c : kEdits) {
    SCOPED_TRACE(c.step);
    c.edit(text);
    c.expect(expected);
    ASSERT_EQ(std::string_view(text), expected);
    EXPECT_EQ(text.empty(), expected.empty());
    if (!expected.empty()) {
      EXPECT_EQ(text.back(), expected.back());
      EXPECT_EQ(text.View(1, expected.size() - 1), expected.substr(1));
    }
  }
}

// Fits tells whether appends of n bytes would grow the buffer: true up to
// the size reserved, false past the room, and the reserved appends write
// exactly that far.
TEST(TextBuffer, FitsWhatWasReserved) {
  TextBuffer text;
  EXPECT_FALSE(text.Fits(0));  // no room before the first growth
  text.assign("abc");
  text.reserve(100);
  EXPECT_TRUE(text.Fits(97));
  std::size_t room = 0;
  while (text.Fits(room + 1)) ++room;
  const std::string filler(room, 'f');
  text.AppendReserved(filler.data(), room);
  EXPECT_EQ(text.size(), 3 + room);
  EXPECT_FALSE(text.Fits(1));
  EXPECT_EQ(text.View(3), filler);
  text.push_back('g');  // grows, keeping the text
  EXPECT_EQ(text.View(0), "abc" + filler + "g");
}

TEST(TextBuffer, SwapExchangesTextsAndRoom) {
  TextBuffer a, b;
  a.assign("first");
  b.reserve(1000);
  b.assign("second");
  const char* bData = b.data();
  a.swap(b);
  EXPECT_EQ(std::string_view(a), "second");
  EXPECT_EQ(std::string_view(b), "first");
  EXPECT_EQ(a.data(), bData);  // moved, not copied
  EXPECT_TRUE(a.Fits(900));
}

// A restarted text holds the n bytes its caller writes, and the room
// asked for can be written whole (the sanitizer build checks that it lies
// in the buffer): into a buffer never grown, one holding a longer text,
// and one that must grow for it.
TEST(TextBuffer, RestartLeavesRoomForTheWiderStore) {
  struct Case {
    const char* what;
    std::size_t before;  // length of the text held before
    std::size_t n;
    std::size_t room;
  } cases[] = {
      {"a new buffer", 0, 1, 16},
      {"a longer text before", 300, 5, 16},
      {"no bytes", 40, 0, 16},
      {"room past the buffer's", 10, 600, 600},
      {"room past the buffer's for a short text", 10, 5, 600},
      {"room exactly at the buffer's size", 0, 16, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextBuffer text;
    const std::string old(c.before, 'o');
    text.append(old.data(), old.size());
    char* to = text.Restart(c.n, c.room);
    std::memset(to, 'b', c.room);
    ASSERT_EQ(text.size(), c.n);
    EXPECT_EQ(text.View(0), std::string(c.n, 'b'));
    text.append("x", 1);
    EXPECT_EQ(text.View(0), std::string(c.n, 'b') + "x");
  }
}

}  // namespace
}  // namespace kavex
