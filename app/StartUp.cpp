// Start-up.
#include "StartUp.h"

#include <QCommandLineParser>
#include <QTimer>

#include "AboutBox.h"
#include "Dialogs.h"
#include "GenerateWindow.h"
#include "MainWindow.h"
#include "PreferencesDialog.h"
#include "Settings.h"
#include "StartArgument.h"

namespace rollwright {

namespace {

// These are matched on the raw arguments before any parsing, so help and version can be answered
// without creating a display.
const char* const kHelpOptions[] = {"-h", "--help", "-v", "--version"};

}  // namespace

QString ProgramVersion() { return QStringLiteral(ROLLWRIGHT_VERSION); }

// The first argument (the program name) is skipped, and only an exact match counts, so "--help=x"
// or "-hv" does not.
bool AsksOnlyForText(const QStringList& arguments) {
  for (const QString& argument : arguments.mid(1))
    for (const char* option : kHelpOptions)
      if (argument == QLatin1String(option)) return true;
  return false;
}

CommandLine ParseCommandLine(const QStringList& arguments, const ProgramEnvironment& env) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Rollwright: random tables for tabletop games. Shows the table files of a folder and runs "
      "them.\n\n" + SettingsSearchOrder());
  // Our own help and version options: Qt's would add --help-all, whose text
  // (Qt's own options) only its process() can print.
  QCommandLineOption help({"h", "help"}, "Show this help and exit.");
  QCommandLineOption version({"v", "version"}, "Show the version and exit.");
  parser.addOption(help);
  parser.addOption(version);
  QCommandLineOption settings("settings", "Use FILE as the settings file.", "FILE");
  QCommandLineOption screenshots("screenshots", "Save pictures of the windows into DIR and quit.",
                                 "DIR");
  parser.addOption(settings);
  parser.addOption(screenshots);
  parser.addPositionalArgument(
      "FILE", "A table file to select, or a folder to open, in the table browser.", "[FILE]");
  CommandLine line;
  // Fills the text and exit code and returns a copy of line with every other field at its default:
  // 0 for help or version, 2 for usage errors. An exitCode of -1 means the windows start.
  auto stop = [&line](QString text, int exitCode) {
    line.text = std::move(text);
    line.exitCode = exitCode;
    return line;
  };
  // parse rather than process: Qt would print and exit by itself, while here errors, help and
  // version come back as text for the caller.
  if (!parser.parse(arguments))
    return stop(parser.errorText() + "\nTry 'rollwright --help' for more information.", 2);
  if (parser.isSet(help)) return stop(parser.helpText(), 0);
  if (parser.isSet(version)) return stop("rollwright " + ProgramVersion() + "\n", 0);
  const QStringList positional = parser.positionalArguments();
  // Two or more FILE arguments are a usage error ending with exit code 2.
  if (positional.size() > 1)
    return stop("Only one table file or folder can be opened.\n"
                "Try 'rollwright --help' for more information.",
                2);
  // QCommandLineParser::value is empty when --settings is absent, which leaves FindSettingsFile to
  // apply the search order.
  line.settings = FindSettingsFile(parser.value(settings), env);
  line.screenshotDir = parser.value(screenshots);
  // value(0) is an empty string when no FILE was given, which ResolveStartArgument turns into
  // "keep the saved place".
  line.openPath = positional.value(0);
  return line;
}

// The dialogs and the generation window are parented to the main window and are destroyed with it;
// the returned unique_ptr owns only the main window.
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

void ApplyStartOptions(MainWindow& main, const CommandLine& line, const QString& workingFolder) {
  // The about box may not be set; then the settings location is not shown.
  if (AboutBox* about = main.About())
    about->ShowSettingsLocation(DescribeSettingsLocation(line.settings));
  const StartTarget target = ResolveStartArgument(line.openPath, workingFolder);
  if (!target.path.isEmpty()) main.SetSelectedTable(target.path);
  QStringList problems;
  // The settings problem comes first, then the argument's, joined by a blank line into one box.
  const QString settingsProblem = SettingsFileProblem(line.settings.path);
  if (!settingsProblem.isEmpty()) problems << settingsProblem;
  if (!target.message.isEmpty()) problems << target.message;
  if (problems.isEmpty()) return;
  // Once the event loop runs, so that the box stands over the shown window.
  QTimer::singleShot(0, &main, [&main, text = problems.join("\n\n")] {
    Dialogs::Warning(&main, text);
  });
}

}  // namespace rollwright
