// The engine's numbers: values are doubles while a run computes them, and
// whole numbers of 32 bits where a count, a roll or a margin is needed.
#pragma once

#include <climits>
#include <cmath>

#include "text.h"

namespace rollwright {

// The integer part of a number, truncated toward zero, as a 32-bit value.
// Numbers beyond the range stand for its nearest end instead of wrapping; a
// value that is not a number is 0.
inline int TruncatedToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= double(INT_MAX)) return INT_MAX;
  if (value <= double(INT_MIN)) return INT_MIN;
  return int(value);
}

// The nearest whole number, halves to the even neighbour, whatever the
// floating-point environment's rounding mode is.
inline double RoundHalfEven(double value) {
  double below = std::floor(value);
  double fraction = value - below;
  if (fraction < 0.5) return below;
  if (fraction > 0.5) return below + 1;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

// The digits of a number's whole part ("7" for 7.9, "-7" for -7.9); beyond
// 64 bits as ShortestNumberText writes it.
Text WholeNumberText(double value);
// The shortest general form with up to 15 significant digits, independent of
// the process locale: "2.5", "0.3", "1e+20"; never "-0".
Text ShortestNumberText(double value);

}  // namespace rollwright
