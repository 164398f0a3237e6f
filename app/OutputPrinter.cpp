// Printing the output panel's lines.
#include "OutputPrinter.h"

#include <algorithm>

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

namespace rollwright {

// Units are set to millimetres so that kPrintMarginMm and the printer's minimum margins are
// compared in the same unit. Each side takes the larger of the two.
void KeepMargins(QPrinter& printer) {
  QPageLayout layout = printer.pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  const QMarginsF least = layout.minimumMargins();
  layout.setMargins(QMarginsF(std::max(kPrintMarginMm, least.left()), std::max(kPrintMarginMm, least.top()),
                              std::max(kPrintMarginMm, least.right()),
                              std::max(kPrintMarginMm, least.bottom())));
  printer.setPageLayout(layout);
}

bool PrintLines(QPrinter& printer, const QFont& font, const QStringList& lines) {
  KeepMargins(printer);
  QFont printFont = font;
  // A pixel size is converted to points at 96 pixels per inch: 13 px becomes 9.75 pt. A font set
  // in points is used as it is.
  if (font.pixelSize() > 0) printFont.setPointSizeF(font.pixelSize() * 72.0 / 96.0);

  QPainter painter;
  if (!painter.begin(&printer)) return false;
  painter.setFont(printFont);
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  const qreal width = page.width();
  const qreal height = page.height();
  const QFontMetricsF metrics(printFont, &printer);
  const qreal lineHeight = metrics.lineSpacing();

  qreal y = 0;
  // A new page starts only when the next row would overflow and something is already on the page,
  // so a row taller than the page still prints instead of looping.
  auto nextLine = [&] {
    if (y + lineHeight > height && y > 0) {
      printer.newPage();
      y = 0;
    }
  };
  for (const QString& line : lines) {
    QTextLayout layout(line, printFont, &printer);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine textLine = layout.createLine(); textLine.isValid(); textLine = layout.createLine())
      textLine.setLineWidth(width);
    layout.endLayout();
    for (int i = 0; i < layout.lineCount(); ++i) {
      nextLine();
      QTextLine textLine = layout.lineAt(i);
      // Each row is moved back by its own position within the layout, so rows are placed only by
      // the fixed lineHeight.
      textLine.draw(&painter, QPointF(-textLine.x(), y - textLine.y()));
      y += lineHeight;
    }
    if (layout.lineCount() == 0) {  // an empty line still takes its place
      nextLine();
      y += lineHeight;
    }
  }
  // The result reports whether the painter closed the print job without failing.
  return painter.end();
}

}  // namespace rollwright
