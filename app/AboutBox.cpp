// The about box.
#include "AboutBox.h"

#include <QLabel>
#include <QPushButton>

#include "Pictures.h"
#include "ProgramFolders.h"

namespace rollwright {

AboutBox::AboutBox(QWidget* parent)
    // A plain frame without a close box: OK is the way out.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("AboutForm");
  setWindowTitle("About Rollwright");
  setFixedSize(539, 200);

  auto* logotype = new QLabel(this);
  logotype->setObjectName("Image_Logotype");
  logotype->setGeometry(94, 50, 351, 56);
  logotype->setPixmap(RenderPicture(kLogotypePicture, QSize(351, 56)));

  auto* version = new QLabel(QString("Version %1").arg(ROLLWRIGHT_VERSION), this);
  version->setObjectName("Label_Version");
  version->setAlignment(Qt::AlignCenter);
  version->setGeometry(94, 108, 351, 20);

  settingsLocation_ = new QLabel(this);
  settingsLocation_->setObjectName("Label_SettingsFile");
  settingsLocation_->setGeometry(10, 128, 519, 32);
  settingsLocation_->setAlignment(Qt::AlignCenter);
  settingsLocation_->setWordWrap(true);
  settingsLocation_->setTextFormat(Qt::PlainText);  // a path is never markup
  settingsLocation_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("Button_OK");
  ok->setDefault(true);
  ok->setAutoDefault(true);
  ok->setGeometry(232, 164, 75, 29);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::ShowSettingsLocation(const QString& text) {
  settingsLocation_->setText(text);
  // The search order, for the user who wonders why this file.
  settingsLocation_->setToolTip(SettingsSearchOrder());
}

}  // namespace rollwright
