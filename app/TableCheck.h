// The desktop program's Check command without its window: reads a table file
// as a run does, runs nothing, and gives the lines of the check's report (or
// the error line of a file that cannot be read) for the output panel.
#pragma once

#include <QString>
#include <QStringList>

#include "host.h"

namespace rollwright {

QStringList CheckTableFile(const QString& path, EnginePreferences preferences);

}  // namespace rollwright
