// Names of tables and lists to their numbers, found without regard to letter case.
//
// A table call looks its table up every time it runs, so this is an open-
// addressed table of power-of-two size: one hash of the name as it is written
// (lower-cased character by character, with no copy made), one probe in the
// usual case, and the stored hash compared before any name is.
#pragma once

#include <cstdint>
#include <vector>

#include "text.h"

namespace rollwright {

class NameIndex {
 public:
  // Files name a table again to replace it: the number given last wins.
  void Set(const Text& name, int number);
  // The number of `name`, or `absent` when no such name was set.
  int Find(TextView name, int absent) const;
  void Clear();

 private:
  struct Slot {
    uint64_t hash = 0;
    Text name;
    int number = 0;
    bool used = false;
  };
  static uint64_t HashOf(TextView name);
  static bool SameName(TextView a, TextView b);
  void Grow();

  std::vector<Slot> slots_;  // empty, or a power of two in size
  size_t count_ = 0;
};

}  // namespace rollwright
