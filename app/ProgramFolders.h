// Where the program finds its files: the settings file's search order and the
// bundled example tables, worked out from an environment that tests can make up.
#pragma once

#include <QString>

namespace rollwright {

// What the search looks at: the running program's folder and name and the
// user's environment variables.
struct ProgramEnvironment {
  QString executableFolder;  // absolute, without a trailing "/"
  QString executableName;    // "rollwright": the portable file is rollwright.ini
  bool executableFolderWritable = false;
  QString xdgConfigHome;  // $XDG_CONFIG_HOME as set (may be empty or relative)
  QString home;           // the user's home folder

  // The running program's.
  static ProgramEnvironment Current();
};

enum class SettingsSource {
  CommandLine,    // --settings FILE
  BesideProgram,  // a rollwright.ini that already lies in the program's writable folder
  ConfigFolder,   // $XDG_CONFIG_HOME/rollwright/rollwright.ini
};

struct SettingsLocation {
  QString path;
  SettingsSource source = SettingsSource::ConfigFolder;
};

// The settings file, first match wins: `commandLinePath` when not empty; the
// portable rollwright.ini beside the program when it exists and its folder is
// writable; else rollwright/rollwright.ini in the user's configuration folder
// ($XDG_CONFIG_HOME when it is an absolute path, else ~/.config).
SettingsLocation FindSettingsFile(const QString& commandLinePath, const ProgramEnvironment& env);

// The search order in one sentence, for --help and the about box.
QString SettingsSearchOrder();

// One line for the about box: the file and why it was chosen.
QString DescribeSettingsLocation(const SettingsLocation& location);

// What keeps the program from reading the settings file or from saving it
// later (a file it cannot read, anything but a regular file, a folder that
// cannot be created); empty when nothing does. A file that does not exist yet
// is no problem. A named pipe or device is named without being opened.
QString SettingsFileProblem(const QString& path);

// The example tables shipped with the program: examples/ beside the program,
// else share/rollwright/examples next to its bin folder (an installed program,
// and the build tree, which links the source's examples there). Empty when
// there are none.
QString BundledExamplesFolder(const ProgramEnvironment& env);

}  // namespace rollwright
