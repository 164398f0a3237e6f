// rollwright: the desktop program. Everything but start-up lives in the app library.
#include <cstdio>

#include <QApplication>
#include <QDir>

#include "MainWindow.h"
#include "Pictures.h"
#include "ScreenshotTour.h"
#include "StartUp.h"

namespace {

QStringList Arguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// Help, version and usage errors: the text on its stream, and the exit status.
int PrintAndExit(const rollwright::CommandLine& line) {
  std::fprintf(line.exitCode == 0 ? stdout : stderr, "%s", qPrintable(line.text));
  if (!line.text.endsWith('\n')) std::fputc('\n', line.exitCode == 0 ? stdout : stderr);
  return line.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName("Rollwright");
  QCoreApplication::setApplicationVersion(rollwright::ProgramVersion());
  // Help and the version are answered without a display, as in a terminal
  // over ssh or a package check.
  if (rollwright::AsksOnlyForText(Arguments(argc, argv))) {
    QCoreApplication core(argc, argv);
    auto line = rollwright::ParseCommandLine(core.arguments(),
                                             rollwright::ProgramEnvironment::Current());
    if (!line.StartsWindows()) return PrintAndExit(line);
  }

  QApplication app(argc, argv);
  // The desktop entry's name lets Wayland compositors find the icon and group windows.
  QGuiApplication::setDesktopFileName("io.github.rollwright.Rollwright");
  QApplication::setWindowIcon(rollwright::ProgramIcon());

  auto line = rollwright::ParseCommandLine(QApplication::arguments(),
                                           rollwright::ProgramEnvironment::Current());
  if (!line.StartsWindows()) return PrintAndExit(line);
  auto main = rollwright::CreateWindows(line.settings.path);
  main->show();
  rollwright::ApplyStartOptions(*main, line, QDir::currentPath());
  if (!line.screenshotDir.isEmpty()) rollwright::StartScreenshotTour(*main, line.screenshotDir);
  return app.exec();
}
