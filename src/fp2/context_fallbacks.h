// The pieces a module makes for itself when its DecompileContext leaves them
// unset (tests, one-off previews): the style, the vocabulary, the line index
// with its memory and spill file, and the named memory. What it lent the
// context is taken back from it when the module goes.
#pragma once

#include <cstdint>
#include <memory>

#include "fp2/decompile_context.h"
#include "startup/named_memory.h"
#include "startup/spill_list.h"
#include "vocab/keywords.h"

namespace kavex {

class ContextFallbacks {
 public:
  explicit ContextFallbacks(DecompileContext& context) : context_(context) {}
  ~ContextFallbacks();
  ContextFallbacks(const ContextFallbacks&) = delete;
  ContextFallbacks& operator=(const ContextFallbacks&) = delete;

  // The context's memory, else one of its own.
  NamedMemory& Memory();
  // Fills in the style, vocabulary and line index the context lacks, then
  // sets the vocabulary to the context's style and to `version`.
  void Bind(std::uint8_t version);

 private:
  DecompileContext& context_;
  std::unique_ptr<NamedMemory> ownMemory_;
  std::unique_ptr<OutputStyle> ownStyle_;
  std::unique_ptr<Vocabulary> ownWords_;
  std::unique_ptr<SpillStore> ownLines_;
};

}  // namespace kavex
