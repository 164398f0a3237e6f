// The odds of the panel's dice: the engine's odds of the dice themselves,
// then the panel's own bonus operation on each total.
#include "PanelDiceOdds.h"

#include <cmath>

#include <QLocale>

#include "PanelDice.h"
#include "expression_odds.h"

namespace rollwright {

namespace {

bool ExactIsQuick(const PanelDiceTerm& dice) {
  const double n = dice.N, faces = dice.S;
  const double values = n * (faces - 1) + 1;
  // Adding a die at a time: two steps for each value of each partial sum.
  const double work = n * n * (faces - 1);
  return values <= double(kMaxExactPanelValues) && work <= kMaxExactPanelWork;
}

// The bins of the dice's totals put through the bonus operation, which never
// lowers a larger total below a smaller one; bins it brings together merge.
ApproximateOdds WithBonus(ApproximateOdds sums, const PanelDiceTerm& dice) {
  auto bonus = [&dice](long long total) { return (long long)PanelDice::WithBonus(total, dice); };
  std::vector<OddsBin> bins;
  for (const OddsBin& bin : sums.bins) {
    const OddsBin mapped{bonus(bin.low), bonus(bin.high), bin.probability};
    if (!bins.empty() && bins.back().low == mapped.low && bins.back().high == mapped.high)
      bins.back().probability += mapped.probability;
    else
      bins.push_back(mapped);
  }
  sums.bins = std::move(bins);
  sums.min = bonus(sums.min);
  sums.max = bonus(sums.max);
  if (dice.O == PanelDice::kOpAdd || dice.O == PanelDice::kOpSubtract) {
    sums.mean = double(bonus((long long)sums.mean)) + (sums.mean - std::floor(sums.mean));
  } else if (dice.O != PanelDice::kOpNone) {
    // Multiplied, divided or held at the end of the range: from the bins' middles.
    double mean = 0, square = 0, all = 0;
    for (const OddsBin& bin : sums.bins) {
      const double middle = (double(bin.low) + double(bin.high)) / 2;
      mean += middle * bin.probability;
      square += middle * middle * bin.probability;
      all += bin.probability;
    }
    sums.mean = mean / all;
    sums.standardDeviation = std::sqrt(std::max(square / all - sums.mean * sums.mean, 0.0));
  }
  return sums;
}

}  // namespace

PanelOdds OddsOfPanelDice(QStringView diceText) {
  PanelDiceTerm dice;
  if (!PanelDice::ParseDice(diceText, dice) || !PanelDice::HasValue(dice))
    return {std::nullopt, std::nullopt, "Invalid dice value"};
  if (dice.N > 0 && !ExactIsQuick(dice)) {
    PanelOdds odds;
    const ApproximateOdds sums = ApproximateDiceSum(dice.N, dice.S, kApproximateBins);
    const OddsBin& first = sums.bins.front();
    const QLocale c = QLocale::c();
    odds.problem =
        QString("Approximate: %1 dice of %2 sides can total %3 values, too many to work out one by "
                "one here. The chart shows the normal curve corrected for the dice's flatness "
                "(within about a millionth of each bar), %4 values to a bar.")
            .arg(dice.N)
            .arg(dice.S)
            .arg(c.toString(qlonglong(dice.N) * (dice.S - 1) + 1))
            .arg(c.toString(first.high - first.low + 1));
    odds.approximate = WithBonus(sums, dice);
    return odds;
  }
  // No dice count 0 (the engine's notation would read "0d6" as one die).
  Odds totals = Odds::Certain(0);
  if (dice.N > 0) {
    const OddsAnswer answer =
        ExpressionOdds(QString("<%1d%2>").arg(dice.N).arg(dice.S).toStdString());
    if (answer.problem != OddsAnswer::Problem::None)
      return {std::nullopt, std::nullopt, QString::fromStdString(answer.message)};
    totals = answer.odds;
  }
  auto withBonus = [&dice](double total) { return double(PanelDice::WithBonus(int64_t(total), dice)); };
  return {Mapped(totals, withBonus), std::nullopt, QString()};
}

}  // namespace rollwright
