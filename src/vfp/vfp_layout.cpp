/*
 * Decodes the header and directory entries of a compiled module and tells functions from
 * procedures by walking a code block's records. The entry parsers move the caller's reader past
 * one entry per call, so successive calls walk a directory. An entry's size comes from its length
 * words, and comparing it with the distance read shows whether the entry was cut short.
 */
#include "vfp/vfp_layout.h"

#include <algorithm>

namespace kavex {

bool ParseVfpHeader(Bytes bytes, VfpHeader& out) {
  if (bytes.size() < kVfpHeaderSize) return false;
  ByteReader r(bytes);
  out.ProcedureCount = r.U16();
  out.ClassCount = r.U16();
  out.MainCode = r.U32();
  out.ProcedureDir = r.U32();
  out.ClassDir = r.U32();
  out.Debug = r.U32();
  r.Skip(4);
  out.CodeEnd = r.U32();
  out.TimeStamp = r.U32();
  r.Skip(4);
  out.CodePageMark = r.U8();
  return !r.Overrun();
}

bool VfpHeaderValid(const VfpHeader& header, std::uint64_t moduleSize) {
  return header.MainCode == kVfpMainCodePosition && header.ProcedureDir <= moduleSize &&
         header.ClassDir <= moduleSize;
}

VfpProcEntry ParseProcEntry(ByteReader& reader, bool longEntries) {
  VfpProcEntry e;
  std::size_t start = reader.Pos();
  if (!reader.Overrun()) {
    if (ParseWholeProcEntry(reader.Span(reader.Remaining()), longEntries, e)) {
      // The span covered all remaining bytes, so the reader is placed just behind this one entry
      // for the next call.
      reader.Seek(start + e.Size);
      return e;
    }
    reader.Seek(start);
  }
  // Cut short: what is there, field by field, as the reader gives it.
  std::uint16_t n = reader.U16();
  e.Name = AsText(reader.Span(n));
  e.Code = reader.U32();
  e.Flags = reader.U16();
  if (longEntries) reader.Skip(2);
  // With n = 5 and long entries this is 15: 2 + 5 + 4 + 2 + 2.
  e.Size = static_cast<std::uint32_t>(n) + 8 + (longEntries ? 2 : 0);
  e.Complete = !reader.Overrun() && reader.Pos() - start == e.Size;
  return e;
}

VfpClassEntry ParseClassEntry(ByteReader& reader, bool longEntries) {
  VfpClassEntry e;
  std::size_t start = reader.Pos();
  std::uint16_t a = reader.U16();
  e.Name = AsText(reader.Span(a));
  std::uint16_t b = reader.U16();
  e.Parent = AsText(reader.Span(b));
  e.Code = reader.U32();
  if (longEntries) e.OleFlag = reader.U16();
  e.Size = static_cast<std::uint32_t>(a) + b + 8 + (longEntries ? 2 : 0);
  e.Complete = !reader.Overrun() && reader.Pos() - start == e.Size;
  return e;
}

int ScanUnitKind(Bytes codeBlock, std::uint32_t codeLength) {
  // RETURN and the expression mark as one little-endian word.
  constexpr std::uint16_t kReturnWithValue = kVfpCmdReturn | (kVfpExprFollows << 8);
  // The 64-bit sum cannot wrap for a huge code length, and the block's size caps it.
  const std::uint64_t end = std::min<std::uint64_t>(2ull + codeLength, codeBlock.size());
  const std::uint8_t* const p = codeBlock.data();
  std::uint64_t at = 2;
  // A record is looked at only when its first four bytes are there.
  while (at + 4 <= end) {
    const std::uint16_t length = LoadLe16(p + at);
    if (length < 4) break;
    // Tested before the upper length and end-byte checks, so a damaged RETURN record still decides
    // the kind.
    if (LoadLe16(p + at + 2) == kReturnWithValue) return -1;
    if (length >= 2048 || at + length > end) break;
    const std::uint8_t last = p[at + length - 1];
    if (last != kVfpRecordEnd && last != 0x0A) break;
    // The length is at least 4 here, so the walk always advances.
    at += length;
  }
  return 1;
}

}  // namespace kavex
