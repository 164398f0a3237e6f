// Reading a regular file without ever opening a named pipe, device or socket.
#include "RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rollwright {

namespace {

QString KindOf(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFDIR: return "a folder";
    case S_IFIFO: return "a named pipe (FIFO)";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFSOCK: return "a socket";
  }
  return "a special file";
}

FileRead NotRegular(mode_t mode) {
  FileRead result;
  result.status = FileRead::Status::NotRegular;
  result.what = KindOf(mode);
  return result;
}

FileRead Unreadable(QString reason) {
  FileRead result;
  result.status = FileRead::Status::Unreadable;
  result.reason = std::move(reason);
  return result;
}

FileRead Unreadable(int error) { return Unreadable(QString::fromLocal8Bit(std::strerror(error))); }

}  // namespace

FileRead ReadRegularFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::stat(name.constData(), &info) != 0) {
    // Nothing there (a dangling link included); any other failure, such as a
    // folder on the way that may not be searched, is no proof of absence.
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return Unreadable(errno);
  }
  if (!S_ISREG(info.st_mode)) return NotRegular(info.st_mode);

  // The path may have changed since: O_NONBLOCK keeps the open from waiting
  // for a writer should it now be a named pipe, and fstat judges what was opened.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Unreadable(errno);
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return Unreadable(error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return NotRegular(info.st_mode);
  }
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return Unreadable(file.errorString());
  }
  FileRead result;
  result.contents = file.readAll();
  if (file.error() != QFileDevice::NoError) return Unreadable(file.errorString());
  result.status = FileRead::Status::Read;
  return result;
}

}  // namespace rollwright
