// The keypad arithmetic of the run count.
#include <QTest>

#include "RunCountKeypad.h"

using namespace rollwright;

class RunCountKeypadTest : public QObject {
  Q_OBJECT

 private slots:
  void keys_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("keys");  // digits, b = backspace, r = reset
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("first");
    // After a reset the 1 is marked first, and a nonzero digit replaces it. So r25 goes 1 → 2 →
    // 25, and r1 stays 1.
    QTest::newRow("reset, 2, 5 gives 25") << 7 << "r25" << 25 << false;
    QTest::newRow("reset, 1, 2 gives 12") << 7 << "r12" << 12 << false;
    QTest::newRow("reset, 1 keeps 1") << 7 << "r1" << 1 << false;
    // A 0 after a reset is appended instead: r05 goes 1 → 10 → 105.
    QTest::newRow("reset, 0, 5 gives 105") << 7 << "r05" << 105 << false;
    QTest::newRow("25, backspace gives 2") << 25 << "b" << 2 << false;
    // Backspace on a single digit gives the minimum, 1.
    QTest::newRow("7, backspace gives 1") << 7 << "b" << 1 << false;
    // A fifth digit is held at 9999. For example, 5000 then 0 would be 50000 and shows 9999.
    QTest::newRow("999, 9 gives 9999") << 999 << "9" << 9999 << false;
    QTest::newRow("5000, 0 gives 9999") << 5000 << "0" << 9999 << false;
    QTest::newRow("reset shows 1 after 9999") << 9999 << "r" << 1 << true;
    QTest::newRow("backspace on the reset 1 keeps first") << 9999 << "rb" << 1 << true;
    QTest::newRow("start-up 1, then 3") << 1 << "3" << 3 << false;
  }
  void keys() {
    QFETCH(int, start);
    QFETCH(QString, keys);
    RunCountKeypad keypad;
    // A start of 1 is left as constructed, so the start-up rows test the keypad's own initial
    // state rather than SetValue(1).
    if (start != 1) keypad.SetValue(start);
    for (QChar key : keys) {
      if (key == 'r') keypad.Reset();
      else if (key == 'b') keypad.Backspace();
      else keypad.Digit(key.digitValue());
    }
    QTEST(keypad.Value(), "expected");
    QTEST(keypad.First(), "first");
  }

  void values_are_limited_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    // SetValue clamps to 1..9999.
    QTest::newRow("zero") << 0 << 1;
    QTest::newRow("negative") << -5 << 1;
    QTest::newRow("above the limit") << 10000 << 9999;
    QTest::newRow("inside") << 37 << 37;
  }
  void values_are_limited() {
    QFETCH(int, value);
    RunCountKeypad keypad;
    keypad.SetValue(value);
    QTEST(keypad.Value(), "expected");
  }
};

// The keypad needs no application object, so none is created.
QTEST_APPLESS_MAIN(RunCountKeypadTest)
#include "run_count_keypad_test.moc"
