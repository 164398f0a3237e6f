// Helpers shared by the desktop program's tests.
#include "app_test_support.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "Dialogs.h"
#include "GenerateWindow.h"
#include "MainWindow.h"
#include "StartUp.h"

namespace rollwright::testing {

// Opening with WriteOnly truncates an existing file, so `contents` replaces it entirely. A file
// that cannot be opened stops the whole test program through qFatal, instead of letting a test go
// on without its input. The file is closed when `file` goes out of scope.
void WriteTextFile(const QString& path, const QByteArray& contents) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write(contents);
}

// A file that cannot be opened reads as an empty array. A missing settings file then makes a
// test's `contains` checks fail, instead of stopping the program.
QByteArray ReadTextFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// A null QString means success. The POSIX calls take the path in the file system's encoding from
// QFile::encodeName, and a kind not listed below reaches qFatal.
QString MakeSpecialFile(const QString& kind, const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (kind == "folder") return QDir().mkpath(path) ? QString() : "cannot make a folder";
  if (kind == "fifo") return ::mkfifo(name.constData(), 0600) == 0 ? QString() : "no mkfifo";
  if (kind == "link-to-fifo") {
    // The pipe gets a ".pipe" suffix beside the link: for "x.tbl" the pipe is "x.tbl.pipe", and
    // "x.tbl" is the link to it.
    const QString pipe = path + ".pipe";
    if (::mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0) return "no mkfifo";
    return QFile::link(pipe, path) ? QString() : "cannot make a link";
  }
  if (kind == "device") {
    if (::geteuid() != 0) return QFile::link("/dev/null", path) ? QString() : "cannot make a link";
    // Never a link to /dev/null as root: a faulty save would replace the real one.
    return ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0
               ? QString()
               : "cannot make a device node here";
  }
  if (kind == "socket") {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero, hence `>=`. Because `address` starts zeroed,
    // the copy leaves that terminator in place.
    if (size_t(name.size()) >= sizeof(address.sun_path)) return "path too long for a socket";
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding creates the socket file at the path, and closing the descriptor leaves that file
    // behind, which is all the caller needs.
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return bound ? QString() : "cannot make a socket";
  }
  qFatal("unknown kind of file %s", qPrintable(kind));
}

void AddSpecialFileRows() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("what");
  QTest::newRow("named pipe") << "fifo" << "a named pipe (FIFO)";
  QTest::newRow("link to a named pipe") << "link-to-fifo" << "a named pipe (FIFO)";
  QTest::newRow("character device") << "device" << "a character device";
  QTest::newRow("socket") << "socket" << "a socket";
  QTest::newRow("folder") << "folder" << "a folder";
}

// lstat reports a link as a link rather than its target. The type bits are printed in octal, so a
// regular file shows 100000. The target is empty for anything that is not a link, and the result
// is "missing" when lstat fails.
QString FileIdentity(const QString& path) {
  struct stat info{};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return "missing";
  return QString("type %1, inode %2, target '%3'")
      .arg(info.st_mode & S_IFMT, 0, 8)
      .arg(info.st_ino)
      .arg(QFile::symLinkTarget(path));
}

bool FinishesWithoutBlockingOn(const QString& fifo, const std::function<void()>& call) {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool rescued = false;
  // The watchdog waits up to 5 s for `done`. If it times out, it marks the call as rescued and
  // keeps opening the pipe every 100 ms until the call ends.
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (finished.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) return;
    rescued = true;
    // Opening both ends at once never blocks here, and it lets an open()
    // waiting for the other end go on.
    const QByteArray name = QFile::encodeName(fifo);
    while (!done) {
      // The mutex is released around open(), so the calling thread can take it to set `done`
      // meanwhile.
      lock.unlock();
      const int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      lock.lock();
      finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; });
    }
  });
  call();
  {
    // `done` is set under the mutex so that the watchdog's wait predicate cannot miss it. The
    // notify follows so that a waiting watchdog wakes at once rather than after its timeout.
    std::lock_guard lock(mutex);
    done = true;
  }
  finished.notify_all();
  // The watchdog captures these locals by reference, so it must be joined before they go out of
  // scope.
  watchdog.join();
  return !rescued;
}

TableFolder::TableFolder() {
  QDir fixtures(ROLLWRIGHT_APP_FIXTURES);
  // Only plain files matching *.tbl are copied, each under its own name.
  for (const QString& name : fixtures.entryList({"*.tbl"}, QDir::Files))
    QFile::copy(fixtures.filePath(name), dir_.filePath(name));
}

void TableFolder::WriteSettings(const QString& table, const QByteArray& extra) {
  // For "simple.tbl" this writes "[Directory]\nFile=<folder>/simple.tbl\n". `extra` follows that
  // section, so it must open its own section header, such as "[Roll]\n", for keys that belong
  // elsewhere.
  QByteArray text = "[Directory]\nFile=" + Path(table).toUtf8() + "\n" + extra;
  WriteTextFile(SettingsPath(), text);
}

double Contrast(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) {
      v /= 255.0;
      // Each channel is linearised with the 0.03928 threshold before the weighted sum.
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
  };
  const double la = luminance(a), lb = luminance(b);
  // Black has luminance 0 and white 1, which gives (1 + 0.05) / (0 + 0.05) = 21; equal colours
  // give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::unique_ptr<MainWindow> CreateTestWindows(const QString& settingsPath) {
  return CreateWindows(settingsPath);
}

// Qt Test calls init before each test function. Resetting the dialogs first keeps answers or
// counts from an earlier test out of this one.
void WindowTest::init() {
  Dialogs::ResetForTest();
  folder_ = std::make_unique<TableFolder>();
  SetUp();
}

void WindowTest::cleanup() {
  // TearDown runs while the windows still exist, so a held run can be let go before they are
  // destroyed. The folder goes last, after the windows.
  TearDown();
  main_.reset();
  folder_.reset();
}

void WindowTest::FinishRun() {
  auto* button = NamedChild<QPushButton>(main_->Generate(), "BitBtn_Button");
  QTRY_COMPARE_WITH_TIMEOUT(button->text(), QString("Done"), 30000);
  QTest::mouseClick(button, Qt::LeftButton);
  QTRY_VERIFY(main_->isVisible());
}

void WindowTest::OpenOn(const QString& table, const QByteArray& extraSettings) {
  folder_->WriteSettings(table, extraSettings);
  OpenExisting();
}

void WindowTest::OpenExisting() {
  main_ = CreateTestWindows(folder_->SettingsPath());
  main_->show();
  main_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(main_.get()));
}

}  // namespace rollwright::testing
