// Loads arbitrary bytes as a keyword block; the loader must refuse damage
// without reading past the block and keep a usable vocabulary.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vocab/keywords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kavex::Vocabulary vocab;
  std::vector<std::string> messages;
  vocab.LoadBlock({data, size}, messages);
  // Whatever was loaded must answer lookups of every table safely.
  for (std::size_t t = 0; t < kavex::kKeywordTableCount; ++t) {
    vocab.LookupWord(kavex::KeywordTableAt(t), static_cast<std::uint16_t>(size & 0xFF));
  }
  vocab.CommandWord(0x25);
  return 0;
}
