// The dice roller's Odds window: opened from the dice buttons' and the
// result's menus, its chart's data, and "Copy as text".
#include <cmath>
#include <map>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "DicePanel.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "OddsChart.h"
#include "OddsWindow.h"
#include "PanelDice.h"
#include "PanelDiceOdds.h"
#include "app_test_support.h"
#include "expression_odds.h"
#include "odds_text.h"

using namespace rollwright;
using namespace rollwright::testing;

namespace {

using Percents = std::map<double, double>;  // value → percent

// Every roll of `number` dice of `sides` sides, then the panel's bonus
// operation (a divide truncates toward zero), counted one by one.
Percents Enumerated(int number, int sides, int op, int bonus) {
  // Enumerated counts every roll with an odometer over the faces: each pass adds one to the first
  // die, and a die that passes `sides` goes back to 1 and carries into the next. For 2d6 the faces
  // run {1,1}, {2,1} … {6,1}, {1,2} … {6,6}, which is 36 rolls.
  std::map<double, long long> counts;
  long long all = 0;
  std::vector<int> faces(size_t(number), 1);
  while (true) {
    long long total = 0;
    for (int f : faces) total += f;
    // The bonus is applied to each roll's total before it is counted, so a divide or subtract can
    // merge or shift values. For 2d6/4, totals 4 to 7 all count as 1.
    counts[PanelDice::WithBonus(total, PanelDiceTerm{number, sides, op, bonus})]++;
    ++all;
    size_t i = 0;
    while (i < faces.size() && ++faces[i] > sides) faces[i++] = 1;
    // The carry ran past the last die only after {sides, …, sides} rolled over, so every
    // combination has been counted exactly once.
    if (i == faces.size()) break;
  }
  Percents percents;
  // Each value's share is its count over all rolls. For 2d6, 7 comes up in 6 of 36 rolls, giving
  // 16.667%.
  for (auto [value, count] : counts) percents[value] = 100.0 * double(count) / double(all);
  return percents;
}

// Keys the chart's bars by value, so they compare against Enumerated's map in value order.
Percents Drawn(const OddsChart* chart) {
  Percents percents;
  for (const OddsChart::Bar& bar : chart->Bars()) percents[bar.value] = bar.percent;
  return percents;
}

// The size check and the per-value check together fail on a missing bar or an extra one. The 1e-10
// tolerance allows only rounding differences between the two divisions.
void ComparePercents(const Percents& got, const Percents& expected) {
  QCOMPARE(got.size(), expected.size());
  for (auto [value, percent] : expected) {
    QVERIFY2(got.count(value), qPrintable(QString("no bar for %1").arg(value)));
    QVERIFY2(std::abs(got.at(value) - percent) < 1e-10,
             qPrintable(QString("%1: %2% instead of %3%").arg(value).arg(got.at(value)).arg(percent)));
  }
}

}  // namespace

// Each test opens the main window itself, or builds an OddsChart directly when it needs no window.
class OddsWindowTest : public WindowTest {
  Q_OBJECT

 private:
  // Sets Ok as the answer that Dialogs gives next.
  void SetUp() override { Dialogs::SetNextAnswer(QMessageBox::Ok); }
  void Open() {
    WindowTest::Open();
    // A zero delay keeps the roll's blinking short, and the fixed seed 11 makes the rolled value
    // the same on every run.
    Prefs().SetDelayTime(0);
    main_->Random().Seed(11);
  }
  DicePanel* Panel() { return main_->Dice(); }
  OddsWindow* Window() { return Panel()->Odds(); }
  OddsChart* Chart() { return Find<OddsChart>("Chart_Odds"); }
  // Right-click on a dice button, then "Odds…" in the menu it opens.
  void OddsFromMenu(const char* button, const char* menu, const char* action) {
    // Emits the context-menu signal directly at (10, 10), in place of a real right-click.
    emit Find<QToolButton>(button)->customContextMenuRequested(QPoint(10, 10));
    // QTRY_VERIFY polls until the menu shows, in case it opens after the signal returns.
    QTRY_VERIFY(Find<QMenu>(menu)->isVisible());
    QCOMPARE(Find<QAction>(action)->text(), QString("Odds…"));
    Find<QAction>(action)->trigger();
    // Hides the popup so a later OddsFromMenu call in the same test starts with the menu closed.
    Find<QMenu>(menu)->hide();
    QVERIFY(Window() && Window()->isVisible());
  }

 private slots:
  void each_dice_button_shows_the_odds_of_its_dice_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("sides");
    // The fixed buttons are always one die. The letter buttons B, C and E carry the dice named in
    // each row.
    QTest::newRow("fixed d6") << "SpeedButton_d6" << "PopupMenu_FixedDice" << "actionFixedDiceOdds" << 1 << 6;
    QTest::newRow("fixed d20") << "SpeedButton_d20" << "PopupMenu_FixedDice" << "actionFixedDiceOdds" << 1 << 20;
    QTest::newRow("B is 2d6") << "SpeedButton_dB" << "PopupMenu_DiceButtons" << "actionButtonOdds" << 2 << 6;
    QTest::newRow("C is 3d6") << "SpeedButton_dC" << "PopupMenu_DiceButtons" << "actionButtonOdds" << 3 << 6;
    QTest::newRow("E is 2d10") << "SpeedButton_dE" << "PopupMenu_DiceButtons" << "actionButtonOdds" << 2 << 10;
  }

  void each_dice_button_shows_the_odds_of_its_dice() {
    QFETCH(QString, button);
    QFETCH(QString, menu);
    QFETCH(QString, action);
    QFETCH(int, number);
    QFETCH(int, sides);
    Open();
    OddsFromMenu(qPrintable(button), qPrintable(menu), qPrintable(action));
    // Op 0 and bonus 0 mean plain dice, so the chart must match the raw sums.
    ComparePercents(Drawn(Chart()), Enumerated(number, sides, 0, 0));
    // The mean of n dice of s sides is n(s+1)/2. For example, 3d6 gives 3 × 7 / 2 = 10.5.
    QVERIFY(std::abs(*Chart()->Mean() - number * (sides + 1) / 2.0) < 1e-12);
    QVERIFY(!Chart()->Highlighted());  // nothing rolled yet
    // The title is built from the button's tooltip, so each row checks its own button.
    QCOMPARE(Window()->windowTitle(), "Odds of " + Find<QToolButton>(qPrintable(button))->toolTip());
  }

  void the_result_s_odds_highlight_the_last_roll() {
    Open();
    QTest::mouseClick(Find<QToolButton>("SpeedButton_dC"), Qt::LeftButton);
    // Waits until blinking stops so the label holds the final roll rather than a passing value.
    QTRY_VERIFY(!Panel()->Blinking());
    const int rolled = Find<QLabel>("Label_DiceRoll")->text().toInt();
    emit Find("Panel_DiceResult")->customContextMenuRequested(QPoint(10, 10));
    QTRY_VERIFY(Find<QMenu>("PopupMenu_DiceResult")->isVisible());
    Find<QAction>("actionResultOdds")->trigger();
    Find<QMenu>("PopupMenu_DiceResult")->hide();
    QVERIFY(Window()->isVisible());
    ComparePercents(Drawn(Chart()), Enumerated(3, 6, 0, 0));
    // The result's odds mark the bar whose value equals the number just rolled.
    QCOMPARE(Chart()->Highlighted(), std::optional<double>(rolled));
    // The same dice from their button: the last roll is theirs too.
    OddsFromMenu("SpeedButton_dC", "PopupMenu_DiceButtons", "actionButtonOdds");
    QCOMPARE(Chart()->Highlighted(), std::optional<double>(rolled));
    // Other dice: nothing of theirs was rolled.
    OddsFromMenu("SpeedButton_dB", "PopupMenu_DiceButtons", "actionButtonOdds");
    QVERIFY(!Chart()->Highlighted());
  }

  void copy_as_text_gives_the_odds_table() {
    Open();
    OddsFromMenu("SpeedButton_dB", "PopupMenu_DiceButtons", "actionButtonOdds");
    // Clearing first means old clipboard text cannot make the comparison pass.
    QApplication::clipboard()->clear();
    QTest::mouseClick(Find<QPushButton>("Button_CopyOdds"), Qt::LeftButton);
    const QString copied = QApplication::clipboard()->text();
    // The copied table must equal the engine's own table for "<2d6>", its angle-bracket form of
    // the same dice.
    QCOMPARE(copied, QString::fromStdString(OddsTable(ExpressionOdds("<2d6>").odds)));
    // 2 is one roll in 36; 7, six in 36, has the full bar of 40 characters.
    QVERIFY2(copied.startsWith(QString::fromUtf8(" 2   2.778%  ██████▋\n")), qPrintable(copied));
    // 2.778% is one sixth of the largest share, 16.667%. One sixth of 40 cells is 6.67, drawn as
    // six full blocks and a partial one.
    QVERIFY(copied.contains(QString::fromUtf8(" 7  16.667%  ") + QString(40, QChar(0x2588)) + "\n"));
    // The standard deviation of 2d6 is sqrt(35/6) ≈ 2.41523.
    QVERIFY(copied.endsWith("\nMinimum 2, maximum 12, mean 7, standard deviation 2.41523, median 7\n"));
    QCOMPARE(Find<QLabel>("Label_OddsSummary")->text(),
             QString("Minimum 2, maximum 12, mean 7, standard deviation 2.41523, median 7"));
  }

  // The panel's own dice: whole-number bonus operations, a divide truncated.
  void odds_follow_the_panel_s_arithmetic_data() {
    QTest::addColumn<QString>("dice");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("sides");
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("bonus");
    // With truncation, totals 2 and 3 give 0, totals 4 to 7 give 1, and so on up to 12/4 = 3.
    QTest::newRow("2d6/4 truncates") << "2d6/4" << 2 << 6 << PanelDice::kOpDivide << 4;
    QTest::newRow("3d4*3") << "3d4*3" << 3 << 4 << PanelDice::kOpMultiply << 3;
    // 1d6-4 spans -3 to 2, so the chart holds bars below zero.
    QTest::newRow("1d6-4 goes below 0") << "1d6-4" << 1 << 6 << PanelDice::kOpSubtract << 4;
    QTest::newRow("2d8+5") << "2d8+5" << 2 << 8 << PanelDice::kOpAdd << 5;
    // A bare count with op 0 reads as that many six-sided dice.
    QTest::newRow("a count alone is that many d6") << "3" << 3 << 6 << 0 << 0;
  }

  void odds_follow_the_panel_s_arithmetic() {
    QFETCH(QString, dice);
    QFETCH(int, number);
    QFETCH(int, sides);
    QFETCH(int, op);
    QFETCH(int, bonus);
    // OddsOfPanelDice works out the odds without a window. The chart is then fed directly, with no
    // highlighted roll.
    const PanelOdds odds = OddsOfPanelDice(dice);
    QVERIFY(odds.odds.has_value());
    OddsChart chart;
    chart.SetOdds(*odds.odds, std::nullopt);
    ComparePercents(Drawn(&chart), Enumerated(number, sides, op, bonus));
  }

  void dice_without_odds_say_why_data() {
    QTest::addColumn<QString>("dice");
    QTest::addColumn<QString>("message");
    // Both texts yield no odds, and the summary label gives the reason in place of the statistics.
    QTest::newRow("divide by zero") << "2d6/0" << "Invalid dice value";
    QTest::newRow("not dice") << "2x6" << "Invalid dice value";
  }

  void dice_without_odds_say_why() {
    QFETCH(QString, dice);
    QFETCH(QString, message);
    Open();
    Panel()->ShowOdds(dice);
    QVERIFY(Window()->isVisible());
    // Without odds the chart is empty and copying is turned off. The next valid dice must undo
    // both.
    QVERIFY(Chart()->Bars().empty());
    QVERIFY2(Find<QLabel>("Label_OddsSummary")->text().startsWith(message),
             qPrintable(Find<QLabel>("Label_OddsSummary")->text()));
    QVERIFY(!Find<QPushButton>("Button_CopyOdds")->isEnabled());
    // The window comes back with the next dice.
    Panel()->ShowOdds("1d4");
    // 1d4 gives one bar for each of 1 to 4.
    QCOMPARE(Chart()->Bars().size(), size_t(4));
    QVERIFY(Find<QPushButton>("Button_CopyOdds")->isEnabled());
  }

  // Sums of too many values to work out one by one within a moment are
  // drawn from a formula, in bins, and say so.
  void very_large_dice_are_drawn_approximately_data() {
    QTest::addColumn<QString>("dice");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("lowest");   // the lowest value the dice can make
    QTest::addColumn<double>("highest");
    // Lowest is every die showing 1 plus the bonus: 9999 + 9999 = 19998. Highest is 9999 × 9999 =
    // 99980001 plus 9999.
    QTest::newRow("the largest Set Dice can make with a bonus") << "9999d9999+9999" << 9999 * 5000.0 + 9999 << 19998.0 << 99980001.0 + 9999;
    QTest::newRow("a thousand d1000") << "1000d1000" << 500500.0 << 1000.0 << 1e6;
    // Even the smallest total, 9999 × 9999 multiplied by 9999, passes 2147483647, so every value,
    // and the mean, are held at that number.
    QTest::newRow("held at the largest whole number") << "9999d9999*9999" << 2147483647.0 << 2147483647.0 << 2147483647.0;
    // Divided values truncate: 5000/7 gives 714 and 2500000/7 gives 357142. The mean is 5000 ×
    // 250.5 / 7 ≈ 178928.6.
    QTest::newRow("divided") << "5000d500/7" << 5000 * 250.5 / 7 << 714.0 << 357142.0;
  }

  void very_large_dice_are_drawn_approximately() {
    QFETCH(QString, dice);
    QFETCH(double, mean);
    QFETCH(double, lowest);
    QFETCH(double, highest);
    Open();
    Panel()->ShowOdds(dice);
    QVERIFY(Window()->isVisible());
    QVERIFY(Chart()->Approximate());
    const auto& bars = Chart()->Bars();
    QVERIFY(!bars.empty());
    // Bars come from bins, at most kApproximateBins of them plus one.
    QVERIFY(bars.size() <= size_t(kApproximateBins) + 1);
    double all = 0;
    for (const OddsChart::Bar& bar : bars) {
      all += bar.percent;
      QVERIFY(bar.value >= lowest && bar.value <= highest);
    }
    // Bin shares are turned into percents that must still add to 100, within 1e-6.
    QVERIFY2(std::abs(all - 100) < 1e-6, qPrintable(QString::number(all)));
    // The tolerance grows with the mean, one part in a million plus one, since the means here
    // reach about 2.1e9.
    QVERIFY2(std::abs(*Chart()->Mean() - mean) < 1e-6 * mean + 1,
             qPrintable(QString::number(*Chart()->Mean(), 'f')));
    const QString summary = Find<QLabel>("Label_OddsSummary")->text();
    // The approximate summary adds a second line starting "Approximate: " after the usual "Minimum
    // …" line.
    QVERIFY2(summary.startsWith("Minimum ") && summary.contains("\nApproximate: "), qPrintable(summary));
    QVERIFY(Find<QPushButton>("Button_CopyOdds")->isEnabled());
    QVERIFY(Window()->Text().contains("Approximate: "));
    Chart()->grab();  // paints without trouble
    // Exact dice after approximate ones are drawn exactly again.
    Panel()->ShowOdds("2d6");
    QVERIFY(!Chart()->Approximate());
    // 2d6 has 11 exact values, 2 to 12.
    QCOMPARE(Chart()->Bars().size(), size_t(11));
  }

  void an_approximate_chart_highlights_the_bar_of_the_last_roll() {
    Open();
    ApproximateOdds odds;
    // Three bins covering 10–39. 29 lies in the second bin, whose bar is keyed by its low end, 20.
    odds.bins = {{10, 19, 0.25}, {20, 29, 0.5}, {30, 39, 0.25}};
    odds.mean = 24.5;
    OddsChart chart;
    chart.SetApproximate(odds, 29);
    QCOMPARE(chart.Highlighted(), std::optional<double>(20));
    // 40 falls outside every bin, so no bar is highlighted.
    chart.SetApproximate(odds, 40);
    QVERIFY(!chart.Highlighted());
  }

  void the_chart_draws_large_dice() {
    Open();
    Panel()->ShowOdds("100d100");
    // 100d100 ranges from 100 to 10000, which is 9901 values, drawn exactly with mean 100 × 50.5 =
    // 5050.
    QCOMPARE(Chart()->Bars().size(), size_t(9901));
    QVERIFY(std::abs(*Chart()->Mean() - 5050) < 1e-6);
    Chart()->grab();  // paints every bar without trouble
  }
};

QTEST_MAIN(OddsWindowTest)
#include "odds_window_test.moc"
