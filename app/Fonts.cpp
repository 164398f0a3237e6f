// The fonts of the windows.
#include "Fonts.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontInfo>

namespace rollwright {

QFont PixelFont(const QString& family, int pixels, bool bold) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  if (QFontDatabase::hasFamily(family)) return font;
  // A family this system lacks would be replaced by whatever font matches
  // first, at a size chosen for the family's own letters (11 pixels of
  // Verdana come out near 8 points). The desktop's own font reads better,
  // fixed pitch where the stand-in is, and never smaller than the desktop's.
  const bool fixedPitch = QFontInfo(font).fixedPitch();
  QFont desktop = QFontDatabase::systemFont(fixedPitch ? QFontDatabase::FixedFont
                                                       : QFontDatabase::GeneralFont);
  const int desktopPixels = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).pixelSize();
  desktop.setPixelSize(std::max(pixels, desktopPixels));
  desktop.setBold(bold);
  return desktop;
}

}  // namespace rollwright
