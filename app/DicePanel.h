// The dice roller panel: dice buttons, coin flip, result, transfer and "Set".
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>

#include <QTimer>
#include <QWidget>

#include "PanelDice.h"
#include "Settings.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace rollwright {

class OddsWindow;
class Preferences;
class SetDiceDialog;

class DicePanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 380;
  static constexpr int kHeight = 64;
  // The result's dice text after a coin flip.
  static inline const QString kCoinFlip = QStringLiteral("1d2");

  // Reads and writes the dice preferences (FlipValue, FlipStyle, DelayTime,
  // DelayCutoff, MetCutoff) and rolls on `random`, the program's generator.
  DicePanel(Preferences& preferences, RandomGenerator& random, QWidget* parent);

  // While a table runs, the actions below wait; the end of the run answers them.
  void SetRunInProgress(bool running);

  // The actions of the panel. Each one asked for while the result blinks (or
  // while a table runs) is answered after that, in the order asked.
  void DoDiceRoll(const QString& diceText);
  void FlipCoin();
  void Reroll();
  void Transfer();
  // Opens "Set Dice" for lettered button 0 (A) to 5 (F), without blocking.
  void OpenSetDice(int index);
  // Opens the Odds window for a dice text; the last roll is highlighted when
  // it was of the same dice.
  void ShowOdds(const QString& diceText);

  // What the result shows: its caption, and the dice text of the last roll.
  QString ResultText() const;
  QString ResultDiceText() const { return resultDiceText_; }
  bool Blinking() const { return blink_.isActive(); }
  bool AutoTransfer() const;
  bool BackgroundShown() const;
  // The dice text of lettered button 0 (A) to 5 (F).
  QString ButtonDiceText(int index) const;
  SetDiceDialog* SetDice() const { return setDice_; }
  // The Odds window, once it has been opened.
  OddsWindow* Odds() const { return odds_; }

  // The dice keys of the settings file, in and out. Storing first shows a
  // result that is still blinking.
  void Restore(const SettingsValues& values);
  void StoreInto(SettingsValues& values);

 signals:
  // Transfer: the run count to set, already within its limits.
  void RunCountChosen(int count);
  // The result has been shown (after the blink, if any).
  void ResultShown(const QString& caption, const QString& diceText);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildButtons();
  void BuildResult();
  void BuildMenus();
  // Runs `action` now, or queues it behind a blink or a run in progress.
  void Answer(std::function<void()> action);
  void AnswerWaiting();
  void RollNow(const QString& diceText);
  void FlipNow();
  // Empties the result and shows it after DelayTime ms; nothing is drawn in between.
  void Blink(std::function<void()> show);
  void EndBlink();
  void Show(const QString& caption, int value, const QString& diceText);
  void SetButtonDiceText(int index, const QString& diceText);
  void TransferValue(int value);
  std::optional<int> ParseAndRollDice(const QString& diceText);
  void ApplyBackground(bool shown);
  void SetDiceFinished(int result);

  Preferences& preferences_;
  PanelDice dice_;
  bool runInProgress_ = false;
  // The lettered buttons' dice texts (their tooltips show them) and the dice
  // text of the result's last roll.
  std::array<QString, kDiceButtonCount> diceTexts_ = DefaultDiceTexts();
  QString resultDiceText_;
  QTimer blink_;
  std::function<void()> pendingShow_;
  std::deque<std::function<void()>> waiting_;
  int shownValue_ = 0;

  QWidget* resultPanel_;
  QLabel* bag_;
  QLabel* result_;
  std::array<QToolButton*, kDiceButtonCount> letters_{};
  QMenu* resultMenu_;
  QMenu* buttonsMenu_;
  QMenu* fixedMenu_;
  QAction* autoTransfer_ = nullptr;
  QAction* background_ = nullptr;
  int menuButton_ = -1;   // the lettered button the menu was opened on
  QString menuDice_;      // the dice of the fixed button the menu was opened on
  int editedButton_ = -1;  // the one "Set Dice" is open for
  SetDiceDialog* setDice_;
  OddsWindow* odds_ = nullptr;
};

}  // namespace rollwright
