// The output panel.
#include "OutputPanel.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace rollwright {

OutputPanel::OutputPanel(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName("Memo_Output");
  setReadOnly(true);
  // Read-only, but Ctrl+A and Ctrl+C work from the keyboard.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setMaximumBlockCount(0);  // a run's output is never cut
  setUndoRedoEnabled(false);
  setCursorWidth(0);
  QFont font("Verdana");
  font.setPixelSize(13);
  setFont(font);
}

void OutputPanel::AppendLines(const QStringList& lines) {
  if (lines.isEmpty()) return;
  // One insertion per batch: the document lays out lazily, so a hundred
  // thousand lines cost one change notification, not a hundred thousand.
  QString text = lines.join(QChar('\n'));
  if (holdsLine_) text.prepend(QChar('\n'));
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
  SetHoldsLine(true);
}

void OutputPanel::ClearLines() {
  clear();
  SetHoldsLine(false);
}

void OutputPanel::SetText(const QString& text) {
  setPlainText(text);
  SetHoldsLine(!text.isEmpty());
}

QStringList OutputPanel::Lines() const {
  QStringList lines;
  if (!holdsLine_) return lines;
  lines.reserve(document()->blockCount());
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
    lines.append(block.text());
  return lines;
}

void OutputPanel::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  setCursorWidth(0);  // the caret of a read-only panel would only mislead
}

void OutputPanel::SetHoldsLine(bool holdsLine) {
  holdsLine_ = holdsLine;
  emit HoldsLineChanged(holdsLine);
}

}  // namespace rollwright
