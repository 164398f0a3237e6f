// Helpers shared by the desktop program's tests: temporary folders with the
// fixture tables and a settings file, the windows built as at start-up, and
// the fixture of the tests that drive those windows.
#pragma once

#include <functional>
#include <memory>

#include <QColor>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <QtGlobal>

#include "MainWindow.h"

namespace rollwright::testing {

// Writes `contents` to `path` (UTF-8), creating nothing else.
void WriteTextFile(const QString& path, const QByteArray& contents);
QByteArray ReadTextFile(const QString& path);

// Makes something other than a regular file at `path`: "fifo", "folder",
// "socket", "device" (a character device) or "link-to-fifo" (a symbolic link
// to a named pipe made beside it). The device is a null device node of our
// own when we may make one (root); otherwise a link to /dev/null, which a
// faulty save could not replace without root anyway. Returns why it cannot
// be made, or nothing.
QString MakeSpecialFile(const QString& kind, const QString& path);

// Rows for a test's _data(): "kind", one of MakeSpecialFile's kinds, and
// "what", the words that messages name it with.
void AddSpecialFileRows();

// What stands at `path` itself (without following a link): its type, inode
// and link target. It stays the same as long as nothing replaces it.
QString FileIdentity(const QString& path);

// Runs `call` and tells whether it finished on its own. Should it still run
// after a few seconds, blocked opening the named pipe `fifo`, the pipe is
// opened here until the call ends, so that the test fails instead of hanging.
bool FinishesWithoutBlockingOn(const QString& fifo, const std::function<void()>& call);

// A temporary folder holding copies of the fixture tables.
class TableFolder {
 public:
  TableFolder();
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString SettingsPath() const { return dir_.filePath("rollwright.ini"); }
  // A settings file whose start path selects `table` (a fixture name), with
  // extra lines appended.
  void WriteSettings(const QString& table, const QByteArray& extra = {});

 private:
  QTemporaryDir dir_;
};

// The child of `root` with this object name; the test stops when there is none.
template <typename T = QWidget>
T* NamedChild(QObject* root, const QString& name) {
  T* found = root->findChild<T*>(name);
  if (!found) qFatal("no control named %s", qPrintable(name));
  return found;
}

// The contrast of two colours as WCAG defines it: 1 for the same colour, 21
// for black on white; 4.5 makes text readable.
double Contrast(const QColor& a, const QColor& b);

// The windows as start-up creates them, on `settingsPath`.
std::unique_ptr<MainWindow> CreateTestWindows(const QString& settingsPath);

// The fixture of every test class that drives the real windows: before each
// test the dialog seams are reset and a fresh temporary folder holds the
// fixture tables; after it the windows and the folder are gone.
class WindowTest : public QObject {
  Q_OBJECT

 protected:
  std::unique_ptr<TableFolder> folder_;
  std::unique_ptr<MainWindow> main_;

  // Writes a settings file whose start path selects `table` (a file of the
  // folder), with `extraSettings` appended, and opens the windows on it.
  void OpenOn(const QString& table, const QByteArray& extraSettings = {});
  void Open(const QByteArray& extraSettings = {}) { OpenOn("simple.tbl", extraSettings); }
  // Opens the windows on the settings file as it is, or on none.
  void OpenExisting();

  template <typename T = QWidget>
  T* Find(const QString& name) {
    return NamedChild<T>(main_.get(), name);
  }
  Preferences& Prefs() { return main_->Prefs(); }
  // Waits for the run to finish and closes the generation window with Done.
  void FinishRun();

  // Hooks of a test class: after the fresh folder is made, before the windows go.
  virtual void SetUp() {}
  virtual void TearDown() {}

 private slots:
  void init();
  void cleanup();
};

}  // namespace rollwright::testing
