// A numbered pool: items are numbered from 1, slot 0 never holds an item, and
// numbers stay valid until the next run empties the pool.
#pragma once

#include <cassert>
#include <vector>

#include "large_blocks.h"

namespace rollwright {

template <typename T>
class Pool {
 public:
  Pool() { items_.emplace_back(); }  // slot 0

  // Empties the pool (start of a run).
  void Reset() {
    items_.clear();
    items_.emplace_back();
    count_ = 0;
  }

  // Appends a zeroed item and returns its number. The storage grows
  // geometrically, so that huge files do not copy quadratically.
  int Add() {
    items_.emplace_back();
    return ++count_;
  }

  // Makes room for `more` items beyond those held: a pool that is known to grow
  // large then grows without copying itself.
  void ReserveMore(int more) { items_.reserve(items_.size() + size_t(more)); }

  int Count() const { return count_; }
  bool Holds(int number) const { return number >= 1 && number <= Count(); }

  T& operator[](int number) {
    assert(number >= 0 && number <= Count());
    return items_[size_t(number)];
  }
  const T& operator[](int number) const {
    assert(number >= 0 && number <= Count());
    return items_[size_t(number)];
  }

 private:
  std::vector<T, LargeBlockAllocator<T>> items_;  // a big file's pools fill huge pages
  // Items held, kept beside them: the item limit sums the counts of six pools
  // for every record a file adds, and the size of a vector of records that
  // are not a power of two bytes costs a division by multiplication.
  int count_ = 0;
};

}  // namespace rollwright
