// The dice roller panel's own dice texts, parsed and rolled without widgets.
#pragma once

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringView>

#include "random_generator.h"

namespace rollwright {

// A parsed panel dice text: N dice of S sides, then operation O with bonus B.
struct PanelDiceTerm {
  int N = 1;
  int S = 6;
  int O = 0;  // one of the PanelDice::kOp... values
  int B = 0;

  bool operator==(const PanelDiceTerm&) const = default;
};

class PanelDice {
 public:
  static constexpr int kOpNone = 0;
  static constexpr int kOpAdd = 1;
  static constexpr int kOpSubtract = 2;
  static constexpr int kOpMultiply = 3;
  static constexpr int kOpDivide = 4;

  // More dice than this in one roll is refused rather than freezing the window;
  // the same bound as a dice term of the table engine.
  static constexpr int kMaxDice = 1000000;

  // The coin-flip symbol pairs, one row per flip style (1 to 7).
  static constexpr int kFlipStyles = 7;

  explicit PanelDice(RandomGenerator& random) : random_(random) {}

  // Parses `text` into `dice`. On failure `dice` keeps what was read before the
  // rejected character (the Set Dice dialog shows that).
  static bool ParseDice(QStringView text, PanelDiceTerm& dice);

  // The sum of N draws of 1 to S, then the operation with B. Nothing when the
  // roll has no value: a divide by zero, sides below 1 or too many dice. A
  // result beyond the integer range is held at its nearest end.
  std::optional<int> RollParsedDice(const PanelDiceTerm& dice);

  // Whether a roll of `dice` has a value: not for a divide by zero, sides
  // below 1 or too many dice.
  static bool HasValue(const PanelDiceTerm& dice);

  // The operation of `dice` with its bonus on a total of its dice, held within
  // the integer range; the caller has refused a divide by zero.
  static int WithBonus(int64_t total, const PanelDiceTerm& dice);

  // Parses and rolls. `metCutoff` tells whether N x S is at most `delayCutoff`
  // (the roll is small enough to blink); it is false for a roll without a value.
  std::optional<int> ParseAndRollDice(QStringView text, int delayCutoff, bool& metCutoff);

  // A coin flip: 1 or 2.
  int FlipCoin() { return int(random_.Draw(2)) + 1; }

  // The symbol of a flip (1 or 2) in a flip style (1 to 7); a style outside the
  // rows falls back to the first.
  static QString FlipSymbol(int flipStyle, int flipValue);

  // The text the Set Dice dialog builds: "2d10*3"; no operator part when `op`
  // is kOpNone.
  static QString DiceText(int number, int sides, int op, int bonus);

 private:
  RandomGenerator& random_;
};

}  // namespace rollwright
