/*
 * Assembles the byte image of a module from line records. Token helpers return small byte vectors,
 * the record helpers wrap joined tokens with a length and a command, and a unit collects the
 * finished records together with its name table. Building writes the main unit, then the
 * procedures, then the classes, placing each directory after the code blocks whose offsets it
 * lists. Nothing is cached, so units can be changed and the image built again.
 */
#include "vfp_fixture.h"

namespace kavex::test {

namespace {

// Only the low 16 bits are kept, low byte first: 0x12345 comes out as 45 23. Lengths and counts
// passed here must therefore stay at or below 65535.
void Put16(ByteVec& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(ByteVec& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// Overwrites bytes that already exist, so at + 3 must be a valid index.
void PutAt32(ByteVec& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutText(ByteVec& out, std::string_view s) {
  Put16(out, static_cast<std::uint32_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

}  // namespace

ByteVec Cat(std::initializer_list<ByteVec> parts) {
  ByteVec out;
  for (const ByteVec& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

ByteVec Bytes8(std::initializer_list<int> bytes) {
  ByteVec out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

ByteVec NameTok(std::uint16_t index) {
  ByteVec out{0xF7};
  Put16(out, index);
  return out;
}

ByteVec TextTok(std::string_view text) {
  ByteVec out{0xFB};
  PutText(out, text);
  return out;
}

ByteVec Num(std::uint8_t value, std::uint8_t width) {
  return {0xF8, width, value};
}

ByteVec Expr(std::initializer_list<ByteVec> parts) {
  ByteVec out{0xFC};
  for (const ByteVec& p : parts) out.insert(out.end(), p.begin(), p.end());
  out.push_back(0xFD);
  return out;
}

ByteVec RawRecord(std::uint8_t command, const ByteVec& body) {
  ByteVec out;
  // The 3 covers the length field itself and the command. Record() without tokens passes a
  // one-byte body, giving 04 00, the command, FE.
  Put16(out, static_cast<std::uint32_t>(3 + body.size()));
  out.push_back(command);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

ByteVec Record(std::uint8_t command, const ByteVec& tokens) {
  ByteVec body = tokens;
  body.push_back(0xFE);
  return RawRecord(command, body);
}

ByteVec EndRecord() {
  return {0x03, 0x00, 0x55};
}

ByteVec MethodRecord(std::uint8_t code, std::uint16_t procedure) {
  // For procedure 2 the finished record is 08 00, code, 00 00, 02 00, FE.
  ByteVec tokens{0x00, 0x00};
  Put16(tokens, procedure);
  return Record(code, tokens);
}

std::uint16_t FixtureUnit::Name_(std::string_view name) {
  // An equal name gets its existing index back; a new one goes at the end, so indexes already
  // placed in records stay valid.
  for (std::size_t i = 0; i < Names.size(); ++i) {
    if (Names[i] == name) return static_cast<std::uint16_t>(i);
  }
  Names.emplace_back(name);
  return static_cast<std::uint16_t>(Names.size() - 1);
}

ByteVec FixtureUnit::CodeBlock() const {
  ByteVec code;
  for (const ByteVec& r : Records) code.insert(code.end(), r.begin(), r.end());
  if (AddEnd) {
    ByteVec end = EndRecord();
    code.insert(code.end(), end.begin(), end.end());
  }
  ByteVec out;
  // This length includes the end record but not the name table behind it. An empty unit with
  // AddEnd set gives 03 00 03 00 55 00 00.
  Put16(out, static_cast<std::uint32_t>(code.size()));
  out.insert(out.end(), code.begin(), code.end());
  Put16(out, static_cast<std::uint32_t>(Names.size()));
  for (const std::string& n : Names) PutText(out, n);
  return out;
}

FixtureUnit& VfpFixture::AddProcedure(std::string name, std::uint16_t flags) {
  // The returned reference points into a vector that may reallocate, so finish with it before
  // adding another procedure. The same holds for AddClass().
  procedures_.emplace_back();
  procedures_.back().Name = std::move(name);
  procedures_.back().Flags = flags;
  return procedures_.back();
}

FixtureClass& VfpFixture::AddClass(std::string name, std::string parent, std::uint16_t ole) {
  classes_.emplace_back();
  classes_.back().Name = std::move(name);
  classes_.back().Parent = std::move(parent);
  classes_.back().OleFlag = ole;
  return classes_.back();
}

ByteVec VfpFixture::Build() const {
  bool longEntries = version_ == 0x50 || version_ == 0x60;
  ByteVec out(37, 0);
  out[0] = static_cast<std::uint8_t>(procedures_.size());
  out[1] = static_cast<std::uint8_t>(procedures_.size() >> 8);
  out[2] = static_cast<std::uint8_t>(classes_.size());
  out[3] = static_cast<std::uint8_t>(classes_.size() >> 8);
  PutAt32(out, 4, 37);
  out[36] = 0xFC;  // code page mark
  ByteVec mainBlock = main_.CodeBlock();
  out.insert(out.end(), mainBlock.begin(), mainBlock.end());
  std::vector<std::uint32_t> codes;
  for (const FixtureUnit& p : procedures_) {
    // The offset is taken before the block is appended and counts from the start of the image.
    // With a 7-byte main block, the first procedure is at 37 + 7 = 44.
    codes.push_back(static_cast<std::uint32_t>(out.size()));
    ByteVec block = p.CodeBlock();
    out.insert(out.end(), block.begin(), block.end());
  }
  std::uint32_t procDir = procedures_.empty() ? 0 : static_cast<std::uint32_t>(out.size());
  for (std::size_t i = 0; i < procedures_.size(); ++i) {
    PutText(out, procedures_[i].Name);
    Put32(out, codes[i]);
    Put16(out, procedures_[i].Flags);
    if (longEntries) Put16(out, 0);
  }
  std::vector<std::uint32_t> classCodes;
  for (const FixtureClass& c : classes_) {
    classCodes.push_back(static_cast<std::uint32_t>(out.size()));
    ByteVec block = c.Body.CodeBlock();
    out.insert(out.end(), block.begin(), block.end());
  }
  std::uint32_t classDir = classes_.empty() ? 0 : static_cast<std::uint32_t>(out.size());
  for (std::size_t i = 0; i < classes_.size(); ++i) {
    PutText(out, classes_[i].Name);
    PutText(out, classes_[i].Parent);
    Put32(out, classCodes[i]);
    // Other versions have no such field, so the OLE flag has no effect on their image.
    if (longEntries) Put16(out, classes_[i].OleFlag);
  }
  // These positions are known only now; a directory without entries keeps offset 0.
  PutAt32(out, 8, procDir);
  PutAt32(out, 12, classDir);
  PutAt32(out, 24, static_cast<std::uint32_t>(out.size()));
  return out;
}

}  // namespace kavex::test
