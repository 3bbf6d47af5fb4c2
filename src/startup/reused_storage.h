// Storage for an object that is made and let go again and again, one at a
// time (the control block that returns a pooled module, the input of the
// component analysed): Take serves it from one block kept here while that
// block is free, and only a second object alive at the same time, or one
// too large, from the heap. A component then costs no allocation and
// release for either.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace kavex {

class ReusedStorage {
 public:
  static constexpr std::size_t kBytes = 128;

  void* Take(std::size_t bytes, std::size_t align) {
    if (taken_ || bytes > kBytes || align > alignof(std::max_align_t))
      return ::operator new(bytes, std::align_val_t(align));
    taken_ = true;
    return bytes_;
  }
  // The unsized delete: clang does not declare the sized one by default.
  void Give(void* at, std::size_t align) {
    if (at == bytes_)
      taken_ = false;
    else
      ::operator delete(at, std::align_val_t(align));
  }
  bool Taken() const { return taken_; }

 private:
  alignas(std::max_align_t) unsigned char bytes_[kBytes];
  bool taken_ = false;
};

// An allocator over a ReusedStorage, for std::allocate_shared and the
// shared_ptr constructors that take one. The storage must outlive every
// object made through it: the ones in use are static, so that a control
// block let go during the program's end still finds its storage.
template <class T>
class ReusedStorageAllocator {
 public:
  using value_type = T;

  explicit ReusedStorageAllocator(ReusedStorage& storage) : storage_(&storage) {}
  template <class U>
  ReusedStorageAllocator(const ReusedStorageAllocator<U>& other)  // NOLINT: rebinding
      : storage_(other.storage_) {}

  T* allocate(std::size_t n) { return static_cast<T*>(storage_->Take(n * sizeof(T), alignof(T))); }
  void deallocate(T* at, std::size_t) { storage_->Give(at, alignof(T)); }

  template <class U>
  bool operator==(const ReusedStorageAllocator<U>& other) const {
    return storage_ == other.storage_;
  }

 private:
  template <class U>
  friend class ReusedStorageAllocator;
  ReusedStorage* storage_;
};

}  // namespace kavex
