// Resource bounds of the Visual FoxPro decompiler under hand-built hostile
// modules: nesting, operand and list counts, long texts and names, huge
// procedure and class counts, and a procedure directory past the 32,000-byte
// ProList cap. Every input must decompile within its time bound with no
// line longer than one rendered line may be.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "foxfile/container_fixture.h"
#include "hostile_module.h"
#include "vfp/vfp_fixture.h"

namespace kavex::test {
namespace {

constexpr std::uint64_t kLongestLine = 8192;
constexpr std::chrono::milliseconds kTimeBound{20000};
constexpr std::uint8_t kAssign = 0x54;

ByteVec Many(const ByteVec& piece, std::size_t times) {
  ByteVec out;
  for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

ByteVec InContainer(const VfpFixture& module) {
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kVfp50;
  blueprint.Components.push_back({0, "hostile.fxp", module.Build()});
  return BuildContainer(blueprint);
}

// A = <tokens> in the main program.
ByteVec Assign(const ByteVec& tokens) {
  VfpFixture m;
  m.Main().Names = {"A"};
  m.Main().Add(Record(kAssign, Cat({NameTok(0), Bytes8({0x10}), tokens})));
  return InContainer(m);
}

ByteVec Nested(std::size_t depth) {
  return Cat({Many({0xFC}, depth), NameTok(0), Many({0xFD}, depth)});
}

ByteVec ManyProcedures(std::size_t count, std::size_t nameLength) {
  VfpFixture m;
  m.Main().Add(Record(0x42));
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = std::to_string(i);
    name.resize(nameLength, 'p');
    m.AddProcedure(name).Add(Record(0x42));
  }
  return InContainer(m);
}

ByteVec LongClassNames(std::size_t length) {
  VfpFixture m;
  m.Main().Add(Record(0x42));
  m.AddClass(std::string(length, 'c'), std::string(length, 'p'));
  return InContainer(m);
}

// A header that claims `procedures` procedures and `classes` classes with
// both directories at the module's end.
ByteVec CountsPastTheEnd(std::uint16_t procedures, std::uint16_t classes) {
  VfpFixture m;
  m.Main().Add(Record(0x42));
  ByteVec module = m.Build();
  module[0] = static_cast<std::uint8_t>(procedures);
  module[1] = static_cast<std::uint8_t>(procedures >> 8);
  module[2] = static_cast<std::uint8_t>(classes);
  module[3] = static_cast<std::uint8_t>(classes >> 8);
  for (int at : {8, 12}) {
    std::uint32_t end = static_cast<std::uint32_t>(module.size());
    for (int i = 0; i < 4; ++i) module[at + i] = static_cast<std::uint8_t>(end >> (8 * i));
  }
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kVfp50;
  blueprint.Components.push_back({0, "hostile.fxp", module});
  return BuildContainer(blueprint);
}

// `procedures` procedures whose directory entries all point at the code
// block of the first, which holds `records` records: each unit laid out
// walks the same bytes again.
ByteVec SharedCode(std::size_t procedures, std::size_t records) {
  VfpFixture m;
  m.Main().Add(Record(0x42));
  FixtureUnit& first = m.AddProcedure("p000");
  for (std::size_t i = 0; i < records; ++i) first.Add(Record(0x42));
  for (std::size_t i = 1; i < procedures; ++i) {
    std::string name = std::to_string(i);
    name.insert(0, 4 - std::min<std::size_t>(name.size(), 4), 'p');
    m.AddProcedure(name.substr(0, 4)).Add(Record(0x42));
  }
  ByteVec module = m.Build();
  // Directory entries: u16 name length, the name, u32 code, u16 flags, u16.
  auto le32 = [&](std::size_t at) {
    return std::uint32_t(module[at]) | std::uint32_t(module[at + 1]) << 8 |
           std::uint32_t(module[at + 2]) << 16 | std::uint32_t(module[at + 3]) << 24;
  };
  constexpr std::size_t kEntry = 2 + 4 + 4 + 2 + 2;
  std::size_t dir = le32(8);
  std::uint32_t code = le32(dir + 6);
  for (std::size_t i = 1; i < procedures; ++i) {
    for (int b = 0; b < 4; ++b) module[dir + i * kEntry + 6 + b] = std::uint8_t(code >> (8 * b));
  }
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kVfp50;
  blueprint.Components.push_back({0, "hostile.fxp", module});
  return BuildContainer(blueprint);
}

// `classes` classes, each with one property record.
ByteVec ManyClasses(std::size_t classes) {
  VfpFixture m;
  m.Main().Add(Record(0x42));
  for (std::size_t i = 0; i < classes; ++i) {
    FixtureClass& c = m.AddClass("c" + std::to_string(i), "custom");
    c.Body.Add(Record(0x54, Cat({NameTok(c.Body.Name_("B")), Bytes8({0x10}), Expr({Num(1)})})));
  }
  return InContainer(m);
}

// A main program whose name count claims 65,535 names with none there; its
// statement refers to names far beyond the one it has.
ByteVec NameCountPastTheEnd() {
  VfpFixture m;
  m.Main().Names = {"A"};
  m.Main().Add(Record(kAssign, Cat({NameTok(0xFFF0), Bytes8({0x10}), NameTok(7)})));
  ByteVec module = m.Build();
  // The name count follows the main code: position 37, code length, code.
  std::size_t at = 37 + 2 + (module[37] | (module[38] << 8));
  module[at] = 0xFF;
  module[at + 1] = 0xFF;
  ContainerSpec blueprint;
  blueprint.Generation = FixtureGeneration::kVfp50;
  blueprint.Components.push_back({0, "hostile.fxp", module});
  return BuildContainer(blueprint);
}

ByteVec NestedIfs(std::size_t depth) {
  VfpFixture m;
  m.Main().Names = {"A"};
  for (std::size_t i = 0; i < depth; ++i) m.Main().Add(Record(0x25, Expr({NameTok(0)})));
  for (std::size_t i = 0; i < depth; ++i) m.Main().Add(Record(0x1E));
  return InContainer(m);
}

struct BoundCase {
  const char* Name;
  std::function<ByteVec()> Build;
  const char* KnownFault = nullptr;  // see fp2_bounds_test.cpp
};

const BoundCase kCases[] = {
    {"nested expressions, 64 deep", [] { return Assign(Nested(64)); }},
    {"nested expressions, 16,000 deep", [] { return Assign(Nested(16000)); }},
    {"string of 60,000 bytes", [] { return Assign(TextTok(std::string(60000, 'x'))); }},
    {"20,000 operands", [] { return Assign(Expr({Many(NameTok(0), 20000)})); }},
    {"binary chain of 15,000 operators",
     [] {
       return Assign(Expr({NameTok(0), Many(Cat({NameTok(0), Bytes8({0x01})}), 15000)}));
     }},
    {"60,000 operators without operands", [] { return Assign(Expr({Many({0x01}, 60000)})); }},
    {"30,000 argument lists", [] { return Assign(Expr({Many({0x43}, 30000)})); }},
    {"20,000 sub-queries", [] { return Assign(Expr({Many({0xE8}, 20000)})); }},
    {"1,000 nested IF blocks", [] { return NestedIfs(1000); }},
    {"3,000 procedures past the ProList cap", [] { return ManyProcedures(3000, 20); }},
    // The unit header lines (PROCEDURE name, DEFINE CLASS name AS parent)
    // take their names from the unit directory and are cut at the line bound
    // as statement lines are.
    {"a procedure name of 60,000 bytes", [] { return ManyProcedures(1, 60000); }},
    {"class and parent names of 30,000 bytes", [] { return LongClassNames(30000); }},
    {"3,000 procedures sharing one code block of 15,000 records",
     [] { return SharedCode(3000, 15000); }},
    {"65,535 classes", [] { return ManyClasses(0xFFFF); }},
    {"name count of 65,535 past the end", [] { return NameCountPastTheEnd(); }},
    {"65,535 procedures and classes past the end", [] { return CountsPastTheEnd(0xFFFF, 0xFFFF); }},
};

void PrintTo(const BoundCase& c, std::ostream* os) {
  *os << c.Name;
}

bool WithinBounds(const HostileOutcome& out, std::size_t size) {
  return out.Child.Ok() && out.Took < kTimeBound && out.Facts.LongestLine <= kLongestLine &&
         out.Facts.Bytes <= (1u << 20) + 512 * size;
}

class VfpBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(VfpBounds, DecompilesWithinBounds) {
  const BoundCase& c = GetParam();
  ByteVec bytes = c.Build();
  HostileOutcome out = DecompileHostile(bytes);
  std::printf("  %s: %s, %lld ms, %llu lines, %llu bytes, longest %llu\n", c.Name,
              out.Child.Summary().c_str(), static_cast<long long>(out.Took.count()),
              static_cast<unsigned long long>(out.Facts.Lines),
              static_cast<unsigned long long>(out.Facts.Bytes),
              static_cast<unsigned long long>(out.Facts.LongestLine));
  if (c.KnownFault && !WithinBounds(out, bytes.size()))
    GTEST_SKIP() << "known fault, still open: " << c.KnownFault << "\n" << out.Child.Excerpt(12);
  EXPECT_TRUE(out.Child.Ok()) << out.Child.Summary() << "\n" << out.Child.Excerpt();
  EXPECT_LT(out.Took, kTimeBound);
  EXPECT_TRUE(out.Facts.Opened);
  EXPECT_LE(out.Facts.LongestLine, kLongestLine);
  EXPECT_LE(out.Facts.Bytes, (1u << 20) + 512 * bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Hostile, VfpBounds, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return TestNameOf(p.param.Name); });

}  // namespace
}  // namespace kavex::test
