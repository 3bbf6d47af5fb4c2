// RenderFbLine and RenderFp1Line: one LineIndex entry to one line of source.
// The procedure is reloaded into Pr_Memo only when the line belongs to
// another one. A statement is its command word, its clauses and the
// trailing part (TO lists, FoxPro 1.0 COLOR clauses).
#include <cstdio>

#include "fp2/fb_fp1_module.h"
#include "fp2/fb_fp1_render.h"
#include "fp2/fp2_module.h"
#include "fp2/fp2_renderer.h"

namespace kavex {
namespace {

constexpr std::string_view kCorrupted = "corrupted";

std::string HexBytes(const std::uint8_t* memo, std::uint32_t from, std::uint32_t to) {
  std::string text;
  char buf[4];
  for (std::uint32_t i = from; i <= to; ++i) {
    std::snprintf(buf, sizeof buf, "%02X ", memo[i]);
    text += buf;
  }
  return text;
}

std::string HeaderLine(FbFp1Module& module, std::uint32_t k, std::uint8_t kind) {
  Vocabulary& words = *module.Context().Words;
  const OutputStyle& style = *module.Context().Style;
  const bool function = !module.IsFoxBase() && kind != kKindProcedure;
  std::string word(words.ApplyTrim(style.CommandTrim, function ? "FUNCTION" : "PROCEDURE"));
  std::string text(words.ApplyCase(style.CommandCase, word));
  text += ' ';
  text += words.VariableWord(module.ProcedureName(k));
  return text;
}

// The text of a text statement: FoxPro 2 style records ending in 0xFE keep
// four bytes before the terminator that are not text.
std::string TextOf(const std::uint8_t* memo, const OldRecord& r) {
  std::uint32_t from = r.CommandAt + 1;
  std::uint32_t end = r.Terminator;
  if (memo[end] == kTokEndRecord) end = end >= from + 4 ? end - 4 : from;
  return std::string(reinterpret_cast<const char*>(memo + from), end > from ? end - from : 0);
}

// A record whose last byte is no terminator was cut or mis-measured.
std::string EndMark(const std::uint8_t* memo, const OldRecord& r, std::uint8_t command) {
  std::uint8_t last = memo[r.Terminator];
  if (last == kTokEndRecord || last == 0x0A || command == fp2cmd::kText ||
      command == fp2cmd::kRawText)
    return {};
  char buf[24];
  std::snprintf(buf, sizeof buf, " !_end=0x%02X_?", last);
  return buf;
}

std::string StatementLine(FbFp1Module& module, std::uint32_t r, std::uint8_t level) {
  DecompileContext& ctx = module.Context();
  const OldRecord rec = module.RecordAt(r);
  if (!rec.Fits) return std::string(kCorrupted);
  const std::uint8_t* memo = module.Memo();
  const std::uint8_t command = memo[rec.CommandAt];
  if (command == fp2cmd::kEndProc) return "*";

  OldClauseState st;
  st.Command = command;
  // Both display modes show the bytes before the statement; FoxBASE+ lists
  // its length byte too.
  if (ctx.ShowCodeBytes)
    st.Line =
        '\xFE' + HexBytes(memo, module.IsFoxBase() ? r : rec.CommandAt, rec.Terminator) + '\xFE';
  const int width = ctx.Style->IndentWidth > 0 ? ctx.Style->IndentWidth : 0;
  const std::string indent(static_cast<std::size_t>(level) * static_cast<std::size_t>(width), ' ');
  if (command == fp2cmd::kText) return st.Line + ' ' + indent + TextOf(memo, rec);

  TokenCursor cur(memo, rec.CommandAt + 1, rec.Terminator);
  OldEnv env{module, ctx, *ctx.Words, *ctx.Style, command};
  if (command == fp2cmd::kRawText) {
    std::uint8_t n = cur.U8();
    return st.Line + cur.Text(n);
  }
  st.Line += ' ' + indent;
  st.Line += env.Words.CommandWord(command);
  if (!module.IsFoxBase() && (command == fp2cmd::kPrint || command == fp2cmd::kPrint2)) cur.Skip(3);
  if (command == fp2cmd::kSet && cur.Peek() != kTokEndRecord) {
    std::uint8_t a = cur.U8();
    if (a == 7) st.Color = true;
    st.Line += ' ';
    st.Line += env.Words.SetArgWord(a);
  }
  RenderOldClauses(env, cur, st);
  if (st.Trailing.size() >= kTrailingBufferSize) st.Trailing.resize(kTrailingBufferSize - 1);
  return st.Line + st.Trailing + EndMark(memo, rec, command);
}

std::string RenderOldLine(FbFp1Module& module, std::uint32_t n) {
  DecompileContext& ctx = module.Context();
  if (n >= module.LineCount() || !ctx.Lines) return std::string(kEndOfLines);
  SpillRecord e = ctx.Lines->Get(n);
  if (static_cast<std::int32_t>(e.First) != module.LoadedProcedure() &&
      !module.LoadProcedure(e.First)) {
    module.ForgetLoadedProcedure();
    return std::string(kCorrupted);
  }
  std::string line = e.Second == 0 ? HeaderLine(module, e.First, e.Third)
                                   : StatementLine(module, e.Second, e.Third);
  if (line.size() >= kLineBufferSize) line.resize(kLineBufferSize - 1);
  return line;
}

}  // namespace

std::string RenderFbLine(FbFp1Module& module, std::uint32_t n) {
  return RenderOldLine(module, n);
}

std::string RenderFp1Line(FbFp1Module& module, std::uint32_t n) {
  return RenderOldLine(module, n);
}

}  // namespace kavex
