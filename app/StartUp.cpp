// Start-up.
#include "StartUp.h"

#include <QCommandLineParser>

#include "AboutBox.h"
#include "GenerateWindow.h"
#include "MainWindow.h"
#include "PreferencesDialog.h"
#include "Settings.h"

namespace rollwright {

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription("Rollwright: random tables for tabletop games.");
  parser.addHelpOption();
  QCommandLineOption settings("settings", "Use FILE as the settings file.", "FILE");
  QCommandLineOption screenshots("screenshots", "Save pictures of the windows into DIR and quit.",
                                 "DIR");
  parser.addOption(settings);
  parser.addOption(screenshots);
  CommandLine line;
  if (!parser.parse(arguments)) {
    line.error = parser.errorText();
    return line;
  }
  if (parser.isSet("help")) {
    line.error = parser.helpText();
    return line;
  }
  line.settingsPath = parser.isSet(settings) ? parser.value(settings) : Settings::DefaultFilePath();
  line.screenshotDir = parser.value(screenshots);
  return line;
}

std::unique_ptr<MainWindow> CreateWindows(const QString& settingsPath) {
  auto main = std::make_unique<MainWindow>(settingsPath);
  // The preferences dialog reads the preferences each time it opens, never at
  // its creation; the generation window's screen style is the one just read.
  main->SetPreferencesDialog(new PreferencesDialog(main->Prefs(), main.get()));
  main->SetAboutBox(new AboutBox(main.get()));
  auto* generate = new GenerateWindow(main->Random(), main->Prefs(), main.get());
  main->SetGenerateWindow(generate);
  return main;
}

}  // namespace rollwright
