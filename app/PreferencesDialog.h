// The preferences dialog: page width, table editor, full paths in error
// messages, blinking of small dice rolls, the coin-flip symbols and line numbers
// in View. Every change goes into the live preferences at once; OK and Cancel
// only close the dialog.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace rollwright {

class NumberField;
class Preferences;

class PreferencesDialog : public QDialog {
  Q_OBJECT

 public:
  PreferencesDialog(Preferences& preferences, QWidget* parent = nullptr);

  static constexpr int kMinimumWidth = 1;
  static constexpr int kMaximumWidth = 196;
  // DelayTime for a ticked and an unticked "Blink Small Dice Rolls".
  static constexpr int kBlinkDelay = 200;

  // The hint of "Blink Small Dice Rolls" for a dice cutoff.
  static QString BlinkHint(int delayCutoff);

 protected:
  // Each opening shows the current preferences.
  void showEvent(QShowEvent* event) override;

 private:
  void LoadFields();

  Preferences& preferences_;
  NumberField* width_;
  QLineEdit* editor_;
  QCheckBox* verbose_;
  QCheckBox* blink_;
  QComboBox* flipOptions_;
  QCheckBox* numberView_;
};

}  // namespace rollwright
