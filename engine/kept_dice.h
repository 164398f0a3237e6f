// The total of the highest or lowest few of many dice, by the order
// statistics of the dice rather than by going through every roll.
#pragma once

#include "dice_faces.h"

namespace rollwright {

// The sum of the `keep` highest (or lowest) of `count` dice of `die`, where
// 0 < keep < count. The die's shortfall from 1 (open-ended dice cut off)
// becomes the result's, as if each die had been rolled. With `trim` above 0
// (dice that are cut off anyway), parts of the work below that much
// probability in all are passed over. Throws OddsUnavailable when it would
// take too long.
DenseOdds KeptDiceSum(long long count, long long keep, bool highest, const DenseOdds& die,
                      double trim = 0);

}  // namespace rollwright
