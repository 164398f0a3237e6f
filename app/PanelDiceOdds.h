// The odds of a dice roller panel's dice text, rolled as the panel rolls it:
// N dice of S sides, then its whole-number bonus operation. Exact where that
// is quick; a sum too large for that is drawn from a formula, in bins.
#pragma once

#include <optional>

#include <QString>
#include <QStringView>

#include "odds.h"
#include "odds_approximate.h"

namespace rollwright {

struct PanelOdds {
  std::optional<Odds> odds;                 // the exact odds
  std::optional<ApproximateOdds> approximate;  // or, for very many values, these
  QString problem;  // why neither; or what the approximate odds leave out and why
};

// Sums of more values than this, or that take more steps than this to add
// up die by die, are drawn approximately: the exact sum would keep the
// window waiting, and a chart cannot show more bars than it has pixels.
constexpr long long kMaxExactPanelValues = 200'000;
constexpr double kMaxExactPanelWork = 2e7;
// The bins of an approximate chart.
constexpr int kApproximateBins = 500;

PanelOdds OddsOfPanelDice(QStringView diceText);

}  // namespace rollwright
