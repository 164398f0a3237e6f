// Totals of many dice alike: the total of n dice is the product of the
// totals of 2^i dice for the bits i of n, each the square of the one before,
// so 100 dice take 9 convolutions instead of 99. Open-ended dice spread
// their totals over thousands of values of which the far ends hold next to
// nothing; trimming those ends after each step keeps every convolution
// small. Every product is of non-negative numbers, so even the far tails
// keep their precision.
#include "dice_sums.h"

#include <algorithm>
#include <bit>

#include "odds.h"

namespace rollwright {

DenseOdds Trimmed(DenseOdds d, double allowed) {
  size_t low = 0, high = d.p.size();
  double cut = 0;
  while (low < high && cut + d.p[low] <= allowed / 2) cut += d.p[low++];
  cut = 0;
  while (high > low && cut + d.p[high - 1] <= allowed / 2) cut += d.p[--high];
  if (low == 0 && high == d.p.size()) return d;
  if (low == high) return DenseOdds();
  return d.Slice(low, high - 1);
}

DiceSums::DiceSums(const DenseOdds& die, long long mostDice, double trim, double& work,
                   std::string what)
    : powers_{die}, mostDice_(mostDice), work_(work), what_(std::move(what)) {
  // Squarings up to the highest bit, and as many products at most.
  const int bits = std::bit_width((unsigned long long)mostDice);
  perStep_ = trim / double(2 * bits);
}

DenseOdds DiceSums::Added(const DenseOdds& a, const DenseOdds& b, double allowed) {
  const double pairs = double(a.p.size()) * double(b.p.size());
  work_ += &a == &b ? pairs / 2 : pairs;
  CheckOddsWork(work_, what_.c_str());
  return Trimmed(Convolved(a, b), allowed);
}

const DenseOdds& DiceSums::Power(size_t i) {
  while (powers_.size() <= i) {
    // What the square leaves out is left out again by every square after it:
    // the total of 2^i dice takes its share of the trim in proportion.
    const double dice = double(1ULL << powers_.size());
    const DenseOdds& half = powers_.back();
    DenseOdds square = Added(half, half, perStep_ * dice / double(mostDice_));
    powers_.push_back(std::move(square));
  }
  return powers_[i];
}

DenseOdds DiceSums::Of(long long count) {
  DenseOdds total;
  for (size_t i = 0; (count >> i) != 0; ++i) {
    if (((count >> i) & 1) == 0) continue;
    const DenseOdds& power = Power(i);
    total = total.Empty() ? power : Added(total, power, perStep_);
  }
  return total;
}

}  // namespace rollwright
