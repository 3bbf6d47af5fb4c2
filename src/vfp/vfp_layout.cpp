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

namespace {

// An entry whose bytes are all there is read straight off them: the
// pre-pass reads every entry of the directory and the layout one per unit.
bool ParseWholeProcEntry(ByteReader& reader, std::size_t extra, VfpProcEntry& e) {
  if (reader.Overrun()) return false;
  const std::size_t start = reader.Pos();
  const Bytes rest = reader.Span(reader.Remaining());
  const std::size_t n = rest.size() >= 2 ? Le16(rest, 0) : 0;
  const std::size_t size = n + 8 + extra;
  if (rest.size() < 2 || rest.size() < size) {
    reader.Seek(start);
    return false;
  }
  e.Name = AsText(rest.subspan(2, n));
  e.Code = Le32(rest, 2 + n);
  e.Flags = Le16(rest, 6 + n);
  e.Size = static_cast<std::uint32_t>(size);
  e.Complete = true;
  reader.Seek(start + size);
  return true;
}

}  // namespace

VfpProcEntry ParseProcEntry(ByteReader& reader, bool longEntries) {
  VfpProcEntry e;
  if (ParseWholeProcEntry(reader, longEntries ? 2 : 0, e)) return e;
  // Cut short: what is there, field by field, as the reader gives it.
  std::size_t start = reader.Pos();
  std::uint16_t n = reader.U16();
  e.Name = AsText(reader.Span(n));
  e.Code = reader.U32();
  e.Flags = reader.U16();
  if (longEntries) reader.Skip(2);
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
  std::uint64_t end = std::min<std::uint64_t>(2ull + codeLength, codeBlock.size());
  std::uint64_t at = 2;
  while (at + 2 <= end) {
    std::uint16_t length = Le16(codeBlock, at);
    if (length < 4 || at + 4 > end) break;
    if (codeBlock[at + 2] == kVfpCmdReturn && codeBlock[at + 3] == kVfpExprFollows) return -1;
    if (length >= 2048 || at + length > end) break;
    std::uint8_t last = codeBlock[at + length - 1];
    if (last != kVfpRecordEnd && last != 0x0A) break;
    at += length;
  }
  return 1;
}

}  // namespace kavex
