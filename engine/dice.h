// Dice terms: the limits and numbers of the notation that every reader of a
// term shares, and the plain terms read without an engine.
#pragma once

#include <algorithm>
#include <cmath>

#include "records.h"

namespace rollwright {

// More dice than this in one term end the run: a count that comes from a
// variable or a nested term must not keep the program busy for minutes.
constexpr int kMaxDice = 1'000'000;

// The messages of numbers a term may not hold, built from the limits they name.
Text TooManyDice();
Text TooManySides();
Text BonusTooLarge();

// The parser's number saturates here; anything above MaxInt is refused when it
// is stored, so the exact saturated value never matters.
constexpr long long kAccumulatorCap = 1'000'000'000'000'000LL;

inline long long Saturated(long long value) {
  return std::clamp(value, -kAccumulatorCap, kAccumulatorCap);
}

// A nested value truncated toward zero, as the parser's number.
inline long long AccumulatorOf(double value) {
  if (std::isnan(value)) return 0;
  if (value >= double(kAccumulatorCap)) return kAccumulatorCap;
  if (value <= -double(kAccumulatorCap)) return -kAccumulatorCap;
  return (long long)std::trunc(value);
}

// Sides × 0.05 to the nearest integer, halves to even, at least 1; computed in
// integers so that d50 (2.5) and d70 (3.5) round exactly as decimals do.
inline long long HotRangeOf(long long sides) {
  long long range = sides / 20, rest = sides % 20;
  if (rest > 10 || (rest == 10 && range % 2 == 1)) ++range;
  return std::max(range, 1LL);
}

// The bonus operation that divides ("<1d6/4>").
constexpr int kDivideOp = 4;

// Reads a text that is one plain dice term and nothing else ("<3d6+2>",
// "<1d20>", "<h3|4d6>") into `dice` as the engine's dice parser would; false
// for anything else, which the engine's parser reads instead.
bool ParseLoneDice(TextView text, DiceType& dice);

}  // namespace rollwright
