// Damaged modules: every cut and every changed byte of a module with
// procedures and classes gives lines or an abandoned analysis, never a
// crash, a hang or a read outside the module (run under the sanitizers in
// CI).
#include <gtest/gtest.h>

#include "vfp_fixture.h"
#include "vfp_harness.h"

namespace kavex::test {
namespace {

ByteVec SampleModule() {
  VfpFixture f;
  FixtureUnit& m = f.Main();
  m.Add(Record(0x54, Cat({NameTok(m.Name_("X")), Bytes8({0x10}),
                          Expr({Bytes8({0x43}), NameTok(m.Name_("A")), Bytes8({0xF6, 1, 0})})})));
  m.Add(Record(0x25, Cat({Expr({NameTok(0)}), Bytes8({0xF9, 5, 9, 0})})));
  m.Add(Record(0x1E));
  FixtureUnit& p = f.AddProcedure("Init", 1);
  p.Add(Record(0x42, Expr({TextTok("it's")})));
  FixtureUnit& q = f.AddProcedure("TOOL");
  q.Add(Record(0x51, TextTok("customer")));
  FixtureClass& c = f.AddClass("k", "custom", 1);
  c.Body.Add(Record(0x54, Cat({NameTok(c.Body.Name_("P")), Bytes8({0x10}), Expr({Num(1)})})));
  c.Body.Add(MethodRecord(0xA3, 1));
  return f.Build();
}

void RenderAll(const ByteVec& bytes, std::uint8_t version) {
  VfpHarness h(version);
  if (h.Prepare(bytes) < 0) return;
  std::uint32_t count = h.Module().LineCount();
  ASSERT_LT(count, 100000u);
  for (std::uint32_t i = 0; i <= count; ++i) {
    std::string_view line = h.Module().Line(i);
    ASSERT_LE(line.size(), 20000u);
  }
}

TEST(VfpDamage, EveryCut) {
  ByteVec good = SampleModule();
  for (std::size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    RenderAll(ByteVec(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)), 0x50);
  }
}

TEST(VfpDamage, EveryByteChanged) {
  ByteVec good = SampleModule();
  const std::uint8_t values[] = {0x00, 0x01, 0x7F, 0xFE, 0xFF};
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (std::uint8_t v : values) {
      SCOPED_TRACE(std::to_string(at) + "=" + std::to_string(v));
      ByteVec bad = good;
      bad[at] = v;
      RenderAll(bad, 0x50);
    }
  }
}

TEST(VfpDamage, WrongGeneration) {
  ByteVec good = SampleModule();
  RenderAll(good, 0x30);
  RenderAll(good, 0x60);
}

TEST(VfpDamage, HugeCountsInATinyModule) {
  ByteVec bytes(60, 0);
  bytes[0] = bytes[1] = 0xFF;  // 65,535 procedures
  bytes[2] = bytes[3] = 0xFF;  // 65,535 classes
  bytes[4] = 37;
  bytes[8] = 40;
  bytes[12] = 50;
  RenderAll(bytes, 0x50);
}

TEST(VfpDamage, MarkersForDamagedRecords) {
  VfpFixture f;
  f.Main().Add(Bytes8({0x40, 0x00, 0x54, 0xF7, 0x00}));  // length beyond the code
  VfpHarness h;
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  EXPECT_EQ(h.Module().Line(0), "corrupted");
}

}  // namespace
}  // namespace kavex::test
