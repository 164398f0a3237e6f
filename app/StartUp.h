// Start-up: the command line and the creation of the windows in their order.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "ProgramFolders.h"

namespace rollwright {

class MainWindow;

struct CommandLine {
  SettingsLocation settings;  // --settings FILE, else the first of the search order
  QString screenshotDir;      // --screenshots DIR: save pictures of the windows and quit
  QString openPath;           // FILE or FOLDER to show in the browser, as given
  // Help, version or a usage error: the program prints `text` and ends with
  // `exitCode` (0 on standard output, else on standard error) instead of starting.
  QString text;
  int exitCode = -1;
  bool StartsWindows() const { return exitCode < 0; }
};

// The program's version, as the build sets it.
QString ProgramVersion();

CommandLine ParseCommandLine(const QStringList& arguments, const ProgramEnvironment& env);

// True when the command line only asks for help or the version: those are
// answered without a display.
bool AsksOnlyForText(const QStringList& arguments);

// Creates the windows in their order: the main window (which reads the
// settings file) first, then the generation window, which takes its screen
// style from what the main window read. Only the main window is shown later.
std::unique_ptr<MainWindow> CreateWindows(const QString& settingsPath);

// After the main window is shown: the browser shows the command line's table
// file or folder, and what stands in the way of the settings or the file is
// said in a message box once the window is up.
void ApplyStartOptions(MainWindow& main, const CommandLine& line, const QString& workingFolder);

}  // namespace rollwright
