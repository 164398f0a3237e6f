// The output panel: a read-only list of lines. It keeps the lines as plain
// strings and lays out only the ones on screen, so a run's hundred thousand
// lines arrive at once instead of one slow document insertion per line.
#pragma once

#include <memory>
#include <vector>

#include <QAbstractScrollArea>
#include <QStringList>

class QTextLayout;

namespace rollwright {

class OutputPanel : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit OutputPanel(QWidget* parent = nullptr);
  ~OutputPanel() override;

  // Appends the lines after the last one.
  void AppendLines(const QStringList& lines);
  void ClearLines();
  // Replaces the contents with a whole text (a file loaded for viewing).
  void SetText(const QString& text);

  bool HoldsLine() const { return !lines_.isEmpty(); }
  const QStringList& Lines() const { return lines_; }

  void SetWordWrap(bool wrap);
  bool WordWrap() const { return wrap_; }

  void selectAll();
  void copy() const;
  QString SelectedText() const;
  // The first line shown at the top.
  qsizetype FirstShownLine() const;
  void ScrollToLine(qsizetype line);

 signals:
  // Whether the panel holds a line changed (or may have changed).
  void HoldsLineChanged(bool holdsLine);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // A place in the text: a line and a character position within it.
  struct Position {
    qsizetype line = 0;
    int column = 0;
    auto operator<=>(const Position&) const = default;
  };
  struct ShownLine {
    qsizetype line;
    qreal top;
    std::unique_ptr<QTextLayout> layout;
  };

  std::unique_ptr<QTextLayout> LayOut(qsizetype line) const;
  qreal TextWidth() const;
  void UpdateScrollBars();
  void LayOutShownLines();
  Position HitTest(QPoint point) const;
  bool HasSelection() const { return anchor_ != cursor_; }

  QStringList lines_;
  bool wrap_ = true;
  Position anchor_, cursor_;
  std::vector<ShownLine> shown_;
  qreal widestShown_ = 0;
  bool dragging_ = false;
};

}  // namespace rollwright
