// Keeping the highest of many dice by thresholds, summed as transforms.
//
// With t the kept dice's lowest value and a < keep the number of dice above
// it, the total is (keep - a) × t plus the sum of a dice that each lie above
// t. In the frequency domain that sum is the a-th power of the transform u_t
// of one die's faces above t, so at each frequency a threshold costs one
// polynomial in u_t of the weights of its a; u_t itself changes by one term as
// t falls a face. One inverse transform at the end gives the distribution:
// the work grows with the faces and the values of the total, not with the
// cube of `keep` as it does going value by value.
//
// Left out, each at most a quarter of the trim: thresholds unlikely to be the
// kept dice's lowest face (an eighth at each end), the numbers of dice above
// a threshold that are unlikely, and values that rounding cannot tell from 0
// (below 1e-14 of the whole, or less where the values are many). The
// transform covers the values outside which lies less than a ten-thousandth
// of the trim (Chernoff's bound): what lies beyond wraps around into the
// values covered, so little that it stays below rounding.
#include "kept_dice_transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <limits>

#include "fourier_transform.h"

namespace rollwright {

namespace {

using Complex = std::complex<double>;

// The largest transform worked out (the values of a total it covers).
constexpr size_t kMaxLength = size_t(1) << 22;

// What the rounding of the transform may leave in any one value, as a share
// of the whole probability: the sums run over some thousand faces and
// thousands of frequencies, each step rounding by 2^-53 of at most the whole.
constexpr double kRounding = 1e-14;

// x^e for e >= 0, as a logarithm; 0^0 is 1.
double LogPower(double x, long long e) { return e == 0 ? 0 : double(e) * std::log(x); }

class LogChoose {
 public:
  explicit LogChoose(long long n) : logFactorial_(size_t(n) + 1, 0.0) {
    for (size_t i = 1; i < logFactorial_.size(); ++i)
      logFactorial_[i] = logFactorial_[i - 1] + std::log(double(i));
  }
  double operator()(long long n, long long k) const {
    return logFactorial_[size_t(n)] - logFactorial_[size_t(k)] - logFactorial_[size_t(n - k)];
  }

 private:
  std::vector<double> logFactorial_;
};

// The probability that of n dice, each with probability q, at least k come
// up: summed from k the way the terms fall, or one less the other side where
// k is below the likeliest number, until the rest cannot count. Going term
// by term from there costs little even for a million dice.
double BinomialAtLeast(const LogChoose& choose, long long n, long long k, double q) {
  if (k <= 0 || q >= 1) return 1;
  if (k > n || q <= 0) return 0;
  const double odds = q / (1 - q), logQ = std::log(q), logNotQ = std::log1p(-q);
  auto term = [&](long long j) { return std::exp(choose(n, j) + double(j) * logQ + double(n - j) * logNotQ); };
  const long long likeliest = std::min(n, (long long)(double(n + 1) * q));
  double sum = 0;
  if (k > likeliest) {
    double x = term(k);
    for (long long j = k; j <= n && x > sum * 1e-17; ++j) {
      sum += x;
      x *= double(n - j) / double(j + 1) * odds;
    }
    return std::min(sum, 1.0);
  }
  double x = term(k - 1);
  for (long long j = k - 1; j >= 0 && x > sum * 1e-17; --j) {
    sum += x;
    x *= double(j) / (double(n - j + 1) * odds);
  }
  return std::max(1 - sum, 0.0);
}

}  // namespace

KeptByTransform::KeptByTransform(long long count, long long keep, const DenseOdds& die, double trim)
    : count_(count), keep_(keep), die_(die), trim_(trim) {
  const size_t faces = die.p.size();
  above_.assign(faces, 0.0);
  for (size_t t = faces - 1; t-- > 0;) above_[t] = above_[t + 1] + die.p[t + 1];
  FindThresholds();
  FindWindow(trim * 1e-4);
}

void KeptByTransform::FindThresholds() {
  const std::vector<double>& p = die_.p;
  const size_t faces = p.size();
  std::vector<double> below(faces, 0.0);  // below[t]: the faces below t
  for (size_t t = 1; t < faces; ++t) below[t] = below[t - 1] + p[t - 1];
  const LogChoose choose(count_);
  // The probability that the kept dice's lowest face is below t: fewer than
  // keep dice at t or above, that is more than count - keep below; and
  // above t: keep dice or more above t.
  const double all = above_[0] + p[0];
  const double logAll = std::log(all) * double(count_);
  auto under = [&](size_t t) {
    return std::exp(logAll) * BinomialAtLeast(choose, count_, count_ - keep_ + 1, below[t] / all);
  };
  auto over = [&](size_t t) { return std::exp(logAll) * BinomialAtLeast(choose, count_, keep_, above_[t] / all); };
  const double ends = trim_ / 8;
  size_t lowest = 0, high = faces - 1;  // the highest t with under(t) <= ends
  while (lowest < high) {
    const size_t mid = (lowest + high + 1) / 2;
    if (under(mid) <= ends) lowest = mid;
    else high = mid - 1;
  }
  size_t low = 0, highest = faces - 1;  // the lowest t with over(t) <= ends
  while (low < highest) {
    const size_t mid = (low + highest) / 2;
    if (over(mid) <= ends) highest = mid;
    else low = mid + 1;
  }

  const double each = trim_ / 4 / (double(highest - std::min(lowest, highest) + 1) * double(keep_));
  for (size_t t = highest + 1; t-- > std::min(lowest, highest);) {
    if (p[t] == 0) continue;
    // a dice above t (any of count), at least keep - a of the others at t,
    // the rest below. From keep - 1 down: below the likeliest number of dice
    // above t, each share is smaller than the one before, so the first that
    // does not count ends it.
    const double atOrBelow = p[t] + below[t];
    const long long likeliest = (long long)(double(count_ + 1) * above_[t] / all);
    std::vector<double> share(size_t(keep_), 0.0);
    long long first = keep_, last = -1;
    for (long long a = keep_ - 1; a >= 0; --a) {
      const double at = BinomialAtLeast(choose, count_ - a, keep_ - a, p[t] / atOrBelow);
      const double x = at == 0 ? 0.0
                               : std::exp(choose(count_, a) + LogPower(above_[t], a) +
                                          LogPower(atOrBelow, count_ - a) + std::log(at));
      share[size_t(a)] = x;
      if (x > each) first = a, last = std::max(last, a);
      else if (a <= likeliest) break;
    }
    if (last < first) continue;
    thresholds_.push_back({t, first, std::vector<double>(share.begin() + first, share.begin() + last + 1)});
  }
}

void KeptByTransform::FindWindow(double allowed) {
  if (thresholds_.empty()) return;
  const std::vector<double>& p = die_.p;
  const size_t faces = p.size();
  const size_t bottom = thresholds_.back().face;
  // Chernoff's bound: P(total >= x) <= G(λ) e^(-λx) for λ > 0, and
  // P(total <= x) <= G(-λ) e^(λx), G the total's moment generating function,
  // worked out from the same weights; over a range of λ for the tightest.
  const double logAllowed = std::log(allowed);
  double low = -std::numeric_limits<double>::infinity(), high = std::numeric_limits<double>::infinity();
  const double scale = 1.0 / double(faces);
  std::vector<double> logAbove(faces);  // of Σ over faces above t of p e^(λ v), less λ ref
  for (int sign : {1, -1}) {
    for (double size = 1e-3 * scale; size <= 60 * scale; size *= 1.5) {
      const double lambda = sign * size;
      const long long ref = sign > 0 ? die_.Last() : die_.first;
      double sum = 0;
      for (size_t t = faces; t-- > bottom;) {
        logAbove[t] = std::log(sum);
        sum += p[t] * std::exp(lambda * double(die_.first + (long long)t - ref));
      }
      // log G by a running log-sum-exp over every threshold and number above it.
      double logG = -std::numeric_limits<double>::infinity();
      for (const Threshold& th : thresholds_) {
        const double v = double(die_.first + (long long)th.face);
        const double perDie = logAbove[th.face] + lambda * double(ref) - std::log(above_[th.face]);
        for (size_t j = 0; j < th.share.size(); ++j) {
          if (th.share[j] == 0) continue;
          const long long a = th.lowest + (long long)j;
          const double term = std::log(th.share[j]) + lambda * double(keep_) * v +
                              (a == 0 ? 0 : double(a) * (perDie - lambda * v));
          const double top = std::max(logG, term);
          logG = top + std::log(std::exp(logG - top) + std::exp(term - top));
        }
      }
      if (sign > 0) high = std::min(high, (logG - logAllowed) / lambda);
      else low = std::max(low, (logG - logAllowed) / lambda);
    }
  }
  const long long least = keep_ * (die_.first + (long long)bottom), most = keep_ * die_.Last();
  low_ = std::max(least, (long long)std::floor(std::max(low, double(least))));
  const long long last = std::min(most, (long long)std::ceil(std::min(high, double(most))));
  high_ = std::max(last, low_);
  const unsigned long long values = (unsigned long long)std::max(last - low_ + 1, 2LL);
  length_ = values > kMaxLength ? kMaxLength * 2 : SmoothLength(values);
}

double KeptByTransform::Work() const {
  // Nothing found to keep is a failure of the arithmetic (far more dice than
  // doubles serve): refused rather than answered with nothing.
  if (length_ > kMaxLength || thresholds_.empty()) return std::numeric_limits<double>::infinity();
  double perFrequency = double(die_.p.size() - thresholds_.back().face);
  for (const Threshold& th : thresholds_)
    perFrequency += double(th.share.size()) + 2 * double(std::bit_width((unsigned long long)th.lowest)) + 4;
  const double n = double(length_);
  return (n / 2 + 1) * perFrequency + n * std::log2(n);
}

DenseOdds KeptByTransform::Sum() const {
  if (thresholds_.empty() || length_ > kMaxLength) return DenseOdds();
  const size_t n = length_, half = n / 2 + 1;
  const std::vector<double>& p = die_.p;
  const std::vector<Complex> roots = RootsOfUnity(n);

  // At each frequency k of 0 .. n/2, kept apart by real and imaginary part
  // so that every step runs over all frequencies at once.
  std::vector<double> ur(half, 0.0), ui(half, 0.0);  // u_t
  std::vector<double> xr(half, 0.0), xi(half, 0.0);  // the total's transform so far
  std::vector<double> vr(half), vi(half), hr(half), hi(half), pr(half), pi(half), br(half), bi(half);
  size_t next = 0;
  const size_t bottom = thresholds_.back().face;
  for (size_t t = p.size(); t-- > bottom;) {
    if (next < thresholds_.size() && thresholds_[next].face == t) {
      const Threshold& th = thresholds_[next++];
      // u_t over the probability of the faces above t: at most 1 in size.
      const double inverse = above_[t] > 0 ? 1 / above_[t] : 0;
      for (size_t k = 0; k < half; ++k) vr[k] = ur[k] * inverse, vi[k] = ui[k] * inverse;
      // The polynomial of the weights by Horner's rule.
      std::fill(hr.begin(), hr.end(), th.share.back());
      std::fill(hi.begin(), hi.end(), 0.0);
      for (size_t j = th.share.size() - 1; j-- > 0;) {
        const double w = th.share[j];
        for (size_t k = 0; k < half; ++k) {
          const double r = hr[k] * vr[k] - hi[k] * vi[k] + w;
          hi[k] = hr[k] * vi[k] + hi[k] * vr[k];
          hr[k] = r;
        }
      }
      // Times u^lowest, by squaring.
      std::fill(pr.begin(), pr.end(), 1.0);
      std::fill(pi.begin(), pi.end(), 0.0);
      br = vr, bi = vi;
      for (unsigned long long e = (unsigned long long)th.lowest; e != 0; e >>= 1) {
        if (e & 1)
          for (size_t k = 0; k < half; ++k) {
            const double r = pr[k] * br[k] - pi[k] * bi[k];
            pi[k] = pr[k] * bi[k] + pi[k] * br[k];
            pr[k] = r;
          }
        if (e > 1)
          for (size_t k = 0; k < half; ++k) {
            const double r = br[k] * br[k] - bi[k] * bi[k];
            bi[k] = 2 * br[k] * bi[k];
            br[k] = r;
          }
      }
      // Times e^(-iω (keep × t - low)), the dice at t and the shift of the values.
      const long long offset = (keep_ * (die_.first + (long long)t) - low_) % (long long)n;
      const size_t shift = size_t(offset < 0 ? offset + (long long)n : offset);
      for (size_t k = 0, at = 0; k < half; ++k, at = at + shift >= n ? at + shift - n : at + shift) {
        const Complex& root = roots[at];
        const double r = hr[k] * pr[k] - hi[k] * pi[k], i = hr[k] * pi[k] + hi[k] * pr[k];
        xr[k] += r * root.real() - i * root.imag();
        xi[k] += r * root.imag() + i * root.real();
      }
    }
    if (t == bottom) break;
    // u_(t-1) = e^(-iω) (u_t + p[t]).
    for (size_t k = 0; k < half; ++k) {
      const double r = ur[k] + p[t], i = ui[k];
      ur[k] = r * roots[k].real() - i * roots[k].imag();
      ui[k] = r * roots[k].imag() + i * roots[k].real();
    }
  }

  // The values are real: the transform at -k is the conjugate of that at k,
  // and the inverse is the real part of the forward transform of the conjugate.
  std::vector<Complex> values(n);
  for (size_t k = 0; k < half; ++k) {
    values[k] = {xr[k], -xi[k]};
    if (k > 0 && k < n - k) values[n - k] = {xr[k], xi[k]};
  }
  FourierTransform(values, roots);
  DenseOdds total;
  total.first = low_;
  total.p.resize(n);
  // Values at or below the floor are dropped: what that leaves out, the
  // values' own size and rounding, is at most a quarter of the trim.
  const double floor = std::min(kRounding * xr[0], trim_ / 4 / double(n));
  for (size_t j = 0; j < n; ++j) {
    const double x = values[j].real() / double(n);
    total.p[j] = x > floor ? x : 0.0;
  }
  // Beyond the last value covered lies only what wrapped around.
  size_t from = 0, to = size_t(high_ - low_) + 1;
  while (from < to && total.p[from] == 0) ++from;
  while (to > from && total.p[to - 1] == 0) --to;
  if (from == to) return DenseOdds();
  return total.Slice(from, to - 1);
}

}  // namespace rollwright
