// Printing the output panel's lines: one printed line per output line, a new
// page when one is full.
#pragma once

#include <QFont>
#include <QStringList>

class QPrinter;

namespace rollwright {

// Margins around the printed text: many printers cannot print nearer the
// paper's edge than a few millimetres.
inline constexpr qreal kPrintMarginMm = 15;

// Gives the printer's page layout margins of kPrintMarginMm, or the printer's
// own unprintable border where that is wider.
void KeepMargins(QPrinter& printer);

// Prints `lines` in `font` (a pixel size is taken at the screen's 96 pixels per
// inch) inside the margins above. A line wider than the page continues on the
// next printed line instead of running off the paper. False when the printer
// cannot be opened.
bool PrintLines(QPrinter& printer, const QFont& font, const QStringList& lines);

}  // namespace rollwright
