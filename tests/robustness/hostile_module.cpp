#include "hostile_module.h"

#include <cstring>
#include <memory>

#include "sandbox.h"

namespace kavex::test {

using Clock = std::chrono::steady_clock;

HostileOutcome DecompileHostile(const fp2::Code& bytes, unsigned seconds) {
  HostileOutcome outcome;
  Clock::time_point start = Clock::now();
  // The lambda runs in the forked child, on a copy of the parent's memory. Anything it assigned to
  // outcome would be lost, hence the line of text.
  outcome.Child = RunInChild(
      [&](const std::function<void(const std::string&)>& say) {
        hostile::Sandbox box("HOSTILE.FXP");
        auto rigBlock = std::make_unique<hostile::Rig>();
        hostile::Rig& rig = *rigBlock;
        box.WriteInput(bytes.data(), bytes.size());
        hostile::DecompileFacts f = hostile::DecompileToMemory(rig, box.Input());
        // The facts travel back as one line of numbers.
        say("facts " + std::to_string(f.Opened) + " " + std::to_string(f.Components) + " " +
            std::to_string(f.Programs) + " " + std::to_string(f.Abandoned) + " " +
            std::to_string(f.Lines) + " " + std::to_string(f.Bytes) + " " +
            std::to_string(f.LongestLine));
        // Zero even when the module did not open; that shows in the facts, not in the exit code.
        return 0;
      },
      seconds);
  outcome.Took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  if (outcome.Child.Ok()) {
    hostile::DecompileFacts& f = outcome.Facts;
    int opened = 0;
    unsigned long long lines = 0, out = 0, longest = 0;
    // The last match counts, since stderr shares the pipe and may have put text before it. The
    // fields are read in the order they were said, so both lists must change together.
    std::size_t at = outcome.Child.Said.rfind("facts ");
    std::string line = at == std::string::npos ? std::string() : outcome.Child.Said.substr(at + 6);
    std::sscanf(line.c_str(), "%d %d %d %d %llu %llu %llu", &opened, &f.Components, &f.Programs,
                &f.Abandoned, &lines, &out, &longest);
    f.Opened = opened != 0;
    f.Lines = lines;
    f.Bytes = out;
    f.LongestLine = longest;
  }
  return outcome;
}

// Each run of other characters becomes one underscore, with none at either end: "FoxBASE+ 1,000"
// gives "FoxBASE_1_000".
std::string TestNameOf(std::string_view text) {
  std::string name;
  for (char c : text) {
    bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (word)
      name += c;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

namespace hostile_fp2 {

using namespace fp2;

constexpr std::uint8_t kStore = 0x4A, kTo = 0x28;

Code Program(const std::vector<Stmt>& body, const std::vector<std::string>& names) {
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", body, names, true});
  return BuildContainer({{"HOSTILE.FXP", 0, BuildModule(blueprint)}});
}

Code StoreOf(const Code& tokens) {
  return Program({S(kStore, tokens + B({kTo}) + Name(0))});
}

Code Repeat(const Code& piece, std::size_t times) {
  Code out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// 0xFC opens and 0xFD closes, so depth 2 gives FC FC, the name, FD FD.
Code NestedExpressions(std::size_t depth) {
  return Repeat(B({0xFC}), depth) + Name(0) + Repeat(B({0xFD}), depth);
}

}  // namespace hostile_fp2
}  // namespace kavex::test
