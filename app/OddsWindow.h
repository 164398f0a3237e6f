// The "Odds" window of the dice roller: a chart of the odds of one dice text,
// its summary, and "Copy as text" for the same table rollwright-cli --odds
// prints.
#pragma once

#include <optional>

#include <QDialog>

#include "PanelDiceOdds.h"

class QLabel;
class QPushButton;

namespace rollwright {

class OddsChart;

class OddsWindow : public QDialog {
  Q_OBJECT

 public:
  explicit OddsWindow(QWidget* parent = nullptr);

  // Shows the odds of a panel dice text; `lastRoll` is highlighted.
  void ShowDice(const QString& diceText, std::optional<int> lastRoll);

  OddsChart* Chart() const { return chart_; }
  // The table "Copy as text" copies; empty when the odds are not known.
  QString Text() const;

 private:
  OddsChart* chart_;
  QLabel* summary_;
  QPushButton* copy_;
  PanelOdds odds_;
};

}  // namespace rollwright
