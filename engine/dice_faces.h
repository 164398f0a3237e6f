// Distributions of whole numbers held densely (dice totals), the faces of one
// die, plain or open-ended, and the sum of one die more.
#pragma once

#include <vector>

#include "records.h"

namespace rollwright {

struct DenseOdds {
  long long first = 0;  // the value whose probability is p[0]; p[i] is first + i's
  std::vector<double> p;
  bool uniform = false;  // all of p equal: a plain die

  long long Last() const { return first + (long long)p.size() - 1; }
  bool Empty() const { return p.empty(); }
  double Total() const;
  // Adds `scale` × `from`, its values moved up by `shift`, widening as needed.
  void AddScaled(const DenseOdds& from, long long shift, double scale);
  // Widens to hold the values `low` to `high` too, with probability 0.
  void Cover(long long low, long long high);
  // The values first + from to first + to, inclusive.
  DenseOdds Slice(size_t from, size_t to) const;
  // Every value negated.
  DenseOdds Mirrored() const;
};

// A value known for certain.
DenseOdds CertainlyWhole(long long value);

// One die of `sides` sides (at least 1), rolled as `type`: an open-ended die's
// rolls go on while they fall into a hot range, so its chains are followed
// only until less than `cutOff` of its probability is left; what is left
// out is the distribution's shortfall from 1.
DenseOdds DieFaces(long long sides, RollFlavorType type, double cutOff);

// The sum of independent `a` and `b` by direct convolution; a square (`a`
// and `b` the same object) takes each pair of different values once.
DenseOdds Convolved(const DenseOdds& a, const DenseOdds& b);

// `sum` plus one die of `die`.
DenseOdds PlusDie(const DenseOdds& sum, const DenseOdds& die);

}  // namespace rollwright
