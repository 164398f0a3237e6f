// Helpers shared by the desktop program's tests.
#include "app_test_support.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "Dialogs.h"
#include "GenerateWindow.h"
#include "MainWindow.h"
#include "StartUp.h"

namespace rollwright::testing {

void WriteTextFile(const QString& path, const QByteArray& contents) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write(contents);
}

QByteArray ReadTextFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

TableFolder::TableFolder() {
  QDir fixtures(ROLLWRIGHT_APP_FIXTURES);
  for (const QString& name : fixtures.entryList({"*.tbl"}, QDir::Files))
    QFile::copy(fixtures.filePath(name), dir_.filePath(name));
}

void TableFolder::WriteSettings(const QString& table, const QByteArray& extra) {
  QByteArray text = "[Directory]\nFile=" + Path(table).toUtf8() + "\n" + extra;
  WriteTextFile(SettingsPath(), text);
}

double Contrast(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) {
      v /= 255.0;
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::unique_ptr<MainWindow> CreateTestWindows(const QString& settingsPath) {
  return CreateWindows(settingsPath);
}

void WindowTest::init() {
  Dialogs::ResetForTest();
  folder_ = std::make_unique<TableFolder>();
  SetUp();
}

void WindowTest::cleanup() {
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
