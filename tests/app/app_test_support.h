// Helpers shared by the desktop program's tests: temporary folders with the
// fixture tables and a settings file, and the windows built as at start-up.
#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <QtGlobal>

namespace rollwright {
class MainWindow;
}

namespace rollwright::testing {

// Writes `contents` to `path` (UTF-8), creating nothing else.
void WriteTextFile(const QString& path, const QByteArray& contents);
QByteArray ReadTextFile(const QString& path);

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

// The windows as start-up creates them, on `settingsPath`.
std::unique_ptr<MainWindow> CreateTestWindows(const QString& settingsPath);

}  // namespace rollwright::testing
