#include "startup/reused_storage.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace kavex {
namespace {

struct Counted {
  explicit Counted(int& alive, std::string text) : Alive(alive), Text(std::move(text)) { ++Alive; }
  ~Counted() { --Alive; }
  int& Alive;
  std::string Text;
};

// One object after another takes the kept block; one made while another
// lives, and one too large for the block, come from the heap. Every one is
// built and destroyed once, and the block is free again when the last of
// them is gone.
TEST(ReusedStorage, ServesOneObjectAtATimeAndTheRestFromTheHeap) {
  ReusedStorage storage;
  int alive = 0;
  const auto make = [&](std::string text) {
    return std::allocate_shared<Counted>(ReusedStorageAllocator<Counted>(storage), alive,
                                         std::move(text));
  };
  const void* first = nullptr;
  {
    std::shared_ptr<Counted> one = make("one");
    first = one.get();
    EXPECT_TRUE(storage.Taken());
  }
  EXPECT_FALSE(storage.Taken());
  std::shared_ptr<Counted> again = make("again");
  EXPECT_EQ(again.get(), first);
  std::shared_ptr<Counted> second = make("second, while the first lives");
  EXPECT_NE(second.get(), again.get());
  EXPECT_EQ(alive, 2);
  again.reset();
  EXPECT_FALSE(storage.Taken());
  EXPECT_EQ(second->Text, "second, while the first lives");
  second.reset();
  EXPECT_EQ(alive, 0);

  struct Large {
    std::array<char, ReusedStorage::kBytes + 1> Bytes{};
  };
  auto large = std::allocate_shared<Large>(ReusedStorageAllocator<Large>(storage));
  EXPECT_FALSE(storage.Taken());
  large.reset();
}

// The control block of a shared pointer with a deleter comes from the block
// too, and the deleter runs before the block is given back.
TEST(ReusedStorage, HoldsTheControlBlockOfAPointerWithADeleter) {
  ReusedStorage storage;
  int deleted = 0;
  int value = 7;
  {
    std::shared_ptr<int> held(
        &value,
        [&deleted, &storage](int*) {
          EXPECT_TRUE(storage.Taken());
          ++deleted;
        },
        ReusedStorageAllocator<int>(storage));
    EXPECT_TRUE(storage.Taken());
    std::shared_ptr<int> copy = held;
    EXPECT_EQ(*copy, 7);
  }
  EXPECT_EQ(deleted, 1);
  EXPECT_FALSE(storage.Taken());
}

}  // namespace
}  // namespace kavex
