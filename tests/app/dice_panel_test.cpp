// The dice roller panel in the main window, driven through its controls.
#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "DicePanel.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "Settings.h"
#include "app_test_support.h"

using namespace rollwright;
using namespace rollwright::testing;

namespace {

// A seed whose draws are worked out with a copy of the generator.
constexpr uint32_t kSeed = 11;  // 1d6 gives 3, then 1d100 gives 16

// Replays the generator from `seed`: each die is Draw(sides), which gives 0 to sides-1, plus 1,
// and `number` dice are summed in drawing order. For 2d6 the first two draws are added.
int ExpectedRoll(uint32_t seed, int number, int sides) {
  RandomGenerator reference(seed);
  int total = 0;
  for (int i = 0; i < number; ++i) total += int(reference.Draw(uint32_t(sides))) + 1;
  return total;
}

// The panel sets this WindowText role itself, and the background test compares it.
QColor TextColour(QLabel* label) { return label->palette().color(QPalette::WindowText); }

}  // namespace

class DicePanelTest : public WindowTest {
  Q_OBJECT

 private:
  // Every test opens the windows through the Open or OpenExisting below, so the generator starts
  // at kSeed and the blink delay is short.
  DicePanel* Panel() { return main_->Dice(); }
  QLabel* Result() { return Find<QLabel>("Label_DiceRoll"); }
  void Click(const char* name) { QTest::mouseClick(Find<QToolButton>(name), Qt::LeftButton); }
  // The windows with a short blink (`delay` ms; -1 keeps the file's) and the
  // generator at kSeed.
  void Open(const QByteArray& extraSettings = {}, int delay = 20) {
    // Hides WindowTest::Open so that each opening also applies the delay and the seed.
    WindowTest::Open(extraSettings);
    Prepare(delay);
  }
  void OpenExisting(int delay = 20) {
    WindowTest::OpenExisting();
    Prepare(delay);
  }
  // A delay of -1 keeps the file's Delay, which the restore test needs to read back 40. The seed
  // is set after the windows exist, so only the test's own clicks draw from kSeed.
  void Prepare(int delay) {
    if (delay >= 0) Prefs().SetDelayTime(delay);
    main_->Random().Seed(kSeed);
  }
  // Polls with QTRY's default timeout until the blink has ended and the result is final.
  void WaitForResult() { QTRY_VERIFY(!Panel()->Blinking()); }
  int RunCount() { return main_->RunCount().Value(); }

 private slots:
  // One row per button: object name, caption and tooltip. The transfer button is the one with an
  // empty caption.
  void buttons_carry_their_captions_and_dice_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    const char* rows[][3] = {
        {"SpeedButton_d4", "4", "1d4"},     {"SpeedButton_d6", "6", "1d6"},
        {"SpeedButton_d8", "8", "1d8"},     {"SpeedButton_d10", "10", "1d10"},
        {"SpeedButton_d12", "12", "1d12"},  {"SpeedButton_d20", "20", "1d20"},
        {"SpeedButton_d100", "%", "1d100"}, {"SpeedButton_d2", "2", "Coin Flip"},
        {"SpeedButton_dA", "A", "1d6"},     {"SpeedButton_dB", "B", "2d6"},
        {"SpeedButton_dC", "C", "3d6"},     {"SpeedButton_dD", "D", "1d30"},
        {"SpeedButton_dE", "E", "2d10"},    {"SpeedButton_dF", "F", "1d1000"},
        {"SpeedButton_XFR", "", "Set run count to roll"},
    };
    for (auto& row : rows) QTest::newRow(row[0]) << row[0] << row[1] << row[2];
  }

  void buttons_carry_their_captions_and_dice() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    Open();
    auto* button = Find<QToolButton>(qPrintable(name));
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->toolTip(), hint);
    QVERIFY(Panel()->isAncestorOf(button));
    QCOMPARE(Panel()->geometry(), QRect(636, 0, 380, 64));
    // The transfer button is the only one with a different size from the dice buttons.
    if (name != "SpeedButton_XFR") QCOMPARE(button->size(), QSize(30, 30));
    else QCOMPARE(button->size(), QSize(52, 60));
  }

  void the_result_sits_over_the_bag() {
    Open();
    QCOMPARE(Find("Panel_DiceResult")->size(), QSize(101, 63));
    QVERIFY(Find("Panel_DiceResult")->isAncestorOf(Find("Image_DiceBag")));
    QCOMPARE(Result()->font().pixelSize(), 35);
    QVERIFY(Result()->font().bold());
    QCOMPARE(Result()->alignment(), Qt::AlignCenter);
    QCOMPARE(Find<QAction>("actionReroll")->text(), QString("Reroll"));
    QCOMPARE(Find<QAction>("actionTransfer")->text(), QString("Transfer"));
    QCOMPARE(Find<QAction>("actionAutoTransfer")->text(), QString("Auto-Transfer"));
    QCOMPARE(Find<QAction>("actionBackground")->text(), QString("Background"));
    QVERIFY(!Find<QAction>("actionAutoTransfer")->isChecked());
    QVERIFY(Find<QAction>("actionBackground")->isChecked());
  }

  // `number` and `sides` feed ExpectedRoll, and `blinks` is what MetCutoff must report right after
  // the click. The rows only bear out that these dice blink at a 20 ms delay.
  void blink_by_cutoff_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("sides");
    QTest::addColumn<bool>("blinks");
    QTest::newRow("4 blinks") << "SpeedButton_d4" << 1 << 4 << true;
    QTest::newRow("6 blinks") << "SpeedButton_d6" << 1 << 6 << true;
    QTest::newRow("8 blinks") << "SpeedButton_d8" << 1 << 8 << true;
    QTest::newRow("10 blinks") << "SpeedButton_d10" << 1 << 10 << true;
    QTest::newRow("12 blinks") << "SpeedButton_d12" << 1 << 12 << true;
    QTest::newRow("20 does not") << "SpeedButton_d20" << 1 << 20 << false;
    QTest::newRow("% does not") << "SpeedButton_d100" << 1 << 100 << false;
    QTest::newRow("B (2d6) blinks") << "SpeedButton_dB" << 2 << 6 << true;
    QTest::newRow("C (3d6) does not") << "SpeedButton_dC" << 3 << 6 << false;
  }

  void blink_by_cutoff() {
    QFETCH(QString, button);
    QFETCH(int, number);
    QFETCH(int, sides);
    QFETCH(bool, blinks);
    Open();
    const QString hint = Find<QToolButton>(qPrintable(button))->toolTip();
    // Worked out before the click, because the click itself takes the draws from the generator.
    const QString expected = QString::number(ExpectedRoll(kSeed, number, sides));
    Click(qPrintable(button));
    QCOMPARE(Prefs().MetCutoff(), blinks);
    if (blinks) {
      // Blank first, even if the same number comes again.
      QVERIFY(Panel()->Blinking());
      QCOMPARE(Result()->text(), QString());
      // QTRY waits past the blink, which is 20 ms here, until the number replaces the blank.
      QTRY_COMPARE(Result()->text(), expected);
    } else {
      QVERIFY(!Panel()->Blinking());
      QCOMPARE(Result()->text(), expected);
    }
    // The result's tooltip is the clicked button's dice text, which is why it is compared with the
    // button's own hint.
    QCOMPARE(Result()->toolTip(), hint);
  }

  // With a delay of 0, not even 1d6 blinks, though it does at 20 ms in the cutoff rows. A coin
  // flip's result tooltip is "1d2", not the button's "Coin Flip".
  void no_blink_when_the_delay_is_zero() {
    Open("", 0);
    Click("SpeedButton_d6");
    QVERIFY(!Panel()->Blinking());
    QCOMPARE(Result()->text(), QString::number(ExpectedRoll(kSeed, 1, 6)));
    Click("SpeedButton_d2");
    QVERIFY(!Panel()->Blinking());
    QCOMPARE(Result()->toolTip(), QString("1d2"));
  }

  void clicks_during_a_blink_are_answered_after_it_in_order() {
    // A 200 ms blink leaves room to click twice more before the first roll shows.
    Open({}, 200);
    QSignalSpy shown(Panel(), &DicePanel::ResultShown);
    main_->RunCount().SetValue(5);
    Click("SpeedButton_d6");
    Click("SpeedButton_d100");
    Click("SpeedButton_XFR");
    // Nothing of the later clicks is answered while the first roll blinks.
    QCOMPARE(Result()->text(), QString());
    QCOMPARE(shown.count(), 0);
    QCOMPARE(RunCount(), 5);
    // Only two signals arrive, because the transfer shows no result. "3" and "16" are kSeed's
    // first two draws, as the constant's comment says.
    QTRY_COMPARE(shown.count(), 2);
    QCOMPARE(shown.at(0), (QVariantList{"3", "1d6"}));
    QCOMPARE(shown.at(1), (QVariantList{"16", "1d100"}));
    // Had the transfer run before the second roll, the run count would be 3.
    QCOMPARE(RunCount(), 16);  // the transfer came after the second roll
  }

  void a_reroll_during_a_blink_repeats_the_blinking_roll() {
    Open();
    QSignalSpy shown(Panel(), &DicePanel::ResultShown);
    Click("SpeedButton_d6");
    // Clicking the result while it blinks is a reroll, and it repeats the blinking roll's dice.
    QTest::mouseClick(Result(), Qt::LeftButton);
    QTRY_COMPARE(shown.count(), 2);
    QCOMPARE(shown.at(1).at(1).toString(), QString("1d6"));
    // Waits out the second blink so the test ends with nothing pending.
    WaitForResult();
  }

  void reroll_after_a_roll_and_after_a_flip_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("click on the result") << "label";
    QTest::newRow("click on the bag") << "bag";
    QTest::newRow("the menu's Reroll") << "menu";
  }

  void reroll_after_a_roll_and_after_a_flip() {
    QFETCH(QString, how);
    Open();
    auto reroll = [&] {
      if (how == "label") QTest::mouseClick(Result(), Qt::LeftButton);
      else if (how == "bag") QTest::mouseClick(Find("Image_DiceBag"), Qt::LeftButton);
      else Find<QAction>("actionReroll")->trigger();
    };
    // 1d20 does not blink at 20 ms, so this roll is complete before the spy starts counting.
    Click("SpeedButton_d20");
    QSignalSpy shown(Panel(), &DicePanel::ResultShown);
    // A reference generator started from this state draws exactly what the reroll draws.
    const uint32_t before = main_->Random().State();
    reroll();
    WaitForResult();
    QCOMPARE(shown.count(), 1);
    QCOMPARE(Result()->toolTip(), QString("1d20"));
    RandomGenerator reference(before);
    QCOMPARE(Result()->text(), QString::number(reference.Draw(20) + 1));

    // With flip style 3, a flip of 1 shows "H" and a flip of 2 shows "T", as the checks below
    // expect.
    Prefs().SetFlipStyle(3);
    Click("SpeedButton_d2");
    WaitForResult();
    QCOMPARE(Result()->toolTip(), QString("1d2"));
    const uint32_t beforeFlip = main_->Random().State();
    reroll();
    QVERIFY(Panel()->Blinking());  // a flip always blinks
    WaitForResult();
    RandomGenerator flip(beforeFlip);
    // Draw(2) gives 0 or 1, so the flip value is 1 or 2.
    const int expected = int(flip.Draw(2)) + 1;
    QCOMPARE(Prefs().FlipValue(), expected);
    QCOMPARE(Result()->text(), QString(expected == 1 ? "H" : "T"));
    QCOMPARE(Result()->toolTip(), QString("1d2"));
  }

  void a_fresh_start_shows_0_and_rerolls_1d6() {
    // No settings file at all.
    OpenExisting(0);
    QCOMPARE(Result()->text(), QString("0"));
    QCOMPARE(Result()->toolTip(), QString());
    QTest::mouseClick(Result(), Qt::LeftButton);
    QCOMPARE(Result()->text(), QString::number(ExpectedRoll(kSeed, 1, 6)));
    // Transfer of the first result, 0, gives the lowest run count.
    Panel()->Restore(SettingsValues{});
    main_->RunCount().SetValue(50);
    Click("SpeedButton_XFR");
    QCOMPARE(RunCount(), 1);
  }

  void flip_style_3_shows_t_and_transfers_2() {
    Open("[Roll]\nFlipStyle=3\n");
    main_->Random().Seed(2000);  // the first flip is a 2
    Click("SpeedButton_d2");
    QCOMPARE(Result()->text(), QString());
    QTRY_COMPARE(Result()->text(), QString("T"));
    QCOMPARE(Prefs().FlipValue(), 2);
    // The transfer uses the flip value 2, not the letter shown.
    Find<QAction>("actionTransfer")->trigger();
    QCOMPARE(RunCount(), 2);
  }

  // "1d1" always rolls 1, so each total is fixed, and the transfer keeps it within 1 to 9999. For
  // example, "1d1-1" totals 0 and gives 1; "1d4-10" totals at most -6 and gives 1; "1d1*10000"
  // totals 10000 and gives 9999; and "1d1*2147483647" reaches the int maximum and still gives
  // 9999.
  void transfer_limits_data() {
    QTest::addColumn<QString>("dice");
    QTest::addColumn<int>("expected");
    QTest::newRow("zero gives 1") << "1d1-1" << 1;
    QTest::newRow("below zero gives 1") << "1d4-10" << 1;
    QTest::newRow("one") << "1d1" << 1;
    QTest::newRow("within the limits") << "1d1+41" << 42;
    QTest::newRow("the top limit") << "1d1+9998" << 9999;
    QTest::newRow("above the top gives 9999") << "1d1*10000" << 9999;
    QTest::newRow("far above") << "1d1*2147483647" << 9999;
  }

  void transfer_limits() {
    QFETCH(QString, dice);
    QFETCH(int, expected);
    // A dA line in the [Dice] section replaces the dice of button A.
    Open("[Dice]\ndA=" + dice.toUtf8() + "\n");
    main_->RunCount().SetValue(500);
    Click("SpeedButton_dA");
    WaitForResult();
    QCOMPARE(RunCount(), 500);  // no transfer without being asked
    Click("SpeedButton_XFR");
    QCOMPARE(RunCount(), expected);
    // The spin box must show the same value as the run count model.
    QCOMPARE(Find<QSpinBox>("SpinEdit_RunCount")->value(), expected);
  }

  // Auto-transfer reuses the same dice texts and limits.
  void auto_transfer_data() { transfer_limits_data(); }

  void auto_transfer() {
    QFETCH(QString, dice);
    QFETCH(int, expected);
    Open("[Dice]\ndA=" + dice.toUtf8() + "\n");
    main_->RunCount().SetValue(500);
    // Triggering a checkable action flips its checked state, so a second trigger unticks it again.
    Find<QAction>("actionAutoTransfer")->trigger();
    QVERIFY(Panel()->AutoTransfer());
    Click("SpeedButton_dA");
    WaitForResult();
    QCOMPARE(RunCount(), expected);
    QCOMPARE(Find<QSpinBox>("SpinEdit_RunCount")->value(), expected);

    // Unticked again: rolls leave the run count alone.
    Find<QAction>("actionAutoTransfer")->trigger();
    QVERIFY(!Panel()->AutoTransfer());
    main_->RunCount().SetValue(500);
    // 1d20 does not blink, so the run count can be checked at once.
    Click("SpeedButton_d20");
    QCOMPARE(RunCount(), 500);
  }

  void auto_transfer_of_a_flip() {
    Open("[Roll]\nAutoTransfer=1\n");
    main_->Random().Seed(2000);  // the first flip is a 2
    main_->RunCount().SetValue(500);
    Click("SpeedButton_d2");
    // A flip always blinks, so the automatic transfer arrives only after the blink; QTRY waits for
    // it.
    QTRY_COMPARE(RunCount(), 2);
  }

  void background_toggles_the_picture_and_the_text_colour() {
    Open();
    QAction* background = Find<QAction>("actionBackground");
    QLabel* bag = Find<QLabel>("Image_DiceBag");
    const QColor buttonText = QPalette().color(QPalette::ButtonText);
    // If the desktop's button text were already yellow, the toggle could not be seen in the colour
    // checks.
    QVERIFY(buttonText != QColor(Qt::yellow));
    QVERIFY(bag->isVisible());
    QCOMPARE(TextColour(Result()), QColor(Qt::yellow));
    background->trigger();
    QVERIFY(!background->isChecked());
    QVERIFY(!bag->isVisible());
    QCOMPARE(TextColour(Result()), buttonText);
    background->trigger();
    QVERIFY(background->isChecked());
    QVERIFY(bag->isVisible());
    QCOMPARE(TextColour(Result()), QColor(Qt::yellow));
  }

  // Each of these dice texts is rejected when its button is clicked.
  void invalid_dice_texts_keep_the_previous_result_data() {
    QTest::addColumn<QString>("dice");
    QTest::newRow("a space") << "1d6 +2";
    QTest::newRow("a letter") << "2d6x3";
    QTest::newRow("a divide by zero") << "1d6/0";
    QTest::newRow("a divide without a bonus") << "1d6/";
  }

  void invalid_dice_texts_keep_the_previous_result() {
    QFETCH(QString, dice);
    // Auto-transfer is on, so a roll that was wrongly accepted would change the run count of 77.
    Open("[Dice]\ndE=" + dice.toUtf8() + "\n[Roll]\nAutoTransfer=1\n");
    Click("SpeedButton_d20");
    const QString shown = Result()->text();
    main_->RunCount().SetValue(77);
    // Answering in advance keeps the message box from blocking the test, and lets it count the
    // message.
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    Click("SpeedButton_dE");
    QCOMPARE(Dialogs::MessageCount(), 1);
    QCOMPARE(Dialogs::LastMessage(), QString("Invalid dice value"));
    QVERIFY(!Panel()->Blinking());
    QCOMPARE(Result()->text(), shown);
    QCOMPARE(Result()->toolTip(), QString("1d20"));
    QCOMPARE(RunCount(), 77);
    // The panel goes on rolling.
    Click("SpeedButton_d100");
    QCOMPARE(Result()->toolTip(), QString("1d100"));
  }

  // The result restored from the file shows as it is. Its invalid dice type is reported only when
  // a reroll tries to roll it.
  void an_invalid_last_roll_from_the_file_is_reported_on_reroll() {
    Open("[Roll]\nDiceRoll=12\nDiceType=1d6/0\n");
    QCOMPARE(Result()->text(), QString("12"));
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(Result(), Qt::LeftButton);
    QCOMPARE(Dialogs::LastMessage(), QString("Invalid dice value"));
    QCOMPARE(Result()->text(), QString("12"));
  }

  void settings_restore_the_dice_keys() {
    // The -1 keeps Delay=40 from the file. Dicepic=0 starts with the background off, and "d12" is
    // kept exactly as written.
    Open("[Dice]\ndA=1d4\ndB=2d8+1\ndC=3d6/2\ndD=1d2\ndE=10d10*3\ndF=d12\n"
         "[Roll]\nDiceRoll=7\nAutoTransfer=1\nDiceType=2d10\nDelay=40\nFlipStyle=5\n"
         "[Chrome]\nDicepic=0\n",
         -1);
    const QStringList dice{"1d4", "2d8+1", "3d6/2", "1d2", "10d10*3", "d12"};
    // Indexes 0 to 5 stand for buttons A to F.
    for (int i = 0; i < 6; ++i) QCOMPARE(Panel()->ButtonDiceText(i), dice[i]);
    QCOMPARE(Find<QToolButton>("SpeedButton_dE")->toolTip(), QString("10d10*3"));
    QCOMPARE(Result()->text(), QString("7"));
    QCOMPARE(Result()->toolTip(), QString("2d10"));
    QVERIFY(Find<QAction>("actionAutoTransfer")->isChecked());
    QCOMPARE(Prefs().DelayTime(), 40);
    QCOMPARE(Prefs().FlipStyle(), 5);
    QVERIFY(!Find<QAction>("actionBackground")->isChecked());
    QVERIFY(!Find<QLabel>("Image_DiceBag")->isVisible());
    QCOMPARE(TextColour(Result()), QPalette().color(QPalette::ButtonText));
    // The restored result transfers as it is.
    Find<QAction>("actionTransfer")->trigger();
    QCOMPARE(RunCount(), 7);
  }

  void closing_saves_the_dice_keys() {
    Open("[Dice]\ndC=3d6/2\n");
    Click("SpeedButton_d20");
    const QString shown = Result()->text();
    Find<QAction>("actionAutoTransfer")->trigger();
    Find<QAction>("actionBackground")->trigger();
    Prefs().SetDelayTime(0);
    Prefs().SetFlipStyle(6);
    main_->close();
    SettingsValues v = Settings(folder_->SettingsPath(), "/start/").Load();
    // Only button C was changed; the other five keep the texts their tooltips show in the first
    // test.
    QCOMPARE(v.dice, (std::array<QString, 6>{"1d6", "2d6", "3d6/2", "1d30", "2d10", "1d1000"}));
    QCOMPARE(QString::number(v.diceRoll), shown);
    QCOMPARE(v.diceType, QString("1d20"));
    QVERIFY(v.autoTransfer);
    QVERIFY(!v.dicePicture);
    QCOMPARE(v.delay, 0);
    QCOMPARE(v.flipStyle, 6);
  }

  void a_coin_flip_survives_closing_data() {
    QTest::addColumn<uint>("seed");
    QTest::addColumn<int>("flip");
    QTest::addColumn<QString>("symbol");
    // Seed 1000's first flip is 1, shown as "H", and seed 2000's is 2, shown as "T".
    QTest::newRow("a flip of 1") << 1000u << 1 << "H";
    QTest::newRow("a flip of 2") << 2000u << 2 << "T";
  }

  void a_coin_flip_survives_closing() {
    QFETCH(uint, seed);
    QFETCH(int, flip);
    QFETCH(QString, symbol);
    Open("[Roll]\nFlipStyle=3\n");
    main_->Random().Seed(seed);
    Click("SpeedButton_d2");
    QTRY_COMPARE(Result()->text(), symbol);
    main_->close();
    QByteArray text = ReadTextFile(folder_->SettingsPath());
    // The file stores the flip as its number, not as the letter shown.
    QVERIFY(text.contains("DiceRoll=" + QByteArray::number(flip) + "\n"));
    QVERIFY(text.contains("DiceType=1d2\n"));

    // The first windows are destroyed before the second set reads the file they wrote.
    main_.reset();
    OpenExisting();
    QCOMPARE(Result()->text(), symbol);
    QCOMPARE(Result()->toolTip(), QString("1d2"));
    QCOMPARE(Prefs().FlipValue(), flip);
    Click("SpeedButton_XFR");
    QCOMPARE(RunCount(), flip);
  }

  void closing_during_a_blink_saves_the_blinking_roll() {
    // A one-minute delay keeps the blink going through the close. What gets saved is the roll that
    // is still pending, not the blank shown during the blink.
    Open({}, 60000);
    Click("SpeedButton_d6");
    QVERIFY(Panel()->Blinking());
    main_->close();
    SettingsValues v = Settings(folder_->SettingsPath(), "/start/").Load();
    QCOMPARE(v.diceRoll, ExpectedRoll(kSeed, 1, 6));
    QCOMPARE(v.diceType, QString("1d6"));
    QCOMPARE(Result()->text(), QString::number(v.diceRoll));
  }

  void first_close_without_a_roll_writes_0_and_no_dice_type() {
    // The windows are created but never shown, and the folder has no settings file yet. Closing
    // them writes the defaults, with result 0 and no DiceType line.
    main_ = CreateTestWindows(folder_->SettingsPath());
    main_->close();
    QByteArray text = ReadTextFile(folder_->SettingsPath());
    QVERIFY(text.contains("DiceRoll=0\n"));
    QVERIFY(!text.contains("DiceType"));
    QVERIFY(text.contains("dF=1d1000\n"));
    QVERIFY(text.contains("Dicepic=1\n"));
  }
};

QTEST_MAIN(DicePanelTest)
#include "dice_panel_test.moc"
