// The settings file's search order and the bundled examples folder.
#include "ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include "RegularFile.h"

namespace rollwright {

namespace {

const char* const kSettingsFolderName = "rollwright";
const char* const kSettingsFileName = "rollwright.ini";

QString ConfigHome(const ProgramEnvironment& env) {
  // Relative values are to be ignored, so a stray "XDG_CONFIG_HOME=config"
  // never scatters settings files over whatever folder the program starts in.
  if (!env.xdgConfigHome.isEmpty() && QDir::isAbsolutePath(env.xdgConfigHome))
    return QDir::cleanPath(env.xdgConfigHome);
  return QDir::cleanPath(env.home + "/.config");
}

// The nearest folder above `path` that exists, or a file that stands where a
// folder should.
QFileInfo NearestExisting(const QString& path) {
  QFileInfo at(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  while (!at.exists()) {
    QFileInfo parent(at.path());
    if (parent.absoluteFilePath() == at.absoluteFilePath()) break;
    at = parent;
  }
  return at;
}

}  // namespace

ProgramEnvironment ProgramEnvironment::Current() {
  ProgramEnvironment env;
  QFileInfo exe(QCoreApplication::applicationFilePath());
  env.executableFolder = exe.absolutePath();
  env.executableName = exe.completeBaseName();
  // access() rather than the permission bits: it also answers for read-only
  // mounts and for root.
  env.executableFolderWritable = ::access(QFile::encodeName(env.executableFolder), W_OK) == 0;
  env.xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
  env.home = QDir::homePath();
  return env;
}

SettingsLocation FindSettingsFile(const QString& commandLinePath, const ProgramEnvironment& env) {
  if (!commandLinePath.isEmpty()) return {commandLinePath, SettingsSource::CommandLine};
  // The portable form: a settings file that travels with the program. Only
  // one that is already there counts, and only where it can be saved again.
  const QString beside = env.executableFolder + "/" + env.executableName + ".ini";
  if (env.executableFolderWritable && QFileInfo(beside).isFile())
    return {beside, SettingsSource::BesideProgram};
  return {ConfigHome(env) + "/" + kSettingsFolderName + "/" + kSettingsFileName,
          SettingsSource::ConfigFolder};
}

QString SettingsSearchOrder() {
  return "The settings file is the one given with --settings, else rollwright.ini beside the "
         "program when it is there and its folder is writable, else "
         "$XDG_CONFIG_HOME/rollwright/rollwright.ini (~/.config/rollwright/rollwright.ini).";
}

QString DescribeSettingsLocation(const SettingsLocation& location) {
  const QString path = QDir::toNativeSeparators(location.path);
  switch (location.source) {
    case SettingsSource::CommandLine:
      return QString("Settings: %1 (given with --settings)").arg(path);
    case SettingsSource::BesideProgram:
      return QString("Settings: %1 (beside the program)").arg(path);
    case SettingsSource::ConfigFolder:
      break;
  }
  return QString("Settings: %1").arg(path);
}

QString SettingsFileProblem(const QString& path) {
  const QString shown = QDir::toNativeSeparators(path);
  const FileRead file = ReadRegularFile(path);
  switch (file.status) {
    case FileRead::Status::Read:
      return {};
    case FileRead::Status::NotRegular:
      return QString("The settings file %1 is %2, not a regular file. Rollwright starts with its "
                     "default settings, never opens it and cannot save the settings there.")
          .arg(shown, file.what);
    case FileRead::Status::Unreadable:
      return QString("The settings file %1 cannot be read (%2). Rollwright starts with its "
                     "default settings and leaves the file as it is.")
          .arg(shown, file.reason);
    case FileRead::Status::Missing:
      break;
  }
  // The file is created on the first save, with the folders above it.
  const QFileInfo existing = NearestExisting(QFileInfo(path).absolutePath());
  const QString blocker = QDir::toNativeSeparators(existing.absoluteFilePath());
  if (!existing.isDir())
    return QString("The settings cannot be saved to %1: %2 is not a folder.").arg(shown, blocker);
  if (::access(QFile::encodeName(existing.absoluteFilePath()), W_OK | X_OK) != 0)
    return QString("The settings cannot be saved to %1: the folder %2 is not writable.")
        .arg(shown, blocker);
  return {};
}

QString BundledExamplesFolder(const ProgramEnvironment& env) {
  const QStringList candidates = {env.executableFolder + "/examples",
                                  env.executableFolder + "/../share/rollwright/examples"};
  for (const QString& candidate : candidates)
    if (QFileInfo(candidate).isDir()) return QDir(candidate).canonicalPath();
  return {};
}

}  // namespace rollwright
