// The FoxPro 2 renderer's inner loops: one expression from postfix tokens to
// infix text, one statement line (index entry in TmpBuf or in the spill
// file), and the viewer's case of a line at a random position of a module
// of more than a million lines.
#include <benchmark/benchmark.h>

#include <random>

#include "fp2/fp2_expr.h"
#include "fp2/token_cursor.h"
#include "startup/text_buffer.h"
#include "module_rig.h"

namespace kavex::bench {
namespace {

using namespace kavex::test::fp2;
using namespace kavex::test::fp2::sample;

// The expressions of the workload, by shape.
Code ExpressionOf(int shape) {
  switch (shape) {
    case 0:  // arithmetic: TOTAL+COUNT*12+AMOUNT*3+I*COUNT
      return Bin(Bin(Bin(Name(kTotal), kAdd, Bin(Name(kCount), kMul, Int(12))), kAdd,
                     Bin(Name(kAmount), kMul, Int(3))),
                 kAdd, Bin(Name(kI), kMul, Name(kCount)));
    case 1:  // strings and calls
      return Bin(Bin(Bin(Str("Customer "), kAdd, Call(kUpper, {Name(kName)})), kAdd,
                     Str(" has an outstanding amount of ")),
                 kAdd, Call(kStr, {Name(kAmount), Int(10)}));
    case 2:  // logical, alias and date
      return Bin(Bin(Bin(Name(kCount), kGt, Int(0)), kAnd, Bin(Name(kTotal), kLt, Int(100))), kAnd,
                 Bin(Bin(Alias(kCustomer, kAmount), kGt, Name(kTotal)), kAnd,
                     Bin(Call(kDate), kGt, Date(2448623))));
    default:  // a single name
      return Name(kTotal);
  }
}

const char* kShapeNames[] = {"arithmetic", "strings_calls", "logical_alias_date", "name"};

void BM_RenderExpression(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  state.SetLabel(kShapeNames[shape]);
  Proc main;
  main.Names = MainProgram().Names;
  Code expr = ExpressionOf(shape);
  main.Body = {S(kStore, Expr(expr) + B({kTo}) + Name(kTotal))};
  ModuleSpec blueprint;
  blueprint.Procs = {main};
  ModuleRig rig;
  if (!rig.Prepare(BuildModule(blueprint)) || !rig.Module().LoadProcedure(0)) {
    state.SkipWithError("module not prepared");
    return;
  }
  Fp2Module& module = rig.Module();
  // The statement is the first record, at Pr_Memo offset 2: u16 length,
  // command, then 0xFC opening the expression at offset 5.
  const std::uint8_t* memo = module.Memo();
  std::uint32_t length = memo[2] | (memo[3] << 8);
  std::uint32_t terminator = 2 + length - 1;
  Fp2Env env{module, rig.Context(), rig.Words(), rig.Style(), kStore};
  std::size_t chars = 0;
  TextBuffer text;  // reused, as the statement renderer reuses its line
  for (auto _ : state) {
    TokenCursor cur(memo, 6, terminator);
    text.clear();
    AppendFp2Expr(env, cur, text);
    chars += text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * expr.size()));
  state.counters["chars"] = benchmark::Counter(static_cast<double>(chars) / state.iterations());
}
BENCHMARK(BM_RenderExpression)->DenseRange(0, 3);

// One procedure of the largest size: its first 2,000 index entries lie in
// TmpBuf, the rest in the spill file.
ModuleRig& OneProcedureRig() {
  static ModuleRig* rig = [] {
    auto* r = new ModuleRig(BenchStyle());
    ModuleSpec blueprint;
    blueprint.Procs = {WorkloadProc("", MaxPasses())};
    if (!r->Prepare(BuildModule(blueprint))) std::abort();
    return r;
  }();
  return *rig;
}

void RenderLines(benchmark::State& state, std::uint32_t first, std::uint32_t last) {
  ModuleRig& rig = OneProcedureRig();
  Fp2Module& module = rig.Module();
  if (last > module.LineCount() || first >= last) {
    state.SkipWithError("module too short");
    return;
  }
  std::uint32_t n = first;
  std::size_t chars = 0;
  for (auto _ : state) {
    std::string_view line = module.Line(n);
    chars += line.size();
    benchmark::DoNotOptimize(line.data());
    if (++n == last) n = first;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["chars"] = benchmark::Counter(static_cast<double>(chars) / state.iterations());
}

// Lines whose index entries are in TmpBuf: statement rendering alone.
void BM_RenderLine(benchmark::State& state) {
  RenderLines(state, 0, 2000);
}
BENCHMARK(BM_RenderLine);

// Lines whose index entries are in the spill file, read in order.
void BM_RenderLineSpilled(benchmark::State& state) {
  RenderLines(state, 2000, OneProcedureRig().Module().LineCount());
}
BENCHMARK(BM_RenderLineSpilled);

// The module of more than a million lines, prepared once.
ModuleRig& MillionRig() {
  static ModuleRig* rig = [] {
    auto* r = new ModuleRig(BenchStyle());
    if (!r->Prepare(MillionLineModule())) std::abort();
    return r;
  }();
  return *rig;
}

// The viewer's case: a line at a random position, with the LineIndex in its
// spill file and the line's procedure (almost always another one) reloaded.
void BM_RandomLineOfMillion(benchmark::State& state) {
  ModuleRig& rig = MillionRig();
  Fp2Module& module = rig.Module();
  const std::uint32_t count = module.LineCount();
  state.counters["lines"] = count;
  state.counters["procedures"] = module.ProcedureCount() + 1;
  std::mt19937 random(13);
  std::uniform_int_distribution<std::uint32_t> pick(0, count - 1);
  for (auto _ : state) {
    std::string_view line = module.Line(pick(random));
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomLineOfMillion);

// Its parts: the index entry alone, from the spill file.
void BM_RandomSpillGet(benchmark::State& state) {
  const SpillList& lines = MillionRig().Lines();
  std::mt19937 random(13);
  std::uniform_int_distribution<std::uint32_t> pick(0, lines.Count() - 1);
  for (auto _ : state) {
    SpillRecord r = lines.Get(pick(random));
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomSpillGet);

// The index entries in order, from the spill file (the source writer's
// case).
void BM_SequentialSpillGet(benchmark::State& state) {
  const SpillList& lines = MillionRig().Lines();
  std::uint32_t i = 2000;
  for (auto _ : state) {
    SpillRecord r = lines.Get(i);
    benchmark::DoNotOptimize(r);
    if (++i == lines.Count()) i = 2000;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SequentialSpillGet);

// ... and a procedure load into Pr_Memo.
void BM_RandomProcedureLoad(benchmark::State& state) {
  Fp2Module& module = MillionRig().Module();
  std::mt19937 random(13);
  std::uniform_int_distribution<std::uint32_t> pick(0, module.ProcedureCount());
  for (auto _ : state) benchmark::DoNotOptimize(module.LoadProcedure(pick(random)));
  module.ForgetLoadedProcedure();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomProcedureLoad);

}  // namespace
}  // namespace kavex::bench
