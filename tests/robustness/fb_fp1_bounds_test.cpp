// Resource bounds of the FoxBASE+ and FoxPro 1.0 decompilers under
// hand-built hostile modules (single module files, bytes 0-1 FB 2B or FE 2B).
// FoxBASE+ records have an 8-bit length, so its tokens stay short; FoxPro 1.0
// records have a 16-bit length like FoxPro 2.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "fp2/fb_fixture.h"
#include "fp2/fb_fp1_module.h"
#include "hostile_module.h"

namespace kavex::test {
namespace {

using namespace fbfp1;

constexpr std::uint64_t kLineBuffer = 8192;
constexpr std::chrono::milliseconds kTimeBound{20000};
constexpr std::uint8_t kStore = 0x4A, kTo = 0x6C, kIf = 0x25, kEndIf = 0x1E;

Code Repeat(const Code& piece, std::size_t times) {
  Code out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The one procedure has a single name, "A", so Name(0) is the only index with an entry behind it.
Code Module(Gen g, std::vector<Stmt> body) {
  ModuleSpec blueprint;
  blueprint.Generation = g;
  blueprint.Procs.push_back(P("", std::move(body), {"A"}));
  return BuildModule(blueprint);
}

// The tokens under test become the value of a STORE whose target is the valid name 0, so only the
// value is hostile.
Code StoreOf(Gen g, const Code& tokens) {
  return Module(g, {S(kStore, tokens + B({kTo}) + Name(0))});
}

// Every IF is closed again: a depth of 1,000 gives 2,000 records, and the hostile part is the
// depth alone.
Code NestedIfs(Gen g, std::size_t depth) {
  std::vector<Stmt> body;
  for (std::size_t i = 0; i < depth; ++i) body.push_back(S(kIf, Expr(Name(0))));
  for (std::size_t i = 0; i < depth; ++i) body.push_back(S(kEndIf));
  return Module(g, body);
}

// A header that claims 65,535 procedures with the table at the module's end.
Code ProceduresPastTheEnd(Gen g) {
  ModuleSpec blueprint;
  blueprint.Generation = g;
  blueprint.Procs.push_back(P("", {S(0x42)}));
  blueprint.Count = 0xFFFF;
  return BuildModule(blueprint);
}

// The procedure has no names, yet its count claims 65,535. Index 0xFFF0 (65,520) and index 7 both
// lie below that count, so a check against the count alone would let them through.
Code NameCountPastTheEnd(Gen g) {
  ModuleSpec blueprint;
  blueprint.Generation = g;
  Proc main = P("", {S(kStore, Name(0xFFF0) + B({kTo}) + Name(7))});
  main.StoredNameCount = 0xFFFF;
  blueprint.Procs.push_back(main);
  return BuildModule(blueprint);
}

// `procedures` procedures whose table entries all point at the main
// program of `records` records: each procedure laid out walks the same bytes
// again.
Code SharedCode(Gen g, std::size_t procedures, std::size_t records) {
  // The input stays small while the work multiplies: 3,000 procedures over 15,000 records come to
  // 45 million record visits if each one is walked in full.
  ModuleSpec blueprint;
  blueprint.Generation = g;
  blueprint.Procs.push_back(P("", std::vector<Stmt>(records, S(0x42))));
  for (std::size_t i = 0; i < procedures; ++i) {
    blueprint.Procs.push_back(P("P" + std::to_string(i), {S(0x42)}));
    // One position is added per extra procedure, so its table entry leads to the main program and
    // not to the record given for it above.
    blueprint.ProcPositions.push_back(static_cast<std::int32_t>(kOldMainPosition));
  }
  return BuildModule(blueprint);
}

// Build is a function, so a module is made only when its test runs and not while the table is
// initialised.
struct BoundCase {
  const char* Name;
  std::function<Code()> Build;
  const char* KnownFault = nullptr;  // see fp2_bounds_test.cpp
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BoundCase. It prints the label in place of the object's bytes.
void PrintTo(const BoundCase& c, std::ostream* os) {
  *os << c.Name;
}

// The FoxBASE+ sizes are kept low enough for the 8-bit record length: 120 openings and 120
// closings take 240 bytes, which leaves a few for the name and the rest of the STORE. The FoxPro
// 1.0 cases use the 16-bit length and go into the tens of thousands.
const BoundCase kCases[] = {
    {"FoxBASE+ nested expressions filling a record",
     [] { return StoreOf(Gen::kFb, Repeat(B({0xFC}), 120) + Name(0) + Repeat(B({0xFD}), 120)); }},
    {"FoxBASE+ operands filling a record",
     [] { return StoreOf(Gen::kFb, Expr(Repeat(Name(0), 80))); }},
    {"FoxBASE+ 1,000 nested IF blocks", [] { return NestedIfs(Gen::kFb, 1000); }},
    {"FoxBASE+ 65,535 procedures past the end", [] { return ProceduresPastTheEnd(Gen::kFb); }},
    {"FoxBASE+ name count of 65,535 past the end", [] { return NameCountPastTheEnd(Gen::kFb); }},
    {"FoxBASE+ 3,000 procedures sharing one code block of 15,000 records",
     [] { return SharedCode(Gen::kFb, 3000, 15000); }},
    // A FoxPro 1.0 nested expression (0xFC) is rendered by a nested machine,
    // far past the 64-level bound.
    {"FoxPro 1.0 nested expressions, 16,000 deep",
     [] {
       return StoreOf(Gen::kFp1, Repeat(B({0xFC}), 16000) + Name(0) + Repeat(B({0xFD}), 16000));
     }},
    {"FoxPro 1.0 20,000 operands", [] { return StoreOf(Gen::kFp1, Expr(Repeat(Name(0), 20000))); }},
    {"FoxPro 1.0 60,000 operators without operands",
     [] { return StoreOf(Gen::kFp1, Expr(Repeat(B({1}), 60000))); }},
    {"FoxPro 1.0 30,000 argument lists",
     [] { return StoreOf(Gen::kFp1, Expr(Repeat(B({70}), 30000))); }},
    {"FoxPro 1.0 1,000 nested IF blocks", [] { return NestedIfs(Gen::kFp1, 1000); }},
    {"FoxPro 1.0 65,535 procedures past the end", [] { return ProceduresPastTheEnd(Gen::kFp1); }},
    {"FoxPro 1.0 name count of 65,535 past the end", [] { return NameCountPastTheEnd(Gen::kFp1); }},
    {"FoxPro 1.0 3,000 procedures sharing one code block of 15,000 records",
     [] { return SharedCode(Gen::kFp1, 3000, 15000); }},
};

// Child.Ok() comes first because the facts are filled in only after a clean exit. The text may
// take 1 MiB plus 512 bytes per input byte: a module of 32,000 bytes may give 17,432,576. The same
// limits stand in the expectations of the test below, so change both together.
bool WithinBounds(const HostileOutcome& out, std::size_t size) {
  return out.Child.Ok() && out.Took < kTimeBound && out.Facts.LongestLine <= kLineBuffer &&
         out.Facts.Bytes <= (1u << 20) + 512 * size;
}

class OldBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(OldBounds, DecompilesWithinBounds) {
  const BoundCase& c = GetParam();
  Code bytes = c.Build();
  HostileOutcome out = DecompileHostile(bytes);
  std::printf("  %s: %s, %lld ms, %llu lines, %llu bytes, longest %llu\n", c.Name,
              out.Child.Summary().c_str(), static_cast<long long>(out.Took.count()),
              static_cast<unsigned long long>(out.Facts.Lines),
              static_cast<unsigned long long>(out.Facts.Bytes),
              static_cast<unsigned long long>(out.Facts.LongestLine));
  // A case with a named fault is skipped only while it breaks a bound. Once it keeps them all, it
  // goes on to the expectations like any other.
  if (c.KnownFault && !WithinBounds(out, bytes.size()))
    GTEST_SKIP() << "known fault, still open: " << c.KnownFault << "\n" << out.Child.Excerpt(12);
  EXPECT_TRUE(out.Child.Ok()) << out.Child.Summary() << "\n" << out.Child.Excerpt();
  EXPECT_LT(out.Took, kTimeBound);
  EXPECT_TRUE(out.Facts.Opened);
  EXPECT_GE(out.Facts.Programs, 1);
  EXPECT_LE(out.Facts.LongestLine, kLineBuffer);
  EXPECT_LE(out.Facts.Bytes, (1u << 20) + 512 * bytes.size());
}

// Test names may hold only letters, digits and underscores and must be unique, so two labels that
// differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Hostile, OldBounds, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return TestNameOf(p.param.Name); });

}  // namespace
}  // namespace kavex::test
