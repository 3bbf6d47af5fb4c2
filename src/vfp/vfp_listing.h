// The code listing of a Visual FoxPro module (3.0, 5.0, 6.0): for every
// line, the object code of its record in a compact form, command and token
// bytes as two hexadecimal digits each, names, strings and numbers in
// readable form, so that two compilations that differ in one operand list
// differently on that line.
//
// The listing shares Pr_Memo and NamTabl with the line renderer: a line of
// another unit reloads it, and names are listed as they stand in the name
// area (the renderer converts their case in place). A listing that begins
// with 0xFF (unit headers) or '*' (separators, ENDPROC/ENDFUNC/ENDDEFINE)
// carries no object code; its consumers write nothing for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "startup/line_provider.h"

namespace kavex {

class VfpModule;
class RecordCursor;

inline constexpr char kVfpListingHeaderMark = '\xFF';

// ListVfpLine: the listing of line n of a prepared module; "*-eof" at or
// beyond the line count.
std::string ListVfpLine(VfpModule& module, std::uint32_t n);

// ListVfpExpr: `token` is the byte the caller has just read at the cursor
// and written in hexadecimal. For 0xFC the tokens up to the matching 0xFD
// (consumed) or the record end (0xFE, left unread) are appended; for any
// other token what that one token carries. Returns the number of
// characters appended.
std::size_t ListVfpExpr(const VfpModule& module, RecordCursor& cursor, std::uint8_t token,
                        std::string& out);

// The CodeListProvider over a prepared module, which it keeps alive.
class VfpCodeList final : public CodeListProvider {
 public:
  explicit VfpCodeList(std::shared_ptr<VfpModule> module) : module_(std::move(module)) {}
  std::string_view Listing(std::uint32_t n) override;

 private:
  std::shared_ptr<VfpModule> module_;
  std::string text_;
};

std::shared_ptr<CodeListProvider> MakeVfpCodeList(std::shared_ptr<VfpModule> module);

}  // namespace kavex
