// Large pool blocks: aligned for huge pages, and always given back the way
// they were taken (the sanitizer build checks the pairing).
#include "large_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace rollwright {
namespace {

TEST(large_blocks, a_pool_keeps_its_items_across_the_large_block_size) {
  std::vector<int, LargeBlockAllocator<int>> items;
  const int count = int(3 * kLargeBlockBytes / sizeof(int));  // grows from small blocks to large
  for (int i = 0; i < count; ++i) items.push_back(i);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(items.data()) % kLargeBlockBytes, 0u);
  for (int i = 0; i < count; i += 4099) ASSERT_EQ(items[size_t(i)], i);

  items.resize(10);
  items.shrink_to_fit();  // back to a small block
  EXPECT_EQ(items.back(), 9);
}

TEST(large_blocks, advice_on_any_block_is_harmless) {
  std::vector<char> small(100);
  AdviseLargeBlock(small.data(), small.size());
  AdviseLargeBlock(nullptr, 0);
  void* block = AllocateLargeBlock(kLargeBlockBytes + 1);
  static_cast<char*>(block)[kLargeBlockBytes] = 'x';  // the last byte asked for
  FreeLargeBlock(block);
}

TEST(large_blocks, a_block_filled_by_its_owner_is_writable_filled_or_not) {
  for (std::size_t bytes : {kFilledBlockBytes, kLargeBlockBytes + 5000}) {
    SCOPED_TRACE(bytes);
    char* block = static_cast<char*>(AllocateLargeBlock(bytes, BlockFill::ByOwner));
    FillPages(block + 10, 5000);  // from within a page, across the next
    FillPages(block + bytes, 0);
    block[0] = block[4096] = block[bytes / 2] = block[bytes - 1] = 'x';
    EXPECT_EQ(block[bytes - 1], 'x');
    FreeLargeBlock(block);
  }
}

}  // namespace
}  // namespace rollwright
