// Resource bounds of the FoxPro 2 decompiler under hand-built hostile
// modules: every input must decompile within its time bound, with no line
// longer than the 8,192-byte line buffer and no more text than a small
// multiple of the input.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "fp2/fp2_module.h"
#include "hostile_module.h"

namespace kavex::test {
namespace {

using namespace fp2;
using namespace hostile_fp2;

constexpr std::uint64_t kLineBuffer = 8192;  // the renderer's line buffer, CR included
constexpr std::chrono::milliseconds kTimeBound{20000};

// A module whose header claims `procedures` procedures with the procedure
// table at the module's end, so that every table entry lies past the data.
Code ProceduresPastTheEnd(std::uint16_t procedures) {
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {S(66)}, {}, true});
  Code main = BuildModule(blueprint);
  main[0] = static_cast<std::uint8_t>(procedures);
  main[1] = static_cast<std::uint8_t>(procedures >> 8);
  detail::Set32(main, 6, static_cast<std::uint32_t>(main.size()));
  return BuildContainer({{"HOSTILE.FXP", 0, main}});
}

// A main program whose name count claims 65,535 entries with none there.
Code NameCountPastTheEnd() {
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {S(0x4A, Name(0xFFF0) + B({0x28}) + Name(7))}, {}, true});
  Code main = BuildModule(blueprint);
  // The name count follows the code: header (30), code length (2), code.
  std::size_t at = 30 + 2 + (main[30] | (main[31] << 8));
  main[at] = 0xFF;
  main[at + 1] = 0xFF;
  return BuildContainer({{"HOSTILE.FXP", 0, main}});
}

// `procedures` procedures whose table entries all point at the main
// program of `records` records: each procedure laid out walks the same bytes
// again.
Code SharedCode(std::size_t procedures, std::size_t records) {
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", std::vector<Stmt>(records, S(66)), {}, true});
  for (std::size_t i = 0; i < procedures; ++i) {
    blueprint.Procs.push_back(Proc{"P" + std::to_string(i), {S(66)}, {}, true});
    blueprint.ProcPositions.push_back(static_cast<std::int32_t>(kFp2ModuleHeaderSize));
  }
  return BuildContainer({{"HOSTILE.FXP", 0, BuildModule(blueprint)}});
}

Code NestedIfs(std::size_t depth) {
  std::vector<Stmt> body;
  for (std::size_t i = 0; i < depth; ++i) body.push_back(S(37, Expr(Name(0))));
  body.push_back(S(0x4A, Expr(Name(0)) + B({0x28}) + Name(0)));
  for (std::size_t i = 0; i < depth; ++i) body.push_back(S(30));
  return Program(body);
}

constexpr std::uint64_t kOutputFloor = 1 << 20;
constexpr std::uint64_t kOutputPerByte = 512;

// `depth` sub-queries each holding the next: E8 length ... around a name.
Code NestedSelects(std::size_t depth) {
  Code inner = Name(0);
  for (std::size_t i = 0; i < depth; ++i) {
    Code outer = B({232});
    detail::Put16(outer, static_cast<std::uint32_t>(inner.size()));
    inner = outer + inner;
  }
  return inner;
}

struct BoundCase {
  const char* Name;
  std::function<Code()> Build;
  // Set while the fault is open: the case is skipped (with the fault named)
  // as long as it still fails, and passes once the fault is fixed.
  const char* KnownFault = nullptr;
};

const BoundCase kCases[] = {
    {"nested expressions, 100 deep", [] { return StoreOf(NestedExpressions(100)); }},
    {"nested expressions, 1,000 deep", [] { return StoreOf(NestedExpressions(1000)); }},
    // A nested expression (0xFC) is rendered by a nested machine; one record
    // may hold up to 65,531 token bytes, far past the 64-level bound.
    {"nested expressions, 16,000 deep", [] { return StoreOf(NestedExpressions(16000)); }},
    {"nested sub-queries, 20,000 tokens",
     [] { return StoreOf(B({0xFC}) + Repeat(B({232}), 20000) + B({0xFD})); }},
    // A sub-query inside a sub-query (token 232) is rendered by a nested
    // call, far past the 16-level bound.
    {"sub-queries nested 21,000 deep", [] { return StoreOf(Expr(NestedSelects(21000))); }},
    {"string of 8,000 bytes", [] { return StoreOf(Str(std::string(8000, 'x'))); }},
    {"string of 60,000 bytes", [] { return StoreOf(Str(std::string(60000, 'x'))); }},
    {"20,000 operands", [] { return StoreOf(Expr(Repeat(Name(0), 20000))); }},
    {"binary chain of 15,000 operators",
     [] { return StoreOf(Expr(Name(0) + Repeat(Name(0) + B({1}), 15000))); }},
    {"60,000 operators without operands", [] { return StoreOf(Expr(Repeat(B({1}), 60000))); }},
    {"30,000 argument lists", [] { return StoreOf(Expr(Repeat(B({70}), 30000))); }},
    {"30,000 function codes closing no list",
     [] { return StoreOf(Expr(Name(0) + Repeat(B({0x2E}), 30000))); }},
    {"1,000 nested IF blocks", [] { return NestedIfs(1000); }},
    {"65,535 procedures past the end", [] { return ProceduresPastTheEnd(0xFFFF); }},
    {"3,000 procedures sharing one code block of 15,000 records",
     [] { return SharedCode(3000, 15000); }},
    {"name count of 65,535 past the end", [] { return NameCountPastTheEnd(); }},
};

class Fp2Bounds : public ::testing::TestWithParam<BoundCase> {};

void PrintTo(const BoundCase& c, std::ostream* os) {
  *os << c.Name;
}

bool WithinBounds(const HostileOutcome& out, std::size_t size) {
  return out.Child.Ok() && out.Took < kTimeBound && out.Facts.LongestLine <= kLineBuffer &&
         out.Facts.Bytes <= kOutputFloor + kOutputPerByte * size;
}

TEST_P(Fp2Bounds, DecompilesWithinBounds) {
  const BoundCase& c = GetParam();
  Code bytes = c.Build();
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
  EXPECT_GE(out.Facts.Programs, 1);
  EXPECT_LE(out.Facts.LongestLine, kLineBuffer);
  EXPECT_LE(out.Facts.Bytes, kOutputFloor + kOutputPerByte * bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Hostile, Fp2Bounds, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return TestNameOf(p.param.Name); });

}  // namespace
}  // namespace kavex::test
