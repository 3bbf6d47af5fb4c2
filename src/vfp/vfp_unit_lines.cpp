// RenderVfpLine: unit loading, the unit header and footer lines, the
// separators, and the hand-over of statement records to VfpStatement.
#include <algorithm>
#include <array>

#include "fp2/decompile_context.h"
#include "vfp/vfp_module.h"
#include "vfp/vfp_render_env.h"
#include "vfp/vfp_statement.h"
#include "vocab/keywords.h"

namespace kavex {

namespace {

constexpr std::string_view kCorruptedLine = "corrupted";

struct LiteralSpelling {
  std::string_view word;
  bool trim;  // abbreviated by CommandTrim
};

constexpr std::array<LiteralSpelling, kLiteralCommandCount> kLiterals = {{
    {"DEFINE", true},
    {"CLASS", false},
    {"AS", false},
    {"OLEPUBLIC", false},
    {"PROTECTED", true},
    {"HIDDEN", true},
    {"PROCEDURE", true},
    {"FUNCTION", true},
    {"ENDDEFINE", false},
    {"ENDPROC", false},
    {"ENDFUNC", false},
    {"LPARAMETERS", true},
}};

struct StyledLiterals {
  bool valid = false;
  int trim = 0;
  int caseStyle = 0;
  int indentWidth = 0;
  std::array<std::string, kLiteralCommandCount> text;
  // The header line of a unit up to its name, by HeadOf, and the footer
  // line, by FootOf: indentation and words put together once for every
  // kind of unit, so that such a line is one copy (and the name).
  std::array<std::string, 16> heads;
  std::array<std::string, 4> feet;
};

std::uint8_t HeadOf(std::uint8_t kind) {
  return static_cast<std::uint8_t>(
      (IsStandAloneKind(kind) ? 8u : 0u) | (IsProtectedKind(kind) ? 4u : 0u) |
      (IsHiddenKind(kind) ? 2u : 0u) | (IsProcedureKind(kind) ? 1u : 0u));
}

std::uint8_t FootOf(std::uint8_t kind) {
  return static_cast<std::uint8_t>((IsStandAloneKind(kind) ? 2u : 0u) |
                                   (IsProcedureKind(kind) ? 1u : 0u));
}

// HeadOf and FootOf of every kind byte: a unit's header and footer lines
// read theirs in one load. Worked out at the first such line, so that a
// run without one (and the thread-local words) pays nothing for them.
struct KindLines {
  std::array<std::uint8_t, 256> Head;
  std::array<std::uint8_t, 256> Foot;
};

const KindLines& LinesOfKinds() {
  static const KindLines kinds = [] {
    KindLines k;
    for (std::size_t kind = 0; kind < k.Head.size(); ++kind) {
      k.Head[kind] = HeadOf(static_cast<std::uint8_t>(kind));
      k.Foot[kind] = FootOf(static_cast<std::uint8_t>(kind));
    }
    return k;
  }();
  return kinds;
}

void AppendIndent(std::string& line, const OutputStyle& style) {
  line.append(static_cast<std::size_t>(std::clamp<int>(style.IndentWidth, 0, 64)), ' ');
}

std::string_view Literal(const StyledLiterals& literals, LiteralCommand word) {
  return literals.text[static_cast<std::size_t>(word)];
}

void PutHeadsTogether(StyledLiterals& literals, const OutputStyle& style) {
  for (std::size_t i = 0; i < literals.heads.size(); ++i) {
    std::string& head = literals.heads[i];
    head.clear();
    if (!(i & 8)) AppendIndent(head, style);
    if (i & 4) {
      head += Literal(literals, LiteralCommand::kProtected);
      head += ' ';
    }
    if (i & 2) {
      head += Literal(literals, LiteralCommand::kHidden);
      head += ' ';
    }
    head += Literal(literals, (i & 1) ? LiteralCommand::kProcedure : LiteralCommand::kFunction);
    head += ' ';
  }
  for (std::size_t i = 0; i < literals.feet.size(); ++i) {
    std::string& foot = literals.feet[i];
    foot.clear();
    if (!(i & 2)) AppendIndent(foot, style);
    foot += Literal(literals, (i & 1) ? LiteralCommand::kEndProc : LiteralCommand::kEndFunc);
  }
}

// The styled words depend on the two options only, so the modules of a
// thread share them.
thread_local StyledLiterals tStyledLiterals;

[[gnu::noinline]] void StyleLiterals(StyledLiterals& literals, const OutputStyle& style,
                                     Vocabulary& words) {
  // The words hold no marks, so the generation does not change them.
  for (std::size_t i = 0; i < kLiteralCommandCount; ++i) {
    const LiteralSpelling& spelling = kLiterals[i];
    std::string trimmed(spelling.trim ? words.ApplyTrim(style.CommandTrim, spelling.word)
                                      : spelling.word);
    literals.text[i].assign(words.ApplyCase(style.CommandCase, trimmed));
  }
  PutHeadsTogether(literals, style);
  literals.trim = style.CommandTrim;
  literals.caseStyle = style.CommandCase;
  literals.indentWidth = style.IndentWidth;
  literals.valid = true;
}

// The styled words and lines for `style`, styled anew out of line, with
// the module's words, when the options they are made with change: the
// words are looked up only then.
[[gnu::always_inline]] inline const StyledLiterals& LiteralsFor(const OutputStyle& style,
                                                                VfpModule& module) {
  StyledLiterals& literals = tStyledLiterals;
  if (!literals.valid || literals.trim != style.CommandTrim ||
      literals.caseStyle != style.CommandCase || literals.indentWidth != style.IndentWidth)
      [[unlikely]] {
    StyleLiterals(literals, style, module.Words());
  }
  return literals;
}

}  // namespace

// Asked for every header and footer line: the words are looked up inline
// here and styled anew out of line.
[[gnu::always_inline]] inline std::string_view VfpModule::StyledLiteral(LiteralCommand word) {
  return Literal(LiteralsFor(Style(), *this), word);
}

std::string_view VfpModule::CommandLiteral(LiteralCommand word) {
  return StyledLiteral(word);
}

// Written into Line, its one caller: a line costs one call less.
[[gnu::always_inline]] inline std::string_view VfpModule::RenderEntry(const SpillRecord& entry,
                                                                 Vocabulary& words) {
  // The three marks the layout writes in place of a record's offset (the
  // separator 0xFFFF, the header 0 and overlapping code 1) lie next to
  // each other across the wrap of 16 bits: a record's line passes one test.
  static_assert(kSeparatorOffset == 0xFFFF && kHeaderOffset == 0 && kOverlappingCode == 1);
  if (static_cast<std::uint16_t>(entry.Second + 1) <= 2) [[unlikely]] {
    if (entry.Second == kSeparatorOffset) return "*";
    if (entry.Second == kOverlappingCode) return kCorruptedLine;
  }
  // The style is looked up once for the line's name case and renderers.
  const OutputStyle& style = Style();
  if (static_cast<std::int32_t>(entry.First) != loadedUnit_) {
    // A class's ENDDEFINE mostly follows its methods, which took Pr_Memo;
    // the line needs no names, only the record's command byte.
    if (entry.Second != kHeaderOffset && entry.Third == kKindClass &&
        IsClassUnit(entry.First) && IsEndRecordAt(entry.First, entry.Second)) {
      RenderEndRecord(entry.Third);
      return line_.View(0);
    }
    LoadUnit(entry.First, style.VariableCase);
    if (!statement_ || !statement_->Serves(words, style, context_.Version, context_.List))
        [[unlikely]] {
      MakeStatement(words, style);
    }
  }
  if (style.VariableCase != namesCase_) CaseNames(style.VariableCase);  // ConvertNameCase
  if (entry.Second == kHeaderOffset) {
    if (entry.Third == kKindClass && IsClassUnit(entry.First)) {
      RenderClassHeader(entry.First);
    } else {
      RenderUnitHeader(entry.First, entry.Third);
    }
    return line_.View(0);
  }
  // A unit loaded by another caller may have left the statement unmade;
  // asked before the record is read, so that nothing read is kept across
  // the call.
  if (!statement_) [[unlikely]] MakeStatement(words, style);
  Bytes unit = UnitBytes();
  std::size_t at = entry.Second;
  // The record's length is read once, here, for the statement too, which
  // is rendered only when the whole record lies inside the unit; an ENDPROC
  // needs its command byte alone.
  const std::size_t length = at + 2 <= unit.size() ? Le16(unit, at) : 0;
  const bool whole = length >= 3 && at + length <= unit.size();
  if (!whole) {
    if (length >= 3 && at + 3 <= unit.size() && unit[at + 2] == kVfpCmdEndProc) {
      RenderEndRecord(entry.Third);
    } else {
      line_.assign(kCorruptedLine);
    }
    return line_.View(0);
  }
  const std::uint8_t command = unit[at + 2];
  if (command == kVfpCmdEndProc) {
    RenderEndRecord(entry.Third);
    return line_.View(0);
  }
  statement_->Render(unit, at, length, command, entry.Third, context_.ShowCodeBytes,
                     context_.CodeBytesOnly);
  return line_.View(0);
}

void VfpModule::MakeStatement(Vocabulary& words, const OutputStyle& style) {
  statement_.reset(new VfpStatement(*this, words, style, context_.Version, context_.List, line_));
}

void VfpModule::StatementDeleter::operator()(VfpStatement* statement) const {
  delete statement;
}

std::string_view VfpModule::Line(std::uint32_t n) {
  SpillRecord entry;
  if (n >= lines_->Count() || !lines_->Get(n, entry)) {
    line_.assign(kEndOfLines);
    return line_.View(0);
  }
  Vocabulary& words = Words();
  words.SetVersion(context_.Version);
  // Most entries are rendered into line_ itself; "*" and "corrupted" are not.
  std::string_view text = RenderEntry(entry, words);
  if (text.data() != line_.data()) line_.assign(text);
  return line_.View(0);
}

// Header lines carry names straight from the unit directory, which a damaged
// module can make as long as its bytes; they are cut where statement lines
// are.
void VfpModule::RenderClassHeader(std::uint32_t unit) {
  VfpUnitFacts facts = UnitFacts(unit);
  line_.assign(StyledLiteral(LiteralCommand::kDefine));
  line_ += ' ';
  line_ += StyledLiteral(LiteralCommand::kClass);
  line_ += ' ';
  line_ += facts.Name;
  line_ += ' ';
  line_ += StyledLiteral(LiteralCommand::kAs);
  line_ += ' ';
  line_ += facts.Parent;
  if (longEntries_ && facts.OleFlag > 0) {
    line_ += ' ';
    line_ += StyledLiteral(LiteralCommand::kOlePublic);
  }
  KeepToLineBound(line_);
}

// [indentation] [PROTECTED|HIDDEN] PROCEDURE|FUNCTION name
// The head and the name in one step: one room test and one new length.
void VfpModule::RenderUnitHeader(std::uint32_t unit, std::uint8_t kind) {
  const std::string& head = LiteralsFor(Style(), *this).heads[LinesOfKinds().Head[kind]];
  const std::string_view name = UnitHeaderName(unit);
  char* to = line_.Restart(head.size() + name.size(), head.size() + name.size());
  CopyShort(to, head.data(), head.size());
  CopyShort(to + head.size(), name.data(), name.size());
  KeepToLineBound(line_);
}

// ENDDEFINE, or [indentation] ENDPROC|ENDFUNC
void VfpModule::RenderEndRecord(std::uint8_t kind) {
  if (kind == kKindClass) {
    line_.assign(StyledLiteral(LiteralCommand::kEndDefine));
    return;
  }
  line_.assign(LiteralsFor(Style(), *this).feet[LinesOfKinds().Foot[kind]]);
}

}  // namespace kavex
