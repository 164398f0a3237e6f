// The exact odds of a dice roller panel's dice text, rolled as the panel rolls
// it: N dice of S sides, then its whole-number bonus operation.
#pragma once

#include <optional>

#include <QString>
#include <QStringView>

#include "odds.h"

namespace rollwright {

struct PanelOdds {
  std::optional<Odds> odds;  // nothing when it cannot be worked out
  QString problem;           // why not
};

PanelOdds OddsOfPanelDice(QStringView diceText);

}  // namespace rollwright
