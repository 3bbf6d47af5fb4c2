#include "startup/text_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// Whole-text edits of the line builders: texts put in at the start, the
// middle and the end (one past the room, so that the buffer grows with the
// text moved behind the insert), the text replaced, and the views.
TEST(TextBuffer, InsertsAndAssignsAsAStringWould) {
  struct Step {
    const char* what;
    bool assign;  // assign `text` instead of inserting it at `at`
    std::size_t at;
    std::string text;
  };
  const std::vector<Step> steps = {
      {"assign into an empty buffer", true, 0, "USE t"},
      {"insert at the start", false, 0, "  "},
      {"insert in the middle", false, 4, " IN 2"},
      {"insert at the end", false, 12, " SHARED"},
      {"insert nothing", false, 5, ""},
      {"insert past the room", false, 3, std::string(300, 'w')},
      {"assign a shorter text", true, 0, "x"},
      {"assign a longer text", true, 0, std::string(700, 'L')},
      {"assign nothing", true, 0, ""},
      {"insert into the emptied text", false, 0, "ab"},
  };
  TextBuffer text;
  std::string expected;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.assign) {
      text.assign(step.text);
      expected.assign(step.text);
    } else {
      text.insert(step.at, step.text);
      expected.insert(step.at, step.text);
    }
    ASSERT_EQ(text.size(), expected.size());
    EXPECT_EQ(text.View(0), expected);
    EXPECT_EQ(text.empty(), expected.empty());
    if (!expected.empty()) {
      EXPECT_EQ(text.back(), expected.back());
      EXPECT_EQ(text.View(1, expected.size() - 1), expected.substr(1));
      EXPECT_EQ(text.View(0, 1), expected.substr(0, 1));
    }
  }
  text.clear();
  EXPECT_TRUE(text.empty());
  text += std::string_view("again");
  EXPECT_EQ(text.View(0), "again");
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
