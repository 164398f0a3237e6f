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

// The chart is added with stretch 1, so the chart takes any extra height when the dialog is
// resized, while the summary and buttons keep their size.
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
  // The text is built at the click, from the odds the last ShowDice kept in odds_.
  connect(copy_, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(Text()); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(chart_, 1);
  layout->addWidget(summary_);
  layout->addWidget(buttons);
}

void OddsWindow::ShowDice(const QString& diceText, std::optional<int> lastRoll) {
  setWindowTitle("Odds of " + diceText);
  // The odds are kept in odds_ so that Text can write the table later for the same dice.
  odds_ = OddsOfPanelDice(diceText);
  const std::optional<double> last = lastRoll ? std::optional<double>(*lastRoll) : std::nullopt;
  // Approximate odds are chosen over exact ones when both are set. With neither, the chart is
  // cleared and only the problem text shows.
  if (odds_.approximate) {
    chart_->SetApproximate(*odds_.approximate, last);
    // In the approximate case, the problem text follows the summary on a new line.
    summary_->setText(QString::fromStdString(ApproximateOddsSummary(*odds_.approximate)) + "\n" +
                      odds_.problem);
  } else if (odds_.odds) {
    chart_->SetOdds(*odds_.odds, last);
    summary_->setText(QString::fromStdString(OddsSummary(*odds_.odds)));
  } else {
    chart_->Clear();
    summary_->setText(odds_.problem);
  }
  // Copying is enabled only when there are odds to write. With only a problem, Text would return
  // an empty string.
  copy_->setEnabled(odds_.approximate || odds_.odds);
  // Showing, raising and activating together bring an already open window to the front with the
  // new dice.
  show();
  raise();
  activateWindow();
}

QString OddsWindow::Text() const {
  // Written only when asked for: the table of a sum of 200,000 values takes
  // longer than working out the sum.
  if (odds_.approximate)
    return QString::fromStdString(ApproximateOddsTable(*odds_.approximate)) + odds_.problem + "\n";
  if (odds_.odds) return QString::fromStdString(OddsTable(*odds_.odds));
  return QString();
}

}  // namespace rollwright
