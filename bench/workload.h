// The synthetic FoxPro 2 code the benchmarks decompile, assembled with the
// project's fixture writer: the statements of the bundled sample (block
// structures, expressions, function calls, aliases, CASE nesting) plus a few
// statements whose lines are long enough to be broken into continuation
// lines. Everything is built at run time; nothing generated is kept in the
// repository.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fp2/fp2_fixture.h"
#include "fp2/sample_module.h"

namespace kavex::bench {

namespace fx = kavex::test::fp2;
namespace smp = kavex::test::fp2::sample;

// A FoxPro 2 code block holds at most 65,535 code bytes (u16 length) and
// record positions are 16-bit, so a procedure stays below that.
inline constexpr std::size_t kMaxProcedureCode = 60000;

// Statements of 80 characters or more once rendered.
inline std::vector<fx::Stmt> LongStatements() {
  using namespace fx;
  using namespace smp;
  Code sum = Bin(Bin(Bin(Name(kTotal), kAdd, Bin(Name(kCount), kMul, Int(12))), kAdd,
                     Bin(Name(kAmount), kMul, Int(3))),
                 kAdd, Bin(Name(kI), kMul, Name(kCount)));
  Code label = Bin(Bin(Bin(Str("Customer "), kAdd, Call(kUpper, {Name(kName)})), kAdd,
                       Str(" has an outstanding amount of ")),
                   kAdd, Call(kStr, {Name(kAmount), Int(10)}));
  Code test = Bin(Bin(Bin(Name(kCount), kGt, Int(0)), kAnd, Bin(Name(kTotal), kLt, Int(100))), kAnd,
                  Bin(Bin(Alias(kCustomer, kAmount), kGt, Name(kTotal)), kAnd,
                      Bin(Call(kDate), kGt, Date(2448623))));
  return {
      S(kStore, Expr(sum) + B({kTo}) + Name(kTotal)),
      S(kReplace, Name(kName) + B({kWith}) + Expr(label)),
      S(kAt, Expr(Int(12)) + B({7}) + Expr(Int(4)) + B({kSay}) + Expr(label)),
      S(kIf, Expr(test)),
      S(kStore, Expr(Bin(Name(kTotal), kAdd, Name(kAmount))) + B({kTo}) + Name(kTotal)),
      S(kEndIf),
  };
}

// One pass of the workload: the sample's main program (without its final
// RETURN) and the long statements.
inline std::vector<fx::Stmt> WorkloadPass() {
  std::vector<fx::Stmt> body = smp::MainProgram().Body;
  body.pop_back();
  for (fx::Stmt& s : LongStatements()) body.push_back(std::move(s));
  return body;
}

inline std::size_t CodeBytes(const std::vector<fx::Stmt>& body) {
  std::size_t n = 0;
  for (const fx::Stmt& s : body) n += fx::BuildRecord(s).size();
  return n;
}

// A procedure of `passes` workload passes and a RETURN.
inline fx::Proc WorkloadProc(std::string name, int passes) {
  fx::Proc p;
  p.Name = std::move(name);
  p.Names = smp::MainProgram().Names;
  std::vector<fx::Stmt> pass = WorkloadPass();
  for (int i = 0; i < passes; ++i) p.Body.insert(p.Body.end(), pass.begin(), pass.end());
  p.Body.push_back(fx::S(smp::kReturn));
  return p;
}

// The most passes that keep a procedure's code under kMaxProcedureCode.
inline int MaxPasses() {
  return static_cast<int>((kMaxProcedureCode - 16) / CodeBytes(WorkloadPass()));
}

inline std::string ProcName(std::uint32_t k) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "P%05u", static_cast<unsigned>(k));
  return buf;
}

// A module of a main program and `procedures` procedures, each of `passes`
// passes.
inline fx::Code WorkloadModule(std::uint32_t procedures, int passes) {
  fx::ModuleSpec blueprint;
  blueprint.Procs.push_back(WorkloadProc("", passes));
  for (std::uint32_t k = 1; k <= procedures; ++k)
    blueprint.Procs.push_back(WorkloadProc(ProcName(k), passes));
  return fx::BuildModule(blueprint);
}

// The module of the container inputs (about 50 KB of compiled code).
inline fx::Code ContainerModule() {
  return WorkloadModule(15, 4);
}

// Lines per workload pass once decompiled (one per statement).
inline std::size_t LinesPerPass() {
  return WorkloadPass().size();
}

// The single module of more than `lines` output lines: procedures of the
// largest size a code block allows.
inline fx::Code MillionLineModule(std::uint32_t lines = 1000000) {
  int passes = MaxPasses();
  std::size_t perProc = static_cast<std::size_t>(passes) * LinesPerPass() + 2;
  std::uint32_t procedures = static_cast<std::uint32_t>(lines / perProc + 1);
  return WorkloadModule(procedures, passes);
}

// One module of `procedures` one-pass procedures, followed by one procedure
// of the largest size when `large` is set: the cost of a small procedure
// should not depend on the largest one in its module.
inline fx::Code SkewedModule(std::uint32_t procedures, bool large) {
  fx::ModuleSpec blueprint;
  blueprint.Procs.push_back(WorkloadProc("", 0));
  for (std::uint32_t k = 1; k <= procedures; ++k)
    blueprint.Procs.push_back(WorkloadProc(ProcName(k), 0));
  blueprint.Procs.push_back(WorkloadProc("LARGE", large ? MaxPasses() : 0));
  return fx::BuildModule(blueprint);
}

// A FoxPro 2.5 container of `count` copies of `module`, named M0000001.FXP
// and on.
inline fx::Code WorkloadContainer(const fx::Code& module, std::uint32_t count) {
  std::vector<fx::Component> components;
  components.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "M%07u.FXP", static_cast<unsigned>(i + 1));
    components.push_back(fx::Component{name, 0, module});
  }
  return fx::BuildContainer(components);
}

}  // namespace kavex::bench
