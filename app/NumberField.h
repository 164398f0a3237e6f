// A whole-number field with arrows and limits that, unlike a plain spin box,
// lets any number be typed: the limits apply when the field loses the focus
// (the nearest limit), and a text that is not a number then reads as 1.
#pragma once

#include <QSpinBox>

namespace rollwright {

class NumberField : public QSpinBox {
  Q_OBJECT

 public:
  explicit NumberField(QWidget* parent = nullptr);

  // The number a text stands for while it is typed: its integer value, or 1
  // for an empty text or one that is not a number.
  static int TypedNumber(const QString& text);

 signals:
  // The number shown changed: a keystroke (its TypedNumber), an arrow, a value
  // set, or the limits applied when the field is left.
  void TypedValueChanged(int value);

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
};

}  // namespace rollwright
