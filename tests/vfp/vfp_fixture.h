// A readable writer of Visual FoxPro modules for tests: units are lists of
// line records built from small token helpers, and Build() lays them out as
// the compiler does (header, main code, procedure code, procedure
// directory, class blocks, class directory).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kavex::test {

using ByteVec = std::vector<std::uint8_t>;

// Token pieces, joined with Cat().
ByteVec Cat(std::initializer_list<ByteVec> parts);
ByteVec Bytes8(std::initializer_list<int> bytes);
ByteVec NameTok(std::uint16_t index);                     // F7 + NameRef
ByteVec TextTok(std::string_view text);                   // FB + u16 length + text
ByteVec Num(std::uint8_t value, std::uint8_t width = 1);  // F8 width value
ByteVec Expr(std::initializer_list<ByteVec> parts);       // FC ... FD

// One line record: u16 length, command, tokens, 0xFE.
ByteVec Record(std::uint8_t command, const ByteVec& tokens = {});
// A record without the 0xFE end byte (source text records and damage).
ByteVec RawRecord(std::uint8_t command, const ByteVec& body);
ByteVec EndRecord();  // 03 00 55
// A method record of a class block: code, two skipped bytes, procedure number.
ByteVec MethodRecord(std::uint8_t code, std::uint16_t procedure);

struct FixtureUnit {
  std::string Name;
  std::uint16_t Flags = 0;  // not 0 for a method
  std::vector<ByteVec> Records;
  std::vector<std::string> Names;
  bool AddEnd = true;  // append the 03 00 55 record

  FixtureUnit& Add(ByteVec record) {
    Records.push_back(std::move(record));
    return *this;
  }
  std::uint16_t Name_(std::string_view name);  // index of a name, added when new
  ByteVec CodeBlock() const;
};

struct FixtureClass {
  std::string Name;
  std::string Parent;
  std::uint16_t OleFlag = 0;
  FixtureUnit Body;  // property records and method records; ends with 03 00 55
};

class VfpFixture {
 public:
  explicit VfpFixture(std::uint8_t version = 0x50) : version_(version) {}

  FixtureUnit& Main() { return main_; }
  FixtureUnit& AddProcedure(std::string name, std::uint16_t flags = 0);
  FixtureClass& AddClass(std::string name, std::string parent, std::uint16_t ole = 0);
  std::size_t ProcedureCount() const { return procedures_.size(); }

  ByteVec Build() const;

 private:
  std::uint8_t version_;
  FixtureUnit main_;
  std::vector<FixtureUnit> procedures_;
  std::vector<FixtureClass> classes_;
};

}  // namespace kavex::test
