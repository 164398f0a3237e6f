// The pack picture.
#include "PackPicture.h"

#include <QMouseEvent>

namespace rollwright {

PackPicture::PackPicture(QWidget* parent) : QLabel(parent) {
  setObjectName("Image_Logo");
  setScaledContents(true);  // the picture is stretched to fit
}

void PackPicture::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit Clicked();
}

}  // namespace rollwright
