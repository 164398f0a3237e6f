// Dice notation: parses one angle-bracket term into a DiceType (the rules of
// dice_reading.h) and rolls it on the engine's random generator.
// Owners: reads Program, writes RunState (evaluation depth, steps).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "dice.h"
#include "dice_reading.h"
#include "engine.h"
#include "nesting_level.h"
#include "rolling.h"

namespace rollwright {

Text TooManyDice() { return U"more than " + IntToText(kMaxDice) + U" dice in one dice term"; }
Text TooManySides() { return U"more than " + IntToText(MaxInt) + U" sides on a die"; }
Text BonusTooLarge() { return U"dice bonus above " + IntToText(MaxInt); }

namespace {

// One die: a roll in the low hot range starts a falling chain (later rolls are
// subtracted), one in the high hot range a rising chain (rolls are added while
// they stay high).
double RollOneDie(RandomGenerator& random, long long sides, long long hotLow, long long hotHigh) {
  double value = 0;
  double sign = 1;
  long long low = hotLow, high = hotHigh, r;
  do {
    r = (long long)random.Draw(uint32_t(sides)) + 1;
    value += double(r) * sign;
    if (r <= low) {
      high = sides + 1;
      sign = -1;
    }
    if (r >= high) low = 0;
  } while (r <= low || r >= high);
  return value;
}

// The `count` most extreme results seen, highest or lowest, in a bounded heap
// whose root is the weakest of them, so a term of a million dice keeps only the
// results it needs and a small selection never allocates.
class ExtremeResults {
 public:
  ExtremeResults(int count, bool highest) : count_(count), weaker_{highest} {
    if (count_ > int(small_.size())) {
      large_.resize(size_t(count_));
      heap_ = large_.data();
    } else {
      heap_ = small_.data();
    }
  }
  void Offer(double value) {
    if (size_ < count_) {
      heap_[size_++] = value;
      std::push_heap(heap_, heap_ + size_, weaker_);
    } else if (weaker_(value, heap_[0])) {
      std::pop_heap(heap_, heap_ + size_, weaker_);
      heap_[size_ - 1] = value;
      std::push_heap(heap_, heap_ + size_, weaker_);
    }
  }
  double Sum() const {
    double sum = 0;
    for (int i = 0; i < size_; ++i) sum += heap_[i];
    return sum;
  }

 private:
  // Orders the kept results so that the heap's top is the first to give way.
  struct Weaker {
    bool highest;
    bool operator()(double a, double b) const { return highest ? a > b : a < b; }
  };
  int count_;
  Weaker weaker_;
  int size_ = 0;
  double* heap_;
  std::array<double, 64> small_;
  std::vector<double> large_;
};

// The kept dice of a small plain term, such as "<h3|4d6>": the plain path of
// RollDice without its bounded heap of doubles, which a term of any size needs
// but which costs more than the roll of a few dice. The dice are drawn in the
// same order, and plain dice are whole numbers from 1 to the sides, so sorting
// them as integers keeps the same dice and the sum is exact either way. The
// caller has checked that the term is plain, keeps some dice and has at most
// kFewDice of them.
constexpr long long kFewDice = 16;

double SumOfFewKeptDice(RandomGenerator& random, const DiceType& dice) {
  const int number = dice.Number;
  const int keep = int(std::min<long long>(std::llabs(dice.HiLo), number));
  std::array<long long, kFewDice> rolls;
  for (int i = 0; i < number; ++i) rolls[size_t(i)] = (long long)random.Draw(uint32_t(dice.Sides)) + 1;
  std::sort(rolls.begin(), rolls.begin() + number);
  // Sorted from the lowest: the highest dice are the last `keep`, the lowest the first.
  const int from = dice.HiLo > 0 ? number - keep : 0;
  long long sum = 0;
  for (int i = from; i < from + keep; ++i) sum += rolls[size_t(i)];
  return double(sum);
}

}  // namespace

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

double Engine::RollDice(const DiceType& DiceToRoll) {
  const long long number = DiceToRoll.Number;
  const long long sides = DiceToRoll.Sides;
  double total = 0;

  if (number > 0) {
    if (number > kMaxDice) DropDeadOf(erLimitExceeded, TooManyDice(), run_.CurrentLine);
    if (sides < 1) DropDeadOf(erEvalExIssue, U"Die with fewer than one side", run_.CurrentLine);
    Spend(number);

    // A one-sided die never leaves its hot range, so it is never open-ended.
    RollFlavorType type = sides == 1 ? rfNormal : DiceToRoll.RollType;
    RandomGenerator& random = Random();
    if (type == rfNormal && DiceToRoll.HiLo == 0) {
      // Plain dice, by far the commonest: nothing to track but the sum, which
      // stays far below 2^63 (at most a million dice of below 2^31 sides).
      long long sum = number;  // each die counts from 1
      for (long long i = 0; i < number; ++i) sum += random.Draw(uint32_t(sides));
      return DiceToRoll.Op == 0 ? double(sum) : WithBonus(double(sum), DiceToRoll);
    }
    if (type == rfNormal && number <= kFewDice)
      return WithBonus(SumOfFewKeptDice(random, DiceToRoll), DiceToRoll);
    const long long hot = type == rfNormal ? 0 : HotRangeOf(sides);
    const long long hotLow = (type == rfOpen || type == rfOpenLow) ? hot : 0;
    const long long hotHigh = (type == rfOpen || type == rfOpenHigh) ? sides - hot + 1 : sides + 1;
    auto rollOne = [&]() -> double {
      if (type == rfNormal) return double(random.Draw(uint32_t(sides))) + 1;
      return RollOneDie(random, sides, hotLow, hotHigh);
    };

    const long long keep = std::min<long long>(std::llabs(DiceToRoll.HiLo), number);
    if (DiceToRoll.HiLo == 0 || keep == number) {
      for (long long i = 0; i < number; ++i) total += rollOne();
    } else {
      // Keep whichever side is smaller: the kept dice themselves, or the dropped
      // ones, whose sum is then taken from the sum of all.
      const bool highest = DiceToRoll.HiLo > 0;
      const bool trackKept = keep <= number - keep;
      ExtremeResults tracked(int(trackKept ? keep : number - keep), trackKept == highest);
      double all = 0;
      for (long long i = 0; i < number; ++i) {
        double value = rollOne();
        all += value;
        tracked.Offer(value);
      }
      total = trackKept ? tracked.Sum() : all - tracked.Sum();
    }
  }

  return WithBonus(total, DiceToRoll);
}

double Engine::WithBonus(double total, const DiceType& dice) {
  switch (dice.Op) {
    case 1: return total + dice.Bonus;
    case 2: return total - dice.Bonus;
    case 3: return total * dice.Bonus;
    case kDivideOp:
      if (dice.Bonus == 0) DropDeadOf(erEvalExIssue, U"Dividing by zero", run_.CurrentLine);
      return total / dice.Bonus;
    default: return total;
  }
}

}  // namespace rollwright
