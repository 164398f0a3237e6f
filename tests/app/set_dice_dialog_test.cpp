// The "Set Dice" dialog, opened with "Set" on a lettered dice button.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "DicePanel.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "SetDiceDialog.h"
#include "app_test_support.h"

using namespace rollwright;
using namespace rollwright::testing;

class SetDiceDialogTest : public WindowTest {
  Q_OBJECT

 private:
  // An "Invalid dice value" box is answered rather than blocking.
  void SetUp() override { Dialogs::SetNextAnswer(QMessageBox::Ok); }

  SetDiceDialog* Dialog() { return main_->Dice()->SetDice(); }
  QSpinBox* Number() { return Find<QSpinBox>("SpinEdit_Number"); }
  QSpinBox* Sides() { return Find<QSpinBox>("SpinEdit_Sides"); }
  QSpinBox* Bonus() { return Find<QSpinBox>("SpinEdit_Bonus"); }
  QComboBox* Operator() { return Find<QComboBox>("ComboBox_Operator"); }
  // Button object names are SpeedButton_d plus the letter, for example SpeedButton_dC.
  QToolButton* Letter(QChar letter) {
    return Find<QToolButton>(qPrintable(QString("SpeedButton_d") + letter));
  }
  void Open(const QByteArray& extraSettings = {}) {
    WindowTest::Open(extraSettings);
    // With a delay of 0, a test can read a dice button's result straight after clicking it.
    Prefs().SetDelayTime(0);
  }
  // Right-click on the button, then "Set" in its menu.
  void OpenSet(QChar letter) {
    QToolButton* button = Letter(letter);
    // Emits the context-menu signal at local point (10, 10) instead of making a real right-click.
    emit button->customContextMenuRequested(QPoint(10, 10));
    auto* menu = Find<QMenu>("PopupMenu_DiceButtons");
    QTRY_VERIFY(menu->isVisible());
    Find<QAction>("actionSetDice")->trigger();
    // trigger() on the action does not close the menu as a click would, so the menu is hidden by
    // hand before waiting for the dialog.
    menu->hide();
    QTRY_VERIFY(Dialog()->isVisible());
  }
  void Press(const char* name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }
  // Reads the Base colour from the palette group that matches the field's enabled state. Silver
  // (192, 192, 192) marks a bonus that has no operator.
  bool SilverBonus() {
    return Bonus()->palette().color(Bonus()->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                    QPalette::Base) == QColor(192, 192, 192);
  }

 private slots:
  void the_dialog_and_its_menu() {
    Open();
    QCOMPARE(Dialog()->objectName(), QString("DiceSettingForm"));
    QCOMPARE(Dialog()->windowTitle(), QString("Set Dice"));
    QCOMPARE(Dialog()->minimumSize(), Dialog()->maximumSize());  // fixed size
    QCOMPARE(Find<QLabel>("Label1")->toolTip(), QString("Dice button to change"));
    QCOMPARE(Find<QLabel>("Label_Current")->toolTip(), QString("Current value of dice button"));
    QCOMPARE(Number()->toolTip(), QString("Number of dice to roll"));
    QCOMPARE(Sides()->toolTip(), QString("Type of dice (sides)"));
    QCOMPARE(Operator()->toolTip(), QString("Operator for bonus"));
    QCOMPARE(Bonus()->toolTip(), QString("Bonus to add, subtrace, multiply, or divide"));
    QCOMPARE(Find<QPushButton>("BitBtn1")->toolTip(), QString("Set dice button and return"));
    QCOMPARE(Find<QPushButton>("BitBtn2")->toolTip(), QString("Cancel dice button and return"));
    QCOMPARE(Find<QLabel>("Label_d")->text(), QString("d"));
    QStringList items;
    for (int i = 0; i < Operator()->count(); ++i) items << Operator()->itemText(i);
    // These are the operator indices used throughout: 0 none, 1 plus, 2 minus, 3 x, 4 the division
    // sign.
    QCOMPARE(items, (QStringList{"", "+", "-", "x", QString::fromUtf16(u"\u00F7")}));
    // The lettered buttons roll on a click; their menu sets them or shows their odds.
    QAction* set = Find<QAction>("actionSetDice");
    QCOMPARE(set->text(), QString("Set"));
    QVERIFY(set->isVisible() && set->isEnabled());
    // The menu holds exactly these two actions, with Set first.
    QCOMPARE(Find<QMenu>("PopupMenu_DiceButtons")->actions(),
             (QList<QAction*>{set, Find<QAction>("actionButtonOdds")}));
  }

  void opens_with_the_button_s_dice_data() {
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("dice");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("sides");
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("bonus");
    // An empty dice text writes no settings, so D keeps its designed 1d30. Without an operator,
    // the bonus field shows 1, its lowest value.
    QTest::newRow("D's designed 1d30") << "D" << "" << 1 << 30 << 0 << 1;
    QTest::newRow("2d6+3") << "A" << "2d6+3" << 2 << 6 << 1 << 3;
    // A bonus of +0 reads as no operator, so op is 0 and the bonus shows 1.
    QTest::newRow("a zero bonus drops the operator") << "B" << "1d6+0" << 1 << 6 << 0 << 1;
    QTest::newRow("subtract") << "C" << "3d8-2" << 3 << 8 << 2 << 2;
    QTest::newRow("multiply shows x") << "E" << "2d10*3" << 2 << 10 << 3 << 3;
    QTest::newRow("divide shows the division sign") << "F" << "4d6/2" << 4 << 6 << 4 << 2;
    // Each value above 9999 shows as 9999, while the minus sign, index 2, is kept.
    QTest::newRow("values beyond the limits show the limits")
        << "A" << "12000d20000-30000" << 9999 << 9999 << 2 << 9999;
    // A bare count fills only Number. Sides show 6 and there is no operator.
    QTest::newRow("a count alone") << "B" << "20" << 20 << 6 << 0 << 1;
    QTest::newRow("a rejected text shows what came before")
        << "C" << "2d6+3q" << 2 << 6 << 0 << 1;
  }

  void opens_with_the_button_s_dice() {
    QFETCH(QString, letter);
    QFETCH(QString, dice);
    QFETCH(int, number);
    QFETCH(int, sides);
    QFETCH(int, op);
    QFETCH(int, bonus);
    // Stores the row's text as the letter's dice in [Dice], for example dA=2d6+3.
    Open(dice.isEmpty() ? QByteArray() : "[Dice]\nd" + letter.toUtf8() + "=" + dice.toUtf8() + "\n");
    // The tooltip is read before the dialog opens, and Label_Current must show the same text.
    const QString text = Letter(letter[0])->toolTip();
    OpenSet(letter[0]);
    QCOMPARE(Find<QLabel>("Label_Current")->text(), text);
    QCOMPARE(Find<QLabel>("Label1")->text(), letter + ": ");
    QCOMPARE(Number()->value(), number);
    QCOMPARE(Sides()->value(), sides);
    QCOMPARE(Operator()->currentIndex(), op);
    QCOMPARE(Bonus()->value(), bonus);
    // The bonus is enabled exactly when an operator is chosen, and silver exactly when it is not.
    QCOMPARE(Bonus()->isEnabled(), op != 0);
    QCOMPARE(SilverBonus(), op == 0);
    Press("BitBtn2");
    QTRY_VERIFY(!Dialog()->isVisible());
  }

  void ok_builds_the_text_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("sides");
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("bonus");
    QTest::addColumn<QString>("expected");
    // The x item is written as *, and the division sign as /.
    QTest::newRow("2, 10, x, 3") << 2 << 10 << 3 << 3 << "2d10*3";
    QTest::newRow("3, 6, divide, 2") << 3 << 6 << 4 << 2 << "3d6/2";
    QTest::newRow("1, 20, +, 4") << 1 << 20 << 1 << 4 << "1d20+4";
    QTest::newRow("5, 4, -, 1") << 5 << 4 << 2 << 1 << "5d4-1";
    QTest::newRow("no operator leaves out the bonus") << 1 << 20 << 0 << 7 << "1d20";
    // Number 0 becomes 1, sides 10000 become 9999, and bonus 0 becomes 1, giving 1d9999+1.
    QTest::newRow("zero and too large are held at the limits") << 0 << 10000 << 1 << 0 << "1d9999+1";
  }

  void ok_builds_the_text() {
    QFETCH(int, number);
    QFETCH(int, sides);
    QFETCH(int, op);
    QFETCH(int, bonus);
    QFETCH(QString, expected);
    Open();
    OpenSet('C');
    Number()->setValue(number);
    Sides()->setValue(sides);
    Operator()->setCurrentIndex(op);
    Bonus()->setValue(bonus);
    Press("BitBtn1");
    QTRY_VERIFY(!Dialog()->isVisible());
    QCOMPARE(Letter('C')->toolTip(), expected);
    QCOMPARE(Letter('C')->text(), QString("C"));  // the caption stays the letter
  }

  void a_set_division_rolls_the_integer_quotient() {
    Open();
    OpenSet('A');
    Number()->setValue(3);
    Sides()->setValue(6);
    Operator()->setCurrentIndex(4);
    Bonus()->setValue(2);
    Press("BitBtn1");
    QTRY_COMPARE(Letter('A')->toolTip(), QString("3d6/2"));
    // Seeding the app's generator and a reference one alike lets the test predict the roll. Each
    // of the three dice is reference.Draw(6) + 1.
    for (uint32_t seed : {1u, 77u, 4242u}) {
      main_->Random().Seed(seed);
      RandomGenerator reference(seed);
      int total = 0;
      for (int i = 0; i < 3; ++i) total += int(reference.Draw(6)) + 1;
      QTest::mouseClick(Letter('A'), Qt::LeftButton);
      // This is integer division: a total of 11 shows 5, and 3d6/2 ranges from 1 to 9.
      QCOMPARE(main_->Dice()->ResultText(), QString::number(total / 2));
      QCOMPARE(main_->Dice()->ResultDiceText(), QString("3d6/2"));
    }
  }

  void cancel_leaves_the_button_unchanged_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("the Cancel button") << false;
    QTest::newRow("the Escape key") << true;
  }

  void cancel_leaves_the_button_unchanged() {
    QFETCH(bool, escape);
    Open("[Dice]\ndB=2d6+3\n");
    OpenSet('B');
    Number()->setValue(7);
    Sides()->setValue(12);
    Operator()->setCurrentIndex(3);
    Bonus()->setValue(9);
    // Escape is sent to the dialog itself.
    if (escape) QTest::keyClick(Dialog(), Qt::Key_Escape);
    else Press("BitBtn2");
    QTRY_VERIFY(!Dialog()->isVisible());
    // Neither way of cancelling keeps any of the four changed fields.
    QCOMPARE(Letter('B')->toolTip(), QString("2d6+3"));
  }

  void every_opening_starts_afresh() {
    Open("[Dice]\ndB=2d6+3\n");
    OpenSet('B');
    Number()->setValue(40);
    Press("BitBtn2");
    QTRY_VERIFY(!Dialog()->isVisible());
    // The cancelled Number of 40 on B must not carry over, so A shows its own 1d6.
    OpenSet('A');
    QCOMPARE(Find<QLabel>("Label_Current")->text(), QString("1d6"));
    QCOMPARE(Find<QLabel>("Label1")->text(), QString("A: "));
    QCOMPARE(Number()->value(), 1);
    QCOMPARE(Operator()->currentIndex(), 0);
    QVERIFY(!Bonus()->isEnabled());
    // OK changes the button the menu was opened on, and no other.
    Sides()->setValue(8);
    // Only Sides changed, so OK writes 1d8 to A.
    Press("BitBtn1");
    QTRY_VERIFY(!Dialog()->isVisible());
    QCOMPARE(Letter('A')->toolTip(), QString("1d8"));
    QCOMPARE(Letter('B')->toolTip(), QString("2d6+3"));
  }

  void the_operator_enables_the_bonus_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("none") << 0 << false;
    QTest::newRow("+") << 1 << true;
    QTest::newRow("-") << 2 << true;
    QTest::newRow("x") << 3 << true;
    QTest::newRow("divide") << 4 << true;
  }

  void the_operator_enables_the_bonus() {
    QFETCH(int, index);
    QFETCH(bool, enabled);
    Open("[Dice]\ndA=2d6+3\n");
    OpenSet('A');
    // Going through index 0 first makes setting `index` a real change, even when it equals the
    // loaded one (2d6+3 loads index 1). This way the combo box reports a change for every row.
    Operator()->setCurrentIndex(0);
    Operator()->setCurrentIndex(index);
    QCOMPARE(Bonus()->isEnabled(), enabled);
    QCOMPARE(SilverBonus(), !enabled);
    Press("BitBtn2");
  }

  void the_bonus_stays_readable_when_disabled() {
    Open();
    OpenSet('D');  // 1d30: no operator, so the bonus field is disabled
    QVERIFY(!Bonus()->isEnabled());
    QVERIFY(SilverBonus());
    // The line of text inside the field, as it is drawn while disabled.
    const QPalette drawn = Bonus()->findChild<QLineEdit*>()->palette();
    // Measures the contrast of the disabled text colour against the disabled base colour, as the
    // field's line edit draws them. The test asks for a ratio of at least 4.5.
    const double contrast = Contrast(drawn.color(QPalette::Disabled, QPalette::Text),
                                     drawn.color(QPalette::Disabled, QPalette::Base));
    QVERIFY2(contrast >= 4.5, qPrintable(QString("text against silver: %1").arg(contrast)));
    Press("BitBtn2");
  }

  void typed_values_outside_the_limits_take_the_nearest() {
    Open();
    OpenSet('A');
    // Activating the dialog lets the focus calls that follow take effect.
    Dialog()->activateWindow();
    Number()->setFocus();
    Number()->selectAll();
    // Types 0 over the selected value.
    QTest::keyClicks(Number(), "0");
    Sides()->setFocus();  // leaving the field corrects it
    QCOMPARE(Number()->value(), 1);
    // setValue beyond the maximum is clamped straight away, without a focus change.
    Number()->setValue(123456);
    QCOMPARE(Number()->value(), 9999);
    Press("BitBtn2");
  }

  void every_built_text_rolls() {
    // All three fields are at least 1, so whatever the dialog builds parses
    // and never divides by zero.
    Open();
    // The dialog is reopened on F for each operator, because OK closes it. Every field is set to
    // 0, so each is held at its lowest value, 1.
    for (int op = 0; op <= 4; ++op) {
      OpenSet('F');
      Number()->setValue(0);
      Sides()->setValue(0);
      Operator()->setCurrentIndex(op);
      Bonus()->setValue(0);
      Press("BitBtn1");
      QTRY_VERIFY(!Dialog()->isVisible());
      const QString text = Letter('F')->toolTip();
      QTest::mouseClick(Letter('F'), Qt::LeftButton);
      // The roll's dice text equals the tooltip, so the built text was rolled as written.
      QCOMPARE(main_->Dice()->ResultDiceText(), text);
    }
    // Dialogs counted no message for any of the five built texts.
    QCOMPARE(Dialogs::MessageCount(), 0);
  }
};

QTEST_MAIN(SetDiceDialogTest)
#include "set_dice_dialog_test.moc"
