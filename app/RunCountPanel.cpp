// The run count keypad and field.
#include "RunCountPanel.h"

#include <QPushButton>

#include "Fonts.h"
#include "NumberField.h"
#include "Pictures.h"
#include "RunCountKeypad.h"

namespace rollwright {

namespace {
// Keys are 28 x 29 pixels and six to a row, so the ten digits plus backspace and reset fill
// exactly two rows.
constexpr int kKeyWidth = 28;
constexpr int kKeyHeight = 29;
constexpr int kKeysPerRow = 6;
}  // namespace

// The panel holds no count of its own: key presses leave as signals, and the count comes back
// through ShowValue.
RunCountPanel::RunCountPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("Panel_RunCount");
  resize(281, 64);

  // "0" .. "5" above, "6" .. "9", backspace and reset below.
  auto place = [](QPushButton* key, int slot) {
    // The slot picks column slot % 6 and row slot / 6; slot 7 ("7") lands at x = 3 + 28 = 31, y =
    // 3 + 29 = 32.
    key->setGeometry(3 + (slot % kKeysPerRow) * kKeyWidth, 3 + (slot / kKeysPerRow) * kKeyHeight,
                     kKeyWidth, kKeyHeight);
    key->setFocusPolicy(Qt::NoFocus);
  };
  for (int digit = 0; digit <= 9; ++digit) {
    auto* key = new QPushButton(QString::number(digit), this);
    key->setObjectName(QString("Button_Key%1").arg(digit));
    place(key, digit);
    connect(key, &QPushButton::clicked, this, [this, digit] { emit DigitPressed(digit); });
  }
  auto* backspace = new QPushButton(this);
  backspace->setObjectName("Button_KeyBackspace");
  backspace->setIcon(PictureIcon(kBackspaceGlyph, QSize(18, 18)));
  backspace->setToolTip("Backspace run count");
  place(backspace, 10);
  connect(backspace, &QPushButton::clicked, this, &RunCountPanel::BackspacePressed);
  auto* reset = new QPushButton(this);
  reset->setObjectName("Button_KeyReset");
  reset->setIcon(PictureIcon(kResetGlyph, QSize(18, 18)));
  reset->setToolTip("Reset run count");
  place(reset, 11);
  connect(reset, &QPushButton::clicked, this, &RunCountPanel::ResetPressed);

  field_ = new NumberField(this);
  field_->setObjectName("SpinEdit_RunCount");
  field_->setRange(RunCountKeypad::kMinimum, RunCountKeypad::kMaximum);
  field_->setValue(1);
  field_->setFont(PixelFont("Arial", 35, true));
  // The field starts 6 pixels past the keys (3 + 168 + 6 = 177) and is 281 - 177 - 3 = 101 wide,
  // ending 3 pixels from the panel's edge.
  field_->setGeometry(3 + kKeysPerRow * kKeyWidth + 6, 5, 281 - (9 + kKeysPerRow * kKeyWidth) - 3,
                      54);
  // Connected after the setValue(1) above, so that first value emits no FieldChanged.
  connect(field_, &QSpinBox::valueChanged, this, &RunCountPanel::FieldChanged);
}

// Without the check, setting a value the field already holds would still go through setValue,
// which could emit valueChanged and so FieldChanged again.
void RunCountPanel::ShowValue(int value) {
  // The field already holds it while the user types it.
  if (field_->value() != value) field_->setValue(value);
}

}  // namespace rollwright
