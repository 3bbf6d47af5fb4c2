// The sweep's own machinery: the variants are the same on every run, each
// kind of damage changes what it says, and the child runner reports a
// crash, a hang and a clean run apart, so that the sweep can fail.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "child_run.h"
#include "mutations.h"
#include "sandbox.h"
#include "sweep_run.h"

namespace kavex::test {
namespace {

TEST(Mutations, SameSeedSameVariants) {
  SweepShape shape;
  // MakeVariants sees a file only through its size and seed, so no corpus file is needed here.
  // Comparing the lists by index checks their order as well as their content.
  std::vector<Variant> a = MakeVariants(5000, SeedOf("foxpro2x/x/A.FXP"), shape);
  std::vector<Variant> b = MakeVariants(5000, SeedOf("foxpro2x/x/A.FXP"), shape);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(Describe(a[i]), Describe(b[i])) << i;
  std::vector<Variant> c = MakeVariants(5000, SeedOf("foxpro2x/x/B.FXP"), shape);
  std::size_t same = 0;
  // Truncations and head cuts depend on the size alone, so at 5000 bytes both paths share those 48
  // of 320 variants. The bound is therefore half the list and not zero.
  for (std::size_t i = 0; i < std::min(a.size(), c.size()); ++i)
    same += Describe(a[i]) == Describe(c[i]);
  EXPECT_LT(same, a.size() / 2) << "another path must give other byte changes";
}

TEST(Mutations, SeveralHundredVariantsForASmallFile) {
  std::vector<Variant> v = MakeVariants(3000, 1, SweepShape{});
  EXPECT_GE(v.size(), 300u);
  // The default shape asks for 48 + 272 = 320 variants. Head cuts that don't fit the file are
  // skipped and nothing is added for them, so 320 is the ceiling.
  EXPECT_LE(v.size(), 320u);
}

TEST(Mutations, EveryKindAppliesWithinTheFile) {
  const Bytes original(64, 0x11);
  struct Case {
    Mutation M;
    std::size_t Size;
    std::size_t ChangedAt;
    std::uint8_t Value;
  };
  // Each row is the mutation (kind, At, Arg, Count), the expected size and one byte to look at.
  // For the flip, Arg is a bit number: 0x11 ^ 0x80 = 0x91. The 32-bit value is written low byte
  // first, so its high byte 0x7F lands at 8 + 3 = 11. The fill asks for 100 bytes from 60 and
  // stops after byte 63.
  const Case cases[] = {
      {{MutationKind::kTruncate, 0, 10, 0}, 10, 0, 0x11},
      {{MutationKind::kCutHead, 0, 60, 0}, 4, 0, 0x11},
      {{MutationKind::kSetByte, 5, 0xFC, 0}, 64, 5, 0xFC},
      {{MutationKind::kFlipBit, 6, 7, 0}, 64, 6, 0x91},
      {{MutationKind::kSet16, 63, 0xFFFF, 0}, 64, 63, 0xFF},  // cut at the end
      {{MutationKind::kSet32, 8, 0x7FFFFFFF, 0}, 64, 11, 0x7F},
      {{MutationKind::kFill, 60, 0xFE, 100}, 64, 63, 0xFE},
  };
  for (const Case& c : cases) {
    Variant v{{c.M}};
    SCOPED_TRACE(Describe(v));
    Bytes b = Apply(original, v);
    ASSERT_EQ(b.size(), c.Size);
    EXPECT_EQ(b[c.ChangedAt], c.Value);
  }
  // Position 0 is already past the end of an empty input, so the write is dropped and must not
  // grow it.
  EXPECT_EQ(Apply(Bytes{}, Variant{{{MutationKind::kSet32, 0, 1, 0}}}).size(), 0u);
}

TEST(Mutations, LargeFilesGetFewerVariantsWithinTheBudget) {
  const SweepShape base;
  const std::size_t full = base.Truncations + base.Changes;
  struct Case {
    std::uintmax_t Size;
    std::size_t Variants;
  };
  // With the budget of 2,500,000 used below, 7800 bytes still divide to 320 variants, 25000 give
  // 100, and 400000 give 6, which is raised to the minimum of 10.
  const Case cases[] = {
      {1, full}, {4000, full}, {7800, full}, {25000, 100}, {400000, 10}, {2600000, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Size);
    SweepShape shape = ShapeFor(c.Size, base, 2'500'000);
    EXPECT_EQ(shape.Truncations + shape.Changes, c.Variants);
    EXPECT_GE(shape.Truncations, 4u);
    // Only an upper bound: a file of one byte has a single truncation, to length 0, and no head
    // cut, so it yields 1 + 272 = 273 variants.
    EXPECT_LE(MakeVariants(c.Size, 7, shape).size(), c.Variants);
  }
}

TEST(ChildRun, TellsCleanRunsCrashesAndHangsApart) {
  ChildOutcome clean = RunInChild(
      [](const auto& say) {
        say("one");
        say("two");
        return 0;
      },
      10);
  EXPECT_TRUE(clean.Ok());
  EXPECT_EQ(clean.LastLine(), "two");

  ChildOutcome failed = RunInChild([](const auto&) { return 5; }, 10);
  EXPECT_FALSE(failed.Ok());
  EXPECT_EQ(failed.Summary(), "exit 5");

  // abort() as a sanitizer report ends (a sanitized SIGSEGV is caught by
  // the sanitizer and becomes a non-zero exit instead).
  ChildOutcome crashed = RunInChild(
      [](const auto& say) {
        say("before");
        std::abort();
        // Not reached, but it gives the lambda its int return type.
        return 0;
      },
      10);
  EXPECT_FALSE(crashed.Ok());
  EXPECT_EQ(crashed.Signal, SIGABRT);
  EXPECT_EQ(crashed.LastLine(), "before");

  ChildOutcome reported = RunInChild(
      [](const auto&) {
        std::fputs("==1==ERROR: something the sanitizer found\n", stderr);
        return 1;
      },
      10);
  EXPECT_FALSE(reported.Ok());
  EXPECT_NE(reported.Said.find("==1==ERROR"), std::string::npos) << "stderr goes to the pipe";

  ChildOutcome hung = RunInChild(
      [](const auto&) {
        for (;;) {
        }
        return 0;
      },
      1);
  EXPECT_TRUE(hung.TimedOut);

  ChildOutcome threw = RunInChild([](const auto&) -> int { throw std::runtime_error("x"); }, 10);
  EXPECT_EQ(threw.Summary(), "exit 120");
  // FailureOf in sweep_run.cpp finds this line by its "exception" prefix, so a change of the
  // wording has to be made there too.
  EXPECT_EQ(threw.LastLine(), "exception: x");
}

TEST(Sandbox, NoticesFilesOutsideTheOutputAndChangedInput) {
  const std::uint8_t bytes[] = {1, 2, 3};
  hostile::Sandbox box("IN.APP");
  box.WriteInput(bytes, sizeof bytes);
  EXPECT_EQ(box.Check(), "");
  std::ofstream(box.Output() + "/ok.prg") << "x";
  EXPECT_EQ(box.Check(), "");
  std::filesystem::path out(box.Output());
  // The parent of the output directory is the scratch box, and the parent of that is already
  // outside it. Each stray file is removed before the next step, so that the next check can only
  // object to the newly made one.
  std::ofstream(out.parent_path() / "stray") << "x";
  EXPECT_NE(box.Check().find("beside the output directory"), std::string::npos);
  std::filesystem::remove(out.parent_path() / "stray");
  std::ofstream(out.parent_path().parent_path() / "stray") << "x";
  EXPECT_NE(box.Check().find("outside the scratch box"), std::string::npos);
  std::filesystem::remove(out.parent_path().parent_path() / "stray");
  std::filesystem::create_symlink("/tmp", out / "link");
  EXPECT_NE(box.Check().find("not a plain file"), std::string::npos);
  box.ClearOutput();
  EXPECT_EQ(box.Check(), "");
  // This comes last because the changed input is not restored, and a later check would still see
  // it.
  std::ofstream(box.Input(), std::ios::binary | std::ios::app) << "y";
  EXPECT_EQ(box.Check(), "the input was changed");
}

}  // namespace
}  // namespace kavex::test
