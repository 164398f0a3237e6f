// The pack picture in the bottom right corner: a picture that reports clicks
// (the first step of opening the hidden debug menu).
#pragma once

#include <QLabel>

namespace rollwright {

class PackPicture : public QLabel {
  Q_OBJECT

 public:
  explicit PackPicture(QWidget* parent = nullptr);

 signals:
  void Clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace rollwright
