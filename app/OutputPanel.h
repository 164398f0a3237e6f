// The output panel: a read-only list of lines that takes a run's output in
// large batches, with a hidden caret.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace rollwright {

class OutputPanel : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit OutputPanel(QWidget* parent = nullptr);

  // Appends the lines after the last one, in one insertion.
  void AppendLines(const QStringList& lines);
  void ClearLines();
  // Replaces the contents with a whole text (a file loaded for viewing).
  void SetText(const QString& text);

  bool HoldsLine() const { return holdsLine_; }
  QStringList Lines() const;

 signals:
  // Whether the panel holds a line changed (or may have changed).
  void HoldsLineChanged(bool holdsLine);

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  void SetHoldsLine(bool holdsLine);
  bool holdsLine_ = false;
};

}  // namespace rollwright
