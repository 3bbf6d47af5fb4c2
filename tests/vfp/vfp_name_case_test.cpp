// Unit names are cased in place in Pr_Memo; the result must be the one the
// vocabulary's case layer gives for the same name.
#include <gtest/gtest.h>

#include <string>

#include "vfp/vfp_module.h"
#include "vocab/keywords.h"

namespace kavex::test {

using namespace std::string_literals;

namespace {

TEST(VfpNameCase, MatchesTheVocabularyCaseLayer) {
  const std::string names[] = {
      "lnCount",
      "X",
      "_screen",
      "a1_B2c",
      "*marker",
      "!_err=0x41_?",
      "!bang",
      std::string("ab\0cD", 5),  // letters after a zero byte stay
      "\xC4\xD6pfel",            // no letters beyond ASCII are changed
      std::string(255, 'q'),
      "Mixed Case Words",
      // The ASCII characters around the letters and bytes above 0x7F; a
      // zero byte further in; a long name.
      "@AZ[`az{\x7F\x80\xC1\xDA\xE1\xFA\xFFmN",
      std::string("abcdefgh\xE4iJ\0KLm", 14),
      "lcVeryLongVariableNameOfTwentyNine",
      // Names are cased eight bytes at a time: a zero inside a later full
      // block, high bytes and letters in one block, and letters past the
      // case buffer's 255 characters.
      std::string("abcdefghijk\0lmnopqrstu", 22),
      "\xC1\xE1zZ@[`{a\x9A\xBAqQ\xDBmMy",
      std::string(300, 'z'),
      std::string(260, 'Q') + "ab",
      // Sixteen bytes are cased as one vector: names that end at, just
      // before and just after a block of sixteen, zero bytes on either side
      // of a block's end.
      std::string(15, 'k'),
      std::string(16, 'k'),
      "abcdefghijklmnopQ",
      std::string(31, 'K'),
      std::string(32, 'k') + "Z",
      std::string("abcdefghijklmno\0pq", 18),
      std::string("abcdefghijklmnop\0q", 18),
      std::string("ABCDEFGHIJKLMNOPQ\0r", 19),
      // The first bytes that may keep a name as it is: a name that starts
      // with its zero, the marker's first byte alone, a cut marker.
      std::string("\0aB", 3),
      "!",
      "!_err",
      "*",
  };
  Vocabulary words;
  for (int style = -1; style <= 5; ++style) {
    for (const std::string& name : names) {
      std::string cased = name;
      ApplyNameCase(style, std::span<char>(cased.data(), cased.size()));
      std::string expected = name;
      std::string_view layer = words.ApplyCase(style, name);
      expected.replace(0, layer.size(), layer);
      EXPECT_EQ(cased, expected) << "style " << style << " name " << name;
      // Inside Pr_Memo the bytes after a name may be read: its last part
      // block is cased as a whole, and what follows the name (letters of
      // the next length word or name) must come back unchanged, with room
      // for a whole block after the name or not.
      for (const std::string after :
           {"aZ\0q\xE1xyzWv"s, "aZ\0q\xE1xyzWvbcdefghijkLM"s}) {
        std::string inMemo = name + after;
        ApplyNameCase(style, std::span<char>(inMemo.data(), name.size()),
                      inMemo.data() + inMemo.size());
        EXPECT_EQ(inMemo, expected + after)
            << "style " << style << " name " << name << " after " << after.size();
      }
    }
  }
}

}  // namespace
}  // namespace kavex::test
