#include "fp2/context_fallbacks.h"

namespace kavex {

ContextFallbacks::~ContextFallbacks() {
  // A pointer is cleared only while it still equals the lent object; one the caller has set since
  // stays.
  if (ownLines_ && context_.Lines == &ownLines_->List()) context_.Lines = nullptr;
  if (context_.Words == ownWords_.get()) context_.Words = nullptr;
  if (context_.Style == ownStyle_.get()) context_.Style = nullptr;
}

NamedMemory& ContextFallbacks::Memory() {
  if (context_.Memory) return *context_.Memory;
  if (!ownMemory_) ownMemory_ = std::make_unique<NamedMemory>();
  return *ownMemory_;
}

void ContextFallbacks::Bind(std::uint8_t version) {
  if (!context_.Style) {
    if (!ownStyle_) ownStyle_ = std::make_unique<OutputStyle>();
    context_.Style = ownStyle_.get();
  }
  // Must follow the style step, since a new Vocabulary is built from *context_.Style.
  if (!context_.Words) {
    if (!ownWords_) ownWords_ = std::make_unique<Vocabulary>(*context_.Style);
    context_.Words = ownWords_.get();
  }
  if (!context_.Lines) {
    if (!ownLines_) ownLines_ = std::make_unique<SpillStore>();
    context_.Lines = &ownLines_->List();
  }
  context_.Words->SetStyle(*context_.Style);
  context_.Words->SetVersion(version);
}

}  // namespace kavex
