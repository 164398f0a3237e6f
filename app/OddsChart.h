// A bar chart of the odds of dice: values along the bottom, percent up the
// side, the mean marked and the last roll highlighted. Drawn with QPainter.
#pragma once

#include <optional>
#include <vector>

#include <QWidget>

#include "odds.h"
#include "odds_approximate.h"

namespace rollwright {

class OddsChart : public QWidget {
  Q_OBJECT

 public:
  struct Bar {
    double value;
    double percent;
  };

  explicit OddsChart(QWidget* parent = nullptr);

  // Shows `odds`; `lastRoll` is highlighted when it is one of its values.
  void SetOdds(const Odds& odds, std::optional<double> lastRoll);
  // Shows approximate odds, one bar per bin at its lowest value, marked
  // "approximate" in the corner; the bin holding `lastRoll` is highlighted.
  void SetApproximate(const ApproximateOdds& odds, std::optional<double> lastRoll);
  void Clear();

  // What is drawn: one bar per value in ascending order, the mean, the
  // highlighted value.
  const std::vector<Bar>& Bars() const { return bars_; }
  std::optional<double> Mean() const { return mean_; }
  std::optional<double> Highlighted() const { return highlighted_; }
  // Bars of bins worked out by a formula rather than of exact values.
  bool Approximate() const { return approximate_; }

  QSize sizeHint() const override { return {560, 300}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<Bar> bars_;
  std::optional<double> mean_;
  std::optional<double> highlighted_;
  bool approximate_ = false;
};

}  // namespace rollwright
