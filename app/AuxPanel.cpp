// The "Aux Buttons" column.
#include "AuxPanel.h"

#include <QLabel>
#include <QPushButton>

#include "Pictures.h"

namespace rollwright {

namespace {
// Keys are squares of this many pixels; three of them, 240 px from x = 3, fill the panel's 246 px
// width up to x = 243.
constexpr int kKeySize = 80;
constexpr int kKeypadTop = 28;
constexpr int kCommandWidth = 120;
constexpr int kCommandHeight = 65;
// The command grid starts 12 px below the keypad's four rows: 28 + 4 × 80 + 12 = 360. Its four
// rows of 65 px end at 620, inside kHeight.
constexpr int kCommandsTop = kKeypadTop + 4 * kKeySize + 12;
}  // namespace

// Every button's click is re-emitted as one of the panel's own signals. The owner therefore
// connects to the panel and never to the buttons, except for the three handed out by RunButton,
// ViewButton and EditButton.
AuxPanel::AuxPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("Panel_Secret");
  setAutoFillBackground(true);
  resize(kWidth, kHeight);

  auto* label = new QLabel("Run Count", this);
  label->setObjectName("Label_AuxRunCount");
  QFont bold = label->font();
  bold.setBold(true);
  bold.setPixelSize(16);
  label->setFont(bold);
  label->setAlignment(Qt::AlignCenter);
  // The title spans exactly the keypad's width, 3 × 80 = 240 px.
  label->setGeometry(3, 4, 3 * kKeySize, 20);

  QFont keyFont = font();
  keyFont.setPixelSize(32);
  keyFont.setBold(true);
  // Rows 7 8 9 / 4 5 6 / 1 2 3 / backspace 0 reset.
  const int digits[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
  // Each key's place comes from its row and column. For example, key 5 at row 1, column 1 sits at
  // x = 3 + 80 = 83, y = 28 + 80 = 108.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      int digit = digits[row][column];
      auto* key = new QPushButton(QString::number(digit), this);
      key->setObjectName(QString("Button_AuxKey%1").arg(digit));
      key->setFont(keyFont);
      key->setGeometry(3 + column * kKeySize, kKeypadTop + row * kKeySize, kKeySize, kKeySize);
      // The digit is captured by value, so each key emits its own digit rather than the loop's
      // last one.
      connect(key, &QPushButton::clicked, this, [this, digit] { emit DigitPressed(digit); });
    }
  auto* backspace = new QPushButton(this);
  backspace->setObjectName("Button_AuxKeyBackspace");
  backspace->setIcon(PictureIcon(kBackspaceGlyph, QSize(40, 40)));
  backspace->setIconSize(QSize(40, 40));
  backspace->setToolTip("Backspace run count");
  // The bottom row is row 3 of the keypad: y = 28 + 3 × 80 = 268.
  backspace->setGeometry(3, kKeypadTop + 3 * kKeySize, kKeySize, kKeySize);
  connect(backspace, &QPushButton::clicked, this, &AuxPanel::BackspacePressed);

  auto* zero = new QPushButton("0", this);
  zero->setObjectName("Button_AuxKey0");
  zero->setFont(keyFont);
  zero->setGeometry(3 + kKeySize, kKeypadTop + 3 * kKeySize, kKeySize, kKeySize);
  connect(zero, &QPushButton::clicked, this, [this] { emit DigitPressed(0); });

  auto* reset = new QPushButton(this);
  reset->setObjectName("Button_AuxKeyReset");
  reset->setIcon(PictureIcon(kResetGlyph, QSize(40, 40)));
  reset->setIconSize(QSize(40, 40));
  reset->setToolTip("Reset run count");
  reset->setGeometry(3 + 2 * kKeySize, kKeypadTop + 3 * kKeySize, kKeySize, kKeySize);
  connect(reset, &QPushButton::clicked, this, &AuxPanel::ResetPressed);

  // Only these three buttons are kept in fields, because the accessors expose them. The other five
  // are just connected.
  run_ = AddCommand("Run Table", "Button_AuxRunTable", 0, 0);
  view_ = AddCommand("View Table", "Button_AuxViewTable", 1, 0);
  edit_ = AddCommand("Edit Table", "Button_AuxEditTable", 0, 1);
  auto* create = AddCommand("Create New", "Button_AuxCreateNew", 1, 1);
  auto* print = AddCommand("Print Output", "Button_AuxPrintOutput", 0, 2);
  auto* copy = AddCommand("Copy Output", "Button_AuxCopyOutput", 1, 2);
  auto* prefs = AddCommand("Preferences", "Button_AuxPreferences", 0, 3);
  auto* exit = AddCommand("Exit", "Button_AuxExit", 1, 3);
  connect(run_, &QPushButton::clicked, this, &AuxPanel::RunTable);
  connect(view_, &QPushButton::clicked, this, &AuxPanel::ViewTable);
  connect(edit_, &QPushButton::clicked, this, &AuxPanel::EditTable);
  connect(create, &QPushButton::clicked, this, &AuxPanel::CreateNew);
  connect(print, &QPushButton::clicked, this, &AuxPanel::PrintOutput);
  connect(copy, &QPushButton::clicked, this, &AuxPanel::CopyOutput);
  connect(prefs, &QPushButton::clicked, this, &AuxPanel::Preferences);
  connect(exit, &QPushButton::clicked, this, &AuxPanel::Exit);
}

// Places a bold command button in a two-column grid of 120 × 65 cells, with column 0 or 1 and row
// 0 to 3. For example, Exit at column 1, row 3 lands at x = 123, y = 360 + 195 = 555.
QPushButton* AuxPanel::AddCommand(const QString& caption, const char* name, int column, int row) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  QFont big = button->font();
  big.setPixelSize(15);
  big.setBold(true);
  button->setFont(big);
  button->setGeometry(3 + column * kCommandWidth, kCommandsTop + row * kCommandHeight,
                      kCommandWidth, kCommandHeight);
  return button;
}

}  // namespace rollwright
