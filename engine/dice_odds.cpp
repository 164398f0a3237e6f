// The distribution of a dice term's total: a mixture over the values its
// count, sides and keep can take, each a sum (or a kept part) of dice, and
// then the bonus.
#include "dice_odds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "dice.h"
#include "dice_faces.h"
#include "dice_sums.h"
#include "kept_dice.h"

namespace rollwright {

namespace {

// One combination of the term's random numbers and its probability.
struct Roll {
  long long hilo, number, sides;
  double weight;
};

std::string DiceName(long long number, long long sides) {
  return std::to_string(number) + " dice of " + std::to_string(sides) + " sides";
}

// The multiplications of adding `count` dice of `die` one at a time, known
// before any is added, so that too much work is refused at once.
double SumWork(long long count, const DenseOdds& die) {
  const double n = double(count), faces = double(die.p.size());
  const double perValue = die.uniform ? 2.0 : faces;  // of the sum so far
  // The sum of k dice has k × (faces - 1) + 1 values.
  return perValue * (n * (n - 1) / 2 * (faces - 1) + n);
}

// Adds the totals of rolls that keep every die, `rolls` all with the same
// sides. Plain dice are added a die more at a time in rising order of the
// counts, exactly (a plain die costs two steps a value); other dice by powers
// of two, their far tails trimmed by at most `trim`.
void AddSums(DenseOdds& total, std::vector<Roll> rolls, const DenseOdds& die, double trim,
             double& work) {
  std::sort(rolls.begin(), rolls.end(), [](const Roll& a, const Roll& b) { return a.number < b.number; });
  const Roll& most = rolls.back();
  const std::string what = DiceName(most.number, most.sides);
  if (!die.uniform) {
    DiceSums sums(die, most.number, trim, work, what);
    for (const Roll& roll : rolls) total.AddScaled(sums.Of(roll.number), 0, roll.weight);
    return;
  }
  work += SumWork(most.number, die);
  CheckOddsWork(work, what.c_str());
  DenseOdds sum = CertainlyWhole(0);
  long long dice = 0;
  for (const Roll& roll : rolls) {
    for (; dice < roll.number; ++dice) sum = PlusDie(sum, die);
    total.AddScaled(sum, 0, roll.weight);
  }
}

// The total of the term's dice, before the bonus, for each combination.
Odds DiceTotal(const OddsTerm& term, Odds& failing) {
  std::vector<Roll> rolls;
  for (const Outcome& h : term.HiLo.Outcomes())
    for (const Outcome& n : term.Number.Outcomes())
      for (const Outcome& s : term.Sides.Outcomes())
        rolls.push_back({(long long)h.value, (long long)n.value, (long long)s.value,
                         h.probability * n.probability * s.probability});

  DenseOdds total;
  std::map<long long, std::vector<Roll>> sums;  // by sides
  std::map<long long, long long> mostDice;       // by sides
  double work = 0;
  for (const Roll& roll : rolls) {
    if (roll.number <= 0) {
      total.AddScaled(CertainlyWhole(0), 0, roll.weight);  // no dice
    } else if (roll.number > kMaxDice) {
      failing.AddFailing(roll.weight, {erLimitExceeded, TooManyDice()});
    } else if (roll.sides < 1) {
      failing.AddFailing(roll.weight, {erEvalExIssue, U"Die with fewer than one side"});
    } else {
      mostDice[roll.sides] = std::max(mostDice[roll.sides], roll.number);
      const long long keep = std::min(std::llabs(roll.hilo), roll.number);
      if (roll.hilo == 0 || keep == roll.number) sums[roll.sides].push_back(roll);
    }
  }
  // Each die may leave out its share of what the term may.
  auto faces = [&](long long sides) {
    // Every face is held: a die of more faces than combined values may have
    // is refused. An open-ended die's chains hold some twenty times its sides.
    const bool open = term.RollType != rfNormal && sides > 1;
    if ((open ? sides * 20 : sides) > kMaxOddsPairs)
      throw OddsUnavailable(OddsUnavailable::Why::TooManyOutcomes,
                            std::string("Too many outcomes: ") + (open ? "an open-ended" : "a") +
                                " die of " + std::to_string(sides) + " sides has more than " +
                                std::to_string(kMaxOddsPairs));
    return DieFaces(sides, term.RollType, kOddsCutOff / 2 / double(mostDice[sides]));
  };
  // The other half of what may be left out goes to trimming sums of many dice.
  for (auto& [sides, same] : sums) AddSums(total, same, faces(sides), kOddsCutOff / 2, work);
  for (const Roll& roll : rolls) {
    const long long keep = std::min(std::llabs(roll.hilo), roll.number);
    if (roll.number <= 0 || roll.number > kMaxDice || roll.sides < 1 || roll.hilo == 0 ||
        keep == roll.number)
      continue;
    const DenseOdds die = faces(roll.sides);
    // Open-ended dice may leave out the other half of the cut here too.
    total.AddScaled(KeptDiceSum(roll.number, keep, roll.hilo > 0, die, die.uniform ? 0 : kOddsCutOff / 2),
                    0, roll.weight);
  }
  Odds odds = Odds::Dense(total.first, total.p);
  // What open-ended dice left out.
  double weights = 0;
  for (const Roll& roll : rolls) weights += roll.weight;
  const double cut = weights - failing.Failing() - total.Total();
  if (term.RollType != rfNormal && cut > 0) odds.AddCutOff(cut);
  return odds;
}

}  // namespace

OddsTerm FixedOddsTerm(const DiceType& dice) {
  OddsTerm term;
  term.HiLo = Odds::Certain(dice.HiLo);
  term.Number = Odds::Certain(dice.Number);
  term.RollType = dice.RollType;
  term.Sides = Odds::Certain(dice.Sides);
  term.Op = dice.Op;
  term.Bonus = Odds::Certain(dice.Bonus);
  return term;
}

Odds TermOdds(const OddsTerm& term) {
  Odds refused;  // the rolls the roller refuses, with their probability
  const Odds dice = DiceTotal(term, refused);
  Odds total = Odds::Of(dice.Outcomes());
  // The keep, count and sides are independent of each other: the term fails
  // where one of them fails, and is cut off where none fails and one is. They
  // are read before the dice are rolled, so their errors come first.
  double working = 1, known = 1, values = 1;
  for (const Odds* field : {&term.HiLo, &term.Number, &term.Sides}) {
    working *= 1 - field->Failing();
    known *= field->Total() + field->CutOff();
    values *= field->Total();
    if (field->Failing() > 0) total.AddFailing(0, *field->Failure());
  }
  if (working < 1) total.AddFailing(1 - working, *total.Failure());
  if (known > values) total.AddCutOff(known - values);
  total.AddLeftovers(refused);
  total.AddCutOff(dice.CutOff());

  switch (term.Op) {
    case 1: return Sum(total, term.Bonus);
    case 2: return Difference(total, term.Bonus);
    case 3: return Product(total, term.Bonus);
    case kDivideOp: return Quotient(total, term.Bonus, {erEvalExIssue, U"Dividing by zero"});
    default: return total;
  }
}

}  // namespace rollwright
