// The whole-number field.
#include "NumberField.h"

#include <algorithm>

#include <QLineEdit>

namespace rollwright {

namespace {
// Nine digits always fit an int.
constexpr int kMaxDigits = 9;

bool AllDigits(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}
}  // namespace

NumberField::NumberField(QWidget* parent) : QSpinBox(parent) {
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  // Typing changes the text with signals on; the spin box's own updates of the
  // text (arrows, values set, the limits applied on leaving) do not, so those
  // are reported from its value and from the end of editing.
  connect(lineEdit(), &QLineEdit::textChanged, this,
          [this](const QString& text) { emit TypedValueChanged(TypedNumber(text)); });
  connect(this, &QSpinBox::valueChanged, this, &NumberField::TypedValueChanged);
  connect(this, &QAbstractSpinBox::editingFinished, this,
          [this] { emit TypedValueChanged(value()); });
}

int NumberField::TypedNumber(const QString& text) {
  bool ok = false;
  int value = text.trimmed().toInt(&ok);
  return ok ? value : 1;
}

QValidator::State NumberField::validate(QString& input, int&) const {
  if (input.size() > kMaxDigits || !AllDigits(input)) return QValidator::Invalid;
  if (input.isEmpty()) return QValidator::Intermediate;
  const int value = input.toInt();
  return value >= minimum() && value <= maximum() ? QValidator::Acceptable
                                                  : QValidator::Intermediate;
}

void NumberField::fixup(QString& input) const {
  bool ok = false;
  int value = input.trimmed().toInt(&ok);
  if (!ok) value = 1;
  input = QString::number(std::clamp(value, minimum(), maximum()));
}

}  // namespace rollwright
