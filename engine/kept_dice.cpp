// Keeping the highest or lowest dice: two ways of splitting the rolls by the
// order of their values, of which the cheaper one for the dice at hand runs.
//
// By threshold: the kept dice's lowest value t and the number a of dice
// above it (a < keep, and at least keep - a dice show t) decide the total:
// (keep - a) × t plus the sum of a dice that each lie above t. Sums of dice
// above t are sums of one die cut short at t, so each costs little for plain
// dice: suited to many dice of few faces (100d100, keep 50).
//
// By value: going down the faces, each face takes a binomial share of the
// dice not yet placed, and the kept total grows until `keep` dice are
// placed. The work grows with the cube of `keep` but only with the square
// of the faces: suited to few dice of many faces (open-ended dice).
//
// Open-ended dice are cut off anyway: for few of them kept (a hundred
// open-ended d100, keeping three) the way by value passes over whatever holds
// less than a share of the cut, which leaves only the few numbers of dice
// placed that are likely at each face. Keeping more of them goes by
// threshold summed as transforms (kept_dice_transform.cpp), whose work
// barely grows with the dice kept.
#include "kept_dice.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "dice_sums.h"
#include "kept_dice_transform.h"
#include "odds.h"

namespace rollwright {

namespace {

// The work of keeping dice value by value, untrimmed, below which trimmed
// dice are kept that way too.
constexpr double kSmallKeep = 1e8;

double LogChoose(double n, double k) {
  return std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1);
}

// P(X = k) for X binomial with n trials of probability q.
double BinomialPmf(long long n, long long k, double q) {
  if (q >= 1) return k == n ? 1 : 0;
  if (q <= 0) return k == 0 ? 1 : 0;
  return std::exp(LogChoose(double(n), double(k)) + double(k) * std::log(q) +
                  double(n - k) * std::log1p(-q));
}

// P(X >= k).
double BinomialTail(long long n, long long k, double q) {
  double tail = 0;
  for (long long b = std::max(k, 0LL); b <= n; ++b) tail += BinomialPmf(n, b, q);
  return std::min(tail, 1.0);
}

DenseOdds HighestByThreshold(long long count, long long keep, const DenseOdds& die) {
  const size_t faces = die.p.size();
  std::vector<double> below(faces + 1, 0.0), above(faces + 1, 0.0);  // below[t]: faces < t
  for (size_t t = 0; t < faces; ++t) below[t + 1] = below[t] + die.p[t];
  for (size_t t = faces; t-- > 0;) above[t] = above[t + 1] + die.p[t];

  DenseOdds total;
  for (size_t t = 0; t < faces; ++t) {
    const double at = die.p[t];
    if (at == 0) continue;
    const double atOrBelow = at + below[t];
    const long long value = die.first + (long long)t;
    DenseOdds higher;  // one die above t, with the probabilities of the whole die
    if (t + 1 < faces) higher = die.Slice(t + 1, faces - 1);
    DenseOdds sum = CertainlyWhole(0);  // of the a dice above t
    for (long long a = 0; a < keep; ++a) {
      if (a > 0) {
        if (higher.Empty() || above[t + 1] == 0) break;
        sum = PlusDie(sum, higher);
      }
      // a dice above t (any of count), at least keep - a of the rest at t, the others below.
      const double weight =
          std::exp(LogChoose(double(count), double(a)) + double(count - a) * std::log(atOrBelow)) *
          BinomialTail(count - a, keep - a, at / atOrBelow);
      if (weight > 0) total.AddScaled(sum, (keep - a) * value, weight);
    }
  }
  return total;
}

DenseOdds HighestByValue(long long count, long long keep, const DenseOdds& die) {
  const size_t faces = die.p.size();
  std::vector<double> atOrBelow(faces, 0.0);
  double running = 0;
  for (size_t t = 0; t < faces; ++t) atOrBelow[t] = running += die.p[t];

  // placed[j]: the kept total of the j dice placed so far, all of them kept.
  std::vector<DenseOdds> placed(static_cast<size_t>(keep));
  placed[0] = CertainlyWhole(0);
  DenseOdds total;
  for (size_t t = faces; t-- > 0;) {
    if (die.p[t] == 0) continue;
    const double share = die.p[t] / atOrBelow[t];  // of a die not yet placed
    const long long value = die.first + (long long)t;
    std::vector<DenseOdds> next(static_cast<size_t>(keep));
    for (long long j = 0; j < keep; ++j) {
      const DenseOdds& kept = placed[size_t(j)];
      if (kept.Empty()) continue;
      const long long left = count - j;
      for (long long m = 0; j + m < keep && m <= left; ++m)
        next[size_t(j + m)].AddScaled(kept, m * value, BinomialPmf(left, m, share));
      total.AddScaled(kept, (keep - j) * value, BinomialTail(left, keep - j, share));
    }
    placed.swap(next);
  }
  // The share of each face is taken of the dice within the faces; the faces
  // of an open-ended die hold a little less than everything.
  const double inside = std::pow(atOrBelow.back(), double(count));
  for (double& x : total.p) x *= inside;
  return total;
}

// The probabilities of m = 0 .. need - 1 dice out of n falling on a face of
// share q, into `row`, and of need or more, returned. Worked outward from the
// likeliest m below need (a start no power of 1 - q can underflow), and the
// tail summed upward where it is the small side.
double BinomialRow(long long n, long long need, double q, std::vector<double>& row) {
  row.assign(size_t(std::min(need, n + 1)), 0.0);
  if (q >= 1) {
    if (n < need) row[size_t(n)] = 1;
    return n >= need ? 1 : 0;
  }
  const double odds = q / (1 - q);
  const long long mode = std::min<long long>((long long)((double(n) + 1) * q), n);
  const long long start = std::min<long long>(mode, (long long)row.size() - 1);
  row[size_t(start)] = BinomialPmf(n, start, q);
  for (long long m = start; m > 0; --m)
    row[size_t(m - 1)] = row[size_t(m)] * double(m) / (double(n - m + 1) * odds);
  for (long long m = start; m + 1 < (long long)row.size(); ++m)
    row[size_t(m + 1)] = row[size_t(m)] * double(n - m) / double(m + 1) * odds;
  if (need > n) return 0;
  if (start < mode) {
    double below = 0;
    for (double x : row) below += x;
    return std::max(1 - below, 0.0);
  }
  // need - 1 is at or past the likeliest m: the terms only fall from here.
  double tail = 0, term = row.back();
  for (long long m = need - 1; m < n; ++m) {
    term *= double(n - m) / double(m + 1) * odds;
    tail += term;
    if (term <= tail * 1e-17) break;
  }
  return tail;
}

// By value as above, for dice that are cut off anyway: a kept total, a share
// of dice or a far end of a total below its part of `trim` is passed over,
// so that only the ways of placing the dice that matter are followed.
DenseOdds HighestByValueTrimmed(long long count, long long keep, const DenseOdds& die, double trim,
                                const std::string& what) {
  const size_t faces = die.p.size();
  std::vector<double> atOrBelow(faces, 0.0);
  double running = 0;
  for (size_t t = 0; t < faces; ++t) atOrBelow[t] = running += die.p[t];
  // Each face and number of dice placed may pass over this much four times:
  // a kept total, its shares (each share a keep-th of it), the share of the
  // total it completes, its ends.
  const double each = trim / (4 * double(faces) * double(keep));

  std::vector<DenseOdds> placed(static_cast<size_t>(keep));
  placed[0] = CertainlyWhole(0);
  DenseOdds total;
  std::vector<std::vector<double>> rows(static_cast<size_t>(keep));
  std::vector<double> masses(static_cast<size_t>(keep)), tails(static_cast<size_t>(keep));
  double work = 0;
  for (size_t t = faces; t-- > 0;) {
    if (die.p[t] == 0) continue;
    const double share = die.p[t] / atOrBelow[t];
    const long long value = die.first + (long long)t;
    // The shares of each number of dice placed, then each next total
    // widened once to all it receives, then the totals added.
    for (long long j = 0; j < keep; ++j) {
      const DenseOdds& kept = placed[size_t(j)];
      rows[size_t(j)].clear();
      if (kept.Empty() || (masses[size_t(j)] = kept.Total()) <= each) continue;
      tails[size_t(j)] = BinomialRow(count - j, keep - j, share, rows[size_t(j)]);
    }
    std::vector<DenseOdds> next(static_cast<size_t>(keep));
    std::vector<std::pair<long long, long long>> reach(static_cast<size_t>(keep) + 1, {LLONG_MAX, LLONG_MIN});
    auto widen = [](std::pair<long long, long long>& r, long long low, long long high) {
      r = {std::min(r.first, low), std::max(r.second, high)};
    };
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) {
        for (long long k = 0; k < keep; ++k)
          if (reach[size_t(k)].first <= reach[size_t(k)].second)
            next[size_t(k)].Cover(reach[size_t(k)].first, reach[size_t(k)].second);
        if (reach.back().first <= reach.back().second) total.Cover(reach.back().first, reach.back().second);
      }
      for (long long j = 0; j < keep; ++j) {
        const DenseOdds& kept = placed[size_t(j)];
        const std::vector<double>& row = rows[size_t(j)];
        for (size_t m = 0; m < row.size(); ++m) {
          if (row[m] * masses[size_t(j)] <= each / double(keep)) continue;
          if (pass == 0) {
            widen(reach[size_t(j) + m], kept.first + (long long)m * value, kept.Last() + (long long)m * value);
          } else {
            next[size_t(j) + m].AddScaled(kept, (long long)m * value, row[m]);
            work += double(kept.p.size());
          }
        }
        if (row.empty() || tails[size_t(j)] * masses[size_t(j)] <= each / double(keep)) continue;
        if (pass == 0) {
          widen(reach.back(), kept.first + (keep - j) * value, kept.Last() + (keep - j) * value);
        } else {
          total.AddScaled(kept, (keep - j) * value, tails[size_t(j)]);
          work += double(kept.p.size());
        }
      }
    }
    CheckOddsWork(work, what.c_str());
    for (DenseOdds& kept : next) kept = Trimmed(std::move(kept), each);
    placed.swap(next);
  }
  const double inside = std::pow(atOrBelow.back(), double(count));
  for (double& x : total.p) x *= inside;
  return total;
}

}  // namespace

DenseOdds KeptDiceSum(long long count, long long keep, bool highest, const DenseOdds& die,
                      double trim) {
  if (!highest) return KeptDiceSum(count, keep, true, die.Mirrored(), trim).Mirrored();
  const double faces = double(die.p.size());
  const double tails = faces * double(keep) * double(count);
  const double byThreshold =
      faces * faces / 2 * double(keep) * double(keep) / 2 * (die.uniform ? 2 : faces / 3) + tails;
  const double byValue = faces * faces / 2 * double(keep) * double(keep) * double(keep) / 3 + tails;
  const std::string what = "the highest or lowest " + std::to_string(keep) + " of " +
                           std::to_string(count) + " dice with " +
                           std::to_string((long long)faces) + " faces each";
  if (trim > 0) {
    // Few kept dice of few faces: by value, which ends after the highest
    // faces and follows the far tails well below what rounding leaves a
    // transform. Otherwise by transform, whose work barely grows with `keep`.
    if (byValue <= kSmallKeep) return HighestByValueTrimmed(count, keep, die, trim, what);
    const KeptByTransform transform(count, keep, die, trim);
    CheckOddsWork(transform.Work(), what.c_str());
    return transform.Sum();
  }
  CheckOddsWork(std::min(byThreshold, byValue), what.c_str());
  return byThreshold <= byValue ? HighestByThreshold(count, keep, die)
                                : HighestByValue(count, keep, die);
}

}  // namespace rollwright
