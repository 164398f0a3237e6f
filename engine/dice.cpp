// Dice notation: parses one angle-bracket term into a DiceType and rolls it on
// the engine's random generator.
// Owners: reads Program, writes RunState (evaluation depth, steps).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "dice.h"
#include "engine.h"
#include "nesting_level.h"

namespace rollwright {

namespace {

// More dice than this in one term end the run: a count that comes from a
// variable or a nested term must not keep the program busy for minutes.
constexpr int kMaxDice = 1'000'000;

// The messages of numbers a term may not hold, built from the limits they name.
Text TooManyDice() { return U"more than " + IntToText(kMaxDice) + U" dice in one dice term"; }
Text TooManySides() { return U"more than " + IntToText(MaxInt) + U" sides on a die"; }
Text BonusTooLarge() { return U"dice bonus above " + IntToText(MaxInt); }

// The parser's number saturates here; anything above MaxInt is refused when it
// is stored, so the exact saturated value never matters.
constexpr long long kAccumulatorCap = 1'000'000'000'000'000LL;

long long Saturated(long long value) {
  return std::clamp(value, -kAccumulatorCap, kAccumulatorCap);
}

// A nested value truncated toward zero, as the parser's number.
long long AccumulatorOf(double value) {
  if (std::isnan(value)) return 0;
  if (value >= double(kAccumulatorCap)) return kAccumulatorCap;
  if (value <= -double(kAccumulatorCap)) return -kAccumulatorCap;
  return (long long)std::trunc(value);
}

char32_t AsciiLower(char32_t c) { return (c >= U'A' && c <= U'Z') ? c + 32 : c; }

// Sides × 0.05 to the nearest integer, halves to even, at least 1; computed in
// integers so that d50 (2.5) and d70 (3.5) round exactly as decimals do.
long long HotRangeOf(long long sides) {
  long long range = sides / 20, rest = sides % 20;
  if (rest > 10 || (rest == 10 && range % 2 == 1)) ++range;
  return std::max(range, 1LL);
}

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

}  // namespace

double Engine::DiceRoll(TextView SourceText, int& Index) {
  NestingLevel level(run_.EvalDepth, *this, run_.CurrentLine);
  DiceType dice = ParseDice(SourceText, Index);
  return RollDice(dice);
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
  dice = DiceType{};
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
  const int length = int(PassedString.size());
  if (length == 0 || Index < 1 || Index > length)
    DropDeadOf(erEvalExIssue, U"String empty or string length < Index in dice string",
               run_.CurrentLine);

  DiceType dice;
  dice.HiLo = 0;
  dice.Number = 1;
  dice.RollType = rfNormal;
  dice.Sides = 6;
  dice.Op = 0;
  dice.Bonus = 0;
  long long Accumulator = 0;
  ParseDiceStateType state = LFstart;

  auto fail = [&](const char32_t* info) { DropDeadOf(erEvalExIssue, info, run_.CurrentLine); };
  // Numbers stored in the record must fit it; a count or a number of sides
  // beyond that is refused rather than wrapped.
  auto stored = [&](long long value, Text (*tooLarge)()) {
    if (value > MaxInt) DropDeadOf(erLimitExceeded, tooLarge(), run_.CurrentLine);
    return int(std::max(value, -(long long)MaxInt));
  };
  auto startNumber = [&] {
    if (state == LFstart) state = LFnum;
  };

  ++Index;  // past the "<"
  if (Index > length) fail(U"End of string, no there there");

  while (Index <= length) {
    const char32_t c = AsciiLower(PassedString[size_t(Index - 1)]);
    switch (c) {
      case U'0': case U'1': case U'2': case U'3': case U'4':
      case U'5': case U'6': case U'7': case U'8': case U'9':
        Accumulator = Saturated(Accumulator * 10 + (c - U'0'));
        startNumber();
        break;
      case U'{':
        Accumulator = AccumulatorOf(VariableNumberValue(PassedString, Index));
        startNumber();
        Index = int(PassedString.find(U'}', size_t(Index))) + 2;  // the "}" exists: checked above
        continue;
      case U'<':
        Accumulator = AccumulatorOf(DiceRoll(PassedString, Index));  // Index after its ">"
        startNumber();
        continue;
      case U'(': {
        int inner = Index + 1;
        Accumulator = AccumulatorOf(Evaluate_Expression(PassedString, inner));
        startNumber();
        Index = inner + 1;  // past the matching ")"
        continue;
      }
      case U'h': case U'l':
        if (state != LFstart) fail(U"H or L not first character in line");
        dice.HiLo = c == U'h' ? 1 : -1;
        state = LFhilo;
        break;
      case U'|':
        if (state != LFhilo) fail(U"| not follwing H or L");
        if (Accumulator < 1) Accumulator = 1;
        // Keeping more dice than are rolled keeps them all, so the clamp changes nothing.
        dice.HiLo = int(std::clamp(dice.HiLo * Accumulator, -(long long)MaxInt, (long long)MaxInt));
        Accumulator = 0;
        state = LFnum;
        break;
      case U'd': case U'o':
        if (state != LFstart && state != LFnum) fail(U"D or O when not LFstart/LFnum");
        if (Accumulator == 0) Accumulator = 1;
        dice.Number = stored(Accumulator, TooManyDice);
        Accumulator = 0;
        if (c == U'o') {
          char32_t next = TestNextChar(PassedString, Index + 1);
          if (next == U'+') {
            dice.RollType = rfOpenHigh;
            ++Index;
          } else if (next == U'-') {
            dice.RollType = rfOpenLow;
            ++Index;
          } else {
            dice.RollType = rfOpen;
          }
        }
        state = LFsides;
        break;
      case U'+': case U'-': case U'*': case U'/':
        if (state != LFstart && state != LFnum && state != LFsides)
          fail(U"+-*/ found where it should not be");
        if (Accumulator == 0) Accumulator = 6;
        dice.Sides = stored(Accumulator, TooManySides);
        Accumulator = 0;
        dice.Op = c == U'+' ? 1 : c == U'-' ? 2 : c == U'*' ? 3 : 4;
        state = LFbonus;
        break;
      case U'>':
        if (state != LFnum && state != LFsides && state != LFbonus) fail(U"Premature end of line");
        if (Accumulator > 0) {
          if (state == LFnum) dice.Number = stored(Accumulator, TooManyDice);
          else if (state == LFsides) dice.Sides = stored(Accumulator, TooManySides);
          else dice.Bonus = stored(Accumulator, BonusTooLarge);
        }
        ++Index;
        return dice;
      default:
        break;  // forgiving: spaces, "x", other letters and punctuation
    }
    ++Index;
  }
  return dice;  // no ">": the number still being read is dropped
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
    case 4:
      if (dice.Bonus == 0) DropDeadOf(erEvalExIssue, U"Dividing by zero", run_.CurrentLine);
      return total / dice.Bonus;
    default: return total;
  }
}

}  // namespace rollwright
