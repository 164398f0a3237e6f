// Printing the output panel's lines: one printed line per output line, a new
// page when one is full.
#pragma once

#include <QFont>
#include <QStringList>

class QPrinter;

namespace rollwright {

// Prints `lines` in `font` (a pixel size is taken at the screen's 96 pixels per
// inch). A line wider than the page continues on the next printed line instead
// of running off the paper. False when the printer cannot be opened.
bool PrintLines(QPrinter& printer, const QFont& font, const QStringList& lines);

}  // namespace rollwright
