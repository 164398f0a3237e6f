// The dice roller panel.
#include "DicePanel.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include "Dialogs.h"
#include "Fonts.h"
#include "OddsWindow.h"
#include "Pictures.h"
#include "Preferences.h"
#include "RunCountKeypad.h"
#include "SetDiceDialog.h"

namespace rollwright {

namespace {

constexpr int kButtonSize = 30;
constexpr int kResultLeft = 216;
// The result frame sits at x = 216, to the right of the seven fixed buttons, whose last one ends
// at 2 + 7 × 30 = 212.
constexpr QSize kResultSize(101, 63);
constexpr QRect kTransferGeometry(322, 2, 52, 60);

struct FixedDie {
  const char* caption;
  const char* name;
  const char* diceText;
};
// The array's order gives each button's x position: 2 + i × 30. For example, "%" at i = 6 sits at
// x = 182. Each button's dice text is also its tooltip.
constexpr FixedDie kFixedDice[] = {
    {"4", "SpeedButton_d4", "1d4"},    {"6", "SpeedButton_d6", "1d6"},
    {"8", "SpeedButton_d8", "1d8"},    {"10", "SpeedButton_d10", "1d10"},
    {"12", "SpeedButton_d12", "1d12"}, {"20", "SpeedButton_d20", "1d20"},
    {"%", "SpeedButton_d100", "1d100"},
};

QToolButton* NewButton(QWidget* parent, const QString& caption, const QString& name,
                       const QString& hint, QPoint at) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setToolTip(hint);
  button->setGeometry(QRect(at, QSize(kButtonSize, kButtonSize)));
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

// ApplyBackground must come after both BuildResult and BuildMenus, because it uses background_,
// bag_ and result_. The blink timer is single-shot, so one timeout ends one blink.
DicePanel::DicePanel(Preferences& preferences, RandomGenerator& random, QWidget* parent)
    : QWidget(parent), preferences_(preferences), dice_(random) {
  setObjectName("Panel_Dice");
  resize(kWidth, kHeight);
  blink_.setSingleShot(true);
  connect(&blink_, &QTimer::timeout, this, &DicePanel::EndBlink);

  BuildButtons();
  BuildResult();
  BuildMenus();
  ApplyBackground(true);
  setDice_ = new SetDiceDialog(this);
  connect(setDice_, &QDialog::finished, this, &DicePanel::SetDiceFinished);
}

void DicePanel::BuildButtons() {
  for (int i = 0; i < int(std::size(kFixedDice)); ++i) {
    const FixedDie& die = kFixedDice[i];
    QToolButton* button =
        NewButton(this, die.caption, die.name, die.diceText, {2 + i * kButtonSize, 2});
    connect(button, &QToolButton::clicked, this,
            [this, diceText = QString(die.diceText)] { DoDiceRoll(diceText); });
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this,
            [this, button, diceText = QString(die.diceText)](QPoint at) {
              // menuDice_ records which fixed button opened the menu; the fixed Odds action reads
              // it.
              menuDice_ = diceText;
              fixedMenu_->popup(button->mapToGlobal(at));
            });
  }
  QToolButton* coin = NewButton(this, "2", "SpeedButton_d2", "Coin Flip", {2, 2 + kButtonSize});
  connect(coin, &QToolButton::clicked, this, &DicePanel::FlipCoin);

  // The lettered buttons share the second row with the coin, one slot to its right. Button i sits
  // at x = 2 + (i + 1) × 30, so F (i = 5) is at x = 182, y = 32.
  for (int i = 0; i < kDiceButtonCount; ++i) {
    const QChar letter('A' + i);
    QToolButton* button = NewButton(this, letter, QString("SpeedButton_d") + letter, diceTexts_[i],
                                    {2 + (i + 1) * kButtonSize, 2 + kButtonSize});
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    // diceTexts_[i] is read at click time, so a change made through "Set" takes effect without
    // reconnecting.
    connect(button, &QToolButton::clicked, this, [this, i] { DoDiceRoll(diceTexts_[i]); });
    connect(button, &QWidget::customContextMenuRequested, this, [this, i, button](QPoint at) {
      menuButton_ = i;
      buttonsMenu_->popup(button->mapToGlobal(at));
    });
    letters_[i] = button;
  }

  auto* transfer = new QToolButton(this);
  transfer->setObjectName("SpeedButton_XFR");
  transfer->setToolTip("Set run count to roll");
  transfer->setIcon(PictureIcon(kTransferGlyph, QSize(40, 40)));
  transfer->setIconSize(QSize(40, 40));
  transfer->setGeometry(kTransferGeometry);
  transfer->setFocusPolicy(Qt::NoFocus);
  connect(transfer, &QToolButton::clicked, this, &DicePanel::Transfer);
}

void DicePanel::BuildResult() {
  auto* frame = new QFrame(this);
  frame->setObjectName("Panel_DiceResult");
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setLineWidth(1);
  frame->setGeometry(QRect(QPoint(kResultLeft, 0), kResultSize));
  frame->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(frame, &QWidget::customContextMenuRequested, this,
          [this, frame](QPoint at) { resultMenu_->popup(frame->mapToGlobal(at)); });
  resultPanel_ = frame;

  // The bag and the result both fill the area inside the frame's line. The result is created
  // later, so it is drawn over the bag.
  const QRect inside = frame->contentsRect();
  bag_ = new QLabel(frame);
  bag_->setObjectName("Image_DiceBag");
  bag_->setScaledContents(true);
  bag_->setPixmap(RenderPicture(kDiceBagPicture, inside.size()));
  bag_->setGeometry(inside);

  result_ = new QLabel("0", frame);
  result_->setObjectName("Label_DiceRoll");
  result_->setAlignment(Qt::AlignCenter);
  result_->setFont(PixelFont("Verdana", 35, true));
  result_->setGeometry(inside);

  // A click on the result or on the bag rolls again.
  bag_->installEventFilter(this);
  result_->installEventFilter(this);
}

void DicePanel::BuildMenus() {
  resultMenu_ = new QMenu(this);
  resultMenu_->setObjectName("PopupMenu_DiceResult");
  QAction* reroll = resultMenu_->addAction("Reroll");
  reroll->setObjectName("actionReroll");
  connect(reroll, &QAction::triggered, this, &DicePanel::Reroll);
  QAction* transfer = resultMenu_->addAction("Transfer");
  transfer->setObjectName("actionTransfer");
  connect(transfer, &QAction::triggered, this, &DicePanel::Transfer);
  autoTransfer_ = resultMenu_->addAction("Auto-Transfer");
  autoTransfer_->setObjectName("actionAutoTransfer");
  autoTransfer_->setCheckable(true);
  background_ = resultMenu_->addAction("Background");
  background_->setObjectName("actionBackground");
  background_->setCheckable(true);
  background_->setChecked(true);
  connect(background_, &QAction::toggled, this, &DicePanel::ApplyBackground);
  QAction* resultOdds = resultMenu_->addAction("Odds…");
  resultOdds->setObjectName("actionResultOdds");
  connect(resultOdds, &QAction::triggered, this, [this] { ShowOdds(ResultDiceText()); });

  buttonsMenu_ = new QMenu(this);
  buttonsMenu_->setObjectName("PopupMenu_DiceButtons");
  QAction* set = buttonsMenu_->addAction("Set");
  set->setObjectName("actionSetDice");
  connect(set, &QAction::triggered, this, [this] {
    // menuButton_ stays -1 until a lettered button's menu has been opened.
    if (menuButton_ >= 0) OpenSetDice(menuButton_);
  });
  QAction* buttonOdds = buttonsMenu_->addAction("Odds…");
  buttonOdds->setObjectName("actionButtonOdds");
  connect(buttonOdds, &QAction::triggered, this, [this] {
    if (menuButton_ >= 0) ShowOdds(diceTexts_[menuButton_]);
  });

  fixedMenu_ = new QMenu(this);
  fixedMenu_->setObjectName("PopupMenu_FixedDice");
  QAction* fixedOdds = fixedMenu_->addAction("Odds…");
  fixedOdds->setObjectName("actionFixedDiceOdds");
  connect(fixedOdds, &QAction::triggered, this, [this] { ShowOdds(menuDice_); });
}

bool DicePanel::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == result_ || watched == bag_) && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    // Only a left-button release still inside the label counts, so pressing and then dragging off
    // cancels, as on a button. The event is consumed.
    if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint())) {
      Reroll();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Answering in order --------------------------------------------------------

void DicePanel::SetRunInProgress(bool running) {
  // The flag is cleared before AnswerWaiting runs, because that loop stops while runInProgress_ is
  // set.
  runInProgress_ = running;
  // Actions asked for during a run are answered once the main window is back.
  if (!running) AnswerWaiting();
}

void DicePanel::Answer(std::function<void()> action) {
  // The action also queues when others already wait, so a new action never overtakes older ones.
  if (blink_.isActive() || runInProgress_ || !waiting_.empty()) {
    waiting_.push_back(std::move(action));
    return;
  }
  action();
}

void DicePanel::AnswerWaiting() {
  // The loop stops as soon as an action starts a blink. For example, with [roll, flip] waiting, a
  // roll that blinks halts the loop; EndBlink shows the roll and then resumes with the flip.
  while (!waiting_.empty() && !blink_.isActive() && !runInProgress_) {
    // The action is popped before it runs, so a nested AnswerWaiting inside it cannot run it a
    // second time.
    std::function<void()> action = std::move(waiting_.front());
    waiting_.pop_front();
    action();
  }
}

void DicePanel::DoDiceRoll(const QString& diceText) {
  Answer([this, diceText] { RollNow(diceText); });
}

void DicePanel::FlipCoin() {
  Answer([this] { FlipNow(); });
}

void DicePanel::Reroll() {
  // The result's dice text is read when the reroll is answered, so a reroll
  // asked for during a blink repeats the roll that was blinking.
  Answer([this] {
    if (ResultDiceText() == kCoinFlip)
      FlipNow();
    else
      RollNow(ResultDiceText());
  });
}

void DicePanel::Transfer() {
  Answer([this] {
    // After a coin flip, Transfer sends the flip's number (1 or 2); otherwise it sends the last
    // roll's value.
    TransferValue(ResultDiceText() == kCoinFlip ? preferences_.FlipValue() : shownValue_);
  });
}

void DicePanel::OpenSetDice(int index) {
  if (index < 0 || index >= kDiceButtonCount) return;
  Answer([this, index] {
    // editedButton_ tells SetDiceFinished which button to update. open() returns at once, and the
    // answer arrives through finished.
    editedButton_ = index;
    setDice_->Load(QChar('A' + index), diceTexts_[index]);
    setDice_->open();
  });
}

void DicePanel::ShowOdds(const QString& diceText) {
  if (diceText.isEmpty()) return;
  // The Odds window is created on first use and then reused. Qt::Window makes it a separate
  // top-level window while the panel still owns it.
  if (!odds_) {
    odds_ = new OddsWindow(this);
    odds_->setWindowFlag(Qt::Window);
  }
  std::optional<int> lastRoll;
  // The last roll is passed only on an exact text match. For example, a result of 1d6 highlighted
  // for "1d6", but not for "2d6".
  if (diceText == ResultDiceText())
    lastRoll = diceText == kCoinFlip ? preferences_.FlipValue() : shownValue_;
  odds_->ShowDice(diceText, lastRoll);
}

void DicePanel::SetDiceFinished(int result) {
  // editedButton_ is reset to -1 here, so a finished signal that arrives without a fresh
  // OpenSetDice changes no button.
  const int index = std::exchange(editedButton_, -1);
  if (result == QDialog::Accepted && index >= 0) SetButtonDiceText(index, setDice_->DiceText());
}

// ---- Rolling and showing -------------------------------------------------------

std::optional<int> DicePanel::ParseAndRollDice(const QString& diceText) {
  bool metCutoff = false;
  std::optional<int> value = dice_.ParseAndRollDice(diceText, preferences_.DelayCutoff(), metCutoff);
  // The parser reports whether the roll met the delay cutoff. That flag is stored in preferences,
  // where RollNow reads it to decide whether to blink.
  preferences_.SetMetCutoff(metCutoff);
  // A text the parser rejects, and a divide by a zero bonus, have no value.
  if (!value) Dialogs::Warning(this, "Invalid dice value");
  return value;
}

void DicePanel::RollNow(const QString& diceText) {
  std::optional<int> value = ParseAndRollDice(diceText);
  if (!value) return;  // the previous result stays
  // AutoTransfer is read when the roll is made, so toggling it during the blink does not affect
  // this roll.
  auto show = [this, value = *value, diceText, transfer = AutoTransfer()] {
    Show(QString::number(value), value, diceText);
    if (transfer) TransferValue(value);
  };
  if (preferences_.MetCutoff())
    Blink(std::move(show));
  else
    show();
}

void DicePanel::FlipNow() {
  preferences_.SetFlipValue(dice_.FlipCoin());
  // A coin flip always blinks.
  Blink([this, flip = preferences_.FlipValue(), transfer = AutoTransfer()] {
    // A flip transfers before it shows, so RunCountChosen precedes ResultShown; a roll emits them
    // in the reverse order.
    if (transfer) TransferValue(flip);
    Show(PanelDice::FlipSymbol(preferences_.FlipStyle(), flip), flip, kCoinFlip);
  });
}

void DicePanel::Blink(std::function<void()> show) {
  // A delay of zero or less shows the result at once and never starts the timer, so waiting
  // actions are not held up.
  if (preferences_.DelayTime() <= 0) {
    show();
    return;
  }
  result_->clear();
  pendingShow_ = std::move(show);
  blink_.start(preferences_.DelayTime());
}

void DicePanel::EndBlink() {
  blink_.stop();
  // pendingShow_ is cleared before it runs, so a later EndBlink or StoreInto cannot show the same
  // result twice.
  if (auto show = std::exchange(pendingShow_, nullptr)) show();
  AnswerWaiting();
}

void DicePanel::Show(const QString& caption, int value, const QString& diceText) {
  result_->setText(caption);
  resultDiceText_ = diceText;
  result_->setToolTip(diceText);
  shownValue_ = value;
  emit ResultShown(caption, diceText);
}

void DicePanel::TransferValue(int value) {
  // Values outside the keypad's range are clamped. For example, a roll above
  // RunCountKeypad::kMaximum is sent as kMaximum.
  emit RunCountChosen(std::clamp(value, RunCountKeypad::kMinimum, RunCountKeypad::kMaximum));
}

void DicePanel::ApplyBackground(bool shown) {
  // Checking the action emits toggled, which calls this function again with the same value; the
  // comparison ends that second round.
  if (background_->isChecked() != shown) background_->setChecked(shown);
  bag_->setVisible(shown);
  // Yellow over the bag; the standard button-text colour on the bare panel.
  QPalette palette = result_->palette();
  palette.setColor(QPalette::WindowText,
                   shown ? QColor(Qt::yellow) : QPalette().color(QPalette::ButtonText));
  result_->setPalette(palette);
}

// ---- State -------------------------------------------------------------------------

QString DicePanel::ResultText() const { return result_->text(); }
bool DicePanel::AutoTransfer() const { return autoTransfer_->isChecked(); }
bool DicePanel::BackgroundShown() const { return background_->isChecked(); }

QString DicePanel::ButtonDiceText(int index) const {
  // An index out of range gives an empty text rather than reading past the array.
  return index >= 0 && index < kDiceButtonCount ? diceTexts_[index] : QString();
}

void DicePanel::SetButtonDiceText(int index, const QString& diceText) {
  // There is no range check here; callers pass 0 to kDiceButtonCount − 1.
  diceTexts_[index] = diceText;
  letters_[index]->setToolTip(diceText);  // hovering shows what the button rolls
}

void DicePanel::Restore(const SettingsValues& values) {
  for (int i = 0; i < kDiceButtonCount; ++i) SetButtonDiceText(i, values.dice[i]);
  ApplyBackground(values.dicePicture);
  autoTransfer_->setChecked(values.autoTransfer);
  shownValue_ = values.diceRoll;
  result_->setText(QString::number(values.diceRoll));
  resultDiceText_ = values.diceType;
  result_->setToolTip(values.diceType);
  if (values.diceType == kCoinFlip) {
    // The file keeps the last flip as its number; showing that flip (rather
    // than always the first symbol) keeps Transfer and the picture in step.
    preferences_.SetFlipValue(values.diceRoll == 2 ? 2 : 1);
    result_->setText(PanelDice::FlipSymbol(preferences_.FlipStyle(), preferences_.FlipValue()));
  }
}

void DicePanel::StoreInto(SettingsValues& values) {
  // A result still blinking is shown now, so the file keeps it; what waits
  // behind it is answered later, not in the middle of saving.
  if (blink_.isActive()) {
    blink_.stop();
    if (auto show = std::exchange(pendingShow_, nullptr)) show();
    // The zero-delay timer runs the waiting actions from the event loop after saving has returned.
    QTimer::singleShot(0, this, &DicePanel::AnswerWaiting);
  }
  values.dice = diceTexts_;
  values.diceRoll = ResultDiceText() == kCoinFlip ? preferences_.FlipValue() : shownValue_;
  values.autoTransfer = AutoTransfer();
  values.diceType = ResultDiceText();
  values.dicePicture = BackgroundShown();
}

}  // namespace rollwright
