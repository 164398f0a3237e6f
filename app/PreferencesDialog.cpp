// The preferences dialog.
#include "PreferencesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Dialogs.h"
#include "Fonts.h"
#include "NumberField.h"
#include "PanelDice.h"
#include "Pictures.h"
#include "Preferences.h"

namespace rollwright {

namespace {

QLabel* Label(const QString& text, const char* name, const QString& hint, QRect geometry,
              QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setToolTip(hint);
  label->setGeometry(geometry);
  return label;
}

// The box stands to the right of its caption.
QCheckBox* CheckBox(const QString& text, const char* name, QRect geometry, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  box->setLayoutDirection(Qt::RightToLeft);
  box->setGeometry(geometry);
  return box;
}

}  // namespace

QString PreferencesDialog::BlinkHint(int delayCutoff) {
  return "Blank the roll result briefly when rolling dice where number x sides = less than " +
         QString::number(delayCutoff);
}

PreferencesDialog::PreferencesDialog(Preferences& preferences, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), preferences_(preferences) {
  setObjectName("PrefsForm");
  setWindowTitle("Rollwright Preferences");
  setFont(PixelFont("Verdana", 16));
  setFixedSize(478, 255);

  // The decorative picture on the right-hand side, under the editor field.
  auto* picture = new QLabel(this);
  picture->setObjectName("Image_Prefs");
  picture->setGeometry(356, 92, 106, 114);
  picture->setPixmap(RenderPicture(kDiceBagPicture, QSize(106, 114)));
  picture->setScaledContents(true);

  const QString widthHint = "Default line length for table output";
  Label("Page Width", "Label_Width", widthHint, {16, 16, 150, 26}, this);
  width_ = new NumberField(this);
  width_->setObjectName("SpinEdit_Width");
  width_->setToolTip(widthHint);
  width_->setRange(kMinimumWidth, kMaximumWidth);
  width_->setValue(80);
  width_->setGeometry(170, 14, 80, 30);

  const QString editorHint = "Set the external program used for editing tables";
  Label("Table Editor", "Label_TableEditor", editorHint, {16, 56, 150, 26}, this);
  editor_ = new QLineEdit("xdg-open", this);
  editor_->setObjectName("Edit_TableEditor");
  editor_->setToolTip(editorHint);
  // Wide enough for a command with its arguments ("gedit --new-window").
  editor_->setGeometry(170, 54, 292, 30);

  verbose_ = CheckBox("File Path in Errors", "CheckBox_Verbose", {270, 12, 200, 30}, this);
  verbose_->setToolTip("Error messages include full file path instead of name only");

  // The two boxes below each other stand in one column, at the right end of
  // check boxes of the same width.
  blink_ = CheckBox("Blink Small Dice Rolls", "CheckBox_Blink", {16, 94, 280, 28}, this);
  blink_->setChecked(true);

  const QString flipHint = "Characters to display for the coin flip 1d2";
  Label("d2 Result Style", "Label_FlipOptions", flipHint, {16, 132, 150, 30}, this);
  flipOptions_ = new QComboBox(this);
  flipOptions_->setObjectName("ComboBox_FlipOptions");
  flipOptions_->setToolTip(flipHint);
  flipOptions_->setFont(PixelFont("Arial", 21, true));
  flipOptions_->setEditable(false);
  flipOptions_->setGeometry(170, 128, 100, 36);
  for (int style = 1; style <= PanelDice::kFlipStyles; ++style)
    flipOptions_->addItem(PanelDice::FlipSymbol(style, 1) + " " + PanelDice::FlipSymbol(style, 2));
  flipOptions_->setCurrentIndex(-1);

  numberView_ =
      CheckBox("Show line numbers in View", "CheckBox_NumberView", {16, 172, 280, 28}, this);
  numberView_->setChecked(true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("ButtonBox_Prefs");
  buttons->button(QDialogButtonBox::Ok)->setObjectName("Button_OK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("Button_Cancel");
  buttons->setGeometry(16, 212, 446, 34);
  // Neither undoes a change: every change has taken effect already.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  Preferences& p = preferences_;
  connect(width_, &NumberField::TypedValueChanged, &p, &Preferences::SetPrefWidth);
  connect(editor_, &QLineEdit::textChanged, &p, &Preferences::SetPrefEditor);
  connect(verbose_, &QCheckBox::clicked, &p, &Preferences::SetPrefVerbose);
  connect(blink_, &QCheckBox::clicked, this,
          [this](bool ticked) { preferences_.SetDelayTime(ticked ? kBlinkDelay : 0); });
  connect(flipOptions_, &QComboBox::activated, this,
          [this](int index) { preferences_.SetFlipStyle(index + 1); });
  connect(numberView_, &QCheckBox::clicked, &p, &Preferences::SetNumberView);
}

void PreferencesDialog::showEvent(QShowEvent* event) {
  LoadFields();
  QDialog::showEvent(event);
}

void PreferencesDialog::LoadFields() {
  // The field keeps the width within its limits; the preferences take the
  // limited value.
  width_->setValue(preferences_.PrefWidth());
  preferences_.SetPrefWidth(width_->value());
  editor_->setText(preferences_.PrefEditor());
  const int style = preferences_.FlipStyle();
  flipOptions_->setCurrentIndex(style >= 1 && style <= flipOptions_->count() ? style - 1 : -1);
  verbose_->setChecked(preferences_.prefVerbose());
  verbose_->setVisible(preferences_.DebugEnabled());
  blink_->setToolTip(BlinkHint(preferences_.DelayCutoff()));
  // "Blink Small Dice Rolls" and "Show line numbers in View" keep the state
  // the user last left them in.
}

}  // namespace rollwright
