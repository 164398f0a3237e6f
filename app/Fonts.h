// The fonts of the windows, named by family and size in pixels.
#pragma once

#include <QFont>
#include <QString>

namespace rollwright {

// `family` at `pixels` pixels, bold or not. A family this system lacks gives
// the desktop's own font (its fixed-pitch one for a fixed-pitch family) at
// `pixels`, or at the desktop's own size where that is larger.
QFont PixelFont(const QString& family, int pixels, bool bold = false);

}  // namespace rollwright
