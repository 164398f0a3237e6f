// The run count keypad beside the run count field: digits 0 to 9, backspace
// and reset, and the field itself (1 to 9999, arrows and typing).
#pragma once

#include <QWidget>

namespace rollwright {

class NumberField;

class RunCountPanel : public QWidget {
  Q_OBJECT

 public:
  explicit RunCountPanel(QWidget* parent = nullptr);

  NumberField* Field() const { return field_; }
  // Shows a run count set elsewhere (keypad, dice roller, settings).
  void ShowValue(int value);

 signals:
  void DigitPressed(int digit);
  void BackspacePressed();
  void ResetPressed();
  // The field's value changed by typing or by its arrows.
  void FieldChanged(int value);

 private:
  NumberField* field_;
};

}  // namespace rollwright
