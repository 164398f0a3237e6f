// The odds of an expression written out: the table people read in a
// terminal (and copy from the dice roller's Odds window), and tab-separated
// rows for other programs.
#pragma once

#include <string>

#include "odds.h"
#include "odds_approximate.h"

namespace rollwright {

// One row per value: the value, its percent and a bar of block characters
// as long as the value is likely, the most likely value's bar
// kOddsBarWidth characters long; then minimum, maximum, mean, standard
// deviation and median, and what is left out or fails, if anything.
std::string OddsTable(const Odds& odds);
constexpr int kOddsBarWidth = 40;

// The summary line under the table: "Minimum 3, maximum 18, mean 10.5,
// standard deviation 2.95804, median 10".
std::string OddsSummary(const Odds& odds);

// Approximate odds the same way: one row per bin ("4980-5019"), then
// minimum, maximum, mean and standard deviation.
std::string ApproximateOddsTable(const ApproximateOdds& odds);
std::string ApproximateOddsSummary(const ApproximateOdds& odds);

// "value<TAB>probability" rows, each number as exactly as a double holds
// it, and nothing else.
std::string OddsTsv(const Odds& odds);

// A number as short as it can be written and still read back exactly
// ("18", "0.25", "-47").
std::string ShortestNumber(double value);

}  // namespace rollwright
