// Dice notation: parses one angle-bracket term into a DiceType (the rules of
// dice_reading.h) and rolls it (dice_rolls.cpp).
// Owners: reads Program, writes RunState (evaluation depth, steps).
#include "dice.h"
#include "dice_reading.h"
#include "engine.h"
#include "nesting_level.h"
#include "rolling.h"

namespace rollwright {

Text TooManyDice() { return U"more than " + IntToText(kMaxDice) + U" dice in one dice term"; }
Text TooManySides() { return U"more than " + IntToText(MaxInt) + U" sides on a die"; }
Text BonusTooLarge() { return U"dice bonus above " + IntToText(MaxInt); }

double Engine::DiceRoll(TextView SourceText, int& Index) {
  NestingLevel level(run_.EvalDepth, *this, run_.CurrentLine);
  Rolling reading(*this);
  return RollDice(ReadDiceTerm(reading, SourceText, Index));
}

bool ParseLoneDice(TextView text, DiceType& dice) {
  // Up to six digits: no count or number of sides of that size reaches a limit,
  // so the general parser's saturation and limit checks cannot apply.
  size_t at = 1;
  auto number = [&](int& value) {
    const size_t start = at;
    value = 0;
    while (at < text.size() && IsAsciiDigit(text[at]) && at - start < 6) value = value * 10 + int(text[at++] - U'0');
    return at > start;
  };
  if (text.size() < 4 || text.front() != U'<' || text.back() != U'>') return false;
  // A keep prefix, "h3|" or "l2|": the highest or the lowest dice count. A
  // count of 0 or none at all is left to the general parser (which keeps one).
  int hiLo = 0;
  if (const char32_t c = AsciiLower(text[at]); c == U'h' || c == U'l') {
    ++at;
    int keep = 0;
    if (!number(keep) || keep == 0 || text[at] != U'|') return false;
    ++at;
    hiLo = c == U'h' ? keep : -keep;
  }
  dice = DiceType{};
  dice.HiLo = hiLo;
  int count = 0, sides = 0, bonus = 0;
  number(count);
  if (text[at] != U'd' && text[at] != U'D') return false;
  ++at;
  if (!number(sides) || count == 0 || sides == 0) return false;  // the general parser's defaults
  dice.Number = count;
  dice.Sides = sides;
  const char32_t op = text[at];
  if (op != U'>') {
    dice.Op = op == U'+' ? 1 : op == U'-' ? 2 : op == U'*' ? 3 : op == U'/' ? 4 : 0;
    ++at;
    if (dice.Op == 0 || !number(bonus) || bonus == 0) return false;
    dice.Bonus = bonus;
  }
  return at == text.size() - 1;  // only the closing ">" is left
}

DiceType Engine::ParseDice(TextView PassedString, int& Index) {
  Rolling reading(*this);
  return ReadDiceTerm(reading, PassedString, Index);
}

}  // namespace rollwright
