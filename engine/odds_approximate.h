// The odds of a sum of very many plain dice drawn from a formula instead of
// worked out value by value: for the dice roller's chart, where the exact
// sum would take seconds and hold more values than a chart has pixels.
#pragma once

#include <vector>

namespace rollwright {

// The whole numbers low to high, inclusive, and the probability of the sum
// lying among them.
struct OddsBin {
  long long low, high;
  double probability;
};

struct ApproximateOdds {
  std::vector<OddsBin> bins;  // ascending, each as wide as the first
  long long min = 0, max = 0;
  double mean = 0, standardDeviation = 0;
};

// The sum of `count` dice of `sides` sides (both at least 1) in about
// `bins` bins of equal width over the values it takes, leaving out the ends
// more than eight standard deviations from the mean (less than 1e-14 of the
// probability). The normal curve corrected by the dice's flatness (an
// Edgeworth series) is within about 1e-6 of each bin's probability for a
// hundred dice or more.
ApproximateOdds ApproximateDiceSum(long long count, long long sides, int bins);

}  // namespace rollwright
