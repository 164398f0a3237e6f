// Resolving the command line's table file or folder.
#include "StartArgument.h"

#include <QDir>
#include <QFileInfo>

#include "TableFiles.h"

namespace rollwright {

// A relative argument is joined to workingFolder, an absolute one stays as given: "tables/a.tbl"
// from "/home/u" becomes "/home/u/tables/a.tbl". An empty argument returns an empty target, so the
// saved place stays.
StartTarget ResolveStartArgument(const QString& argument, const QString& workingFolder) {
  if (argument.isEmpty()) return {};
  const QFileInfo info(QDir(workingFolder).absoluteFilePath(argument));
  const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
  if (!info.exists())
    return {{}, QString("%1 was not opened: there is no such file or folder.").arg(shown)};
  if (info.isDir()) return {info.absoluteFilePath(), {}};
  // For any other file, the path handed back is its containing folder, not the file.
  if (!IsTableFileName(info.fileName()))
    return {info.absolutePath(),
            QString("%1 is not a table file (.tbl); its folder is shown instead.").arg(shown)};
  return {info.absoluteFilePath(), {}};
}

}  // namespace rollwright
