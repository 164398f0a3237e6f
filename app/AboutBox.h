// The about box: the product logotype, the program's version, where the settings
// file lies, and an OK button.
#pragma once

#include <QDialog>

class QLabel;

namespace rollwright {

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);

  // The line under the logotype that names the settings file in use.
  void ShowSettingsLocation(const QString& text);

 private:
  QLabel* settingsLocation_;
};

}  // namespace rollwright
