// How the desktop program's View copes with a large table file: the time until
// every line is in the output panel, the longest the window went without
// answering meanwhile, and the memory the load took beside the file's size.
// It drives the real windows as start-up builds them, with line numbers on.
//
// Run on any platform plugin; without a display: QT_QPA_PLATFORM=offscreen.
//   app_view_bench [--lines N]     (600,000 lines of about 97 bytes: 58 MB)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "MainWindow.h"
#include "OutputPanel.h"
#include "StartUp.h"

using namespace rollwright;

namespace {

// A value of /proc/self/status in MiB ("VmRSS", "VmHWM").
double StatusMiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
  return 0;
}

int Fail(const char* what) {
  std::fprintf(stderr, "app_view_bench: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Rollwright");

  int lines = 600000;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--lines" && i + 1 < args.size()) {
      lines = args[++i].toInt();
    } else {
      std::fprintf(stderr, "usage: app_view_bench [--lines N]\n");
      return 2;
    }
  }
  if (lines < 1) return Fail("lines must be at least 1");

  QTemporaryDir dir;
  if (!dir.isValid()) return Fail("no temporary folder");
  const QString tablePath = dir.filePath("large.tbl");
  {
    QFile table(tablePath);
    QFile settings(dir.filePath("rollwright.ini"));
    if (!table.open(QIODevice::WriteOnly) || !settings.open(QIODevice::WriteOnly))
      return Fail("cannot write the table or settings file");
    table.write(": A large table for the View benchmark\n.table Main\n");
    for (int i = 3; i <= lines; ++i)
      table.write(QString("%1 The %1th entry: a line of a large table, about as long as a "
                          "line of a real one.\n")
                      .arg(i, 7, 10, QChar('0'))
                      .toUtf8());
    settings.write("[Directory]\nFile=" + tablePath.toUtf8() + "\n");
  }
  const double fileMiB = QFile(tablePath).size() / (1024.0 * 1024.0);

  std::unique_ptr<MainWindow> main = CreateWindows(dir.filePath("rollwright.ini"));
  main->Prefs().SetNumberView(true);
  main->show();
  QEventLoop settle;
  QTimer::singleShot(200, &settle, &QEventLoop::quit);
  settle.exec();
  const double rssBefore = StatusMiB("VmRSS");

  // A tick every 5 ms; the longest gap between two ticks is the longest the
  // window could not answer.
  QElapsedTimer clock, sinceTick;
  qint64 longestPause = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longestPause = std::max(longestPause, sinceTick.restart());
  });
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!main->ViewLoading()) loop.quit();
  });
  clock.start();
  sinceTick.start();
  tick.start(5);
  main->View();
  const qint64 returned = clock.elapsed();
  poll.start(5);
  loop.exec();
  const qint64 loaded = clock.elapsed();
  tick.stop();

  if (main->Output()->Lines().size() != lines) return Fail("the panel does not hold every line");
  const double peak = StatusMiB("VmHWM");
  std::printf("app_view_bench: %d lines, %.1f MiB, platform %s\n", lines, fileMiB,
              qPrintable(QGuiApplication::platformName()));
  std::printf("View returned to the window after %lld ms; all lines in after %lld ms\n",
              (long long)returned, (long long)loaded);
  std::printf("longest the window went without answering: %lld ms\n", (long long)longestPause);
  std::printf("memory: %.0f MiB before, %.0f MiB after, peak %.0f MiB: the load took %.1f times "
              "the file's size at its peak\n",
              rssBefore, StatusMiB("VmRSS"), peak, (peak - rssBefore) / fileMiB);
  return 0;
}
