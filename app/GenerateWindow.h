// The generation window: shown while a table file is read and run, with the
// run's progress, the Abort/Done button and the imitation text screen.
#pragma once

#include <QDialog>

#include "Preferences.h"
#include "RunController.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace rollwright {

class GenerateWindow : public QDialog {
  Q_OBJECT

 public:
  // Takes its screen style from the preferences (ScreenType) and keeps it there.
  GenerateWindow(RandomGenerator& random, Preferences& preferences, QWidget* parent = nullptr);

  // Shows the window modally; the launcher runs `request` shortly after. False
  // (and nothing happens) while a showing or a run is in progress.
  bool Launch(const LaunchRequest& request);
  bool Busy() const;

  bool RetroScreen() const;
  void SetRetroScreen(bool retro);

  RunController& Controller() { return controller_; }

  // The launcher's delay after the window comes up.
  static constexpr int kLauncherInterval = 100;

 signals:
  // The window has closed after a run; the main window shows itself again.
  void RunWindowClosed(const rollwright::RunOutcome& outcome);

 public slots:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildScreenArea();
  void ApplyScreenStyle();
  void SetButtonDone(bool done);
  void LauncherFired();
  void ButtonClicked();
  void RunFinished(const RunOutcome& outcome);
  bool RunInProgress() const;

  Preferences& preferences_;
  RunController controller_;
  LaunchRequest request_;
  RunOutcome outcome_;
  bool armPending_ = false;        // the next showing arms the launcher
  bool closeWhenRunEnds_ = false;  // closed, aborted or failed during the run
  bool buttonIsDone_ = false;

  QLabel* runningTable_;
  QLabel* progress_;
  QLabel* tableLines_;
  QPushButton* button_;
  QWidget* panelColor_;
  QPlainTextEdit* screen_;
  QLineEdit* input_;
  QLabel* cursor_;
  QTimer* launcher_;
};

}  // namespace rollwright
