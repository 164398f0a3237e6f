// Starting the external table editor: the editor setting split into a program
// and its own arguments the way a shell splits words, the table path appended
// as one argument of its own, and the program started directly, never through
// a shell.
#pragma once

#include <QString>
#include <QStringList>

namespace rollwright {

struct EditorCommand {
  QString program;  // empty when the setting names no program
  QStringList arguments;
};

// `setting` naming an existing file is the program itself, spaces and all;
// otherwise its words are the program and its arguments: words part at spaces,
// double quotes hold a word together, and three double quotes stand for one
// (QProcess::splitCommand). Characters a shell treats specially, such as ";"
// or "$(...)", are ordinary characters of an argument here. A non-empty
// `tablePath` is appended unchanged as the last argument.
EditorCommand MakeEditorCommand(const QString& setting, const QString& tablePath);

// Starts the editor detached. False, with a message for the user in `error`,
// when there is no program or it cannot be started.
bool StartEditor(const QString& setting, const QString& tablePath, QString* error = nullptr);

}  // namespace rollwright
