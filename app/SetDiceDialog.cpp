// The "Set Dice" dialog.
#include "SetDiceDialog.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "Dialogs.h"
#include "PanelDice.h"

namespace rollwright {

namespace {

constexpr int kWidth = 330;
constexpr int kHeight = 118;

QSpinBox* NewField(QWidget* parent, const char* name, const char* hint, QRect geometry) {
  auto* field = new QSpinBox(parent);
  field->setObjectName(name);
  field->setToolTip(hint);
  field->setRange(SetDiceDialog::kMinimum, SetDiceDialog::kMaximum);
  // A typed value outside the limits becomes the nearest limit.
  field->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  field->setGeometry(geometry);
  return field;
}

}  // namespace

SetDiceDialog::SetDiceDialog(QWidget* parent) : QDialog(parent, kFixedDialogFlags) {
  setObjectName("DiceSettingForm");
  setWindowTitle("Set Dice");
  setFixedSize(kWidth, kHeight);

  button_ = new QLabel("X: ", this);
  button_->setObjectName("Label1");
  button_->setToolTip("Dice button to change");
  QFont bold = button_->font();
  bold.setBold(true);
  button_->setFont(bold);
  button_->setGeometry(12, 12, 28, 21);

  current_ = new QLabel("9999d9999+9999", this);
  current_->setObjectName("Label_Current");
  current_->setToolTip("Current value of dice button");
  current_->setAutoFillBackground(true);
  QPalette white = current_->palette();
  white.setColor(QPalette::Window, Qt::white);
  current_->setPalette(white);
  current_->setGeometry(40, 12, 150, 21);

  number_ = NewField(this, "SpinEdit_Number", "Number of dice to roll", {12, 44, 64, 24});
  auto* d = new QLabel("d", this);
  d->setObjectName("Label_d");
  d->setAlignment(Qt::AlignCenter);
  d->setGeometry(76, 44, 16, 24);
  sides_ = NewField(this, "SpinEdit_Sides", "Type of dice (sides)", {92, 44, 64, 24});

  operator_ = new QComboBox(this);
  operator_->setObjectName("ComboBox_Operator");
  operator_->setToolTip("Operator for bonus");
  operator_->addItems({"", "+", "-", "x", QString::fromUtf16(u"\u00F7")});
  operator_->setGeometry(164, 44, 52, 24);

  bonus_ = NewField(this, "SpinEdit_Bonus", "Bonus to add, subtrace, multiply, or divide",
                    {224, 44, 64, 24});
  // Disabled, the field is silver; its number stays readable on it in a dark
  // grey (the usual disabled text is nearly as light as silver).
  QPalette silver = bonus_->palette();
  silver.setColor(QPalette::Disabled, QPalette::Base, QColor(192, 192, 192));
  silver.setColor(QPalette::Disabled, QPalette::Text, QColor(64, 64, 64));
  bonus_->setPalette(silver);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("BitBtn1");
  ok->setToolTip("Set dice button and return");
  ok->setDefault(true);
  ok->setGeometry(kWidth - 176, kHeight - 36, 75, 25);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("BitBtn2");
  cancel->setToolTip("Cancel dice button and return");
  cancel->setGeometry(kWidth - 88, kHeight - 36, 75, 25);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(operator_, &QComboBox::currentIndexChanged, this, &SetDiceDialog::OperatorChanged);
  OperatorChanged(operator_->currentIndex());
}

void SetDiceDialog::Load(QChar letter, const QString& diceText) {
  // The letter names the button being changed; a fixed "X" would leave the
  // user guessing which one it is.
  button_->setText(QString(letter) + ": ");
  current_->setText(diceText);
  // A text the parser rejects still gives what was read before the rejection.
  PanelDiceTerm dice;
  PanelDice::ParseDice(diceText, dice);
  number_->setValue(dice.N);
  sides_->setValue(dice.S);
  bonus_->setValue(dice.B);  // a bonus of 0 shows as the lower limit
  const int op = dice.B == 0 ? PanelDice::kOpNone : std::clamp(dice.O, 0, PanelDice::kOpDivide);
  operator_->setCurrentIndex(op);
  OperatorChanged(op);
}

QString SetDiceDialog::DiceText() const {
  // The list's items "+", "-", "x", "÷" stand for the operations in that order.
  return PanelDice::DiceText(number_->value(), sides_->value(), operator_->currentIndex(),
                             bonus_->value());
}

void SetDiceDialog::OperatorChanged(int index) { bonus_->setEnabled(index > 0); }

}  // namespace rollwright
