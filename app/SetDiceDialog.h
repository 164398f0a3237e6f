// The "Set Dice" dialog that sets the dice text of one lettered dice button.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace rollwright {

class SetDiceDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMinimum = 1;
  static constexpr int kMaximum = 9999;

  explicit SetDiceDialog(QWidget* parent = nullptr);

  // Sets every field afresh from the button's letter and dice text, so nothing
  // carries over from the previous opening.
  void Load(QChar letter, const QString& diceText);
  // The dice text the fields describe, e.g. "2d10*3".
  QString DiceText() const;

 private:
  // The bonus field takes part only while an operator is chosen.
  void OperatorChanged(int index);

  QLabel* button_;
  QLabel* current_;
  QSpinBox* number_;
  QSpinBox* sides_;
  QComboBox* operator_;
  QSpinBox* bonus_;
};

}  // namespace rollwright
