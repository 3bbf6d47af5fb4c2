// The bundled sample module: a main program with the common block
// structures, a procedure and a function, assembled with the fixture writer.
// tools/sample/make_sample writes it; sample_module_test checks what it
// decompiles to.
#pragma once

#include "fp2/fp2_fixture.h"

namespace kavex::test::fp2::sample {

// Command codes.
constexpr std::uint8_t kClear = 0x0E, kCase = 12, kDo = 24, kElse = 27, kEndCase = 28, kEndDo = 29,
                       kEndIf = 30, kIf = 37, kOtherwise = 50, kParameters = 0x34, kReplace = 0x3E,
                       kReturn = 66, kSet = 71, kStore = 0x4A, kUse = 0x51, kScan = 126,
                       kEndScan = 127, kEquals = 0x86, kAt = 4;
// Clause and SET argument codes.
constexpr std::uint8_t kTo = 0x28, kWith = 0xDE, kOff = 0x1F, kTalk = 0x32, kSay = 209,
                       kWhile = 0x2B, kDoCase = 0xC9;
// Operators and functions.
constexpr int kAdd = 6, kMul = 4, kGt = 17, kEq = 16, kLt = 13, kAnd = 9;
// These function codes go to Call, while the operators above go to Bin. kEof and kDate are called
// without an argument list, and the expected listing shows them as EOF() and DATE().
constexpr std::uint16_t kUpper = 0x6A, kStr = 0x5E, kEof = 0x2C, kDate = 0x24;

// Name table of the main program.
enum MainName : std::uint16_t { kTotal, kCount, kI, kCustomer, kName, kGreet, kAmount };

// Leaves Name unset, since the main program gets no header line in the listing. GREET is in the
// name table only because the DO statement near the end refers to the procedure by an index into
// this table.
inline Proc MainProgram() {
  Proc p;
  // The order must match MainName, because Name(kTotal) and the others are indexes into this list:
  // kTotal is 0 for TOTAL, kAmount is 6 for AMOUNT. A name inserted in one place only would shift
  // the operands after it.
  p.Names = {"TOTAL", "COUNT", "I", "CUSTOMER", "NAME", "GREET", "AMOUNT"};
  // Clause bytes sit between operands: 7 is the comma, both in a target list and between the @
  // coordinates. Operators follow their operands, so the .NOT. byte comes after the EOF call. The
  // USE name is a bare Str without Expr and is listed without quotes, unlike the strings inside
  // Expr.
  p.Body = {
      S(kSet, B({kTalk, kOff})),
      S(kClear),
      S(kStore, Expr(Int(0)) + B({kTo}) + Name(kTotal) + B({7}) + Name(kCount)),
      S(kStore, Expr(Int(1)) + B({kTo}) + Name(kI)),
      S(kDo, B({kWhile}) + Expr(Bin(Name(kI), kLt, Int(10)))),
      S(kStore,
        Expr(Bin(Name(kTotal), kAdd, Bin(Name(kI), kMul, Int(2)))) + B({kTo}) + Name(kTotal)),
      S(kStore, Expr(Bin(Name(kI), kAdd, Int(1))) + B({kTo}) + Name(kI)),
      S(kEndDo),
      S(kUse, Str("customer")),
      S(kScan),
      S(kIf, Expr(Bin(Alias(kCustomer, kAmount), kGt, Int(100)))),
      S(kReplace, Name(kName) + B({kWith}) + Expr(Call(kUpper, {Name(kName)}))),
      S(kElse),
      S(kStore, Expr(Bin(Name(kCount), kAdd, Int(1))) + B({kTo}) + Name(kCount)),
      S(kEndIf),
      S(kEndScan),
      S(kDo, B({kDoCase})),
      S(kCase, Expr(Bin(Name(kCount), kEq, Int(0)))),
      S(kAt, Expr(Int(2)) + B({7}) + Expr(Int(5)) + B({kSay}) + Expr(Str("No customers"))),
      S(kCase, Expr(Bin(Name(kCount), kLt, Int(10)))),
      S(kAt, Expr(Int(2)) + B({7}) + Expr(Int(5)) + B({kSay}) +
                 Expr(Bin(Str("Few: "), kAdd, Call(kStr, {Name(kCount), Int(3)})))),
      S(kOtherwise),
      S(kAt, Expr(Int(2)) + B({7}) + Expr(Int(5)) + B({kSay}) + Expr(Str("Many customers"))),
      S(kEndCase),
      S(kDo, B({kWhile}) + Expr(Call(kEof) + B({10}))),  // 10: .NOT.
      S(kEndDo),
      S(kEquals, Expr(Call(kUpper, {Str("done")}))),
      S(kDo, Name(kGreet) + B({kWith}) + Expr(Str("world"))),
      S(kReturn),
  };
  return p;
}

// Its RETURN carries no value, which is why the listing heads it with PROCEDURE. Index 0 is WHO,
// used by both the parameter line and the concatenation.
inline Proc Greet() {
  Proc p;
  p.Name = "GREET";
  p.Names = {"WHO"};
  p.Body = {
      S(kParameters, Name(0)),
      S(kAt, Expr(Int(4)) + B({7}) + Expr(Int(5)) + B({kSay}) +
                 Expr(Bin(Str("Hello, "), kAdd, Name(0)))),
      S(kReturn),
  };
  return p;
}

// Nothing here marks it as a function: the header becomes FUNCTION TWICE because a RETURN carries
// an expression. The date operand is a Julian day number, 2448623 for 1 January 1992, listed as
// {01/01/1992}.
inline Proc Double() {
  Proc p;
  p.Name = "TWICE";
  p.Names = {"N"};
  p.Body = {
      S(kParameters, Name(0)),
      S(kIf, Expr(Bin(Bin(Name(0), kGt, Int(0)), kAnd, Bin(Call(kDate), kGt, Date(2448623))))),
      S(kReturn, Expr(Bin(Name(0), kMul, Int(2)))),
      S(kEndIf),
      S(kReturn, Expr(Int(0))),
  };
  return p;
}

// SAMPLE.FXP: a FoxPro 2.5 container holding the module.
inline Code SampleFile() {
  ModuleSpec blueprint;
  // The order here is the order of the listing, and the unnamed main program has to come first.
  blueprint.Procs = {MainProgram(), Greet(), Double()};
  return BuildContainer({{"SAMPLE.FXP", 0, BuildModule(blueprint)}});
}

}  // namespace kavex::test::fp2::sample
