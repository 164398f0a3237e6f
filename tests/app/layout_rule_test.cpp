// The main window's resize rule.
#include <QTest>

#include "LayoutRule.h"

using namespace rollwright;

// Registers ResizedLayout with Qt's meta-type system, so that it can serve as a data column and be
// read back by QFETCH in rule().
Q_DECLARE_METATYPE(rollwright::ResizedLayout)

class LayoutRuleTest : public QObject {
  Q_OBJECT

 private slots:
  void rule_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("aux");
    QTest::addColumn<ResizedLayout>("expected");
    // Fields: heights (picker, file list, output panel, memo), tops (folder
    // list, drive list, table buttons, pack picture), widths (output panel,
    // memo, description), left of the aux panel.
    QTest::newRow("reference size gives the designed layout")
        << 1024 << 705 << false
        << ResizedLayout{640, 464, 474, 478, 498, 470, 605, 604, 784, 764, 760, 778};
    // Compared with the reference row, 8 less width takes 8 off the three widths and the aux left
    // (784 to 776, 778 to 770). 1 less height takes 1 off every height and top (640 to 639).
    QTest::newRow("designed client area: 8 narrower, 1 shorter")
        << 1016 << 704 << false
        << ResizedLayout{639, 463, 473, 477, 497, 469, 604, 603, 776, 756, 752, 770};
    QTest::newRow("100 taller than designed: 99 taller and 99 lower")
        << 1016 << 804 << false
        << ResizedLayout{739, 563, 573, 577, 597, 569, 704, 703, 776, 756, 752, 770};
    // With the aux column shown, the output, memo and description each lose 246 (784 to 538). The
    // aux left is 1024 - 246 = 778, so nothing else moves.
    QTest::newRow("aux shown takes its width from the output")
        << 1024 << 705 << true
        << ResizedLayout{640, 464, 474, 478, 498, 470, 605, 604, 538, 518, 514, 778};
    // 300 more width with the aux column shown gives an output width of 784 + 300 - 246 = 838 and
    // an aux left of 1324 - 246 = 1078.
    QTest::newRow("aux shown and widened: aux at the right edge")
        << 1324 << 705 << true
        << ResizedLayout{640, 464, 474, 478, 498, 470, 605, 604, 838, 818, 814, 1078};
    // Below the reference the rule still subtracts. 705 - 600 = 105 comes off every height and
    // top, and 1024 - 800 = 224 comes off the widths and the aux left.
    QTest::newRow("smaller than the reference")
        << 800 << 600 << false
        << ResizedLayout{535, 359, 369, 373, 393, 365, 500, 499, 560, 540, 536, 554};
  }
  void rule() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, aux);
    QFETCH(ResizedLayout, expected);
    QCOMPARE(ApplyResizeRule(DesignedSizes{}, width, height, aux), expected);
  }

  // The aux width comes from the recorded sizes: output 500 - 100 = 400, aux left 1024 - 100 =
  // 924.
  void rule_starts_from_the_recorded_sizes() {
    DesignedSizes designed;
    designed.szwPanel_Output = 500;
    designed.szwPanel_Secret = 100;
    ResizedLayout r = ApplyResizeRule(designed, 1024, 705, true);
    QCOMPARE(r.wPanel_Output, 400);
    QCOMPARE(r.lPanel_Secret, 924);
  }
};

// No application object is built, because the rule is called as a plain function.
QTEST_APPLESS_MAIN(LayoutRuleTest)
#include "layout_rule_test.moc"
