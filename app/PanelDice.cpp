// Parsing and rolling the dice roller panel's dice texts.
#include "PanelDice.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace rollwright {

namespace {

enum class State { Count, Sides, Bonus };

// A number read from the text stops growing at the integer range, so a long
// run of digits in a hand-edited settings file cannot overflow.
int64_t AppendDigit(int64_t number, int digit) {
  return std::min<int64_t>(number * 10 + digit, INT_MAX);
}

void Finish(State state, int64_t number, PanelDiceTerm& dice) {
  switch (state) {
    case State::Count:
      if (number != 0) dice.N = int(number);
      break;
    case State::Sides:
      if (number != 0) dice.S = int(number);
      break;
    case State::Bonus:
      dice.B = int(number);  // also when it is 0
      break;
  }
}

int OperatorOf(QChar c) {
  switch (c.unicode()) {
    case '+': return PanelDice::kOpAdd;
    case '-': return PanelDice::kOpSubtract;
    case '*': return PanelDice::kOpMultiply;
    case '/': return PanelDice::kOpDivide;
    default: return PanelDice::kOpNone;
  }
}

constexpr const char16_t* kFlipSymbols[PanelDice::kFlipStyles][2] = {
    {u"1", u"2"},           {u"0", u"1"},           {u"H", u"T"},
    {u"\u2191", u"\u2193"}, {u"\u25B2", u"\u25BC"}, {u"\u263A", u"\u263B"},
    {u"\u2640", u"\u2642"},
};

constexpr const char* kOperatorTexts[] = {"", "+", "-", "*", "/"};

}  // namespace

bool PanelDice::ParseDice(QStringView text, PanelDiceTerm& dice) {
  dice = PanelDiceTerm{};
  int64_t number = 0;
  State state = State::Count;
  for (QChar c : text) {
    if (c >= '0' && c <= '9') {
      number = AppendDigit(number, c.unicode() - '0');
    } else if (c == 'd' || c == 'D') {
      if (number != 0) dice.N = int(number);
      number = 0;
      state = State::Sides;
    } else if (int op = OperatorOf(c); op != kOpNone) {
      // A second operator keeps the dice and replaces the operator; the bonus
      // read before it is dropped, so the last operator and number win.
      if (number != 0 && state != State::Bonus) Finish(state, number, dice);
      dice.O = op;
      number = 0;
      state = State::Bonus;
    } else if (c == '>') {
      break;  // later characters are ignored
    } else {
      return false;
    }
  }
  Finish(state, number, dice);
  return true;
}

bool PanelDice::HasValue(const PanelDiceTerm& dice) {
  if (dice.N > kMaxDice) return false;
  if (dice.N > 0 && dice.S < 1) return false;
  return !(dice.O == kOpDivide && dice.B == 0);
}

std::optional<int> PanelDice::RollParsedDice(const PanelDiceTerm& dice) {
  if (!HasValue(dice)) return std::nullopt;
  // 64 bits hold a million dice of the largest sides and any bonus operation
  // but a multiply, which is held at the range below.
  int64_t total = 0;
  for (int i = 0; i < dice.N; ++i) total += int64_t(random_.Draw(uint32_t(dice.S))) + 1;
  return WithBonus(total, dice);
}

int PanelDice::WithBonus(int64_t total, const PanelDiceTerm& dice) {
  switch (dice.O) {
    case kOpAdd: total += dice.B; break;
    case kOpSubtract: total -= dice.B; break;
    case kOpMultiply: {
      // |total| < 2^51 and |B| < 2^31 could exceed 64 bits, so hold first.
      const int64_t limit = int64_t(INT_MAX) + 1;
      total = std::clamp<int64_t>(total, -limit, limit) * dice.B;
      break;
    }
    case kOpDivide: total /= dice.B; break;  // truncated toward zero
    default: break;
  }
  return int(std::clamp<int64_t>(total, INT_MIN, INT_MAX));
}

std::optional<int> PanelDice::ParseAndRollDice(QStringView text, int delayCutoff,
                                               bool& metCutoff) {
  metCutoff = false;
  PanelDiceTerm dice;
  if (!ParseDice(text, dice)) return std::nullopt;
  std::optional<int> value = RollParsedDice(dice);
  // A roll without a value shows nothing, so it has nothing to blink.
  metCutoff = value && int64_t(dice.N) * dice.S <= delayCutoff;
  return value;
}

QString PanelDice::FlipSymbol(int flipStyle, int flipValue) {
  if (flipStyle < 1 || flipStyle > kFlipStyles) flipStyle = 1;
  return QString::fromUtf16(kFlipSymbols[flipStyle - 1][flipValue == 2 ? 1 : 0]);
}

QString PanelDice::DiceText(int number, int sides, int op, int bonus) {
  QString text = QString("%1d%2").arg(number).arg(sides);
  if (op > kOpNone && op <= kOpDivide) text += kOperatorTexts[op] + QString::number(bonus);
  return text;
}

}  // namespace rollwright
