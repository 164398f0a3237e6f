// The dice roller's Odds window.
#include "OddsWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "OddsChart.h"
#include "PanelDiceOdds.h"
#include "odds_text.h"

namespace rollwright {

OddsWindow::OddsWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_Odds");
  chart_ = new OddsChart(this);
  chart_->setObjectName("Chart_Odds");
  summary_ = new QLabel(this);
  summary_->setObjectName("Label_OddsSummary");
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  copy_ = buttons->addButton("Copy as text", QDialogButtonBox::ActionRole);
  copy_->setObjectName("Button_CopyOdds");
  connect(copy_, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(text_); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(chart_, 1);
  layout->addWidget(summary_);
  layout->addWidget(buttons);
}

void OddsWindow::ShowDice(const QString& diceText, std::optional<int> lastRoll) {
  setWindowTitle("Odds of " + diceText);
  const PanelOdds odds = OddsOfPanelDice(diceText);
  if (odds.approximate) {
    chart_->SetApproximate(*odds.approximate, lastRoll ? std::optional<double>(*lastRoll) : std::nullopt);
    summary_->setText(QString::fromStdString(ApproximateOddsSummary(*odds.approximate)) + "\n" +
                      odds.problem);
    text_ = QString::fromStdString(ApproximateOddsTable(*odds.approximate)) + odds.problem + "\n";
  } else if (odds.odds) {
    chart_->SetOdds(*odds.odds, lastRoll ? std::optional<double>(*lastRoll) : std::nullopt);
    summary_->setText(QString::fromStdString(OddsSummary(*odds.odds)));
    text_ = QString::fromStdString(OddsTable(*odds.odds));
  } else {
    chart_->Clear();
    summary_->setText(odds.problem);
    text_.clear();
  }
  copy_->setEnabled(!text_.isEmpty());
  show();
  raise();
  activateWindow();
}

}  // namespace rollwright
