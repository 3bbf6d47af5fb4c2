// The 5.0/6.0 SELECT block: the compiler stores DISTINCT first, then the
// FROM list (with its joins), then the field list, then the clauses. The
// text of each part is written into a section of its own and the sections
// are joined in source order: head, DISTINCT, fields, FROM, WHERE, UNION,
// the rest.
#include <array>
#include <cstring>

#include "fp2/decompile_context.h"
#include "startup/named_memory.h"
#include "vfp/vfp_module.h"
#include "vfp/vfp_sql.h"
#include "vfp/vfp_sql_block.h"

namespace kavex {

namespace {

enum class Section { kHead, kDistinct, kFields, kFrom, kWhere, kUnion, kRest };
constexpr std::size_t kSectionCount = 7;

// Where the renderer stands in the stored order.
enum class Phase { kBeforeFrom, kFromList, kFields, kClauses };

// Tokens that keep the FROM list going: ",", FROM, ON, AS, LEFT, RIGHT,
// FORCE, JOIN, FULL, INNER.
bool InFromList(std::uint8_t t) {
  switch (t) {
    case 0x07:
    case 0x15:
    case 0x20:
    case 0x51:
    case 0x58:
    case 0x59:
    case 0xCA:
    case 0xD2:
    case 0xD3:
    case 0xD4:
      return true;
    default:
      return false;
  }
}

// Tokens of the field list: ",", TOP, AS, "*", PERCENT, alias, name,
// expression.
bool InFieldList(std::uint8_t t) {
  switch (t) {
    case 0x07:
    case 0x29:
    case 0x51:
    case 0xC7:
    case 0xC8:
    case 0xF4:
    case 0xF7:
    case 0xFC:
      return true;
    default:
      return false;
  }
}

// A name, text or expression belongs to the FROM list when the token
// before it does (a table name after FROM or ",", an alias after AS, a
// join condition after ON).
bool IsOperand(std::uint8_t t) {
  return t == sqltok::kName || t == sqltok::kText || t == sqltok::kExpr;
}

class Sections {
 public:
  std::string& Text() { return text_[Index(at_)]; }
  // A section started again goes on where it stopped, so no text is lost.
  void Start(Section s) {
    started_[Index(s)] = true;
    at_ = s;
  }
  void StartOnce(Section s) {
    if (!started_[Index(s)]) Start(s);
  }
  std::size_t Size() const {
    std::size_t n = 0;
    for (const std::string& t : text_) n += t.size();
    return n;
  }
  std::string Join(VfpRenderEnv& env) const;

 private:
  static std::size_t Index(Section s) { return static_cast<std::size_t>(s); }

  std::array<std::string, kSectionCount> text_;
  std::array<bool, kSectionCount> started_{true};
  Section at_ = Section::kHead;
};

// The joined text is assembled in a named block "SQL" as large as the text
// (so the allocator's budget sees it), then copied out and the block freed.
std::string Sections::Join(VfpRenderEnv& env) const {
  std::size_t size = Size();
  NamedMemory* memory = env.Module.Context().Memory;
  if (memory == nullptr || size == 0) {
    std::string out;
    for (const std::string& t : text_) out += t;
    return out;
  }
  std::uint8_t* block = memory->Take(static_cast<std::int32_t>(size), "SQL");
  std::size_t at = 0;
  for (const std::string& t : text_) {
    std::memcpy(block + at, t.data(), t.size());
    at += t.size();
  }
  std::string out(reinterpret_cast<const char*>(block), size);
  memory->Free(block);
  return out;
}

Section SectionOf(std::uint8_t t) {
  if (t == sqltok::kDistinct) return Section::kDistinct;
  if (t == sqltok::kWhere) return Section::kWhere;
  return Section::kUnion;
}

const char* SectionWord(std::uint8_t t) {
  if (t == sqltok::kDistinct) return "DISTINCT";
  if (t == sqltok::kWhere) return "WHERE";
  return "UNION";
}

}  // namespace

std::string RenderSql5Block(VfpRenderEnv& env, SqlBlock& block) {
  Sections s;
  Phase phase = Phase::kBeforeFrom;
  std::uint8_t before = 0;
  std::uint8_t t = 0;
  while (block.Next(t)) {
    if (s.Size() >= kMaxLineText) {
      block.Skip();
      break;
    }
    std::uint8_t previous = before;
    before = t;
    if (t == kSqlSelect) continue;
    if (t == sqltok::kFrom) {
      s.Start(Section::kFrom);
      phase = Phase::kFromList;
      s.Text() += " " + block.Word("FROM");
      continue;
    }
    // The token that ends the FROM list is the first of the field list.
    if (phase == Phase::kFromList && !InFromList(IsOperand(t) ? previous : t)) {
      s.Start(Section::kFields);
      phase = Phase::kFields;
    } else if (phase == Phase::kFields && !InFieldList(t)) {
      s.Start(Section::kRest);
      phase = Phase::kClauses;
    }
    switch (t) {
      case sqltok::kDistinct:
      case sqltok::kWhere:
      case sqltok::kUnion:
        s.StartOnce(SectionOf(t));
        s.Text() += " " + block.Word(SectionWord(t));
        break;
      case sqltok::kAs:
        // A table alias in the FROM list is written without AS.
        if (phase != Phase::kFromList) block.Write(t, s.Text());
        break;
      case sqltok::kNested:
        s.Text() += " " + RenderSqlVfp5(env, block.Cursor());
        break;
      default:
        block.Write(t, s.Text());
        break;
    }
  }
  return s.Join(env);
}

}  // namespace kavex
