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
#include "Fonts.h"

namespace rollwright {

namespace {

// Fixed width of the whole dialog; the report area and the screen area both span it.
constexpr int kClientWidth = 517;
// The report area: title, phase, line counter and the action button.
constexpr int kReportHeight = 126;
// The screen area below it: a few lines of the 24-line screen text in sight
// (it scrolls), then the input line.
constexpr int kScreenFontPixels = 17;
// One screen line is the font size plus 3 pixels: 17 + 3 = 20.
constexpr int kScreenLineHeight = kScreenFontPixels + 3;
constexpr int kScreenLinesShown = 6;
// Six lines of 20 pixels plus 8 pixels give 128 pixels of visible screen text.
constexpr int kScreenTextHeight = kScreenLinesShown * kScreenLineHeight + 8;
// 4 pixels above the text, 128 of text and a 6-pixel gap put the input line at 138.
constexpr int kInputTop = 4 + kScreenTextHeight + 6;
// 138 + 20 + 4 (the input line's height) + 6 = 168, so the dialog is fixed at 517 × 294 with the
// 126-pixel report area.
constexpr int kScreenHeight = kInputTop + kScreenLineHeight + 4 + 6;

}  // namespace

// Builds the widgets and then wires the controller's signals straight to the labels and the
// screen. Everything the run shows arrives through these connections, not through calls from here.
GenerateWindow::GenerateWindow(RandomGenerator& random, Preferences& preferences, QWidget* parent)
    : QDialog(parent), preferences_(preferences), controller_(random, this) {
  setObjectName("generate");
  setWindowTitle("Generate");
  setWindowFlags(kFixedDialogFlags | Qt::MSWindowsFixedSizeDialogHint);
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(kClientWidth, kReportHeight + kScreenHeight);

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
  // Each new window starts in the Abort state, because the first click during a run must ask to
  // abort.
  SetButtonDone(false);
  connect(button_, &QPushButton::clicked, this, &GenerateWindow::ButtonClicked);

  BuildScreenArea();
  ApplyScreenStyle();
  // SetRetroScreen only writes the preference. The restyle happens here, so a change made anywhere
  // else (for example in the preferences dialog) reaches this window the same way.
  connect(&preferences_, &Preferences::changed, this, [this](Preferences::Key key) {
    if (key == Preferences::Key::ScreenType) ApplyScreenStyle();
  });

  // Single-shot. showEvent arms it and it fires kLauncherInterval (100 ms) later, so the run
  // starts from the event loop after the window has come up rather than inside Launch.
  launcher_ = new QTimer(this);
  launcher_->setObjectName("Timer_Launcher");
  launcher_->setSingleShot(true);
  launcher_->setInterval(kLauncherInterval);
  connect(launcher_, &QTimer::timeout, this, &GenerateWindow::LauncherFired);

  // The screen_ connections below need screen_ to exist already; BuildScreenArea above creates it.
  connect(&controller_, &RunController::RunTitleChanged, runningTable_, &QLabel::setText);
  connect(&controller_, &RunController::PhaseChanged, progress_, &QLabel::setText);
  connect(&controller_, &RunController::LineCounterChanged, tableLines_, &QLabel::setText);
  connect(&controller_, &RunController::ButtonStateChanged, this, &GenerateWindow::SetButtonDone);
  connect(&controller_, &RunController::ScreenCleared, screen_, &QPlainTextEdit::clear);
  connect(&controller_, &RunController::ScreenLineAppended, screen_,
          &QPlainTextEdit::appendPlainText);
  // The window cannot close while the run is going (see done), so a close request from the run
  // only marks it to close once Finished arrives.
  connect(&controller_, &RunController::RunWindowCloseRequested, this,
          [this] { closeWhenRunEnds_ = true; });
  connect(&controller_, &RunController::Finished, this, &GenerateWindow::RunFinished);
}

// The panel's filled background is the screen colour. The text, the cursor and the input line are
// its children, so its colour shows in the gaps around them.
void GenerateWindow::BuildScreenArea() {
  panelColor_ = new QWidget(this);
  panelColor_->setObjectName("Panel_Color");
  panelColor_->setAutoFillBackground(true);
  panelColor_->setGeometry(0, kReportHeight, kClientWidth, kScreenHeight);

  screen_ = new QPlainTextEdit(panelColor_);
  screen_->setObjectName("Memo_Screen");
  screen_->setFrameShape(QFrame::NoFrame);
  screen_->setReadOnly(true);
  screen_->setLineWrapMode(QPlainTextEdit::NoWrap);
  screen_->setGeometry(4, 4, kClientWidth - 8, kScreenTextHeight);
  // Sample content (an 80-character ruler line, then lines numbered 2 to 24) that stays until the
  // controller's ScreenCleared signal empties the screen.
  QStringList lines{"12345678901234567890123456789012345678901234567890123456789012345678901234567890"};
  for (int i = 2; i <= 24; ++i) lines << QString::number(i);
  screen_->setPlainText(lines.join('\n'));
  // A QPlainTextEdit receives mouse events at its viewport, so the filter goes there. eventFilter
  // turns a double click into a style toggle.
  screen_->viewport()->installEventFilter(this);

  cursor_ = new QLabel(">", panelColor_);
  cursor_->setObjectName("Label_Cursor");
  cursor_->setGeometry(4, kInputTop, 16, kScreenLineHeight + 4);

  input_ = new QLineEdit("test of input field", panelColor_);
  input_->setObjectName("Edit_Input");
  input_->setFrame(false);
  input_->setGeometry(22, kInputTop, kClientWidth - 30, kScreenLineHeight + 4);
}

bool GenerateWindow::RetroScreen() const { return preferences_.ScreenType(); }

void GenerateWindow::SetRetroScreen(bool retro) { preferences_.SetScreenType(retro); }

// Retro style is a black background with green bold Courier New. Otherwise the desktop's Base
// colour and black Arial are used. The cursor is always styled green but is visible only in retro
// style.
void GenerateWindow::ApplyScreenStyle() {
  const bool retro = preferences_.ScreenType();
  const QPalette system = QApplication::palette();
  const QColor background = retro ? QColor(Qt::black) : system.color(QPalette::Base);
  const QColor text = retro ? QColor(0x00, 0xFF, 0x00) : QColor(Qt::black);
  const QFont font = retro ? PixelFont("Courier New", kScreenFontPixels, true)
                           : PixelFont("Arial", kScreenFontPixels);

  QPalette panel = panelColor_->palette();
  panel.setColor(QPalette::Window, background);
  panelColor_->setPalette(panel);
  // The text and the input line get the same colours and font, so they read as one screen.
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
  // ButtonClicked reads this flag to choose between closing and asking to abort.
  buttonIsDone_ = done;
  // OK kind: the default button, so Enter closes the window; Abort kind: not.
  button_->setText(done ? "Done" : "&Abort");
  QIcon icon = style()->standardIcon(done ? QStyle::SP_DialogOkButton : QStyle::SP_DialogAbortButton);
  // Styles without an abort picture (Fusion has none) show the cancel one.
  if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_DialogCancelButton);
  button_->setIcon(icon);
  button_->setAutoDefault(done);
  button_->setDefault(done);
}

// Clears the outcome and close flag left by the previous run. armPending_ makes the coming
// showEvent start the launcher. Returns true as soon as the window is shown; the run itself starts
// about 100 ms later.
bool GenerateWindow::Launch(const LaunchRequest& request) {
  if (Busy()) return false;
  request_ = request;
  outcome_ = {};
  closeWhenRunEnds_ = false;
  armPending_ = true;
  show();
  return true;
}

// Stays true after the run has ended until the window is closed, so a second Launch cannot reuse a
// window whose result is still on screen.
bool GenerateWindow::Busy() const { return isVisible() || controller_.IsRunning(); }

// Also covers the gap between showing and LauncherFired, when the controller has not started yet.
bool GenerateWindow::RunInProgress() const {
  return launcher_->isActive() || controller_.IsRunning();
}

void GenerateWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Recentred on the primary screen's available area at every showing.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // Armed once per showing; regaining the focus later does not arm it again.
  if (armPending_) {
    armPending_ = false;
    launcher_->start();
  }
}

void GenerateWindow::LauncherFired() {
  // The title names the table before Start, so it is already set if Start refuses.
  runningTable_->setText("Generating " + QString::fromStdString(request_.path));
  // If the controller refuses to start, the window closes at once and the main window gets an
  // Aborted outcome through RunWindowClosed.
  if (!controller_.Start(request_)) {
    outcome_.kind = RunOutcome::Kind::Aborted;
    QDialog::done(Rejected);
    emit RunWindowClosed(outcome_);
  }
}

void GenerateWindow::ButtonClicked() {
  if (buttonIsDone_) {
    // accept goes through the overridden done(), which closes the window and emits
    // RunWindowClosed.
    accept();
    return;
  }
  auto answer = Dialogs::Question(this, "Really abort table execution?",
                                  QMessageBox::Yes | QMessageBox::No);
  // No, or closing the question box, leaves the run going.
  if (answer != QMessageBox::Yes) return;
  if (RunInProgress()) {
    // The worker stops at its next check; the window closes when it has returned.
    closeWhenRunEnds_ = true;
    // While the launcher is still pending, the controller never started, so there is nothing to
    // wait for. The run is ended on the spot as Aborted, and RunFinished closes the window because
    // closeWhenRunEnds_ is set.
    if (launcher_->isActive()) {
      launcher_->stop();
      RunFinished({RunOutcome::Kind::Aborted, {}});
      return;
    }
    // The window closes later, when the controller's Finished signal reaches RunFinished.
    controller_.RequestAbort();
  } else {
    // No run is left to abort, so the window simply closes.
    accept();
  }
}

void GenerateWindow::RunFinished(const RunOutcome& outcome) {
  // "Really abort?" has no point once the run is over: it is answered No.
  Dialogs::AnswerOpenBoxes(this, QMessageBox::No);
  outcome_ = outcome;
  // Any outcome other than Finished closes the window. A Finished run closes it only if a close
  // was asked for during the run; otherwise the window stays up for the user.
  if (outcome.kind != RunOutcome::Kind::Finished) closeWhenRunEnds_ = true;
  if (closeWhenRunEnds_) done(Rejected);
}

// Every way of closing (Escape, the close box, accept, RunFinished) comes through here. The
// RunWindowClosed signal goes out only after the dialog has really closed.
void GenerateWindow::done(int result) {
  // Closing during a run (close box, Escape) waits for the run to end.
  if (RunInProgress()) {
    closeWhenRunEnds_ = true;
    return;
  }
  // A second call after the window has already closed emits nothing, so the main window hears of
  // each run once.
  if (!isVisible()) return;
  QDialog::done(result);
  emit RunWindowClosed(outcome_);
}

bool GenerateWindow::eventFilter(QObject* watched, QEvent* event) {
  // A double click on the screen toggles the retro style through the preferences. The event is
  // consumed, so it does not also select a word.
  if (watched == screen_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    SetRetroScreen(!RetroScreen());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace rollwright
