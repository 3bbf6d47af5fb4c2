// ListFp2Line and ListFp2Expr. A statement lists as the command code, then
// each token as two hexadecimal digits followed by what it carries: names
// from the procedure's name table, strings as their bytes, numbers in hex or
// decimal. Every read goes through the token cursor, which reads 0xFE at and
// behind the record's last byte, so a damaged record ends its listing there.
#include "fp2/fp2_listing.h"

#include <cstdio>

#include "fp2/fp2_expr.h"
#include "fp2/fp2_module.h"
#include "fp2/token_cursor.h"
#include "startup/code_spans.h"
#include "startup/spill_list.h"

namespace kavex {
namespace {

constexpr std::string_view kNothing = "*";
constexpr std::string_view kEndOfProcedure = "EOP";
constexpr std::uint16_t kNoRecord = 0xFFFF;

// A 16-bit name index and its name table entry (at most 10 characters).
void ListName(const Fp2Module& module, TokenCursor& cur, std::string& out) {
  std::uint16_t index = cur.U16();
  if (module.HasName(index)) {
    out += module.NameAt(index);
    return;
  }
  char buf[24];
  std::snprintf(buf, sizeof buf, "!_name=0x%04X_?", index);
  out += buf;
}

// What follows the hexadecimal of token t inside an expression (apart from
// the nesting tokens 0xFC and 0xFD).
void ListExprOperand(const Fp2Module& module, TokenCursor& cur, std::uint8_t t, std::string& out) {
  switch (t) {
    case fp2tok::kFixed:
      AppendHex8(out, static_cast<std::uint32_t>(cur.S32()));
      break;
    case fp2tok::kSubQuery:  // the SELECT block's length bytes
      AppendHex2(out, cur.U8());
      AppendHex2(out, cur.U8());
      break;
    case fp2tok::kLongInt:
      cur.Skip(5);
      break;
    case fp2tok::kSysOpt:
    case fp2tok::kSysVar:
    case fp2tok::kExtFunction:
      AppendHex2(out, cur.U8());
      break;
    case fp2tok::kDate:
      AppendHex8(out, ListingLong(cur.F64()));
      break;
    case 240:
    case 241:
    case 242:
    case 243:
      cur.Skip(2);
      break;
    case fp2tok::kAlias: {
      ListName(module, cur, out);
      std::uint8_t next = cur.U8();
      AppendHex2(out, next);
      // Only a field token carries a field name; 212 (ALIAS.*) stands alone.
      if (next == fp2tok::kName || next == fp2tok::kArray) ListName(module, cur, out);
      break;
    }
    case fp2tok::kWorkArea:
      out += static_cast<char>(cur.U8() + 64);
      AppendHex2(out, cur.U8());
      ListName(module, cur, out);
      break;
    case fp2tok::kArray:
    case fp2tok::kName:
      ListName(module, cur, out);
      break;
    case fp2tok::kByte: {
      cur.U8();
      out += std::to_string(cur.U8());
      break;
    }
    case fp2tok::kWord: {
      int width = cur.U8();
      AppendPadded(out, width, cur.S16());
      break;
    }
    case fp2tok::kNumber:
      cur.Skip(2);
      AppendGeneral(out, cur.F64(), 15);
      break;
    case fp2tok::kString: {
      std::uint16_t n = cur.U16();
      AppendHex4(out, n);
      out += cur.Text(n);
      break;
    }
    default:
      break;
  }
}

// What follows the hexadecimal of token t in a statement's token list.
void ListStatementToken(const Fp2Module& module, TokenCursor& cur, std::uint8_t t,
                        std::string& out) {
  switch (t) {
    case fp2tok::kFixed:
      AppendFixed(out, cur.S32());
      break;
    case fp2tok::kSubQuery:
    case kTokExpr:
      ListFp2Expr(module, cur, out);
      break;
    case fp2tok::kSysOpt:
    case fp2tok::kSysVar:
    case fp2tok::kWorkArea:
      AppendHex2(out, cur.U8());
      break;
    case fp2tok::kAlias:
    case fp2tok::kArray:
    case fp2tok::kName:
      ListName(module, cur, out);
      break;
    case fp2tok::kByte:
      cur.U8();
      AppendHex2(out, cur.U8());
      break;
    case fp2tok::kWord:
      AppendHex2(out, cur.U8());
      cur.Skip(2);
      break;
    case fp2tok::kString:
      out += cur.Text(cur.U16());
      break;
    default:
      break;
  }
}

void ListTokens(const Fp2Module& module, TokenCursor& cur, std::string& out) {
  for (;;) {
    std::uint8_t t = cur.U8();
    if (t == kTokEndRecord) return;
    AppendHex2(out, t);
    ListStatementToken(module, cur, t, out);
  }
}

std::string ListHeader(const Fp2Module& module, std::uint32_t k, std::uint8_t kind) {
  std::string text(1, kListingHeaderMark);
  text += kind == kKindProcedure ? "PROCEDURE" : "FUNCTION";
  text += ' ';
  text += module.ProcedureName(k);
  return text;
}

std::string ListStatement(const Fp2Module& module, std::uint32_t r) {
  const std::uint8_t* memo = module.Memo();
  const std::uint32_t codeEnd = 2 + module.CodeLength();
  if (r + 3 > codeEnd) return std::string(kNothing);
  std::uint32_t length = memo[r] | (memo[r + 1] << 8);
  std::uint32_t terminator = r + (length < 3 ? 3 : length) - 1;
  if (terminator >= codeEnd) terminator = codeEnd - 1;
  std::uint8_t command = memo[r + 2];
  std::string out;
  AppendHex2(out, command);
  TokenCursor cur(memo, r + 3, terminator);
  switch (command) {
    case fp2cmd::kText: {
      // A text record ending in 0xFE carries four bytes before the
      // terminator that are not text.
      std::uint32_t end = terminator;
      if (memo[terminator] == 0xFE) end = terminator >= r + 7 ? terminator - 4 : r + 3;
      if (end > r + 3) out.append(reinterpret_cast<const char*>(memo + r + 3), end - (r + 3));
      return out;
    }
    case fp2cmd::kEndProc:
      return out += kEndOfProcedure;
    case fp2cmd::kRawText:
      return out += cur.Text(cur.U16());
    case fp2cmd::kSet: {
      std::uint8_t argument = cur.Peek();
      AppendHex2(out, argument);
      if (argument != 0xFE && argument != 0xFF) cur.U8();
      break;
    }
    default:
      break;
  }
  ListTokens(module, cur, out);
  return out;
}

}  // namespace

std::size_t ListFp2Expr(const Fp2Module& module, TokenCursor& cursor, std::string& out) {
  const std::size_t start = out.size();
  // Nested expressions (0xFC inside) are listed in the same pass; `open`
  // counts the levels the record end closes at once, each of which lists
  // the 0xFE it stops at.
  std::size_t open = 1;
  while (open > 0) {
    std::uint8_t t = cursor.U8();
    AppendHex2(out, t);
    if (t == kTokEndRecord) {
      cursor.Back();
      for (std::size_t i = 1; i < open; ++i) AppendHex2(out, t);
      break;
    }
    if (t == kTokEndExpr) {
      --open;
    } else if (t == kTokExpr) {
      ++open;
    } else {
      ListExprOperand(module, cursor, t, out);
    }
  }
  return out.size() - start;
}

std::string ListFp2Line(Fp2Module& module, std::uint32_t n) {
  const SpillList* lines = module.Context().Lines;
  if (n >= module.LineCount() || !lines) return std::string(kEndOfLines);
  SpillRecord e = lines->Get(n);
  if (e.Second == kNoRecord || e.Second == kOverlappingCode) return std::string(kNothing);
  if (e.Second == 0) return ListHeader(module, e.First, e.Third);
  if (static_cast<std::int32_t>(e.First) != module.LoadedProcedure() &&
      !module.LoadProcedure(e.First)) {
    module.ForgetLoadedProcedure();
    return std::string(kNothing);
  }
  return ListStatement(module, e.Second);
}

std::string_view Fp2CodeList::Listing(std::uint32_t n) {
  text_ = ListFp2Line(*module_, n);
  return text_;
}

std::shared_ptr<CodeListProvider> MakeFp2CodeList(std::shared_ptr<Fp2Module> module) {
  if (!module) return nullptr;
  return std::make_shared<Fp2CodeList>(std::move(module));
}

void AppendHex2(std::string& out, unsigned value) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", value & 0xFFu);
  out += buf;
}

void AppendHex4(std::string& out, unsigned value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", value & 0xFFFFu);
  out += buf;
}

void AppendHex8(std::string& out, std::uint32_t value) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%08lX", static_cast<unsigned long>(value));
  out += buf;
}

void AppendFixed(std::string& out, std::int32_t value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, " %5.3f", value / 65536.0);
  out += buf;
}

void AppendGeneral(std::string& out, double value, int precision) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%-25.*G", precision, value);
  std::string_view text(buf);
  out += text.substr(0, text.find(' '));
}

void AppendPadded(std::string& out, int width, int value) {
  char buf[300];
  std::snprintf(buf, sizeof buf, "%0*i", width, value);
  out += buf;
}

std::uint32_t ListingLong(double value) {
  if (!(value >= -2147483648.0 && value < 2147483648.0)) return 0x80000000u;
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

}  // namespace kavex
