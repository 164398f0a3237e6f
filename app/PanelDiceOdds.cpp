// The odds of the panel's dice: the engine's odds of the dice themselves,
// then the panel's own bonus operation on each total.
#include "PanelDiceOdds.h"

#include "PanelDice.h"
#include "expression_odds.h"

namespace rollwright {

PanelOdds OddsOfPanelDice(QStringView diceText) {
  PanelDiceTerm dice;
  if (!PanelDice::ParseDice(diceText, dice) || !PanelDice::HasValue(dice))
    return {std::nullopt, "Invalid dice value"};
  // No dice count 0 (the engine's notation would read "0d6" as one die).
  Odds totals = Odds::Certain(0);
  if (dice.N > 0) {
    const OddsAnswer answer =
        ExpressionOdds(QString("<%1d%2>").arg(dice.N).arg(dice.S).toStdString());
    if (answer.problem != OddsAnswer::Problem::None)
      return {std::nullopt, QString::fromStdString(answer.message)};
    totals = answer.odds;
  }
  auto withBonus = [&dice](double total) { return double(PanelDice::WithBonus(int64_t(total), dice)); };
  return {Mapped(totals, withBonus), QString()};
}

}  // namespace rollwright
