// Memory for the large pools of a big table file (see large_blocks.h).
#include "large_blocks.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace rollwright {

void* AllocateLargeBlock(std::size_t bytes) {
  // aligned_alloc wants a multiple of the alignment.
  const std::size_t rounded = (bytes + kLargeBlockBytes - 1) / kLargeBlockBytes * kLargeBlockBytes;
  if (rounded < bytes) throw std::bad_alloc();
  void* block = std::aligned_alloc(kLargeBlockBytes, rounded);
  if (block == nullptr) throw std::bad_alloc();
  AdviseLargeBlock(block, rounded);
  return block;
}

void FreeLargeBlock(void* block) { std::free(block); }

void AdviseLargeBlock(const void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const auto at = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (at + kLargeBlockBytes - 1) & ~(kLargeBlockBytes - 1);
  const std::uintptr_t end = (at + bytes) & ~(kLargeBlockBytes - 1);
  if (data == nullptr || end <= first) return;  // no whole huge page inside
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace rollwright
