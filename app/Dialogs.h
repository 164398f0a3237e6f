// Every modal dialog the program opens goes through here, so that a test can
// answer it in advance instead of a dialog blocking the test.
#pragma once

#include <functional>
#include <optional>

#include <QFont>
#include <QMessageBox>
#include <QString>

class QPrinter;
class QWidget;

namespace rollwright {

// The window flags of a dialog of fixed size: a title and a close box, and no
// minimise or maximise button for the window manager to offer.
inline constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

class Dialogs {
 public:
  // Message boxes. The title is the program's name.
  static QMessageBox::StandardButton Question(QWidget* parent, const QString& text,
                                              QMessageBox::StandardButtons buttons);
  static void Critical(QWidget* parent, const QString& text);
  // A question in a box of the error kind.
  static QMessageBox::StandardButton Error(QWidget* parent, const QString& text,
                                           QMessageBox::StandardButtons buttons);
  // A line of text asked for: the text confirmed, or nothing.
  static std::optional<QString> Text(QWidget* parent, const QString& title, const QString& label,
                                     const QString& initial);
  static void Warning(QWidget* parent, const QString& text);
  // Closes every message box still open over `parent` as if `answer` had been
  // chosen: for a question that events have made pointless.
  static void AnswerOpenBoxes(QWidget* parent, QMessageBox::StandardButton answer);
  // The box as it would be shown (for screenshots).
  static QMessageBox* MakeBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                              QMessageBox::StandardButtons buttons);

  // The print dialog: true when the user confirms printing to `printer`.
  static bool Print(QPrinter& printer, QWidget* parent);
  // The font dialog, starting from `initial`: the chosen font, or nothing.
  static std::optional<QFont> Font(const QFont& initial, QWidget* parent);

  // ---- Test seams: the next dialog of that kind is answered with these ------
  static void SetNextAnswer(QMessageBox::StandardButton answer);
  static void SetNextPrintAnswer(std::function<bool(QPrinter&)> answer);
  static void SetNextFontAnswer(std::optional<QFont> answer);
  static void SetNextTextAnswer(std::optional<QString> answer);
  // Text of the last message box asked or shown, and how many were.
  static QString LastMessage();
  static int MessageCount();
  static void ResetForTest();
};

}  // namespace rollwright
