// Memory for the large pools of a big table file (see large_blocks.h).
#include "large_blocks.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace rollwright {
namespace {

constexpr std::size_t kPage = 4096;

// Fills in the pages of a large block's first `bytes` beyond its last whole
// 2 MiB stretch, which get no huge page.
void PopulateTail(void* block, std::size_t bytes) {
  const std::size_t from = bytes & ~(kLargeBlockBytes - 1);
  FillPages(static_cast<char*>(block) + from, bytes - from);
}

}  // namespace

void* AllocateLargeBlock(std::size_t bytes, BlockFill fill) {
  // aligned_alloc wants a multiple of the alignment.
  const std::size_t rounded = (bytes + kLargeBlockBytes - 1) / kLargeBlockBytes * kLargeBlockBytes;
  if (rounded < bytes) throw std::bad_alloc();
  void* block = std::aligned_alloc(kLargeBlockBytes, rounded);
  if (block == nullptr) throw std::bad_alloc();
  // Huge pages only under the whole stretches of what was asked for: a huge
  // page counts in full once touched, so one under the part beyond, which the
  // rounding added, would cost up to 2 MiB for nothing. That last part of
  // what was asked for is filled in now, in one call, rather than by a page
  // fault for every 4 KiB as it is first written.
  AdviseLargeBlock(block, bytes);
  if (fill == BlockFill::Whole) PopulateTail(block, bytes);
  return block;
}

void FillPages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  // From the page that holds the first byte to the end of the page of the last
  // (a large block is whole 2 MiB stretches, so that page is the block's).
  const auto at = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t from = at & ~std::uintptr_t(kPage - 1);
  const std::uintptr_t to = (at + bytes + kPage - 1) & ~std::uintptr_t(kPage - 1);
  // Older kernels refuse the advice; their pages are then filled in on first write.
  if (bytes > 0) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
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
