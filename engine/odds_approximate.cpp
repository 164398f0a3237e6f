// A sum of many plain dice by the normal curve with its corrections. The
// cumulants of a die of s sides are κ_m = B_m (s^m - 1) / m (B_m the
// Bernoulli numbers): κ2 = (s²-1)/12, κ4 = -(s⁴-1)/120, κ6 = (s⁶-1)/252, the
// odd ones above the first 0. A sum of n dice has n times each, so its
// standardised cumulants are λ4 = κ4 / (n κ2²) and λ6 = κ6 / (n² κ2³), and
// its distribution function by the Edgeworth series, to terms of order 1/n²:
//   F(z) = Φ(z) - φ(z) (λ4/24 He3(z) + λ6/720 He5(z) + λ4²/1152 He7(z)),
// He being the Hermite polynomials. Whole-number sums are counted from half
// below to half above each bin, where a sum over whole numbers differs from
// the integral of the curve by z φ(z) / (24 σ²) (the midpoint rule's error).
#include "odds_approximate.h"

#include <algorithm>
#include <cmath>

namespace rollwright {

namespace {

struct Cumulants {
  double l4, l6;  // standardised
  double sheppard;  // 1 / (24 σ²)
};

// P(sum <= x) for the sum standardised to z.
double Distribution(double z, const Cumulants& c) {
  const double normal = 0.5 * std::erfc(-z / std::sqrt(2.0));
  const double density = std::exp(-z * z / 2) / std::sqrt(2 * M_PI);
  const double z2 = z * z;
  const double he3 = z * (z2 - 3);
  const double he5 = z * (z2 * (z2 - 10) + 15);
  const double he7 = z * (z2 * (z2 * (z2 - 21) + 105) - 105);
  return normal - density * (c.l4 / 24 * he3 + c.l6 / 720 * he5 + c.l4 * c.l4 / 1152 * he7) +
         c.sheppard * z * density;
}

}  // namespace

ApproximateOdds ApproximateDiceSum(long long count, long long sides, int bins) {
  ApproximateOdds odds;
  const double n = double(count), s = double(sides);
  odds.min = count;
  odds.max = count * sides;
  odds.mean = n * (s + 1) / 2;
  const double variance = n * (s * s - 1) / 12;
  odds.standardDeviation = std::sqrt(variance);
  if (sides == 1) {
    odds.bins.push_back({count, count, 1.0});
    return odds;
  }
  const double s2 = s * s, k2 = (s2 - 1) / 12;
  const Cumulants cumulants{-(s2 * s2 - 1) / 120 / (n * k2 * k2),
                            (s2 * s2 * s2 - 1) / 252 / (n * n * k2 * k2 * k2), 1 / (24 * n * k2)};

  const double reach = 8 * odds.standardDeviation;
  const long long low = std::max(odds.min, (long long)std::floor(odds.mean - reach));
  const long long high = std::min(odds.max, (long long)std::ceil(odds.mean + reach));
  const long long width = std::max(1LL, (high - low + 1 + bins - 1) / bins);
  // Above the mean the probability is taken from the upper tail, F(-z) by
  // symmetry, so that bins far out keep their digits.
  auto z = [&](double x) { return (x - odds.mean) / odds.standardDeviation; };
  for (long long from = low; from <= high; from += width) {
    const long long to = std::min(high, from + width - 1);
    const double a = z(double(from) - 0.5), b = z(double(to) + 0.5);
    const double p = a + b <= 0 ? Distribution(b, cumulants) - Distribution(a, cumulants)
                                : Distribution(-a, cumulants) - Distribution(-b, cumulants);
    odds.bins.push_back({from, to, std::max(p, 0.0)});
  }
  return odds;
}

}  // namespace rollwright
