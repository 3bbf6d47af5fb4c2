// The text of one Visual FoxPro line record: the command keyword, then the
// clauses that follow it with their keywords, arguments, quoting and order,
// and a tail of clauses the compiler stores before tokens the source writes
// first. Unit headers and footers are written by VfpModule itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vfp/vfp_module.h"
#include "vfp/vfp_render_env.h"

namespace kavex {

// Statement text of the record at `offset` of the loaded unit (without
// indentation and display prefix; the caller adds them).
class VfpStatement {
 public:
  // The line is built in `line` (the module's line buffer) itself, so that
  // a line costs no allocation or copy of its own. The module holds one
  // statement for all its lines: the render environment (the statement's
  // own, so that its fields are read off the statement itself) and the
  // references are set here once, and each line aims the statement at its
  // record.
  VfpStatement(VfpModule& module, Vocabulary& words, const OutputStyle& style,
               std::uint8_t version, ListFile* list, VfpLineText& line)
      : env_{module, words, style, version, list, 0},
        texts_(module.StatementTexts()),
        line_(line),
        tail_(texts_.Tail) {}
  VfpStatement(const VfpStatement&) = delete;
  VfpStatement& operator=(const VfpStatement&) = delete;
  // The environment was made with these words, style, generation and list.
  bool Serves(const Vocabulary& words, const OutputStyle& style, std::uint8_t version,
              const ListFile* list) const {
    return &env_.Words == &words && &env_.Style == &style && env_.Version == version &&
           env_.List == list;
  }
  // The whole line of the record at `offset` of `unit`: leading blank,
  // indentation, text (and the display prefixes when the viewer asks for
  // them), in place of the line's text. The record's stored `length` and
  // `command` byte, which the caller has read, make it at least 3 bytes long
  // and it lies whole inside the unit (the caller writes any other record as
  // corrupted): the cursor over it needs no bound for its last byte. Every
  // path of RenderLine sets the line anew: it is not emptied first; the
  // set-aside texts are emptied as the clauses start. Inline, as it runs for
  // every line.
  void Render(Bytes unit, std::size_t offset, std::size_t length, std::uint8_t command,
              int level, bool showCodeBytes, bool codeBytesOnly) {
    Aim(unit, offset, length, command, level);
    if (showCodeBytes) {
      RenderWithCodeBytes(codeBytesOnly);
    } else {
      RenderLine();
    }
  }

 private:
  // Every field a line sets, at its start value: nothing of the line
  // before is left.
  void Aim(Bytes unit, std::size_t offset, std::size_t length, std::uint8_t command, int level) {
    env_.Command = command;
    offset_ = offset;
    level_ = level;
    cur_ = RecordCursor::InsideUnit(unit, offset + 3, offset + length - 1);
    splitAt_ = std::string::npos;
    tableEnd_ = std::string::npos;
    textTargetEnd_ = std::string::npos;
    moveFrom_ = std::string::npos;
    moveTo_ = std::string::npos;
    moveDest_ = 0;
    commandEnd_ = 0;
    waitAt_ = 0;
    position_ = 0;
    command_ = command;
    c_ = 0;
    f_ = 0;
    q_ = 0;
    lastToken_ = 0;
    firstKey_ = 0;
    colour_ = false;
    afterComma_ = false;
    sortLike_ = false;
    returnSplit_ = false;
    useTableSeen_ = false;
    tableOpen_ = false;
    textTargetOpen_ = false;
    scopeAfterList_ = false;
  }
  // vfp_statement.cpp
  // The text alone (RenderStatementText, out of line).
  void RenderLine();
  [[gnu::noinline]] void RenderWithCodeBytes(bool codeBytesOnly);
  void RenderStatementText();
  void StartWithBlanks(std::size_t n);
  void StartWithCommandWord(std::size_t n, std::string_view word);
  void EmptySetAsideTexts();
  void RenderText(std::uint8_t command);
  void RenderVerbatim();
  // Valid until the next vocabulary call.
  std::string_view CommandText();
  // `notesOperands`: the command is one NoteOperand has rules for.
  template <bool kNotesOperands>
  void RenderClauses();
  // The handler of each token, called through kTokenSteps from the clause
  // loop: one indirect call per token. True when the token may have added
  // to the tail (a clause keyword or COLOR); the other tokens write to the
  // line only. `listCode`: the code of the list item, for a text argument.
  using TokenStep = bool (*)(VfpStatement& statement, std::uint8_t t, std::uint8_t listCode);
  static const std::array<TokenStep, 256> kTokenSteps;
  static constexpr std::array<TokenStep, 256> TokenSteps();
  // An operand's handler, written into its step.
  template <void (VfpStatement::*kHandler)()>
  static bool OperandStep(VfpStatement& statement, std::uint8_t, std::uint8_t) {
    (statement.*kHandler)();
    return false;
  }
  static bool SkippedStep(VfpStatement&, std::uint8_t, std::uint8_t) { return false; }
  static bool ColorStep(VfpStatement& statement, std::uint8_t t, std::uint8_t listCode);
  // vfp_text_args.cpp
  static bool TextStep(VfpStatement& statement, std::uint8_t t, std::uint8_t listCode);
  // vfp_clause_rules.cpp
  static bool KeywordStep(VfpStatement& statement, std::uint8_t t, std::uint8_t listCode);
  void ColorToken();
  void RgbToken();
  void QuotedTextToken();
  void SystemVariableMemberToken();
  void DotToken();
  void ClassScopeToken();
  void NullToken();
  void ArgListMemberToken();
  void FractionToken();
  void SubqueryToken();
  void SystemOptionToken();
  void SystemVariableToken();
  void AliasToken();
  void MemvarAreaToken();
  void ArgListToken();
  void NameToken();
  void ByteNumberToken();
  void WordNumberToken();
  void ExpressionToken();
  [[gnu::noinline]] void WaitMessageToken();
  void KeywordToken(std::uint8_t t);  // in vfp_clause_rules.cpp
  void FinishLine();
  void JoinSplit();
  void Blank();  // a blank unless the text ends in ' ' or '.'
  void BlankUnlessAfter(std::string_view chars);
  void AppendArgList(VfpLineText& out, std::uint16_t name);  // RenderArgList
  void AppendExpression(VfpLineText& out);                   // the expression after its 0xFC
  std::string_view Name(std::uint16_t i) const;
  void AppendRgbList(VfpLineText& out);
  void ColorClause();
  // vfp_set_command.cpp
  void SetPrefix();
  // vfp_clause_rules.cpp
  // What a clause rule did with a clause keyword: nothing (the next rule is
  // tried), wrote it, or left it to be written as a plain keyword.
  enum class RuleOutcome : std::uint8_t { kPass, kWritten, kKeyword };
  struct ClauseRuleEntry;
  static const ClauseRuleEntry kClauseRules[];
  static constexpr std::size_t kMostRulesOfACommand = 4;
  // Per command, one past the index in kClauseRules of each of its rules.
  static const std::array<std::array<std::uint8_t, kMostRulesOfACommand>, 256> kRulesOf;
  // The commands (normalised codes) ClauseRule has a rule for; the clauses
  // of every other command are plain keywords. Built from kClauseRules.
  static const std::array<bool, 256> kCommandsWithClauseRules;
  bool ClauseRule(std::uint8_t k);
  RuleOutcome WindowFileRule(std::uint8_t k);
  RuleOutcome RelationAliasRule(std::uint8_t k);
  RuleOutcome BrowseFieldsRule(std::uint8_t k);
  RuleOutcome RangeRule(std::uint8_t k);
  RuleOutcome InToTailRule(std::uint8_t k);
  RuleOutcome InWindowRule(std::uint8_t k);
  RuleOutcome DllListRule(std::uint8_t k);
  RuleOutcome CalculateRule(std::uint8_t k);
  RuleOutcome ReturnToRule(std::uint8_t k);
  RuleOutcome TargetListRule(std::uint8_t k);
  RuleOutcome JoinedFirstRule(std::uint8_t k);
  RuleOutcome OnBarMenuRule(std::uint8_t k);
  RuleOutcome SetToRule(std::uint8_t k);
  void Keyword(std::uint8_t k);
  // The commands none of whose clause keywords a rule, an order or a note
  // looks at (most statements): KeywordToken writes their words straight.
  static std::array<bool, 256> PlainClauseCommands();
  static const std::array<bool, 256> kCommandsWithPlainClauses;
  void PlainKeyword(std::uint8_t k);
  void AppendKeywordWord(std::string_view word);
  // Valid until the next vocabulary call.
  std::string_view ClauseKeywordWord(std::uint8_t k);
  std::string_view SearchedClauseWord(std::uint8_t k);
  [[gnu::noinline]] std::string_view ClauseTableKeywordWord(std::uint8_t k);
  void MarkUnknownClause(std::uint8_t k);
  bool IsDelimiterMark(std::uint8_t k) const;
  void AppendTargetList(VfpLineText& out);
  void AppendOperand(VfpLineText& out);
  // vfp_text_args.cpp
  void TextArgument(std::uint8_t itemCode);
  void QuotedTextArgument(std::string_view text);
  void BareTextArgument(std::string_view text);
  std::string CasedOutsideStrings(const std::string& text);
  // vfp_clause_order.cpp
  bool IsWaitMessage() const;
  bool IsUseFlag(std::uint8_t k) const;
  void NoteClauseStart(std::uint8_t k);
  void NoteOperand();
  void AfterOperand();
  void PlaceReorderedClauses();
  void NoteSegment(std::uint8_t k);
  void NoteOrderedSegment(std::uint8_t k);
  // The commands ClauseOrder can give an order for, whatever their first
  // clause: most statements are none of them, and the note is asked for
  // every clause keyword. Built from ClauseOrder's table.
  static const std::array<bool, 256> kCommandsWithClauseOrder;
  bool ClauseInPlace(std::uint8_t code);
  void ReorderSegments();
  void PlaceSumScope();
  void PlaceWaitMessage();
  void PlaceMovedClause();
  void PlaceUseIn();
  void PlaceUseFlags();
  // vfp_code_bytes.cpp
  std::string CodeBytesPrefix(bool only);

  // The members are grouped by their start values (the environment and the
  // references, set once; then, set by Aim for each line, the record and
  // its cursor, positions that start unset, positions at 0, codes and flags
  // at 0), so that a line sets them with a few wide stores.
  VfpRenderEnv env_;
  // The set-aside texts live in the module: WAIT's message, USE's IN clause
  // (written after the table) and its EXCLUSIVE, SHARED, NOUPDATE (written
  // last), the clause segments of a statement whose clauses are put in
  // order, and the tail.
  VfpSetAsideTexts& texts_;
  VfpLineText& line_;
  VfpLineText& tail_;
  std::size_t offset_;
  int level_;
  RecordCursor cur_;
  std::size_t splitAt_;
  std::size_t tableEnd_;       // end of USE's table name
  std::size_t textTargetEnd_;  // end of TEXT TO's variable
  // One clause moved to an earlier place: [moveFrom_, moveTo_) of the line
  // goes to moveDest_.
  std::size_t moveFrom_;
  std::size_t moveTo_;
  std::size_t moveDest_;
  std::size_t commandEnd_;  // end of the command word in line_
  std::size_t waitAt_;      // where the WAIT message goes
  int position_;            // clause position, 1 for the first token
  std::uint8_t command_;    // as stored
  std::uint8_t c_;          // normalised for the clause tables
  std::uint8_t f_;          // first clause code
  std::uint8_t q_;          // previous clause code
  std::uint8_t lastToken_;  // last token, commas not counted
  std::uint8_t firstKey_;
  bool colour_;
  bool afterComma_;
  bool sortLike_;  // SORT/TOTAL: tail first
  bool returnSplit_;
  bool useTableSeen_;
  bool tableOpen_;
  bool textTargetOpen_;
  bool scopeAfterList_;  // the moved clause is the scope of SUM
  using Segment = VfpClauseSegment;
};

// Called around every operand token of a statement (vfp_clause_order.cpp
// has the rules they serve): inline.
inline void VfpStatement::NoteOperand() {
  if ((c_ == 0x51 || (c_ == 0x74 && f_ == 0x2C)) && !useTableSeen_) {
    useTableSeen_ = true;
    tableOpen_ = true;
  }
  if (c_ == 0x4D && q_ == 0x28 && f_ == 0x28 && textTargetEnd_ == std::string::npos) {
    textTargetOpen_ = true;
  }
}

inline void VfpStatement::NoteSegment(std::uint8_t k) {
  if (f_ == 0 && texts_.Segments.empty()) firstKey_ = k;
  if (kCommandsWithClauseOrder[c_]) NoteOrderedSegment(k);
}

// Moves the texts the rules of vfp_clause_order.cpp set aside into their
// places. Asked for every statement, most of which set nothing aside: the
// checks are inline, the moves functions of their own.
inline void VfpStatement::PlaceReorderedClauses() {
  if (!texts_.Segments.empty()) ReorderSegments();
  if (!texts_.WaitMessage.empty()) PlaceWaitMessage();
  if (scopeAfterList_) {
    PlaceSumScope();
  } else if (moveFrom_ != std::string::npos) {
    PlaceMovedClause();
  }
  if (c_ == 0x51) PlaceUseIn();
  if (!texts_.UseFlags.empty()) PlaceUseFlags();
}

// WAIT's message is the expression not after TIMEOUT (0xCE) or AT (0x05),
// which take the expression that follows them. Asked for every expression
// of a statement: inline.
inline bool VfpStatement::IsWaitMessage() const {
  if (c_ != 0x52 || position_ <= 1 || afterComma_) return false;
  return lastToken_ != 0xCE && lastToken_ != 0x05;
}

// Asked for every clause keyword: inline.
inline bool VfpStatement::IsUseFlag(std::uint8_t k) const {
  if (useTableSeen_) return false;
  // ACTIVATE WINDOW stores its flags (NOSHOW, SAME, ...) before the window
  // names (74 2C CE F7 w); the names come first in the source.
  if (c_ == 0x74 && f_ == 0x2C) return k != 0x03;  // ALL stands for the names
  if (c_ != 0x51) return false;
  return (k == 0xBC && position_ == 1) || k == 0xC2 || k == 0xBE;
}

// Where a clause keyword starts: USE's table is over, and the clause that
// vfp_clause_order.cpp moves to an earlier place may begin or end. Asked
// for every clause keyword: inline.
inline void VfpStatement::NoteClauseStart(std::uint8_t k) {
  if (c_ == 0x51) useTableSeen_ = useTableSeen_ || (!IsUseFlag(k) && k != 0x16);
  tableOpen_ = false;
  textTargetOpen_ = false;
  if (moveFrom_ != std::string::npos && moveTo_ == std::string::npos) moveTo_ = line_.size();
  if (moveFrom_ != std::string::npos) return;
  bool scope = k == 0x03 || k == 0x1E || k == 0x23 || k == 0x24;
  bool sumLike = c_ == 0x08 || c_ == 0x4B || c_ == 0x7D;
  if (c_ == 0x3E && scope) {
    moveFrom_ = line_.size();
    moveDest_ = commandEnd_;
  } else if (sumLike && scope && splitAt_ == std::string::npos) {
    moveFrom_ = line_.size();
    scopeAfterList_ = true;
  } else if (c_ == 0x4D && f_ == 0x28 && k == 0x01 && textTargetEnd_ != std::string::npos) {
    moveFrom_ = line_.size();
    moveDest_ = textTargetEnd_;
  }
}

// A chain (M. name, alias.field) is several operand tokens; the end moves
// with each until the next clause keyword.
inline void VfpStatement::AfterOperand() {
  if (tableOpen_) tableEnd_ = line_.size();
  if (textTargetOpen_) textTargetEnd_ = line_.size();
}

}  // namespace kavex
