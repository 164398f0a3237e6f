// The distribution of one dice term's total: its dice, the highest or lowest
// of them, open-ended dice, and its bonus; count, sides, keep and bonus may
// themselves be random (a nested term or expression).
#pragma once

#include "odds.h"
#include "records.h"

namespace rollwright {

// A dice term read by the odds calculator: each number is a distribution.
struct OddsTerm {
  Odds HiLo = Odds::Certain(0);
  Odds Number = Odds::Certain(1);
  RollFlavorType RollType = rfNormal;
  Odds Sides = Odds::Certain(6);
  int Op = 0;
  Odds Bonus = Odds::Certain(0);
};

OddsTerm FixedOddsTerm(const DiceType& dice);

// Open-ended dice can roll on without end: their chains are followed until
// less than this probability of the whole term is left out.
constexpr double kOddsCutOff = 1e-9;

// The distribution of the term's total as the roller rolls it; the outcomes
// on which the roller ends the run are failing. Throws OddsUnavailable when
// it would take too long.
Odds TermOdds(const OddsTerm& term);

}  // namespace rollwright
