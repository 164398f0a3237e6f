// The program's own pictures, drawn as SVG in the resource file.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace rollwright {

// Names of the pictures in the resource file.
inline constexpr const char* kLogotypePicture = ":/pictures/logotype.svg";
inline constexpr const char* kDiceBagPicture = ":/pictures/dicebag.svg";
inline constexpr const char* kPackPicture = ":/pictures/packlogo.svg";
inline constexpr const char* kBackspaceGlyph = ":/pictures/backspace.svg";
inline constexpr const char* kResetGlyph = ":/pictures/reset.svg";
inline constexpr const char* kTransferGlyph = ":/pictures/transfer.svg";
// The program's icon: the logotype's die (also installed for the desktop).
inline constexpr const char* kProgramIconPicture = ":/pictures/icon.svg";

// Makes the resource file of the static library known; idempotent.
void LoadPictures();
// The picture rendered at `size` (its own size when empty).
QPixmap RenderPicture(const QString& resource, QSize size = {});
QIcon PictureIcon(const QString& resource, QSize size);
// The window icon, rendered at the sizes desktops ask for.
QIcon ProgramIcon();

}  // namespace rollwright
