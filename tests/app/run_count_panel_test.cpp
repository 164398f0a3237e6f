// The run count field and its keypad in the main window: the keypad's table of
// keys, the field's limits and typing, and counts set from elsewhere.
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "Dialogs.h"
#include "MainWindow.h"
#include "OutputPanel.h"
#include "app_test_support.h"

using namespace rollwright;
using namespace rollwright::testing;

class RunCountPanelTest : public WindowTest {
  Q_OBJECT

 private slots:
  void keypad_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("keys");  // digits, b = backspace, r = reset
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("first");
    // Repeats the keypad rows through the real buttons, plus r0 and 1-then-1, and checks the spin
    // box as well as the model.
    QTest::newRow("reset, 2, 5 gives 25") << 7 << "r25" << 25 << false;
    QTest::newRow("reset, 1 keeps 1, then 2 gives 12") << 7 << "r12" << 12 << false;
    QTest::newRow("reset, 1 keeps 1") << 7 << "r1" << 1 << false;
    QTest::newRow("reset, 0 gives 10") << 7 << "r0" << 10 << false;
    QTest::newRow("reset, 0, 5 gives 105") << 7 << "r05" << 105 << false;
    QTest::newRow("25, backspace gives 2") << 25 << "b" << 2 << false;
    QTest::newRow("7, backspace gives 1") << 7 << "b" << 1 << false;
    QTest::newRow("999, 9 gives 9999") << 999 << "9" << 9999 << false;
    QTest::newRow("5000, 0 gives 9999") << 5000 << "0" << 9999 << false;
    QTest::newRow("reset after 9999 shows 1") << 9999 << "r" << 1 << true;
    QTest::newRow("backspace on the reset 1 keeps it first") << 9999 << "rb" << 1 << true;
    QTest::newRow("start-up 1, then 3 gives 3") << 1 << "3" << 3 << false;
    QTest::newRow("start-up 1, then 1 keeps 1") << 1 << "1" << 1 << false;
  }
  void keypad() {
    QFETCH(int, start);
    QFETCH(QString, keys);
    // A start of 1 writes no settings, so the window opens in its start-up state. Any other start
    // is stored as [Count] Run, and the next two checks confirm this before any key is pressed.
    Open(start == 1 ? QByteArray() : "[Count]\nRun=" + QByteArray::number(start) + "\n");
    QCOMPARE(main_->RunCount().Value(), start);
    QCOMPARE(main_->RunCount().First(), start == 1);
    for (QChar key : keys) {
      // The digit keys are named Button_Key0 to Button_Key9.
      QString name = key == 'r' ? "Button_KeyReset" : key == 'b' ? "Button_KeyBackspace"
                                                                 : QString("Button_Key") + key;
      QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton);
    }
    QTEST(main_->RunCount().Value(), "expected");
    // The spin box must follow every change the keypad makes.
    QTEST(Find<QSpinBox>("SpinEdit_RunCount")->value(), "expected");
    QTEST(main_->RunCount().First(), "first");
  }

  void keypad_as_designed() {
    Open();
    QStringList captions;
    for (int digit = 0; digit <= 9; ++digit) {
      auto* key = Find<QPushButton>(QString("Button_Key%1").arg(digit));
      // Each digit key is 28 by 29 pixels and sits directly on Panel_RunCount. The captions are
      // gathered in digit order.
      QCOMPARE(key->size(), QSize(28, 29));
      QCOMPARE(key->parentWidget(), Find("Panel_RunCount"));
      captions << key->text();
    }
    QCOMPARE(captions.join(""), QString("0123456789"));
    QCOMPARE(Find<QPushButton>("Button_KeyBackspace")->toolTip(), QString("Backspace run count"));
    QCOMPARE(Find<QPushButton>("Button_KeyReset")->toolTip(), QString("Reset run count"));
    auto* field = Find<QSpinBox>("SpinEdit_RunCount");
    // The field's range is the same 1..9999 that the keypad clamps to.
    QCOMPARE(field->minimum(), 1);
    QCOMPARE(field->maximum(), 9999);
    QCOMPARE(field->font().pixelSize(), 35);
    QVERIFY(field->font().bold());
  }

  void run_count_field_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    QTest::newRow("a number") << "42" << 42;
    // "0" and an empty field are only corrected when focus leaves the field.
    QTest::newRow("zero gives 1 on leaving") << "0" << 1;
    QTest::newRow("empty gives 1 on leaving") << "" << 1;
    QTest::newRow("the largest") << "9999" << 9999;
    // Typing 99999 stops at four digits, giving 9999.
    QTest::newRow("a fifth digit is not taken") << "99999" << 9999;
    // The letter is dropped, leaving "12".
    QTest::newRow("letters are not taken") << "1x2" << 12;
  }
  void run_count_field() {
    QFETCH(QString, typed);
    Open("[Count]\nRun=7\n");
    auto* field = Find<QSpinBox>("SpinEdit_RunCount");
    auto* text = field->findChild<QLineEdit*>();
    // Uses QTRY because focus is given through the event loop. Key clicks only reach the line edit
    // once it has focus.
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // Selecting all and deleting clears the stored 7 before typing.
    text->selectAll();
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClicks(text, typed);
    // Moving focus to the output panel is what corrects and commits the typed text.
    main_->Output()->setFocus();
    QTRY_VERIFY(!field->hasFocus());
    QTEST(field->value(), "expected");
    QTEST(main_->RunCount().Value(), "expected");
    // Any edit through the field clears First, even one that ends at 1.
    QVERIFY(!main_->RunCount().First());
  }

  void run_count_field_arrows_and_keys() {
    Open("[Count]\nRun=9998\n");
    auto* field = Find<QSpinBox>("SpinEdit_RunCount");
    field->setFocus();
    // Arrow keys change the count at once, without leaving the field. 9998 goes up to 9999, a
    // second Up holds it there, and Down brings it back to 9998.
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(main_->RunCount().Value(), 9999);
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(main_->RunCount().Value(), 9999);
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(main_->RunCount().Value(), 9998);
  }

  void a_count_set_elsewhere_shows_in_the_field() {
    Open();
    // SetValue on the model updates the field. A value of 0 is clamped to 1 before it is shown.
    main_->RunCount().SetValue(321);
    QCOMPARE(Find<QSpinBox>("SpinEdit_RunCount")->value(), 321);
    main_->RunCount().SetValue(0);
    QCOMPARE(Find<QSpinBox>("SpinEdit_RunCount")->value(), 1);
  }
};

QTEST_MAIN(RunCountPanelTest)
#include "run_count_panel_test.moc"
