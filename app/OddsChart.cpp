// The odds bar chart.
#include "OddsChart.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "odds_text.h"

namespace rollwright {

namespace {

// Room for the axis labels around the plot.
constexpr int kLeft = 56, kRight = 12, kTop = 22, kBottom = 30;

// Axis values are written with ShortestNumber from odds_text.h, so tick labels use the same number
// format as that header.
QString Number(double value) { return QString::fromStdString(ShortestNumber(value)); }

}  // namespace

// The background is filled with the palette's Base colour, so an empty chart still shows a plain
// area of at least 320 by 200 even though paintEvent draws nothing when there are no bars.
OddsChart::OddsChart(QWidget* parent) : QWidget(parent) {
  setMinimumSize(320, 200);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

// The bars are rebuilt from scratch, one per outcome, with each probability scaled to percent
// (0.25 becomes 25). paintEvent takes the first bar as the lowest value and the last bar as the
// highest. The last roll is highlighted only when it equals an outcome value exactly.
void OddsChart::SetOdds(const Odds& odds, std::optional<double> lastRoll) {
  bars_.clear();
  highlighted_.reset();
  approximate_ = false;
  for (const Outcome& o : odds.Outcomes()) {
    bars_.push_back({o.value, o.probability * 100});
    if (lastRoll && o.value == *lastRoll) highlighted_ = o.value;
  }
  // The mean stays unset when there are no bars. paintEvent returns before reading it in that case
  // and otherwise dereferences it.
  mean_ = bars_.empty() ? std::nullopt : std::optional<double>(odds.Mean());
  update();
}

void OddsChart::SetApproximate(const ApproximateOdds& odds, std::optional<double> lastRoll) {
  bars_.clear();
  highlighted_.reset();
  approximate_ = true;
  for (const OddsBin& bin : odds.bins) {
    // Each bin is drawn at its low edge. The highlight is stored as that same low value so that
    // paintEvent's equality test against the bar's value finds it: a roll of 17 in a bin from 15
    // to 19 highlights the bar at 15.
    bars_.push_back({double(bin.low), bin.probability * 100});
    if (lastRoll && *lastRoll >= double(bin.low) && *lastRoll <= double(bin.high))
      highlighted_ = double(bin.low);
  }
  mean_ = bars_.empty() ? std::nullopt : std::optional<double>(odds.mean);
  update();
}

void OddsChart::Clear() {
  approximate_ = false;
  bars_.clear();
  mean_.reset();
  highlighted_.reset();
  update();
}

void OddsChart::paintEvent(QPaintEvent*) {
  if (bars_.empty()) return;
  QPainter painter(this);
  const QRectF plot(kLeft, kTop, width() - kLeft - kRight, height() - kTop - kBottom);
  const double low = bars_.front().value, high = bars_.back().value;
  double most = 0;
  for (const Bar& bar : bars_) most = std::max(most, bar.percent);
  // Values are spread evenly by value, each bar as wide as one step of the
  // smallest gap (whole numbers: one value; bins: one bin), at least one pixel.
  double step = approximate_ && bars_.size() > 1 ? bars_[1].value - bars_[0].value : 1;
  // Example: two six-sided dice give values 2 to 12, so step is 1 and span is 11, and each bar is
  // one eleventh of the plot width. Bins starting at 0, 10 and 20 give step 10 and span 30. The
  // extra step in the span leaves room for the last bar to the right of its value's position.
  for (size_t i = 1; i < bars_.size(); ++i) step = std::min(step, bars_[i].value - bars_[i - 1].value);
  const double span = high - low + step;
  auto xOf = [&](double value) { return plot.left() + (value - low) / span * plot.width(); };
  const double barWidth = std::max(1.0, step / span * plot.width());

  const QColor bar = palette().color(QPalette::Highlight).lighter(130);
  const QColor last = QColor(230, 140, 20);
  for (const Bar& b : bars_) {
    // Heights are relative to the most likely value, so the tallest bar fills the plot height.
    const double h = b.percent / most * plot.height();
    const QRectF rect(xOf(b.value), plot.bottom() - h, barWidth, h);
    painter.fillRect(rect, highlighted_ && b.value == *highlighted_ ? last : bar);
  }

  // Axes: percent up the left side (0 and the most likely value's), values
  // along the bottom (lowest, highest and a few between).
  painter.setPen(palette().color(QPalette::Text));
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  painter.drawLine(plot.bottomLeft(), plot.topLeft());
  const QFontMetricsF metrics(font());
  auto leftLabel = [&](double y, const QString& text) {
    painter.drawText(QRectF(0, y - metrics.height() / 2, kLeft - 6, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, text);
  };
  leftLabel(plot.bottom(), "0%");
  leftLabel(plot.top(), QString::number(most, 'g', 3) + "%");
  const int ticks = std::min<int>(int(bars_.size()), 6);
  for (int i = 0; i < ticks; ++i) {
    // Ticks pick evenly spaced bars by index, not by value. With 11 bars and 6 ticks, i*10/5 gives
    // indexes 0, 2, 4, 6, 8 and 10. A single bar uses the low value directly, because the division
    // by ticks - 1 would otherwise be by zero.
    const double value = ticks == 1 ? low : bars_[size_t(std::lround(double(i) * (bars_.size() - 1) / (ticks - 1)))].value;
    // Ticks and the mean line sit at the middle of a bar, half a bar width to the right of the
    // value's left edge.
    const double x = xOf(value) + barWidth / 2;
    painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
    painter.drawText(QRectF(x - 40, plot.bottom() + 5, 80, metrics.height()), Qt::AlignHCenter,
                     Number(value));
  }

  if (approximate_)
    painter.drawText(QRectF(plot.left() + 4, plot.top(), plot.width() / 2, metrics.height()),
                     Qt::AlignLeft, "approximate");

  // The mean: a dashed line through the chart, with its value at the top.
  QPen dashed(QColor(200, 30, 30));
  dashed.setStyle(Qt::DashLine);
  painter.setPen(dashed);
  // mean_ is set whenever there are bars, and the early return at the top guarantees there are
  // bars here.
  const double meanX = xOf(*mean_) + barWidth / 2;
  painter.drawLine(QPointF(meanX, plot.top()), QPointF(meanX, plot.bottom()));
  painter.drawText(QRectF(meanX - 60, 2, 120, metrics.height()), Qt::AlignHCenter,
                   "mean " + QString::number(*mean_, 'g', 6));
}

}  // namespace rollwright
