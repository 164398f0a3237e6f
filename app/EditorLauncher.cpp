// Starting the external table editor.
#include "EditorLauncher.h"

#include <QFileInfo>
#include <QProcess>

namespace rollwright {

// If the setting names an existing file, it is used whole as the program, so spaces in its path
// are kept. Otherwise it is split into words, as on a command line. For example, "editor --new"
// with a table path gives program "editor" and arguments ["--new", path]. An empty setting leaves
// the program empty.
EditorCommand MakeEditorCommand(const QString& setting, const QString& tablePath) {
  EditorCommand command;
  QStringList words;
  if (QFileInfo(setting).isFile())
    words << setting;
  else
    words = QProcess::splitCommand(setting);
  if (!words.isEmpty()) {
    command.program = words.takeFirst();
    command.arguments = words;
  }
  if (!tablePath.isEmpty()) command.arguments << tablePath;
  return command;
}

bool StartEditor(const QString& setting, const QString& tablePath, QString* error) {
  const EditorCommand command = MakeEditorCommand(setting, tablePath);
  if (command.program.isEmpty()) {
    if (error) *error = "No table editor is set. Choose one under Prefs, Table Editor.";
    return false;
  }
  // The editor is started detached, so it runs on its own. On failure the error names the program
  // that could not be started; error may be null.
  if (!QProcess::startDetached(command.program, command.arguments)) {
    if (error)
      *error = QString("The table editor \"%1\" could not be started. Choose another under "
                       "Prefs, Table Editor.")
                   .arg(command.program);
    return false;
  }
  return true;
}

}  // namespace rollwright
