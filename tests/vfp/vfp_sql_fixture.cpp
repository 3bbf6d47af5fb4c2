/*
 * Composes the token bytes of SELECT statements from small pieces and renders finished records
 * through a module built in memory. The builders return plain byte vectors to be joined with Cat,
 * and a block gets its count when it is wrapped, so its contents must be complete first.
 * RenderLines puts names and records into one main program, prepares it and reads back one line
 * per record.
 */
#include "vfp_sql_fixture.h"

#include "vfp_harness.h"

namespace kavex::test {

namespace {

// The count is stored low byte first. A lengthDelta changes only the count: 5 tokens with a delta
// of 40 are stored as 45, 0 and the same 5 bytes.
ByteVec Counted(const ByteVec& tokens, int lengthDelta) {
  int n = static_cast<int>(tokens.size()) + lengthDelta;
  ByteVec out;
  out.reserve(tokens.size() + 2);
  out.push_back(static_cast<std::uint8_t>(n & 0xFF));
  out.push_back(static_cast<std::uint8_t>((n >> 8) & 0xFF));
  out.insert(out.end(), tokens.begin(), tokens.end());
  return out;
}

ByteVec Ref(int token, std::uint16_t name) {
  return {static_cast<std::uint8_t>(token), static_cast<std::uint8_t>(name & 0xFF),
          static_cast<std::uint8_t>(name >> 8)};
}

}  // namespace

ByteVec Tok(std::initializer_list<int> bytes) {
  return Bytes8(bytes);
}

ByteVec SqlBlockOf(const ByteVec& tokens, int lengthDelta) {
  return Counted(tokens, lengthDelta);
}

ByteVec SubSelect(const ByteVec& tokens, int lengthDelta) {
  // The leading 0x00 is part of the count, so 6 tokens give a stored length of 7.
  return Cat({Tok({0xE8}), Counted(Cat({Tok({0x00}), tokens}), lengthDelta)});
}

ByteVec SqlToken(const ByteVec& tokens, int lengthDelta) {
  return Cat({Tok({0xE8}), Counted(tokens, lengthDelta)});
}

ByteVec Field(std::uint16_t name) {
  return Expr({NameTok(name)});
}

ByteVec AliasField(std::uint16_t alias, std::uint16_t name) {
  return Cat({Ref(0xF4, alias), NameTok(name)});
}

ByteVec AliasStar(std::uint16_t alias) {
  return Cat({Ref(0xF4, alias), Tok({sql::kStar})});
}

ByteVec Memvar(std::uint16_t name) {
  return Cat({Tok({0xF5, 13}), NameTok(name)});
}

ByteVec FromTable(std::string_view table) {
  return Cat({Tok({sql::kFrom}), TextTok(table)});
}

ByteVec IntoCursor(std::string_view cursor) {
  return Cat({Tok({sql::kInto, sql::kCursor}), TextTok(cursor)});
}

ByteVec Select5(const ByteVec& tokens) {
  return Record(0x6F, tokens);
}

ByteVec Select3(const ByteVec& tokens) {
  return Record(0x6F, SqlToken(tokens));
}

std::vector<std::string> RenderLines(const std::vector<ByteVec>& records, std::uint8_t version,
                                     std::initializer_list<const char*> names) {
  VfpFixture f(version);
  for (const char* n : names) f.Main().Name_(n);
  for (const ByteVec& r : records) f.Main().Add(r);
  VfpHarness h(version);
  // A module that does not prepare gives this single text, so the caller's comparison fails and
  // shows the cause.
  if (h.Prepare(f.Build()) != 1) return {"<not prepared>"};
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < records.size(); ++i) out.emplace_back(h.Module().Line(i));
  return out;
}

std::string RenderLine(const ByteVec& record, std::uint8_t version) {
  return RenderLines({record}, version, {"A", "B", "C", "T"}).front();
}

}  // namespace kavex::test
