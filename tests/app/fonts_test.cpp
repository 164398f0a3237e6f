// The windows' fonts: a family this system has is used at its pixel size; a
// family it lacks gives way to the desktop's own font at a readable size.
#include <algorithm>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

#include "Fonts.h"

using namespace rollwright;

namespace {

QFont Desktop(QFontDatabase::SystemFont which) { return QFontDatabase::systemFont(which); }

// A family this system lacks, and one it has.
const char* kMissing = "Rollwright No Such Family";
QString Installed() { return QFontInfo(Desktop(QFontDatabase::GeneralFont)).family(); }

}  // namespace

class FontsTest : public QObject {
  Q_OBJECT

 private slots:
  void a_family_at_hand_keeps_its_size_data() {
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::newRow("small") << 11 << false;
    QTest::newRow("large and bold") << 35 << true;
  }
  void a_family_at_hand_keeps_its_size() {
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    const QFont font = PixelFont(Installed(), pixels, bold);
    QCOMPARE(QFontInfo(font).family(), Installed());
    QCOMPARE(font.pixelSize(), pixels);
    QCOMPARE(font.bold(), bold);
  }

  void a_missing_family_falls_back_to_the_desktop_font_data() {
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::newRow("smaller than the desktop's: the desktop's size") << 8 << false;
    QTest::newRow("larger: its own size") << 35 << true;
  }
  void a_missing_family_falls_back_to_the_desktop_font() {
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QVERIFY(!QFontDatabase::hasFamily(kMissing));
    const QFont font = PixelFont(kMissing, pixels, bold);
    const QFont desktop = Desktop(QFontDatabase::GeneralFont);
    QCOMPARE(QFontInfo(font).family(), QFontInfo(desktop).family());
    QCOMPARE(font.pixelSize(), std::max(pixels, QFontInfo(desktop).pixelSize()));
    QCOMPARE(font.bold(), bold);
  }

  void a_missing_fixed_pitch_family_stays_fixed_pitch() {
    // "Courier New" is fixed pitch wherever it is, and its stand-in too.
    if (QFontDatabase::hasFamily("Courier New")) QSKIP("this system has Courier New");
    const QFont font = PixelFont("Courier New", 17, true);
    QVERIFY(QFontInfo(font).fixedPitch());
    QCOMPARE(QFontInfo(font).family(), QFontInfo(Desktop(QFontDatabase::FixedFont)).family());
  }
};

QTEST_MAIN(FontsTest)
#include "fonts_test.moc"
