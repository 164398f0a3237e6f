// The fonts of the windows, named by family and size in pixels.
#pragma once

#include <QFont>
#include <QString>

namespace rollwright {

// `family` at `pixels` pixels, bold or not.
QFont PixelFont(const QString& family, int pixels, bool bold = false);

}  // namespace rollwright
