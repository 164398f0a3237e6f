// Dense whole-number distributions, the faces of one die and dice sums.
#include "dice_faces.h"

#include <algorithm>

#include "dice.h"

namespace rollwright {

namespace {

DenseOdds Uniform(long long low, long long high, double probability) {
  DenseOdds d;
  d.first = low;
  d.p.assign(size_t(high - low + 1), probability);
  d.uniform = true;
  return d;
}

// A plain die added by a window of its width sliding over `sum`. The window
// is moved from each end toward the middle: dice totals rise to their middle
// and fall after it, so the window always gives up its smallest value, and
// even the tails, many orders of magnitude below the middle, keep their
// precision.
DenseOdds PlusUniformDie(const DenseOdds& sum, const DenseOdds& die) {
  const long long m = (long long)sum.p.size(), w = (long long)die.p.size();
  const double q = die.p[0];
  DenseOdds out;
  out.first = sum.first + die.first;
  out.p.assign(size_t(m + w - 1), 0.0);
  const long long size = m + w - 1, middle = size / 2;
  double window = 0;
  for (long long i = 0; i <= middle; ++i) {
    if (i < m) window += sum.p[size_t(i)];
    if (i - w >= 0) window -= sum.p[size_t(i - w)];
    out.p[size_t(i)] = std::max(window, 0.0) * q;
  }
  window = 0;
  for (long long i = size - 1; i > middle; --i) {
    // Output i covers sum indexes i - w + 1 to i.
    if (i - w + 1 >= 0 && i - w + 1 < m) window += sum.p[size_t(i - w + 1)];
    if (i + 1 < m) window -= sum.p[size_t(i + 1)];
    out.p[size_t(i)] = std::max(window, 0.0) * q;
  }
  return out;
}

// The chain after a first hot roll: further rolls while they stay in
// [hotLow, hotHigh], then the roll that leaves it, all added up.
DenseOdds Chain(long long sides, long long hotLow, long long hotHigh, double cutOff) {
  const double q = 1.0 / double(sides);
  // The roll that ends the chain: any face outside the hot range.
  DenseOdds cold;
  cold.first = hotLow == 1 ? hotHigh + 1 : 1;
  const long long coldLast = hotLow == 1 ? sides : hotLow - 1;
  cold.p.assign(size_t(coldLast - cold.first + 1), q);
  const DenseOdds hot = Uniform(hotLow, hotHigh, q);
  const double hotMass = double(hotHigh - hotLow + 1) * q;

  DenseOdds chain = cold, term = cold;
  for (double left = hotMass; left >= cutOff; left *= hotMass) {
    term = PlusDie(term, hot);
    chain.AddScaled(term, 0, 1.0);
  }
  return chain;
}

// Adds `chain` after each first roll from `first` to `last` (each of
// probability q). Shift by shift while that is little work: it keeps every
// probability to the last digit; a wide hot range (a die of many thousands
// of sides) slides a window instead.
void AddAfterFirstRolls(DenseOdds& die, const DenseOdds& chain, long long first, long long last,
                        double q) {
  if (double(last - first + 1) * double(chain.p.size()) <= 1e7) {
    for (long long r = first; r <= last; ++r) die.AddScaled(chain, r, q);
  } else {
    die.AddScaled(PlusDie(chain, Uniform(first, last, q)), 0, 1.0);
  }
}

}  // namespace

double DenseOdds::Total() const {
  double total = 0;
  for (double x : p) total += x;
  return total;
}

void DenseOdds::Cover(long long low, long long high) {
  if (Empty()) {
    first = low;
    p.assign(size_t(high - low + 1), 0.0);
  } else if (low < first || high > Last()) {
    const long long newFirst = std::min(first, low), newLast = std::max(Last(), high);
    std::vector<double> wider(size_t(newLast - newFirst + 1), 0.0);
    std::copy(p.begin(), p.end(), wider.begin() + (first - newFirst));
    p.swap(wider);
    first = newFirst;
  }
}

void DenseOdds::AddScaled(const DenseOdds& from, long long shift, double scale) {
  if (from.Empty()) return;
  const long long low = from.first + shift, high = from.Last() + shift;
  Cover(low, high);
  uniform = false;
  double* out = p.data() + (low - first);
  for (size_t i = 0; i < from.p.size(); ++i) out[i] += scale * from.p[i];
}

DenseOdds DenseOdds::Slice(size_t from, size_t to) const {
  DenseOdds d;
  d.first = first + (long long)from;
  d.p.assign(p.begin() + from, p.begin() + to + 1);
  d.uniform = uniform;
  return d;
}

DenseOdds DenseOdds::Mirrored() const {
  DenseOdds d;
  d.first = -Last();
  d.p.assign(p.rbegin(), p.rend());
  d.uniform = uniform;
  return d;
}

DenseOdds CertainlyWhole(long long value) {
  DenseOdds d;
  d.first = value;
  d.p = {1.0};
  return d;
}

DenseOdds DieFaces(long long sides, RollFlavorType type, double cutOff) {
  const double q = 1.0 / double(sides);
  // A one-sided die never leaves its hot range, so it is never open-ended.
  if (type == rfNormal || sides == 1) return Uniform(1, sides, q);

  const long long hot = HotRangeOf(sides);
  const long long hotLow = (type == rfOpen || type == rfOpenLow) ? hot : 0;
  const long long hotHigh = (type == rfOpen || type == rfOpenHigh) ? sides - hot + 1 : sides + 1;
  DenseOdds die;
  // A first roll between the hot ranges is the die's value.
  if (hotHigh - 1 >= hotLow + 1) die.AddScaled(Uniform(hotLow + 1, hotHigh - 1, q), 0, 1.0);
  // Each chain may leave out half of what the die may.
  if (hotLow > 0) {
    // A low first roll: the rolls after it are taken away while they stay low.
    const DenseOdds falling =
        Chain(sides, 1, hotLow, cutOff / 2 / (double(hotLow) * q)).Mirrored();
    AddAfterFirstRolls(die, falling, 1, hotLow, q);
  }
  if (hotHigh <= sides) {
    // A high first roll: the rolls after it are added while they stay high.
    const DenseOdds rising =
        Chain(sides, hotHigh, sides, cutOff / 2 / (double(sides - hotHigh + 1) * q));
    AddAfterFirstRolls(die, rising, hotHigh, sides, q);
  }
  return die;
}

DenseOdds Convolved(const DenseOdds& a, const DenseOdds& b) {
  DenseOdds out;
  out.first = a.first + b.first;
  out.p.assign(a.p.size() + b.p.size() - 1, 0.0);
  const size_t n = b.p.size();
  const double* y = b.p.data();
  if (&a == &b) {
    // A square: each pair of different values once, counted twice.
    for (size_t i = 0; i < n; ++i) {
      const double x = y[i];
      if (x == 0) continue;
      double* row = out.p.data() + i;
      row[i] += x * x;
      const double twice = 2 * x;
      for (size_t j = i + 1; j < n; ++j) row[j] += twice * y[j];
    }
    return out;
  }
  for (size_t i = 0; i < a.p.size(); ++i) {
    const double x = a.p[i];
    if (x == 0) continue;
    double* row = out.p.data() + i;
    for (size_t j = 0; j < n; ++j) row[j] += x * y[j];
  }
  return out;
}

DenseOdds PlusDie(const DenseOdds& sum, const DenseOdds& die) {
  return die.uniform ? PlusUniformDie(sum, die) : Convolved(sum, die);
}

}  // namespace rollwright
