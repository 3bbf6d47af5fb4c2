// RenderVfpLine: unit loading, the unit header and footer lines, the
// separators, and the hand-over of statement records to VfpStatement.
#include <algorithm>

#include "fp2/decompile_context.h"
#include "vfp/vfp_module.h"
#include "vfp/vfp_render_env.h"
#include "vfp/vfp_statement.h"
#include "vocab/keywords.h"

namespace kavex {

namespace {

std::string CommandStyled(Vocabulary& words, const OutputStyle& style, std::string_view word,
                          bool trim) {
  std::string w(trim ? words.ApplyTrim(style.CommandTrim, word) : word);
  return std::string(words.ApplyCase(style.CommandCase, w));
}

std::string Indent(const OutputStyle& style) {
  return std::string(static_cast<std::size_t>(std::clamp<int>(style.IndentWidth, 0, 64)), ' ');
}

// Header lines carry names straight from the unit directory, which a damaged
// module can make as long as its bytes; they are cut where statement lines
// are.
void HoldToLineBound(std::string& line) {
  if (line.size() > kMaxLineText) line.resize(kMaxLineText);
}

}  // namespace

std::string_view VfpModule::Line(std::uint32_t n) {
  SpillRecord entry;
  if (n >= lines_->Count() || !lines_->Get(n, entry)) {
    line_ = kEndOfLines;
    return line_;
  }
  Words().SetVersion(context_.Version);
  // Most entries are rendered into line_ itself; "*" and "corrupted" are not.
  std::string_view text = RenderEntry(entry);
  if (text.data() != line_.data()) line_.assign(text);
  return line_;
}

std::string_view VfpModule::RenderEntry(const SpillRecord& entry) {
  if (entry.Second == kSeparatorOffset) return "*";
  if (entry.Second == kOverlappingCode) return "corrupted";
  if (static_cast<std::int32_t>(entry.First) != loadedUnit_) LoadUnit(entry.First);
  ConvertNameCase();
  if (entry.Second == kHeaderOffset) {
    if (entry.Third == kKindClass && IsClassUnit(entry.First)) {
      RenderClassHeader(entry.First);
    } else {
      RenderUnitHeader(entry.First, entry.Third);
    }
    return line_;
  }
  Bytes unit = UnitBytes();
  std::size_t at = entry.Second;
  if (at + 3 <= unit.size() && Le16(unit, at) >= 3 && unit[at + 2] == kVfpCmdEndProc) {
    RenderEndRecord(entry.Third);
    return line_;
  }
  VfpRenderEnv env{*this, Words(), Style(), context_.Version, context_.List};
  VfpStatement statement(env, at, entry.Third);
  statement.RenderInto(line_, context_.ShowCodeBytes, context_.CodeBytesOnly);
  return line_;
}

void VfpModule::RenderClassHeader(std::uint32_t unit) {
  Vocabulary& w = Words();
  const OutputStyle& style = Style();
  VfpUnitFacts facts = UnitFacts(unit);
  line_ = CommandStyled(w, style, "DEFINE", true) + " " + CommandStyled(w, style, "CLASS", false) +
          " " + std::string(facts.Name) + " " + CommandStyled(w, style, "AS", false) + " " +
          std::string(facts.Parent);
  if (longEntries_ && facts.OleFlag > 0) {
    line_ += " " + CommandStyled(w, style, "OLEPUBLIC", false);
  }
  HoldToLineBound(line_);
}

void VfpModule::RenderUnitHeader(std::uint32_t unit, std::uint8_t kind) {
  Vocabulary& w = Words();
  const OutputStyle& style = Style();
  line_.clear();
  if (!IsStandAloneKind(kind)) line_ = Indent(style);
  if (IsProtectedKind(kind)) line_ += CommandStyled(w, style, "PROTECTED", true) + " ";
  if (IsHiddenKind(kind)) line_ += CommandStyled(w, style, "HIDDEN", true) + " ";
  line_ += CommandStyled(w, style, IsProcedureKind(kind) ? "PROCEDURE" : "FUNCTION", true) + " ";
  line_ += UnitFacts(unit).Name;
  HoldToLineBound(line_);
}

void VfpModule::RenderEndRecord(std::uint8_t kind) {
  Vocabulary& w = Words();
  const OutputStyle& style = Style();
  if (kind == kKindClass) {
    line_ = CommandStyled(w, style, "ENDDEFINE", false);
    return;
  }
  line_ = IsStandAloneKind(kind) ? std::string() : Indent(style);
  line_ += CommandStyled(w, style, IsProcedureKind(kind) ? "ENDPROC" : "ENDFUNC", false);
}

}  // namespace kavex
