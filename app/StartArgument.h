// The table file or folder named on the command line (`rollwright FILE.tbl`),
// as a file manager passes it: what the browser opens and what the user is told.
#pragma once

#include <QString>

namespace rollwright {

struct StartTarget {
  QString path;     // the table file to select or the folder to open; empty: the saved place
  QString message;  // why the argument could not be opened as given; empty when it could
};

// `argument` as typed or passed (relative paths count from `workingFolder`).
// A table file (".tbl" in any case) is selected, a folder opened; another
// file opens its folder with a message, and a missing one leaves the saved
// place with a message.
StartTarget ResolveStartArgument(const QString& argument, const QString& workingFolder);

}  // namespace rollwright
