/*
 * Runs the damaged variants of one file in child processes and turns whatever stops a child into a
 * failure record. SweepFile builds the variant list and hands it to RunFrom, whose child announces
 * each index before working on it and exits at the first fault. The parent gets back only the
 * child's outcome and text, from which FailureOf recovers the index and Match looks for a known
 * fault. The next child then starts one past that index, so the announced lines are what keeps the
 * loop moving.
 */
#include "sweep_run.h"

#include <algorithm>
#include <fstream>
#include <memory>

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
  // The caller's `code` is set only together with a non-empty fault text. The checks run in order
  // and the first fault ends the variant.
  box.WriteInput(bytes.data(), bytes.size());
  hostile::DecompileFacts facts = hostile::DecompileToMemory(rig, box.Input());
  // With the default limits, 1,000 input bytes may give 1,048,576 + 512,000 = 1,560,576 bytes of
  // text. The floor leaves room for tiny inputs.
  if (facts.Bytes > limits.OutputFloor + limits.OutputPerInputByte * bytes.size()) {
    code = kExitGrowth;
    return "output of " + std::to_string(facts.Bytes) + " bytes from " +
           std::to_string(bytes.size()) + " input bytes";
  }
  // The rig is shared by all variants of this child, so a block left here would also be counted
  // against the variants after it.
  if (rig.Memory.LiveBlocks() != 0) {
    code = kExitLeak;
    return std::to_string(rig.Memory.LiveBlocks()) + " named blocks still live after closing";
  }
  if (split) {
    hostile::SplitInto(rig, box.Input(), box.Output(), bytes.size() % 2 == 0);
    // The check must come before the clearing, which would remove the evidence. Clearing even
    // after a clean check gives the next split an empty directory.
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

SweepShape ShapeFor(std::uintmax_t size, const SweepShape& base, std::uintmax_t budget) {
  const std::size_t full = base.Truncations + base.Changes;
  // An empty file counts as one byte, which avoids a division by zero.
  std::uintmax_t fit = budget / std::max<std::uintmax_t>(size, 1);
  // The clamp needs its lower bound not to exceed the upper, so `base` must hold at least
  // kMinVariantsPerFile variants in total.
  std::size_t variants = static_cast<std::size_t>(
      std::clamp<std::uintmax_t>(fit, kMinVariantsPerFile, static_cast<std::uintmax_t>(full)));
  if (variants == full) return base;
  SweepShape shape;
  // Keeps the proportions of `base`: 100 variants of a 48 + 272 shape become 15 truncations and 85
  // changes. With 10 variants the share would be 1, so the floor of 4 applies and 6 changes
  // remain.
  shape.Truncations = std::max<std::size_t>(4, variants * base.Truncations / full);
  shape.Changes = variants - shape.Truncations;
  return shape;
}

std::size_t SweepReport::Unknown() const {
  std::size_t n = 0;
  for (const VariantFailure& f : Failures) n += f.Known == nullptr;
  return n;
}

namespace {

// Runs variants from `first` on in one child; returns the child's outcome.
ChildOutcome RunFrom(const std::filesystem::path& file, const Bytes& original,
                     const std::vector<Variant>& variants, std::size_t first,
                     const SweepLimits& limits) {
  return RunInChild(
      [&](const std::function<void(const std::string&)>& say) {
        hostile::Sandbox box(file.filename().string());
        auto rigBlock = std::make_unique<hostile::Rig>();
        hostile::Rig& rig = *rigBlock;
        for (std::size_t i = first; i < variants.size(); ++i) {
          // Said before any work, so that after a crash or the alarm the last such line names the
          // variant at fault.
          say("variant " + std::to_string(i));
          Bytes bytes = Apply(original, variants[i]);
          // Style and split follow the absolute index, not the distance from `first`, so a variant
          // is treated alike whichever child reaches it.
          rig.UseStyle(static_cast<int>(i % 3));
          Clock::time_point at = Clock::now();
          int code = 0;
          std::string fault = RunVariant(rig, box, bytes, i % limits.SplitEvery == 0, limits, code);
          auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - at);
          // The time is looked at only once the variant has ended; one that never ends is left to
          // the FileSeconds alarm. A fault already found keeps its own code and text.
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
}

// The failure of a child that stopped: the variant it was working on, the
// fault it named and the first lines of its report.
VariantFailure FailureOf(const ChildOutcome& child, const std::string& name,
                         const std::vector<Variant>& variants, std::size_t first) {
  VariantFailure failure;
  // Stands if the child died before announcing a variant.
  failure.Index = first;
  std::string fault;
  std::size_t pos = 0, detailLines = 0;
  while (pos < child.Said.size()) {
    std::size_t nl = child.Said.find('\n', pos);
    std::string line = child.Said.substr(pos, nl == std::string::npos ? nl : nl - pos);
    // Later lines overwrite earlier ones, so the last announced variant wins. These lines don't
    // count towards the 40 kept as details.
    if (line.rfind("variant ", 0) == 0)
      failure.Index = std::stoul(line.substr(8));
    else if (detailLines++ < 40)
      failure.Details += line + "\n";
    // Tested apart from the detail limit, so a fault named after a long report still reaches the
    // summary text.
    if (line.rfind("fault ", 0) == 0 || line.rfind("exception", 0) == 0) fault = line;
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  failure.Text = name + ": " + child.Summary();
  if (failure.Index < variants.size())
    failure.Text += " at variant " + std::to_string(failure.Index) + " [" +
                    Describe(variants[failure.Index]) + "]";
  if (!fault.empty()) failure.Text += ": " + fault;
  return failure;
}

const KnownFault* Match(const std::string& report, const std::vector<KnownFault>& known) {
  for (const KnownFault& k : known) {
    // An entry without texts matches nothing, instead of excusing every failure. The first entry
    // that matches wins.
    bool all = !k.Texts.empty();
    for (const std::string& t : k.Texts) all = all && report.find(t) != std::string::npos;
    if (all) return &k;
  }
  return nullptr;
}

}  // namespace

SweepReport SweepFile(const std::filesystem::path& file, const std::string& name,
                      const SweepLimits& limits, const std::vector<KnownFault>& known) {
  SweepReport report;
  Bytes original = ReadWholeFile(file);
  std::vector<Variant> variants = MakeVariants(
      original.size(), SeedOf(name), ShapeFor(original.size(), limits.Shape, limits.BytesPerFile));
  report.Variants = variants.size();
  Clock::time_point start = Clock::now();
  std::size_t first = 0;
  while (first < variants.size() && report.Failures.size() < limits.MaxFailures) {
    ChildOutcome child = RunFrom(file, original, variants, first, limits);
    if (child.Ok()) break;
    VariantFailure failure = FailureOf(child, name, variants, first);
    // Points into the caller's `known` list, which must outlive the report.
    failure.Known = Match(child.Said, known);
    // A child starts at `first`, so the index it announces is never below it, and each round moves
    // on by at least one variant. Known faults count towards MaxFailures as well.
    first = failure.Index + 1;
    report.Failures.push_back(std::move(failure));
  }
  report.Elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  return report;
}

}  // namespace kavex::test
