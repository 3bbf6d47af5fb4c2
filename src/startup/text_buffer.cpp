/*
 * Grows by doubling, so a long run of appends copies little.
 */
#include "startup/text_buffer.h"

namespace kavex {

void TextBuffer::Grow(std::size_t need) {
  std::size_t room = cap_ < 256 ? 256 : cap_;
  while (room < need) room *= 2;
  std::unique_ptr<char[]> bigger(new char[room]);
  // Before the first growth data_ is null, which memcpy must not get.
  if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
  data_ = std::move(bigger);
  cap_ = room;
}

}  // namespace kavex
