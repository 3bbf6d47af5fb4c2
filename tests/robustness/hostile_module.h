// Hand-built FoxPro 2 modules that push one resource of the decompiler to
// its edge (nesting depth, record length, operand and list counts, name
// counts, procedure counts), and a run of one such input in a forked child
// with an alarm.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "child_run.h"
#include "fp2/fp2_fixture.h"
#include "hostile_rig.h"

namespace kavex::test {

// What decompiling one hostile input did, measured in the child.
struct HostileOutcome {
  ChildOutcome Child;
  hostile::DecompileFacts Facts;
  std::chrono::milliseconds Took{0};
};

// Writes `bytes` as a file and decompiles it into memory in a child that is
// killed after `seconds`.
HostileOutcome DecompileHostile(const fp2::Code& bytes, unsigned seconds = 60);

// A case description as a test name: letters and digits, '_' for the rest.
std::string TestNameOf(std::string_view text);

namespace hostile_fp2 {

// A one-component FoxPro 2.5 container around a main program of the given
// statements and names.
fp2::Code Program(const std::vector<fp2::Stmt>& body,
                  const std::vector<std::string>& names = {"A"});
// STORE <tokens> TO A: one statement whose tokens are `tokens`.
fp2::Code StoreOf(const fp2::Code& tokens);
// `depth` nested expressions around the name A: FC ... FC F7 00 00 FD ... FD.
fp2::Code NestedExpressions(std::size_t depth);
// The same bytes repeated.
fp2::Code Repeat(const fp2::Code& piece, std::size_t times);

}  // namespace hostile_fp2
}  // namespace kavex::test
