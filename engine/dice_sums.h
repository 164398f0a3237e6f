// Totals of many dice alike (open-ended ones above all), by powers of two of
// one die's distribution with the far tails trimmed after each step.
#pragma once

#include <string>
#include <vector>

#include "dice_faces.h"

namespace rollwright {

// Sums of up to `mostDice` dice of `die`. Each sum leaves out at most `trim`
// of its probability, taken from its far ends, on top of what the die itself
// leaves out (its shortfall from 1, times the dice). Every convolution's work
// counts toward `work`; OddsUnavailable is thrown, naming `what`, once it is
// more than one computation may take.
class DiceSums {
 public:
  DiceSums(const DenseOdds& die, long long mostDice, double trim, double& work, std::string what);

  // The total of `count` dice, 1 <= count <= mostDice.
  DenseOdds Of(long long count);

 private:
  // The total of 2^i dice.
  const DenseOdds& Power(size_t i);
  // `a` + `b` (independent), its tails trimmed by `allowed` at most.
  DenseOdds Added(const DenseOdds& a, const DenseOdds& b, double allowed);

  std::vector<DenseOdds> powers_;  // powers_[i]: 2^i dice
  long long mostDice_;
  double perStep_;  // the trim each step may take, for all of mostDice dice
  double& work_;
  std::string what_;
};

// `d` without the values at its ends whose probabilities add up to at most
// `allowed` / 2 on each side.
DenseOdds Trimmed(DenseOdds d, double allowed);

}  // namespace rollwright
