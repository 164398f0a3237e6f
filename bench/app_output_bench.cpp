// How long the desktop program takes to show a long run's output once the
// engine has finished. It drives the real windows as start-up builds them: the
// main window sends the run to the generation window, whose run controller
// feeds the main window's output panel; when the run is done the benchmark
// presses "Done", as the user would, and waits until the output panel has
// painted with every line in it. A second step presses Ctrl+End in the panel
// and waits for the last lines to be painted.
//
// The engine's own time is taken on the worker thread around the engine call,
// so the lag below starts when the engine has really returned, not when the
// window thread gets round to hearing about it.
//
// Run on any platform plugin; without a display: QT_QPA_PLATFORM=offscreen.
//   app_output_bench [--rounds N] [--lines N]     (or ROUNDS=N in the environment)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include "Dialogs.h"
#include "GenerateWindow.h"
#include "MainWindow.h"
#include "OutputPanel.h"
#include "StartUp.h"

using namespace rollwright;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One line per pass, with a die and a table call, so each line costs the
// engine some real work and the lines differ from each other.
constexpr char kTable[] =
    ": One treasure line per pass, for the desktop output benchmark.\n"
    ".table Many\n"
    "A chest of <3d6> gold pieces and a\\n [Gem].\n"
    "\n"
    ".table Gem\n"
    ".roll <1d3>\n"
    "1 opal\n"
    "2 emerald\n"
    "3 ruby\n";

constexpr char kLinePrefix[] = "A chest of ";

// Notes the first paint of a widget after it is armed, and calls back once
// that paint has been handled: the zero timer is queued from inside the paint
// event, so it runs only after the paint and the flush to the window are done.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
  void Arm(std::function<bool()> ready, std::function<void()> painted) {
    ready_ = std::move(ready);
    painted_ = std::move(painted);
  }
  void Disarm() { painted_ = nullptr; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && painted_ && ready_()) {
      auto painted = std::move(painted_);
      painted_ = nullptr;
      QTimer::singleShot(0, this, std::move(painted));
    }
    return false;
  }

 private:
  std::function<bool()> ready_;
  std::function<void()> painted_;
};

struct Round {
  double engine = 0;      // engine call on the worker, start to return
  double handOver = 0;    // engine returned -> Finished on the window thread
  double shown = 0;       // Finished -> Done pressed -> all lines painted
  double lag = 0;         // engine returned -> all lines painted
  double scrollEnd = 0;   // Ctrl+End -> the last lines painted
};

int Fail(const char* what) {
  std::fprintf(stderr, "app_output_bench: %s\n", what);
  return 1;
}

// Runs the event loop until `done` is called or `timeoutMs` passes; false on timeout.
bool RunUntil(const std::function<void(std::function<void()> done)>& start, int timeoutMs) {
  QEventLoop loop;
  bool finished = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, &loop, &QEventLoop::quit);
  watchdog.start(timeoutMs);
  start([&] {
    finished = true;
    loop.quit();
  });
  if (!finished) loop.exec();
  return finished;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Rollwright");

  int rounds = 5;
  int lines = 100000;
  if (const char* env = std::getenv("ROUNDS")) rounds = std::atoi(env);
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--rounds" && i + 1 < args.size()) {
      rounds = args[++i].toInt();
    } else if (args[i] == "--lines" && i + 1 < args.size()) {
      lines = args[++i].toInt();
    } else {
      std::fprintf(stderr, "usage: app_output_bench [--rounds N] [--lines N]\n");
      return 2;
    }
  }
  if (rounds < 1 || lines < 1) return Fail("rounds and lines must be at least 1");

  QTemporaryDir dir;
  if (!dir.isValid()) return Fail("no temporary folder");
  const QString tablePath = dir.filePath("many_lines.tbl");
  const QString settingsPath = dir.filePath("rollwright.ini");
  {
    QFile table(tablePath);
    QFile settings(settingsPath);
    if (!table.open(QIODevice::WriteOnly) || !settings.open(QIODevice::WriteOnly))
      return Fail("cannot write the table or settings file");
    table.write(kTable);
    settings.write("[Directory]\nFile=" + tablePath.toUtf8() + "\n");
  }

  std::unique_ptr<MainWindow> main = CreateWindows(settingsPath);
  GenerateWindow* generate = main->Generate();
  OutputPanel* output = main->Output();
  auto* button = generate ? generate->findChild<QPushButton*>("BitBtn_Button") : nullptr;
  if (!output || !button) return Fail("the windows are not as expected");

  // The engine call as the controller makes it, with its start and end noted
  // on the worker.
  std::atomic<Clock::rep> engineStart{0}, engineEnd{0};
  generate->Controller().SetRunBody([&](Engine& engine, const RunRequest& request) {
    engineStart = Clock::now().time_since_epoch().count();
    try {
      engine.ProcessTable(request);
    } catch (...) {
      engineEnd = Clock::now().time_since_epoch().count();
      throw;
    }
    engineEnd = Clock::now().time_since_epoch().count();
  });
  auto at = [](Clock::rep ticks) { return Clock::time_point(Clock::duration(ticks)); };

  PaintWatch watch(output->viewport());

  // Start-up: the main window shown and painted once, before any run.
  main->show();
  if (!RunUntil(
          [&](auto done) {
            watch.Arm([] { return true; }, done);
            output->viewport()->update();
          },
          30000))
    return Fail("the main window never painted");

  std::printf("app_output_bench: %d lines per run, %d rounds, platform %s\n", lines, rounds,
              qPrintable(QGuiApplication::platformName()));
  std::printf("%5s %10s %10s %10s %10s %12s\n", "round", "engine ms", "handover", "shown ms",
              "lag ms", "ctrl+end ms");

  std::vector<Round> results;
  for (int r = 1; r <= rounds; ++r) {
    Round round;
    RunOutcome outcome;
    Clock::time_point finishedAt, shownAt;
    bool wrongState = false;
    // An engine error would open a message box when the window closes; answer it.
    Dialogs::ResetForTest();
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    engineStart = engineEnd = 0;

    QMetaObject::Connection onFinished;
    const bool ok = RunUntil(
        [&](auto done) {
          onFinished = QObject::connect(
              &generate->Controller(), &RunController::Finished, generate,
              [&, done](const RunOutcome& o) {
                finishedAt = Clock::now();
                outcome = o;
                if (o.kind != RunOutcome::Kind::Finished || button->text() != "Done") {
                  wrongState = true;
                  done();
                  return;
                }
                // The user presses Done; the main window comes back with the output.
                watch.Arm([&] { return main->isVisible() && output->Lines().size() == lines; },
                          [&, done] {
                            shownAt = Clock::now();
                            done();
                          });
                QTimer::singleShot(0, button, [button] { button->click(); });
              });
          // What MainWindow::RunTable does, with a run count beyond the keypad's 9999.
          LaunchRequest request;
          request.path = tablePath.toStdString();
          request.timesToRun = lines;
          request.preferences = main->Prefs().ForEngine();
          main->hide();
          if (!generate->Launch(request)) {
            wrongState = true;
            done();
          }
        },
        120000);
    QObject::disconnect(onFinished);
    watch.Disarm();
    if (!ok) return Fail("the run or the display did not end within 120 s");
    if (wrongState) {
      std::fprintf(stderr, "app_output_bench: the run ended as kind %d: %s\n", int(outcome.kind),
                   qPrintable(outcome.message));
      return 1;
    }

    // What the panel holds must be exactly the run's lines.
    const QStringList& held = output->Lines();
    if (held.size() != lines) {
      std::fprintf(stderr, "app_output_bench: the panel holds %lld lines, expected %d\n",
                   (long long)held.size(), lines);
      return 1;
    }
    for (const QString& line : held)
      if (!line.startsWith(kLinePrefix))
        return Fail(qPrintable("unexpected output line: " + line));

    // The user goes to the end of the output.
    Clock::time_point endKey, endShown;
    QScrollBar* vertical = output->verticalScrollBar();
    // A short run that fits on one page is at its end already: nothing to time.
    const bool atEnd = vertical->value() == vertical->maximum();
    const bool scrolled = atEnd || RunUntil(
        [&](auto done) {
          watch.Arm([&] { return vertical->value() == vertical->maximum(); },
                    [&, done] {
                      endShown = Clock::now();
                      done();
                    });
          endKey = Clock::now();
          QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
          QApplication::sendEvent(output, &press);
          QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier);
          QApplication::sendEvent(output, &release);
        },
        30000);
    watch.Disarm();
    if (!scrolled) return Fail("Ctrl+End did not bring the last lines into view");
    if (output->FirstShownLine() == 0 && lines > 1000)
      return Fail("the view did not move to the end");

    const Clock::time_point started = at(engineStart.load()), ended = at(engineEnd.load());
    round.engine = Ms(started, ended);
    round.handOver = Ms(ended, finishedAt);
    round.shown = Ms(finishedAt, shownAt);
    round.lag = Ms(ended, shownAt);
    round.scrollEnd = atEnd ? 0 : Ms(endKey, endShown);
    results.push_back(round);
    std::printf("%5d %10.1f %10.1f %10.1f %10.1f %12.1f\n", r, round.engine, round.handOver,
                round.shown, round.lag, round.scrollEnd);
    std::fflush(stdout);
  }

  auto median = [&](double Round::*field) {
    std::vector<double> v;
    for (const Round& round : results) v.push_back(round.*field);
    return Median(v);
  };
  const double engine = median(&Round::engine), lag = median(&Round::lag);
  std::printf("%6s %10.1f %10.1f %10.1f %10.1f %12.1f\n", "median", engine,
              median(&Round::handOver), median(&Round::shown), lag, median(&Round::scrollEnd));
  std::printf("engine run %.1f ms; display lag (engine returned -> all lines painted) %.1f ms; "
              "total %.1f ms\n",
              engine, lag, engine + lag);
  std::printf("target: display lag under 500 ms: %s\n", lag < 500 ? "met" : "NOT met");
  return 0;
}
