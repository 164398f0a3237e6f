// rollwright: the desktop program. Everything but start-up lives in the app library.
#include <cstdio>

#include <QApplication>

#include "MainWindow.h"
#include "ScreenshotTour.h"
#include "StartUp.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Rollwright");

  rollwright::CommandLine line = rollwright::ParseCommandLine(QApplication::arguments());
  if (!line.error.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(line.error));
    return 2;
  }
  auto main = rollwright::CreateWindows(line.settingsPath);
  main->show();
  if (!line.screenshotDir.isEmpty()) rollwright::StartScreenshotTour(*main, line.screenshotDir);
  return app.exec();
}
