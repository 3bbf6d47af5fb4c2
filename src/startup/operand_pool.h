// Operand storage of the expression renderers, handed from one expression
// to the next (a nested expression takes another), so that neither the
// stacks nor the operand texts are grown anew for every expression.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace kavex {

struct OperandStorage {
  std::vector<std::string> Texts;  // operand slots; those above the depth keep their storage
  std::vector<std::size_t> Marks;  // stack positions of the open argument lists
};

class OperandPool {
 public:
  OperandStorage Take() {
    if (free_.empty()) {
      OperandStorage fresh;
      fresh.Texts.reserve(16);
      fresh.Marks.reserve(8);
      return fresh;
    }
    OperandStorage storage = std::move(free_.back());
    free_.pop_back();
    return storage;
  }
  // `used`: the slots written since Take; a slot keeps at most
  // kKeptCapacity bytes of storage.
  void Give(OperandStorage&& storage, std::size_t used) {
    if (free_.size() >= kKept) return;
    for (std::size_t i = 0; i < used && i < storage.Texts.size(); ++i) {
      std::string& slot = storage.Texts[i];
      if (slot.capacity() > kKeptCapacity) std::string().swap(slot);
    }
    storage.Marks.clear();
    free_.push_back(std::move(storage));
  }

 private:
  static constexpr std::size_t kKept = 8;
  static constexpr std::size_t kKeptCapacity = 1024;
  std::vector<OperandStorage> free_;
};

// The pool of the calling thread.
inline OperandPool& ThreadOperandPool() {
  thread_local OperandPool pool;
  return pool;
}

}  // namespace kavex
