// The generation window.
#include "GenerateWindow.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "Dialogs.h"

namespace rollwright {

namespace {

QFont PixelFont(const QString& family, int pixels, bool bold = false) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

constexpr int kClientWidth = 517;
constexpr int kClientHeight = 126;
// The screen area begins at the bottom edge of the report area, so only its
// top few pixels show at the designed size.
constexpr int kScreenTop = 122;
constexpr int kScreenFontPixels = 17;

}  // namespace

GenerateWindow::GenerateWindow(RandomGenerator& random, bool retroScreen, QWidget* parent)
    : QDialog(parent), controller_(random, this) {
  setObjectName("generate");
  setWindowTitle("Generate");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(kClientWidth, kClientHeight);

  runningTable_ = new QLabel("Generating...", this);
  runningTable_->setObjectName("Label_RunningTable");
  runningTable_->setFont(PixelFont("Arial", 19, true));
  runningTable_->setAlignment(Qt::AlignCenter);
  runningTable_->setGeometry(8, 8, kClientWidth - 16, 26);

  progress_ = new QLabel("Table processing in progress.", this);
  progress_->setObjectName("Label_Progress");
  progress_->setFont(PixelFont("Arial", 16));
  progress_->setGeometry(24, 44, 280, 22);

  tableLines_ = new QLabel("... lines read.", this);
  tableLines_->setObjectName("Label_TableLines");
  tableLines_->setFont(PixelFont("Arial", 16));
  tableLines_->setGeometry(312, 44, 190, 22);

  button_ = new QPushButton(this);
  button_->setObjectName("BitBtn_Button");
  button_->setGeometry((kClientWidth - 100) / 2, 80, 100, 30);
  SetButtonDone(false);
  connect(button_, &QPushButton::clicked, this, &GenerateWindow::ButtonClicked);

  BuildScreenArea();
  SetRetroScreen(retroScreen);

  launcher_ = new QTimer(this);
  launcher_->setObjectName("Timer_Launcher");
  launcher_->setSingleShot(true);
  launcher_->setInterval(kLauncherInterval);
  connect(launcher_, &QTimer::timeout, this, &GenerateWindow::LauncherFired);

  connect(&controller_, &RunController::RunTitleChanged, runningTable_, &QLabel::setText);
  connect(&controller_, &RunController::PhaseChanged, progress_, &QLabel::setText);
  connect(&controller_, &RunController::LineCounterChanged, tableLines_, &QLabel::setText);
  connect(&controller_, &RunController::ButtonStateChanged, this, &GenerateWindow::SetButtonDone);
  connect(&controller_, &RunController::ScreenCleared, screen_, &QPlainTextEdit::clear);
  connect(&controller_, &RunController::ScreenLineAppended, screen_,
          &QPlainTextEdit::appendPlainText);
  connect(&controller_, &RunController::RunWindowCloseRequested, this,
          [this] { closeWhenRunEnds_ = true; });
  connect(&controller_, &RunController::Finished, this, &GenerateWindow::RunFinished);
}

void GenerateWindow::BuildScreenArea() {
  panelColor_ = new QWidget(this);
  panelColor_->setObjectName("Panel_Color");
  panelColor_->setAutoFillBackground(true);
  const int lineHeight = kScreenFontPixels + 3;
  panelColor_->setGeometry(0, kScreenTop, kClientWidth, 24 * lineHeight + 44);

  screen_ = new QPlainTextEdit(panelColor_);
  screen_->setObjectName("Memo_Screen");
  screen_->setFrameShape(QFrame::NoFrame);
  screen_->setReadOnly(true);
  screen_->setLineWrapMode(QPlainTextEdit::NoWrap);
  screen_->setGeometry(4, 4, kClientWidth - 8, 24 * lineHeight + 8);
  QStringList lines{"12345678901234567890123456789012345678901234567890123456789012345678901234567890"};
  for (int i = 2; i <= 24; ++i) lines << QString::number(i);
  screen_->setPlainText(lines.join('\n'));
  screen_->viewport()->installEventFilter(this);

  cursor_ = new QLabel(">", panelColor_);
  cursor_->setObjectName("Label_Cursor");
  cursor_->setGeometry(4, 24 * lineHeight + 14, 16, lineHeight + 4);

  input_ = new QLineEdit("test of input field", panelColor_);
  input_->setObjectName("Edit_Input");
  input_->setFrame(false);
  input_->setGeometry(22, 24 * lineHeight + 14, kClientWidth - 30, lineHeight + 4);
}

void GenerateWindow::SetRetroScreen(bool retro) {
  retroScreen_ = retro;
  const QPalette system = QApplication::palette();
  const QColor background = retro ? QColor(Qt::black) : system.color(QPalette::Base);
  const QColor text = retro ? QColor(0x00, 0xFF, 0x00) : QColor(Qt::black);
  const QFont font = retro ? PixelFont("Courier New", kScreenFontPixels, true)
                           : PixelFont("Arial", kScreenFontPixels);

  QPalette panel = panelColor_->palette();
  panel.setColor(QPalette::Window, background);
  panelColor_->setPalette(panel);
  for (QWidget* w : {static_cast<QWidget*>(screen_), static_cast<QWidget*>(input_)}) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, text);
    w->setPalette(p);
    w->setFont(font);
  }
  QPalette cursorPalette = cursor_->palette();
  cursorPalette.setColor(QPalette::WindowText, QColor(0x00, 0xFF, 0x00));
  cursor_->setPalette(cursorPalette);
  cursor_->setFont(PixelFont("Courier New", kScreenFontPixels, true));
  cursor_->setVisible(retro);
}

void GenerateWindow::SetButtonDone(bool done) {
  buttonIsDone_ = done;
  // OK kind: the default button, so Enter closes the window; Abort kind: not.
  button_->setText(done ? "Done" : "&Abort");
  button_->setIcon(style()->standardIcon(done ? QStyle::SP_DialogOkButton
                                             : QStyle::SP_DialogAbortButton));
  button_->setAutoDefault(done);
  button_->setDefault(done);
}

bool GenerateWindow::Launch(const LaunchRequest& request) {
  if (Busy()) return false;
  request_ = request;
  outcome_ = {};
  closeWhenRunEnds_ = false;
  armPending_ = true;
  show();
  return true;
}

bool GenerateWindow::Busy() const { return isVisible() || controller_.IsRunning(); }

bool GenerateWindow::RunInProgress() const {
  return launcher_->isActive() || controller_.IsRunning();
}

void GenerateWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // Armed once per showing; regaining the focus later does not arm it again.
  if (armPending_) {
    armPending_ = false;
    launcher_->start();
  }
}

void GenerateWindow::LauncherFired() {
  runningTable_->setText("Generating " + QString::fromStdString(request_.path));
  if (!controller_.Start(request_)) {
    outcome_.kind = RunOutcome::Kind::Aborted;
    QDialog::done(Rejected);
    emit RunWindowClosed(outcome_);
  }
}

void GenerateWindow::ButtonClicked() {
  if (buttonIsDone_) {
    accept();
    return;
  }
  auto answer = Dialogs::Question(this, "Really abort table execution?",
                                  QMessageBox::Yes | QMessageBox::No);
  if (answer != QMessageBox::Yes) return;
  if (RunInProgress()) {
    // The worker stops at its next check; the window closes when it has returned.
    closeWhenRunEnds_ = true;
    if (launcher_->isActive()) {
      launcher_->stop();
      RunFinished({RunOutcome::Kind::Aborted, {}});
      return;
    }
    controller_.RequestAbort();
  } else {
    accept();
  }
}

void GenerateWindow::RunFinished(const RunOutcome& outcome) {
  outcome_ = outcome;
  if (outcome.kind != RunOutcome::Kind::Finished) closeWhenRunEnds_ = true;
  if (closeWhenRunEnds_) done(Rejected);
}

void GenerateWindow::done(int result) {
  // Closing during a run (close box, Escape) waits for the run to end.
  if (RunInProgress()) {
    closeWhenRunEnds_ = true;
    return;
  }
  if (!isVisible()) return;
  QDialog::done(result);
  emit RunWindowClosed(outcome_);
}

bool GenerateWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == screen_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    SetRetroScreen(!retroScreen_);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace rollwright
