// The code listing of a FoxPro 2.0/2.5 module: for every line, the object
// code of its record in a compact form, command and token bytes as two
// hexadecimal digits each, names, strings and numbers in readable form.
// Two compilations that differ in one operand list differently on that line
// even where their source text is the same, which is what the code
// comparison needs.
//
// The listing shares Pr_Memo with the line renderer: a line of another
// procedure reloads it (names as stored in the table at that moment).
// A listing that begins with 0xFF (procedure headers) or '*' carries no
// object code; its consumers write nothing for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "startup/line_provider.h"

namespace kavex {

class Fp2Module;
class TokenCursor;

// The byte that opens the listing of a header line.
inline constexpr char kListingHeaderMark = '\xFF';

// ListFp2Line: the listing of line n of a prepared module; "*-eof" at or
// beyond the line count.
std::string ListFp2Line(Fp2Module& module, std::uint32_t n);

// ListFp2Expr: the cursor stands just behind a 0xFC (or 0xE8) token whose
// hexadecimal the caller has written. Appends the tokens up to the matching
// 0xFD (consumed) or the record end (0xFE, left unread) and returns the
// number of characters appended.
std::size_t ListFp2Expr(const Fp2Module& module, TokenCursor& cursor, std::string& out);

// The CodeListProvider over a prepared module; the module stays alive as
// long as the provider. A provider made over a module reference lists that
// module and leaves its lifetime to whoever shares the provider (a pooled
// module hands out its own, with the module's ownership).
class Fp2CodeList final : public CodeListProvider {
 public:
  explicit Fp2CodeList(std::shared_ptr<Fp2Module> module)
      : owner_(std::move(module)), module_(owner_.get()) {}
  explicit Fp2CodeList(Fp2Module& module) : module_(&module) {}
  std::string_view Listing(std::uint32_t n) override;

 private:
  std::shared_ptr<Fp2Module> owner_;
  Fp2Module* module_;
  std::string text_;
};

std::shared_ptr<CodeListProvider> MakeFp2CodeList(std::shared_ptr<Fp2Module> module);

// Formatting shared with the Visual FoxPro listing.
void AppendHex2(std::string& out, unsigned value);       // "%02X"
void AppendHex4(std::string& out, unsigned value);       // "%04X"
void AppendHex8(std::string& out, std::uint32_t value);  // "%08lX"
// " %5.3f" of a 32-bit fixed-point value with 16 fraction bits.
void AppendFixed(std::string& out, std::int32_t value);
// "%-25.*G" of a double, cut at its first space.
void AppendGeneral(std::string& out, double value, int precision);
// "%0*i" with a width byte.
void AppendPadded(std::string& out, int width, int value);
// A stored double as a 32-bit integer, truncated toward zero; a value with
// no 32-bit integer (NaN, out of range) gives 0x80000000, the integer the
// x87 stores for it.
std::uint32_t ListingLong(double value);

}  // namespace kavex
