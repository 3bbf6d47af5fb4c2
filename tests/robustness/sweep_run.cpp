#include "sweep_run.h"

#include <fstream>

#include "hostile_rig.h"
#include "sandbox.h"
#include "support/corpus.h"

namespace kavex::test {
namespace {

using Clock = std::chrono::steady_clock;

// Exit codes of the sweep child besides 0.
constexpr int kExitSlow = 3;
constexpr int kExitEscape = 4;
constexpr int kExitGrowth = 5;
constexpr int kExitLeak = 6;

// One variant; empty when it passed, else the fault.
std::string RunVariant(hostile::Rig& rig, hostile::Sandbox& box, const Bytes& bytes, bool split,
                       const SweepLimits& limits, int& code) {
  box.WriteInput(bytes.data(), bytes.size());
  hostile::DecompileFacts facts = hostile::DecompileToMemory(rig, box.Input());
  if (facts.Bytes > limits.OutputFloor + limits.OutputPerInputByte * bytes.size()) {
    code = kExitGrowth;
    return "output of " + std::to_string(facts.Bytes) + " bytes from " +
           std::to_string(bytes.size()) + " input bytes";
  }
  if (rig.Memory.LiveBlocks() != 0) {
    code = kExitLeak;
    return std::to_string(rig.Memory.LiveBlocks()) + " named blocks still live after closing";
  }
  if (split) {
    hostile::SplitInto(rig, box.Input(), box.Output(), bytes.size() % 2 == 0);
    std::string fault = box.Check();
    box.ClearOutput();
    if (!fault.empty()) {
      code = kExitEscape;
      return fault;
    }
  }
  return {};
}

}  // namespace

SweepShape ShapeFor(std::uintmax_t size, const SweepShape& base) {
  SweepShape shape = base;
  constexpr std::uintmax_t kFullUpTo = 64 * 1024;
  if (size > kFullUpTo) {
    std::uintmax_t scale = size / kFullUpTo;  // 2 .. 40 for the corpus
    shape.Changes = std::max<std::size_t>(24, base.Changes / scale);
    shape.Truncations =
        std::max<std::size_t>(16, base.Truncations / std::min<std::uintmax_t>(scale, 3));
  }
  return shape;
}

SweepReport SweepFile(const std::filesystem::path& file, const std::string& name,
                      const SweepLimits& limits) {
  SweepReport report;
  Bytes original = ReadWholeFile(file);
  std::vector<Variant> variants =
      MakeVariants(original.size(), SeedOf(name), ShapeFor(original.size(), limits.Shape));
  report.Variants = variants.size();
  Clock::time_point start = Clock::now();
  report.Child = RunInChild(
      [&](const std::function<void(const std::string&)>& say) {
        hostile::Sandbox box(file.filename().string());
        hostile::Rig rig;
        for (std::size_t i = 0; i < variants.size(); ++i) {
          say("variant " + std::to_string(i));
          Bytes bytes = Apply(original, variants[i]);
          rig.UseStyle(static_cast<int>(i % 3));
          Clock::time_point at = Clock::now();
          int code = 0;
          std::string fault = RunVariant(rig, box, bytes, i % limits.SplitEvery == 0, limits, code);
          auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - at);
          if (fault.empty() && took > limits.VariantTime) {
            code = kExitSlow;
            fault = "took " + std::to_string(took.count()) + " ms";
          }
          if (!fault.empty()) {
            say("fault " + fault);
            return code;
          }
        }
        say("done");
        return 0;
      },
      limits.FileSeconds);
  report.Elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  if (report.Child.Ok()) return report;

  // Name the variant the child was working on when it stopped.
  std::string last, fault;
  std::size_t pos = 0, detailLines = 0;
  while (pos < report.Child.Said.size()) {
    std::size_t nl = report.Child.Said.find('\n', pos);
    std::string line = report.Child.Said.substr(pos, nl == std::string::npos ? nl : nl - pos);
    if (line.rfind("variant ", 0) == 0) last = line.substr(8);
    if (line.rfind("fault ", 0) == 0 || line.rfind("exception", 0) == 0) fault = line;
    if (line.rfind("variant ", 0) != 0 && detailLines++ < 40) report.Details += line + "\n";
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  report.Failure = name + ": " + report.Child.Summary();
  if (!last.empty()) {
    std::size_t index = std::stoul(last);
    report.Failure += " at variant " + last + " [" + Describe(variants[index]) + "]";
  }
  if (!fault.empty()) report.Failure += ": " + fault;
  return report;
}

}  // namespace kavex::test
