// Modal dialogs and their test seams.
#include "Dialogs.h"

#include <QFontDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace rollwright {

namespace {

// One process-wide set of canned answers. Each one, once set, answers only the next dialog of its
// kind and is then cleared, so later dialogs open normally.
struct Seams {
  std::optional<QMessageBox::StandardButton> nextAnswer;
  std::function<bool(QPrinter&)> nextPrintAnswer;
  // The optional is nested on purpose: an empty outer value means no answer is queued, and an
  // empty inner value is a queued cancel.
  std::optional<std::optional<QFont>> nextFontAnswer;
  std::optional<std::optional<QString>> nextTextAnswer;
  QString lastMessage;
  int messageCount = 0;
};

Seams& seams() {
  static Seams instance;
  return instance;
}

// Records the text and bumps the count even when a canned answer is used, so a test can check
// which message would have appeared. Otherwise it runs the box modally and turns exec's result
// into the button chosen.
QMessageBox::StandardButton Ask(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                QMessageBox::StandardButtons buttons) {
  Seams& s = seams();
  s.lastMessage = text;
  ++s.messageCount;
  if (s.nextAnswer) {
    auto answer = *s.nextAnswer;
    s.nextAnswer.reset();
    return answer;
  }
  QMessageBox* box = Dialogs::MakeBox(parent, icon, text, buttons);
  auto answer = QMessageBox::StandardButton(box->exec());
  delete box;
  return answer;
}

}  // namespace

QMessageBox* Dialogs::MakeBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                              QMessageBox::StandardButtons buttons) {
  // AnswerOpenBoxes finds boxes by this object name, so every box made here can be closed by it.
  auto* box = new QMessageBox(icon, "Rollwright", text, buttons, parent);
  box->setObjectName("MessageBox");
  return box;
}

QMessageBox::StandardButton Dialogs::Question(QWidget* parent, const QString& text,
                                              QMessageBox::StandardButtons buttons) {
  return Ask(parent, QMessageBox::Question, text, buttons);
}

void Dialogs::Critical(QWidget* parent, const QString& text) {
  Ask(parent, QMessageBox::Critical, text, QMessageBox::Ok);
}

void Dialogs::Warning(QWidget* parent, const QString& text) {
  Ask(parent, QMessageBox::Warning, text, QMessageBox::Ok);
}

// findChildren searches the whole tree under parent. done(answer) ends that box's exec, so the Ask
// waiting on it returns answer as if the user had clicked it. Hidden boxes are left alone.
void Dialogs::AnswerOpenBoxes(QWidget* parent, QMessageBox::StandardButton answer) {
  for (QMessageBox* box : parent->findChildren<QMessageBox*>("MessageBox"))
    if (box->isVisible()) box->done(answer);
}

QMessageBox::StandardButton Dialogs::Error(QWidget* parent, const QString& text,
                                           QMessageBox::StandardButtons buttons) {
  return Ask(parent, QMessageBox::Critical, text, buttons);
}

std::optional<QString> Dialogs::Text(QWidget* parent, const QString& title, const QString& label,
                                     const QString& initial) {
  Seams& s = seams();
  // A text prompt counts as a message, with its label as the text.
  s.lastMessage = label;
  ++s.messageCount;
  if (s.nextTextAnswer) {
    auto answer = *s.nextTextAnswer;
    s.nextTextAnswer.reset();
    return answer;
  }
  bool ok = false;
  QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
  // Cancel gives nothing, so a cancelled prompt stays distinct from confirmed empty text.
  if (!ok) return std::nullopt;
  return text;
}

bool Dialogs::Print(QPrinter& printer, QWidget* parent) {
  Seams& s = seams();
  if (s.nextPrintAnswer) {
    // The callback is taken out and the slot set to empty before it runs. If the callback queues a
    // new print answer, that answer then survives.
    auto answer = std::move(s.nextPrintAnswer);
    s.nextPrintAnswer = nullptr;
    return answer(printer);
  }
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

std::optional<QFont> Dialogs::Font(const QFont& initial, QWidget* parent) {
  Seams& s = seams();
  if (s.nextFontAnswer) {
    auto answer = *s.nextFontAnswer;
    s.nextFontAnswer.reset();
    return answer;
  }
  bool ok = false;
  QFont font = QFontDialog::getFont(&ok, initial, parent);
  if (!ok) return std::nullopt;
  return font;
}

void Dialogs::SetNextAnswer(QMessageBox::StandardButton answer) { seams().nextAnswer = answer; }
void Dialogs::SetNextPrintAnswer(std::function<bool(QPrinter&)> answer) {
  seams().nextPrintAnswer = std::move(answer);
}
void Dialogs::SetNextFontAnswer(std::optional<QFont> answer) { seams().nextFontAnswer = answer; }
void Dialogs::SetNextTextAnswer(std::optional<QString> answer) { seams().nextTextAnswer = answer; }
QString Dialogs::LastMessage() { return seams().lastMessage; }
int Dialogs::MessageCount() { return seams().messageCount; }
// Assigning a fresh struct clears every queued answer, the last message and the count at once.
void Dialogs::ResetForTest() { seams() = Seams{}; }

}  // namespace rollwright
