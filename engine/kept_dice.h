// The total of the highest or lowest few of many dice, by the order
// statistics of the dice rather than by going through every roll.
#pragma once

#include "dice_faces.h"

namespace rollwright {

// The sum of the `keep` highest (or lowest) of `count` dice of `die`, where
// 0 < keep < count. The die's shortfall from 1 (open-ended dice cut off)
// becomes the result's, as if each die had been rolled. Throws
// OddsUnavailable when it would take too long.
DenseOdds KeptDiceSum(long long count, long long keep, bool highest, const DenseOdds& die);

}  // namespace rollwright
