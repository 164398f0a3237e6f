// Memory for the large pools of a big table file.
//
// Reading a big file fills its pools once, front to back. In ordinary 4 KiB
// pages that costs a page fault for every 4 KiB, which on a virtual machine is
// much of the time reading takes; in 2 MiB huge pages it costs one for every
// 2 MiB. Huge pages are only asked for: where the system has none, nothing
// changes.
#pragma once

#include <cstddef>
#include <memory>

namespace rollwright {

// Blocks of at least this size are aligned to it and may be huge pages.
inline constexpr std::size_t kLargeBlockBytes = std::size_t(2) << 20;

// A block of `bytes` (at least kLargeBlockBytes), aligned to kLargeBlockBytes,
// with huge pages asked for; throws std::bad_alloc when there is no memory.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block);
// Asks for huge pages under the whole 2 MiB stretches of a block allocated
// elsewhere.
void AdviseLargeBlock(const void* data, std::size_t bytes);

// An allocator that takes large blocks from AllocateLargeBlock and small ones
// from the usual allocator.
template <typename T>
struct LargeBlockAllocator {
  using value_type = T;

  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n * sizeof(T) < kLargeBlockBytes) return std::allocator<T>().allocate(n);
    return static_cast<T*>(AllocateLargeBlock(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) {
    if (n * sizeof(T) < kLargeBlockBytes)
      std::allocator<T>().deallocate(p, n);
    else
      FreeLargeBlock(p);
  }
  template <typename U>
  bool operator==(const LargeBlockAllocator<U>&) const { return true; }
};

}  // namespace rollwright
