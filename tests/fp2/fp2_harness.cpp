/*
 * Feeds FoxPro 2 module bytes held in memory to PrepareFp2 and hands back the rendered lines as
 * strings. Fp2Harness keeps one Style and one Context for its vocabulary, files and module, so a
 * caller sets options on the harness, calls Prepare and then reads lines. RenderMain, RenderOne
 * and RenderExpr wrap this for successively smaller inputs, while ExprRig bypasses the line
 * renderer and drives the expression functions directly.
 */
#include "fp2_harness.h"

namespace kavex::test::fp2 {

// Style and Context are declared before words_ and files_, so they exist when these are built; the
// module comes last, once Context is filled in.
Fp2Harness::Fp2Harness(std::uint8_t version, std::uint8_t versionByte)
    : words_(Style, version), files_(Context) {
  Context.Words = &words_;
  Context.Style = &Style;
  Context.Version = version;
  Context.VersionByte = versionByte;
  module_ = std::make_unique<Fp2Module>(Context);
}

bool Fp2Harness::Prepare(const Code& module) {
  input_ = std::make_unique<MemoryInput>(module);
  files_.RenewUnits(Context);
  // An AnalysisAbandoned exception and a result other than 1 both come out as false.
  try {
    return PrepareFp2(*module_, *input_) == 1;
  } catch (const AnalysisAbandoned&) {
    return false;
  }
}

std::vector<std::string> Fp2Harness::Lines() {
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < module_->LineCount(); ++i) out.push_back(Line(i));
  return out;
}

std::vector<std::string> RenderMain(const std::vector<Stmt>& body,
                                    const std::vector<std::string>& names,
                                    const OutputStyle& style) {
  Fp2Harness h;
  h.Style = style;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", body, names, true});
  if (!h.Prepare(blueprint)) return {"<rejected>"};
  return h.Lines();
}

ExprRig::ExprRig(const std::vector<std::string>& names, std::uint8_t command) : command_(command) {
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {}, names, true});
  // A module that is rejected or does not load leaves env_ empty, which Ready() reports.
  if (!harness_.Prepare(blueprint) || !harness_.Module().LoadProcedure(0)) return;
  env_.emplace(Fp2Env{harness_.Module(), harness_.Context, *harness_.Context.Words, harness_.Style,
                      command});
}

// The record of the command and `tokens`, its cursor past the command
// byte; `render` appends to `out` through a TextBuffer holding it, as a
// line renderer's does. The cursor's position afterwards.
template <typename Render>
std::uint32_t ExprRig::Run(const Code& tokens, std::string& out, Render render) {
  std::vector<std::uint8_t> rec = BuildRecord(S(command_, tokens));
  // Bytes 0 and 1 are the length and byte 2 the command, so tokens start at 3; size - 1 is the
  // terminator's index. For Name(0) the record has 7 bytes and the cursor gets 3 and 6.
  TokenCursor cur(rec.data(), 3, static_cast<std::uint32_t>(rec.size() - 1));
  const std::uint8_t token = cur.U8();
  TextBuffer text;
  text.assign(out);
  render(cur, token, text);
  out.assign(text);
  return cur.Pos();
}

std::uint32_t ExprRig::Append(const Code& tokens, std::string& out) {
  return Run(tokens, out, [this](TokenCursor& cur, std::uint8_t, TextBuffer& text) {
    AppendFp2Expr(*env_, cur, text);
  });
}

std::uint32_t ExprRig::AppendToken(const Code& tokens, std::string& out) {
  return Run(tokens, out, [this](TokenCursor& cur, std::uint8_t token, TextBuffer& text) {
    AppendFp2ExprToken(*env_, cur, token, text);
  });
}

std::uint32_t ExprRig::AppendBody(const Code& tokens, std::string& out) {
  return Run(tokens, out, [this](TokenCursor& cur, std::uint8_t, TextBuffer& text) {
    AppendFp2ExprBody(*env_, cur, text);
  });
}

std::string RenderOne(const Stmt& s, const std::vector<std::string>& names,
                      const OutputStyle& style) {
  // The end record adds a second line, which is dropped here.
  std::vector<std::string> lines = RenderMain({s}, names, style);
  return lines.empty() ? "<none>" : lines[0];
}

std::string RenderExpr(const Code& tokens, const std::vector<std::string>& names,
                       const OutputStyle& style) {
  constexpr std::uint8_t kEquals = 0x86;
  std::string line = RenderOne(S(kEquals, Expr(tokens)), names, style);
  return line.rfind(" = ", 0) == 0 ? line.substr(3) : "<" + line + ">";
}

}  // namespace kavex::test::fp2
