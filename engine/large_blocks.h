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
// Blocks of at least this size are large blocks: their pages are filled in
// with one call rather than by a page fault for every 4 KiB.
inline constexpr std::size_t kFilledBlockBytes = kLargeBlockBytes / 8;

// When the pages of a large block beyond its huge pages are filled in: all at
// once, or as its owner writes them (FillPages), for a block sized from a
// guess well above what it usually holds.
enum class BlockFill { Whole, ByOwner };

// A block of `bytes` (at least kFilledBlockBytes), aligned to
// kLargeBlockBytes, with huge pages asked for under its whole 2 MiB stretches;
// throws std::bad_alloc when there is no memory.
void* AllocateLargeBlock(std::size_t bytes, BlockFill fill = BlockFill::Whole);
void FreeLargeBlock(void* block);
// Asks for huge pages under the whole 2 MiB stretches of a block allocated
// elsewhere.
void AdviseLargeBlock(const void* data, std::size_t bytes);
// Fills in the pages under data..data + bytes of a large block now, in one call.
void FillPages(void* data, std::size_t bytes);

// An allocator that takes large blocks from AllocateLargeBlock and small ones
// from the usual allocator.
template <typename T, BlockFill kFill = BlockFill::Whole>
struct LargeBlockAllocator {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = LargeBlockAllocator<U, kFill>;
  };

  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U, kFill>&) {}

  T* allocate(std::size_t n) {
    if (n * sizeof(T) < kFilledBlockBytes) return std::allocator<T>().allocate(n);
    return static_cast<T*>(AllocateLargeBlock(n * sizeof(T), kFill));
  }
  void deallocate(T* p, std::size_t n) {
    if (n * sizeof(T) < kFilledBlockBytes)
      std::allocator<T>().deallocate(p, n);
    else
      FreeLargeBlock(p);
  }
  template <typename U>
  bool operator==(const LargeBlockAllocator<U, kFill>&) const { return true; }
};

}  // namespace rollwright
