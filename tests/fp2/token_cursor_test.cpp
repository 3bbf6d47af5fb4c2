// The token cursor: reads at and past the record's terminator.
#include "fp2/token_cursor.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

namespace kavex {
namespace {

// Bytes 0x11 0x22 ... with the terminator at index 10: anything read at or
// behind it is 0xFE, and the cursor stops one byte behind it.
constexpr std::array<std::uint8_t, 16> kRecord = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66,
                                                  0x77, 0x88, 0x99, 0xAA, 0x0A, 0xBB,
                                                  0xCC, 0xDD, 0xEE, 0xFF};
constexpr std::uint32_t kEnd = 10;

// The value U8 by U8, low byte first, as the wide reads must give it.
std::uint64_t ByBytes(std::uint32_t at, int width, std::uint32_t& pos) {
  TokenCursor cur(kRecord.data(), at, kEnd);
  std::uint64_t v = 0;
  for (int i = 0; i < width; ++i) v |= static_cast<std::uint64_t>(cur.U8()) << (8 * i);
  pos = cur.Pos();
  return v;
}

TEST(TokenCursor, WideReadsMatchByteReadsUpToAndPastTheTerminator) {
  // Each width from every start: inside, straddling, on and behind the
  // terminator (the last start lies past it, where a Seek may leave it).
  for (int width : {2, 4, 8}) {
    for (std::uint32_t at = 0; at <= kEnd + 2; ++at) {
      SCOPED_TRACE(testing::Message() << "width " << width << " at " << at);
      std::uint32_t expectedPos = 0;
      const std::uint64_t expected = ByBytes(at, width, expectedPos);
      TokenCursor cur(kRecord.data(), at, kEnd);
      std::uint64_t got = 0;
      if (width == 2) got = cur.U16();
      if (width == 4) got = static_cast<std::uint32_t>(cur.S32());
      if (width == 8) got = std::bit_cast<std::uint64_t>(cur.F64());
      EXPECT_EQ(got, expected);
      EXPECT_EQ(cur.Pos(), expectedPos);
    }
  }
}

TEST(TokenCursor, SkipStopsWhereByteReadsStop) {
  for (std::uint32_t n : {0u, 1u, 3u, 12u}) {
    for (std::uint32_t at = 0; at <= kEnd + 2; ++at) {
      SCOPED_TRACE(testing::Message() << "skip " << n << " at " << at);
      TokenCursor bytes(kRecord.data(), at, kEnd);
      for (std::uint32_t i = 0; i < n; ++i) bytes.U8();
      TokenCursor cur(kRecord.data(), at, kEnd);
      cur.Skip(n);
      EXPECT_EQ(cur.Pos(), bytes.Pos());
    }
  }
}

// Looking ahead and taking text in place stop at the terminator from every
// start, the ones behind it included: Peek reads what U8 would read there,
// Ahead gives only bytes before the terminator, TextView takes those and
// stops the cursor on it.
TEST(TokenCursor, PeekAndTextStopAtTheTerminatorFromEveryStart) {
  for (std::uint32_t at = 0; at <= kEnd + 2; ++at) {
    for (std::uint32_t ahead = 0; ahead <= 12; ++ahead) {
      SCOPED_TRACE(testing::Message() << "at " << at << " ahead " << ahead);
      TokenCursor cur(kRecord.data(), at, kEnd);
      const std::uint8_t expected = at + ahead < kEnd ? kRecord[at + ahead] : kTokEndRecord;
      EXPECT_EQ(cur.Peek(ahead), expected);
      EXPECT_EQ(cur.Ahead(ahead), at + ahead <= kEnd ? kRecord.data() + at : nullptr);
      EXPECT_EQ(cur.Pos(), at);
      const std::string_view text = cur.TextView(ahead);
      const std::uint32_t left = at < kEnd ? kEnd - at : 0;
      const std::uint32_t take = ahead < left ? ahead : left;
      EXPECT_EQ(text.size(), take);
      EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(text.data()), kRecord.data() + at);
      EXPECT_EQ(cur.Pos(), at + take);
    }
  }
}

TEST(TokenCursor, BackStopsAtTheStartAndPullBackAtTheTerminator) {
  TokenCursor cur(kRecord.data(), 0, kEnd);
  cur.Back();
  EXPECT_EQ(cur.Pos(), 0u);
  cur.Seek(kEnd + 1);
  EXPECT_TRUE(cur.Passed());
  cur.PullBack();
  EXPECT_EQ(cur.Pos(), kEnd);
  EXPECT_FALSE(cur.Passed());
  EXPECT_TRUE(cur.AtOrPastEnd());
  cur.PullBack();  // on the terminator: stays
  EXPECT_EQ(cur.Pos(), kEnd);
  cur.Back();
  EXPECT_EQ(cur.Pos(), kEnd - 1);
  EXPECT_FALSE(cur.AtOrPastEnd());
  EXPECT_EQ(cur.End(), kEnd);
}

TEST(TokenCursor, ByteReadsStopOneBehindTheTerminator) {
  TokenCursor cur(kRecord.data(), kEnd - 1, kEnd);
  EXPECT_EQ(cur.U8(), 0xAA);
  EXPECT_EQ(cur.U8(), kTokEndRecord);  // the stored terminator reads as 0xFE
  EXPECT_EQ(cur.Pos(), kEnd + 1);
  EXPECT_TRUE(cur.Passed());
  EXPECT_EQ(cur.U8(), kTokEndRecord);
  EXPECT_EQ(cur.Pos(), kEnd + 1);
  EXPECT_EQ(cur.S16(), static_cast<std::int16_t>(0xFEFE));
}

// An expression's token: 0xFD ends it and is consumed; the record end
// (a stored 0xFE, or the terminator at or behind the cursor) ends it and is
// left at the cursor.
TEST(TokenCursor, NextExprTokenStopsAtBothEnds) {
  constexpr std::array<std::uint8_t, 6> kExpr = {0x31, kTokEndExpr, kTokEndRecord, 0x32, 0x0A,
                                                 0x33};
  constexpr std::uint32_t kExprEnd = 4;
  struct Case {
    const char* Label;
    std::uint32_t At;
    bool Next;
    std::uint8_t Token;
    std::uint32_t Pos;
  };
  const Case cases[] = {
      {"a token", 0, true, 0x31, 1},
      {"0xFD, consumed", 1, false, kTokEndExpr, 2},
      {"a stored 0xFE, left at the cursor", 2, false, kTokEndRecord, 2},
      {"the last token before the terminator", 3, true, 0x32, 4},
      {"on the terminator", kExprEnd, false, kTokEndRecord, kExprEnd},
      {"behind the terminator, pulled back onto it", kExprEnd + 2, false, kTokEndRecord,
       kExprEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    TokenCursor cur(kExpr.data(), c.At, kExprEnd);
    std::uint8_t token = 0;
    EXPECT_EQ(NextExprToken(cur, token), c.Next);
    EXPECT_EQ(token, c.Token);
    EXPECT_EQ(cur.Pos(), c.Pos);
  }
}

// A clause token: a stored 0xFE ends the clauses (read), as does the
// terminator at or behind the cursor (which is left on it).
TEST(TokenCursor, NextClauseTokenStopsAtTheRecordEnd) {
  constexpr std::array<std::uint8_t, 4> kClauses = {0x31, kTokEndRecord, 0x0A, 0x33};
  constexpr std::uint32_t kClausesEnd = 2;
  struct Case {
    const char* Label;
    std::uint32_t At;
    bool Next;
    std::uint32_t Pos;
  };
  const Case cases[] = {
      {"a token", 0, true, 1},
      {"a stored 0xFE", 1, false, 2},
      {"on the terminator", kClausesEnd, false, kClausesEnd},
      {"behind the terminator, pulled back onto it", kClausesEnd + 1, false, kClausesEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    TokenCursor cur(kClauses.data(), c.At, kClausesEnd);
    std::uint8_t token = 0;
    EXPECT_EQ(NextClauseToken(cur, token), c.Next);
    EXPECT_EQ(cur.Pos(), c.Pos);
  }
}

}  // namespace
}  // namespace kavex
