// Rendering the SVG pictures into pixmaps.
#include "Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

// The Q_INIT_RESOURCE macro cannot be used inside a namespace, so it lives in this global helper.
static void InitPictureResources() { Q_INIT_RESOURCE(rollwright); }

namespace rollwright {

void LoadPictures() {
  // A function-local static is initialised once, and C++ makes that thread-safe, so repeated calls
  // register the resources only once.
  static bool loaded = [] {
    InitPictureResources();
    return true;
  }();
  (void)loaded;
}

QPixmap RenderPicture(const QString& resource, QSize size) {
  LoadPictures();
  QSvgRenderer renderer(resource);
  if (size.isEmpty()) size = renderer.defaultSize();
  QPixmap pixmap(size);
  // The pixmap is filled transparent first so the parts the SVG leaves undrawn stay see-through.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

QIcon PictureIcon(const QString& resource, QSize size) {
  QIcon icon;
  icon.addPixmap(RenderPicture(resource, size));
  // A second pixmap at twice the size lets QIcon pick a sharper image on screens with a device
  // pixel ratio of 2.
  icon.addPixmap(RenderPicture(resource, size * 2));
  return icon;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addPixmap(RenderPicture(kProgramIconPicture, QSize(size, size)));
  return icon;
}

}  // namespace rollwright
