// Keeping the highest of many dice that are cut off anyway (open-ended
// dice), by thresholds summed as Fourier transforms: for most of many dice
// of many faces.
#pragma once

#include <vector>

#include "dice_faces.h"

namespace rollwright {

// The sum of the `keep` highest of `count` dice of `die`, 0 < keep < count,
// leaving out at most `trim` of its probability, on top of the die's own
// shortfall from 1 raised to the count. What matters is found first (cheap),
// so that the work can be foreseen before the sum is worked out. `die` must
// outlive it.
class KeptByTransform {
 public:
  KeptByTransform(long long count, long long keep, const DenseOdds& die, double trim);

  // The complex multiplications Sum() takes (infinite beyond the longest
  // transform it works out).
  double Work() const;
  DenseOdds Sum() const;

 private:
  // The kept dice's lowest face t and the number a of dice above it, from
  // `lowest` on: share[j] is the probability that t is the lowest kept face
  // with a = lowest + j dice above it.
  struct Threshold {
    size_t face;
    long long lowest;
    std::vector<double> share;
  };

  void FindThresholds();
  // The values outside which less than `allowed` lies on each side.
  void FindWindow(double allowed);

  long long count_, keep_;
  const DenseOdds& die_;
  double trim_;
  std::vector<double> above_;  // above_[t]: the probability of the faces above t
  std::vector<Threshold> thresholds_;  // from the highest face down
  long long low_ = 0, high_ = 0;  // the lowest and highest values worked out
  size_t length_ = 1;      // of the transform: a length that covers the values
};

}  // namespace rollwright
