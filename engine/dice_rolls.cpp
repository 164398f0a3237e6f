// Rolling read dice terms on the engine's random generator: the general roll of
// any term, and the named shortcuts RollDice takes for the common ones.
// Owners: writes RunState (steps) and the engine's random generator.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <vector>

#include "dice.h"
#include "engine.h"

namespace rollwright {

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

// How many dice a term keeps: all of them without "h" or "l", and never more
// than it rolls.
long long KeptCount(const DiceType& dice) {
  const long long number = dice.Number;
  return dice.HiLo == 0 ? number : std::min<long long>(std::llabs(dice.HiLo), number);
}

// Up to this many plain dice, a term that drops some is rolled by TotalOfFewKeptDice.
constexpr int kFewDice = 16;

// The sum of `number` plain dice: each counts from 1. At most a million dice of
// below 2^31 sides sum far below 2^53, so the sum converts to a double exactly.
// Counting down saves the loop a compare per die.
long long SumOfPlainDice(RandomGenerator& random, int number, uint32_t sides) {
  long long sum = number;
  for (int left = number; left > 0; --left) sum += random.Draw(sides);
  return sum;
}

// The sum of `number` plain dice but the lowest ("<h3|4d6>", "<h1|2d20>"),
// the commonest dropping term. It tracks the lowest raw draw with a running
// minimum and adds the dice's ones once at the end, so neither the general
// roll's heap nor TotalOfFewKeptDice's signed keys and call are needed. Any
// of tied lowest dice is worth the same, and the sum is exact as in
// SumOfPlainDice, so the total is the general roll's; the dice are drawn in
// the same order.
long long SumDroppingLowestDie(RandomGenerator& random, int number, uint32_t sides) {
  uint64_t sum = 0;
  uint32_t lowest = UINT32_MAX;
  for (int left = number; left > 0; --left) {
    const uint32_t draw = random.Draw(sides);
    sum += draw;
    lowest = std::min(lowest, draw);
  }
  return (long long)(sum - lowest) + (number - 1);
}

// A whole bonus added to or taken from a sum below 2^53 stays exact in
// integers, as it does in doubles; the product is the general roll's own. The
// caller takes division, which may end the run, to WithBonus.
double WithWholeBonus(long long sum, const DiceType& dice) {
  if (dice.Op == 1) return double(sum + dice.Bonus);
  if (dice.Op == 2) return double(sum - dice.Bonus);
  if (dice.Op == 3) return double(sum) * dice.Bonus;
  return double(sum);
}

// The total of a few kept dice (see TotalOfFewKeptDice) from the sum of all
// of them and the sum of the tracked ones times `sign`.
double KeptTotal(bool trackKept, long long sign, long long all, long long trackedKeys,
                 const DiceType& dice) {
  const long long tracked = sign * trackedKeys;
  return WithWholeBonus(trackKept ? tracked : all - tracked, dice);
}

// Up to kFewDice / 2 dice tracked: the largest so far in a short array kept in
// order by insertion. Out of line, so that tracking one die does not pay for
// its registers.
[[gnu::noinline]] double TotalTrackingSomeDice(RandomGenerator& random, const DiceType& dice,
                                               int tracked, long long sign, bool trackKept) {
  std::array<long long, kFewDice / 2> top{};  // largest first
  int held = 0;
  long long all = 0;
  for (int i = 0; i < dice.Number; ++i) {
    const long long die = (long long)random.Draw(uint32_t(dice.Sides)) + 1;
    all += die;
    const long long key = sign * die;
    int at;
    if (held < tracked) {
      at = held++;
    } else if (key > top[size_t(tracked - 1)]) {
      at = tracked - 1;
    } else {
      continue;
    }
    for (; at > 0 && top[size_t(at - 1)] < key; --at) top[size_t(at)] = top[size_t(at - 1)];
    top[size_t(at)] = key;
  }
  long long trackedKeys = 0;
  for (int i = 0; i < tracked; ++i) trackedKeys += top[size_t(i)];
  return KeptTotal(trackKept, sign, all, trackedKeys, dice);
}

// The kept dice of a few plain dice ("<h3|4d6>", "<l2|5d10>"), without the
// general roll's bounded heap of doubles, which a term of a million dice needs
// but which costs more than the roll of a few. Only the smaller side is
// tracked, the kept dice or the dropped ones (whose sum is then taken from the
// sum of all), as integers. The dice are drawn in the same order and are whole
// numbers, so the sums are exact, and tied dice are worth the same whichever
// of them is kept: the total is the general roll's. The caller has checked
// that 0 < keep < number <= kFewDice and that the bonus does not divide. Out
// of line, so that plain sums do not pay for its registers.
[[gnu::noinline]] double TotalOfFewKeptDice(RandomGenerator& random, const DiceType& dice,
                                            int keep) {
  const int number = dice.Number;
  const bool trackKept = keep <= number - keep;
  const int tracked = trackKept ? keep : number - keep;  // 1 .. kFewDice / 2
  // The tracked dice are the highest when keeping the highest ones or dropping
  // the lowest. The lowest are tracked as the highest of the negated dice, so
  // one comparison serves both.
  const long long sign = trackKept == (dice.HiLo > 0) ? 1 : -1;
  if (tracked > 1) return TotalTrackingSomeDice(random, dice, tracked, sign, trackKept);
  // The commonest terms ("<h3|4d6>", "<h1|2d20>") keep or drop one die: a
  // running maximum.
  long long all = 0, best = LLONG_MIN;
  for (int i = 0; i < number; ++i) {
    const long long die = (long long)random.Draw(uint32_t(dice.Sides)) + 1;
    all += die;
    best = std::max(best, sign * die);
  }
  return KeptTotal(trackKept, sign, all, best, dice);
}

}  // namespace

// Terms of plain dice (not open-ended, or one-sided, which never leave their
// hot range) take the integer shortcuts: all dice, all but the lowest, or up
// to kFewDice of which some are dropped (without a dividing bonus). They skip the general roll's
// doubles, its heap and the out-of-line bonus; everything else, including
// every term whose count or sides end the run, takes RollAnyDice.
// (RollDice has rolled one plain die without a bonus already; the tests below
// would take it to SumOfPlainDice, with the same draw and step.)
double Engine::RollShortcutDice(const DiceType& dice) {
  const int number = dice.Number;
  const bool plain = dice.RollType == rfNormal || dice.Sides == 1;
  if (number < 1 || number > kMaxDice || dice.Sides < 1 || !plain) return RollAnyDice(dice);
  const long long keep = KeptCount(dice);
  long long sum;
  if (keep == number) {
    Spend(number);
    sum = SumOfPlainDice(Random(), number, uint32_t(dice.Sides));
  } else if (keep == number - 1 && dice.HiLo > 0) {
    Spend(number);
    sum = SumDroppingLowestDie(Random(), number, uint32_t(dice.Sides));
  } else {
    if (number > kFewDice || dice.Op == kDivideOp) return RollAnyDice(dice);
    Spend(number);
    return TotalOfFewKeptDice(Random(), dice, int(keep));
  }
  // The commonest bonus first; division, which may end the run, in WithBonus.
  if (dice.Op == 1) return double(sum + dice.Bonus);
  return dice.Op == kDivideOp ? WithBonus(double(sum), dice) : WithWholeBonus(sum, dice);
}

// Kept out of RollDice so that the shortcuts do not pay for its heap's frame.
[[gnu::noinline]] double Engine::RollAnyDice(const DiceType& DiceToRoll) {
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
    const long long hot = type == rfNormal ? 0 : HotRangeOf(sides);
    const long long hotLow = (type == rfOpen || type == rfOpenLow) ? hot : 0;
    const long long hotHigh = (type == rfOpen || type == rfOpenHigh) ? sides - hot + 1 : sides + 1;
    auto rollOne = [&]() -> double {
      if (type == rfNormal) return double(random.Draw(uint32_t(sides))) + 1;
      return RollOneDie(random, sides, hotLow, hotHigh);
    };

    const long long keep = KeptCount(DiceToRoll);
    if (keep == number) {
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
