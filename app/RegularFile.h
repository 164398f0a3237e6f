// Reading a file that has to be a regular file: anything else at the path (a
// named pipe, device, socket or folder) is named and never opened.
#pragma once

#include <QByteArray>
#include <QString>

namespace rollwright {

struct FileRead {
  enum class Status {
    Read,        // `contents` holds the whole file
    Missing,     // nothing is there
    NotRegular,  // `what` says what is there instead
    Unreadable,  // `reason` says why (the system's words)
  };
  Status status = Status::Missing;
  QByteArray contents;
  QString what;    // "a named pipe (FIFO)", "a character device", "a folder"…
  QString reason;  // "Permission denied"…
};

// Reads the whole of `path`, following symbolic links. The type is checked
// before the file is opened, and again on what was opened (which does not
// wait), so a named pipe that nothing writes to can never block the program
// and a device is never read.
FileRead ReadRegularFile(const QString& path);

}  // namespace rollwright
