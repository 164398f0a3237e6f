// The about box: the product logotype, the program's version and an OK button.
#pragma once

#include <QDialog>

namespace rollwright {

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace rollwright
