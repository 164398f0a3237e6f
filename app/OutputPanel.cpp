// The output panel.
#include "OutputPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTextLayout>

#include "Fonts.h"

namespace rollwright {

namespace {

// Used on the left and right, so TextWidth takes off twice this value; the first shown line starts
// half of it below the top edge.
constexpr int kMargin = 4;  // space between the frame and the text

// The desktop's style, with the scroll bar's handle drawn over in a colour
// between the background and the text: styles such as Fusion draw it barely
// lighter than its groove, and a long output needs it found at a glance.
class MarkedScrollHandleStyle : public QProxyStyle {
 public:
  // The base style draws the whole bar first, and the handle is then painted over it. Bars of any
  // other control, and bars whose minimum equals their maximum (nothing to scroll), keep the base
  // drawing. The handle is shrunk by 2 pixels on each side so some groove shows around it.
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar || bar->minimum == bar->maximum) return;
    const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget).adjusted(2, 2, -2, -2);
    if (handle.isEmpty()) return;
    const QColor base = option->palette.color(QPalette::Base);
    const QColor text = option->palette.color(QPalette::Text);
    // Goes 45% of the way from the background to the text. For example, base 255 and text 0 gives
    // 255 + (-255 * 45 / 100) = 255 - 114 = 141, because the integer division truncates toward
    // zero.
    auto mix = [](int from, int to) { return from + (to - from) * 45 / 100; };
    const QColor colour(mix(base.red(), text.red()), mix(base.green(), text.green()),
                        mix(base.blue(), text.blue()));
    // Saving and restoring keeps the pen, brush and antialiasing from leaking into whatever the
    // style draws next with this painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawRoundedRect(handle, 3, 3);
    painter->restore();
  }
};

}  // namespace

OutputPanel::OutputPanel(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName("Memo_Output");
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  setBackgroundRole(QPalette::Base);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setCursor(Qt::IBeamCursor);
  setFont(PixelFont("Verdana", 13));
  // QWidget::setStyle does not take ownership of the style, so the panel becomes its parent and
  // deletes it. Both bars share this one instance.
  auto* scrollStyle = new MarkedScrollHandleStyle;
  scrollStyle->setParent(this);
  verticalScrollBar()->setStyle(scrollStyle);
  horizontalScrollBar()->setStyle(scrollStyle);
}

OutputPanel::~OutputPanel() = default;

// An empty list returns early and does not emit the signal. Otherwise the scroll ranges are worked
// out again, which lays out lines from the end until a page is filled.
void OutputPanel::AppendLines(const QStringList& lines) {
  if (lines.isEmpty()) return;
  lines_.append(lines);
  UpdateScrollBars();
  viewport()->update();
  emit HoldsLineChanged(true);
}

// Resetting widestShown_ lets the horizontal range shrink again, because painting only ever widens
// it.
void OutputPanel::ClearLines() {
  lines_.clear();
  anchor_ = cursor_ = {};
  widestShown_ = 0;
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  UpdateScrollBars();
  viewport()->update();
  emit HoldsLineChanged(false);
}

// "a\r\nb\n" becomes "a\nb\n" and splits into ["a","b",""]; the trailing empty piece is dropped,
// giving two lines. "\n" alone keeps one empty line, because the size check leaves [""] in place.
void OutputPanel::SetText(const QString& text) {
  ClearLines();
  if (text.isEmpty()) return;
  QString unified = text;
  unified.replace("\r\n", "\n");
  QStringList lines = unified.split('\n');
  if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();  // the final line ending
  AppendLines(lines);
}

// Line widths depend on the wrap mode, so the widest width seen so far is forgotten and the view
// returns to the left edge.
void OutputPanel::SetWordWrap(bool wrap) {
  wrap_ = wrap;
  widestShown_ = 0;
  horizontalScrollBar()->setValue(0);
  UpdateScrollBars();
  viewport()->update();
}

// The result is held at 1 or more, so a viewport narrower than the margins never gives a zero or
// negative line width.
qreal OutputPanel::TextWidth() const { return qMax(1, viewport()->width() - 2 * kMargin); }

// A new layout is built on every call and nothing is cached between calls. When wrapping is off no
// line width is set, so the text lays out as one row. The leading is added above each row before
// it is placed.
std::unique_ptr<QTextLayout> OutputPanel::LayOut(qsizetype line) const {
  auto layout = std::make_unique<QTextLayout>(lines_[line], font(), viewport());
  QTextOption option;
  option.setWrapMode(wrap_ ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);
  layout->beginLayout();
  const qreal leading = QFontMetricsF(font()).leading();
  qreal y = 0;
  for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
    if (wrap_) row.setLineWidth(TextWidth());
    y += leading;
    row.setPosition(QPointF(0, y));
    y += row.height();
  }
  layout->endLayout();
  return layout;
}

// This walks upward from the last line, adding laid-out heights until one more line would overflow
// the viewport. The point where it stops is the highest first line the vertical bar can reach. The
// check lastFirst < lines_.size() always counts the last line, even one taller than the viewport.
// For example, a 100 px viewport with three 40 px lines gives 40 and then 80; the third would make
// 120, so the loop stops with a range of 0 to 1.
void OutputPanel::UpdateScrollBars() {
  // The vertical bar counts lines: its last position shows the last page.
  const qreal height = viewport()->height();
  qsizetype lastFirst = lines_.size();
  qreal filled = 0;
  while (lastFirst > 0) {
    qreal h = LayOut(lastFirst - 1)->boundingRect().height();
    if (filled + h > height && lastFirst < lines_.size()) break;
    filled += h;
    --lastFirst;
  }
  const int lineHeight = qMax(1, QFontMetrics(font()).lineSpacing());
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, int(qMin<qsizetype>(lastFirst, INT_MAX)));
  // The page step is one line short of a full page, so a line stays on screen across Page Up and
  // Page Down. For example, 100 px with 16 px spacing gives 6 - 1 = 5.
  vertical->setPageStep(qMax(1, int(height / lineHeight) - 1));
  vertical->setSingleStep(1);
  QScrollBar* horizontal = horizontalScrollBar();
  // The range comes only from the widest line shown so far, not from every line. It is 0 while
  // wrapping.
  horizontal->setRange(0, wrap_ ? 0 : qMax(0, int(widestShown_ - TextWidth())));
  horizontal->setPageStep(viewport()->width());
  horizontal->setSingleStep(20);
}

qsizetype OutputPanel::FirstShownLine() const { return verticalScrollBar()->value(); }

void OutputPanel::ScrollToLine(qsizetype line) { verticalScrollBar()->setValue(int(line)); }

// This fills shown_ from the first shown line until a line starts at or below the bottom edge.
// Each line takes at least one line spacing, so an empty line still takes a row. widestShown_ only
// grows here.
void OutputPanel::LayOutShownLines() {
  shown_.clear();
  qreal top = kMargin / 2.0;
  const qreal bottom = viewport()->height();
  for (qsizetype i = FirstShownLine(); i < lines_.size() && top < bottom; ++i) {
    auto layout = LayOut(i);
    const qreal height = qMax<qreal>(layout->boundingRect().height(), QFontMetricsF(font()).lineSpacing());
    widestShown_ = qMax(widestShown_, layout->maximumWidth());
    shown_.push_back({i, top, std::move(layout)});
    top += height;
  }
}

// Layouts are rebuilt on every paint. The horizontal range is only widened here and never
// narrowed.
void OutputPanel::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font());
  LayOutShownLines();
  if (!wrap_) {
    int range = qMax(0, int(widestShown_ - TextWidth()));
    if (range > horizontalScrollBar()->maximum()) horizontalScrollBar()->setRange(0, range);
  }
  // Position compares by line, then by column, so this orders the selection however it was
  // dragged.
  const Position from = qMin(anchor_, cursor_);
  const Position to = qMax(anchor_, cursor_);
  const QPalette& pal = palette();
  painter.setPen(pal.color(QPalette::Text));
  for (const ShownLine& shown : shown_) {
    QList<QTextLayout::FormatRange> selections;
    if (HasSelection() && shown.line >= from.line && shown.line <= to.line) {
      // Only the first selected line starts at its column and only the last ends at its column. A
      // zero-length range, such as the end of a line, is skipped.
      int start = shown.line == from.line ? from.column : 0;
      int end = shown.line == to.line ? to.column : int(lines_[shown.line].size());
      QTextLayout::FormatRange range;
      range.start = start;
      range.length = end - start;
      range.format.setBackground(pal.brush(QPalette::Highlight));
      range.format.setForeground(pal.brush(QPalette::HighlightedText));
      if (range.length > 0) selections << range;
    }
    QPointF origin(kMargin - horizontalScrollBar()->value(), shown.top);
    shown.layout->draw(&painter, origin, selections);
  }
}

// This depends on shown_ from the latest layout. A point above the text lands at the start of the
// first shown line. x is turned into text coordinates by undoing the margin and the horizontal
// scroll. A point below every row lands on the last row of the last shown line, through the back()
// test. The final return is an end-of-line fallback.
OutputPanel::Position OutputPanel::HitTest(QPoint point) const {
  if (lines_.isEmpty()) return {};
  if (shown_.empty() || point.y() < shown_.front().top)
    return {FirstShownLine(), 0};
  const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
  for (const ShownLine& shown : shown_) {
    const QTextLayout& layout = *shown.layout;
    for (int r = 0; r < layout.lineCount(); ++r) {
      QTextLine row = layout.lineAt(r);
      if (point.y() < shown.top + row.rect().bottom() || (&shown == &shown_.back() && r == layout.lineCount() - 1))
        return {shown.line, row.xToCursor(x)};
    }
    if (layout.lineCount() == 0 && point.y() < shown.top + QFontMetricsF(font()).lineSpacing())
      return {shown.line, 0};
  }
  const ShownLine& last = shown_.back();
  return {last.line, int(lines_[last.line].size())};
}

void OutputPanel::selectAll() {
  if (lines_.isEmpty()) return;
  anchor_ = {0, 0};
  cursor_ = {lines_.size() - 1, int(lines_.last().size())};
  viewport()->update();
}

// For lines "abcd", "ef", "gh", a selection from {0,2} to {2,1} gives "cd\nef\ng".
QString OutputPanel::SelectedText() const {
  if (!HasSelection()) return {};
  const Position from = qMin(anchor_, cursor_);
  const Position to = qMax(anchor_, cursor_);
  if (from.line == to.line) return lines_[from.line].mid(from.column, to.column - from.column);
  QStringList parts;
  parts.reserve(to.line - from.line + 1);
  parts << lines_[from.line].mid(from.column);
  for (qsizetype i = from.line + 1; i < to.line; ++i) parts << lines_[i];
  parts << lines_[to.line].left(to.column);
  return parts.join('\n');
}

// With no selection the clipboard is left unchanged.
void OutputPanel::copy() const {
  if (HasSelection()) QApplication::clipboard()->setText(SelectedText());
}

// The viewport height sets the last page and the page step, so both ranges are worked out again.
void OutputPanel::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

// Line heights and widths depend on the font, so the width record is reset and the ranges are
// worked out again.
void OutputPanel::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    widestShown_ = 0;
    UpdateScrollBars();
    viewport()->update();
  }
}

// Nothing is moved pixel by pixel. Painting reads both scroll values, so a repaint is enough.
void OutputPanel::scrollContentsBy(int, int) { viewport()->update(); }

// Standard shortcuts are matched before the bare arrow and page keys. Unhandled keys are ignored
// so they reach the parent.
void OutputPanel::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::SelectAll) {
    selectAll();
  } else if (event == QKeySequence::Copy) {
    copy();
  } else if (event == QKeySequence::MoveToStartOfDocument) {
    verticalScrollBar()->setValue(0);
  } else if (event == QKeySequence::MoveToEndOfDocument) {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  } else if (event->key() == Qt::Key_Up) {
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  } else if (event->key() == Qt::Key_Down) {
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  } else if (event->key() == Qt::Key_PageUp) {
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  } else if (event->key() == Qt::Key_PageDown) {
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  } else {
    event->ignore();  // typing changes nothing; Enter goes on to the window
    return;
  }
  event->accept();
}

// If nothing has been painted yet, the lines are laid out first so HitTest has rows to test. Shift
// keeps the anchor, which extends the selection.
void OutputPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  if (shown_.empty()) LayOutShownLines();
  Position at = HitTest(event->position().toPoint());
  cursor_ = at;
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = at;
  dragging_ = true;
  viewport()->update();
}

void OutputPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
  QPoint point = event->position().toPoint();
  // Dragging past an edge scrolls a line at a time.
  if (point.y() < 0) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (point.y() > viewport()->height())
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // The lines are laid out again after any edge scroll, so HitTest uses the new first shown line.
  LayOutShownLines();
  cursor_ = HitTest(point);
  viewport()->update();
}

void OutputPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

void OutputPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click selects the whole line.
  if (shown_.empty()) LayOutShownLines();
  Position at = HitTest(event->position().toPoint());
  if (lines_.isEmpty()) return;
  anchor_ = {at.line, 0};
  cursor_ = {at.line, int(lines_[at.line].size())};
  viewport()->update();
}

// The menu lists the panel's own actions; with no actions, no menu opens.
void OutputPanel::contextMenuEvent(QContextMenuEvent* event) {
  if (actions().isEmpty()) return;
  QMenu::exec(actions(), event->globalPos(), nullptr, this);
}

}  // namespace rollwright
