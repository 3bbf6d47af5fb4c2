// ListVfpLine and ListVfpExpr. A statement lists as the command byte, then
// each token as two hexadecimal digits followed by what it carries. Every
// read goes through the record cursor, which gives 0xFE at and behind the
// record's last byte (0 for operand bytes), so a damaged record ends its
// listing there.
#include "vfp/vfp_listing.h"

#include <algorithm>
#include <bit>

#include "fp2/decompile_context.h"
#include "fp2/fp2_listing.h"
#include "vfp/vfp_layout.h"
#include "vfp/vfp_module.h"
#include "vfp/vfp_render_env.h"

namespace kavex {
namespace {

constexpr std::string_view kNothing = "*";
constexpr std::uint8_t kExprOpen = 0xFC;
constexpr std::uint8_t kExprClose = 0xFD;
constexpr std::uint8_t kRecordEnd = 0xFE;
constexpr std::uint8_t kSubQuery = 0xE8;
constexpr std::uint8_t kCmdTextKept = 0xB4;
constexpr std::uint8_t kCmdRawText = 0xFB;
constexpr std::uint8_t kCmdSet = 0x47;
constexpr std::uint8_t kCmdOn = 0x31;
constexpr std::uint8_t kCmdOn2 = 0x7B;
constexpr std::uint8_t kOnMenuClause = 0xBF;  // ON ... BAR/PAD/...: the text ends the record
constexpr std::uint8_t kLineNoKind = 10;

void ListName(const VfpModule& module, RecordCursor& cur, std::string& out) {
  out += module.UnitName(cur.U16());
}

double DoubleAt(RecordCursor& cur) {
  return std::bit_cast<double>(cur.U64());
}

// What follows the hexadecimal of token t inside an expression (apart from
// the nesting tokens 0xFC and 0xFD).
void ListExprOperand(const VfpModule& module, RecordCursor& cur, std::uint8_t t, std::string& out) {
  switch (t) {
    case 0xD9:
    case 0xFB: {
      std::uint16_t n = cur.U16();
      AppendHex4(out, n);
      out += cur.Text(n);
      break;
    }
    case 0xE0:
    case 0xE3:
    case 0xE5:
    case 0xF4:
    case 0xF6:
    case 0xF7:
      ListName(module, cur, out);
      break;
    case 0xE1:
    case 0xEA:
    case 0xEC:
    case 0xED:
    case 0xF5:
      AppendHex2(out, cur.U8());
      break;
    case 0xE6:
    case 0xEE:
      AppendHex8(out, ListingLong(DoubleAt(cur)));
      break;
    case 0xE7:
      AppendHex8(out, cur.U32());
      break;
    case kSubQuery:  // the token once more, then the SELECT block's length
      AppendHex2(out, kSubQuery);
      AppendHex2(out, cur.U8());
      AppendHex2(out, cur.U8());
      break;
    case 0xE9: {
      std::uint8_t kind = cur.U8();
      auto value = static_cast<std::int32_t>(cur.U32());
      out += kind == kLineNoKind && value >= 1 && value <= 32767 ? std::string("LINENO()")
                                                                 : std::to_string(value);
      break;
    }
    case 0xF0:
    case 0xF1:
    case 0xF2:
    case 0xF3:
      AppendHex4(out, cur.U16());
      break;
    case 0xF8:
      cur.U8();
      AppendHex2(out, cur.U8());
      break;
    case 0xF9: {
      int width = cur.U8();
      AppendPadded(out, width, static_cast<std::int16_t>(cur.U16()));
      break;
    }
    case 0xFA:
      cur.U8();
      cur.U8();
      AppendGeneral(out, DoubleAt(cur), 13);
      break;
    default:
      break;
  }
}

// The tokens of an expression opened by a 0xFC the caller has listed.
void ListExprTokens(const VfpModule& module, RecordCursor& cur, std::string& out) {
  // Nested expressions are listed in the same pass; `open` counts the
  // levels the record end closes at once, each of which lists the 0xFE it
  // stops at.
  std::size_t open = 1;
  while (open > 0) {
    std::uint8_t t = cur.Peek();
    AppendHex2(out, t);
    if (t == kRecordEnd) {
      for (std::size_t i = 1; i < open; ++i) AppendHex2(out, t);
      return;
    }
    cur.Next();
    if (t == kExprClose) {
      --open;
    } else if (t == kExprOpen) {
      ++open;
    } else {
      ListExprOperand(module, cur, t, out);
    }
  }
}

// What follows the hexadecimal of token t in a statement's token list;
// false when the rest of the record is not listed.
bool ListStatementToken(const VfpModule& module, RecordCursor& cur, std::uint8_t t, bool onMenu,
                        std::string& out) {
  switch (t) {
    case 0xD9:
    case 0xFB:
      out += cur.Text(cur.U16());
      return !onMenu;
    case 0xE1:
    case 0xEC:
    case 0xED:
    case 0xF5:
      AppendHex2(out, cur.U8());
      break;
    case 0xE3:
    case 0xE5:
    case 0xF4:
    case 0xF6:
    case 0xF7:
      ListName(module, cur, out);
      break;
    case 0xE7:
      AppendFixed(out, static_cast<std::int32_t>(cur.U32()));
      break;
    case kSubQuery:
    case kExprOpen:
      ListVfpExpr(module, cur, t, out);
      break;
    case 0xF8:
      cur.U8();
      AppendHex2(out, cur.U8());
      break;
    case 0xF9: {
      AppendHex2(out, cur.U8());
      auto value = static_cast<std::int16_t>(cur.U16());
      if (cur.Peek() != 0xF9 && !cur.AtEnd()) out += " " + std::to_string(value);
      break;
    }
    default:
      break;
  }
  return true;
}

std::string ListHeader(VfpModule& module, std::uint32_t unit, std::uint8_t kind) {
  std::string text(1, kVfpListingHeaderMark);
  VfpUnitFacts facts = module.UnitFacts(unit);
  if (kind == kKindClass) {
    text += "DEFINE CLASS ";
    text += facts.Name;
    text += " AS ";
    text += facts.Parent;
    if (module.Context().Version > 0x30 && facts.OleFlag > 0) text += " OLEPUBLIC";
    return text;
  }
  if (IsProtectedKind(kind)) text += "PROTECTED ";
  if (IsHiddenKind(kind)) text += "HIDDEN ";
  text += IsProcedureKind(kind) ? "PROCEDURE " : "FUNCTION ";
  text += facts.Name;
  return text;
}

std::string EndWord(std::uint8_t kind) {
  if (kind == kKindClass) return "*ENDDEFINE";
  return IsProcedureKind(kind) ? "*ENDPROC" : "*ENDFUNC";
}

std::string ListStatement(const VfpModule& module, std::size_t r, std::uint8_t kind) {
  Bytes unit = module.UnitBytes();
  const std::size_t limit = std::min<std::size_t>(unit.size(), 2 + module.UnitCodeLength());
  if (r + 3 > limit) return std::string(kNothing);
  std::size_t length = Le16(unit, r);
  std::size_t last = std::min(r + std::max<std::size_t>(length, 3) - 1, limit - 1);
  std::uint8_t command = unit[r + 2];
  if (command == kVfpCmdEndProc) return EndWord(kind);
  std::string out;
  AppendHex2(out, command);
  RecordCursor cur(unit.first(limit), r + 3, last);
  if (command == kVfpCmdText || command == kCmdTextKept) {
    // Without the last byte; a final 0xFE has four bytes before it that
    // are not text either.
    std::size_t end = last;
    if (unit[last] == kRecordEnd) end = last >= r + 7 ? last - 4 : r + 3;
    if (end > r + 3) out.append(reinterpret_cast<const char*>(unit.data()) + r + 3, end - (r + 3));
    return out;
  }
  if (command == kCmdRawText) return out += cur.Text(cur.U16());
  if (command == kCmdSet) {
    std::uint8_t argument = cur.Peek();
    AppendHex2(out, argument);
    if (argument != kRecordEnd) cur.Next();
  }
  const bool onMenu = (command == kCmdOn || command == kCmdOn2) && cur.Peek() == kOnMenuClause;
  for (;;) {
    std::uint8_t t = cur.Peek();
    if (t == kRecordEnd) break;
    cur.Next();
    AppendHex2(out, t);
    if (!ListStatementToken(module, cur, t, onMenu, out)) break;
  }
  return out;
}

}  // namespace

std::size_t ListVfpExpr(const VfpModule& module, RecordCursor& cursor, std::uint8_t token,
                        std::string& out) {
  const std::size_t start = out.size();
  if (token == kExprOpen) {
    ListExprTokens(module, cursor, out);
  } else {
    ListExprOperand(module, cursor, token, out);
  }
  return out.size() - start;
}

std::string ListVfpLine(VfpModule& module, std::uint32_t n) {
  SpillRecord e;
  if (n >= module.LineIndex().Count() || !module.LineIndex().Get(n, e))
    return std::string(kEndOfLines);
  if (e.Second == kSeparatorOffset || e.Second == kOverlappingCode) return std::string(kNothing);
  if (e.Second == kHeaderOffset) return ListHeader(module, e.First, e.Third);
  if (static_cast<std::int32_t>(e.First) != module.LoadedUnit()) module.LoadUnit(e.First);
  return ListStatement(module, e.Second, e.Third);
}

std::string_view VfpCodeList::Listing(std::uint32_t n) {
  text_ = ListVfpLine(*module_, n);
  return text_;
}

std::shared_ptr<CodeListProvider> MakeVfpCodeList(std::shared_ptr<VfpModule> module) {
  if (!module) return nullptr;
  return std::make_shared<VfpCodeList>(std::move(module));
}

}  // namespace kavex
