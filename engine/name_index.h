// Names of tables and lists to their numbers, found without regard to letter case.
//
// The stored names are lower case; a name looked up is hashed and compared
// letter by letter in lower case, so a table call finds its table without
// building a lower-cased copy of the name first.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "text.h"

namespace rollwright {

struct CaselessHash {
  using is_transparent = void;
  size_t operator()(TextView name) const {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (char32_t c : name) hash = (hash ^ LowerChar(c)) * 1099511628211ull;
    return size_t(hash);
  }
};

struct CaselessEqual {
  using is_transparent = void;
  bool operator()(TextView a, TextView b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i] && LowerChar(a[i]) != LowerChar(b[i])) return false;
    return true;
  }
};

using NameIndex = std::unordered_map<Text, int, CaselessHash, CaselessEqual>;

}  // namespace rollwright
