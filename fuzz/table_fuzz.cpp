// Opens arbitrary bytes as a table (the first half) with a memo file (the
// second half) and renders every record and field line.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "startup/random_input.h"
#include "tables/table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t half = size / 2;
  auto table = std::make_shared<kavex::MemoryInput>(std::vector<std::uint8_t>(data, data + half));
  auto memo =
      std::make_shared<kavex::MemoryInput>(std::vector<std::uint8_t>(data + half, data + size));
  kavex::NamedMemory memory(64 << 20);
  kavex::TableSource source;
  source.Table.Input = table;
  source.Name = "FUZZ.DBF";
  source.FindMemo = [memo](const std::string&) { return kavex::FileSide{memo, nullptr}; };
  std::unique_ptr<kavex::Table> t = kavex::OpenTable(std::move(source), memory, {});
  if (!t) return 0;
  std::uint32_t records = t->RecordCount();
  for (std::uint32_t r = 0; r < records && r < 64; ++r) {
    t->GoRecord(r);
    t->ReadRecord();
    t->RecordLine(r);
    for (int f = 0; f < t->FieldCount(); ++f) {
      t->FieldText(f);
      t->FieldLine(f);
    }
  }
  kavex::CloseTable(t);
  return 0;
}
