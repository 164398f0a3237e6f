// Start-up: the command line and the creation of the windows in their order.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

namespace rollwright {

class MainWindow;

struct CommandLine {
  QString settingsPath;   // --settings FILE, else rollwright.ini beside the program
  QString screenshotDir;  // --screenshots DIR: save pictures of the windows and quit
  QString error;          // a usage error, empty when the command line is fine
};

CommandLine ParseCommandLine(const QStringList& arguments);

// Creates the windows in their order: the main window (which reads the
// settings file) first, then the generation window, which takes its screen
// style from what the main window read. Only the main window is shown later.
std::unique_ptr<MainWindow> CreateWindows(const QString& settingsPath);

}  // namespace rollwright
