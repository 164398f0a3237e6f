// The discrete Fourier transform by splitting its length into its small
// prime factors, one at a time (decimation in time).
#include "fourier_transform.h"

#include <cmath>

namespace rollwright {

namespace {

using Complex = std::complex<double>;

constexpr size_t kFactors[] = {2, 3, 5, 7};

size_t SmallestFactor(size_t n) {
  for (size_t p : kFactors)
    if (n % p == 0) return p;
  return n;  // not reached for lengths from SmoothLength
}

// out[0 .. n-1] = the transform of in[0], in[stride], …; `step`: the roots'
// index of e^(-2πi / n).
void Split(const Complex* in, size_t stride, Complex* out, size_t n, const std::vector<Complex>& roots,
           size_t step) {
  if (n == 1) {
    out[0] = in[0];
    return;
  }
  const size_t p = SmallestFactor(n), m = n / p, size = roots.size();
  for (size_t r = 0; r < p; ++r) Split(in + r * stride, stride * p, out + r * m, m, roots, step * p);
  // out[r m + k] holds the transform of the r-th of p interleaved parts at k.
  Complex part[7];
  for (size_t k = 0; k < m; ++k) {
    for (size_t r = 0; r < p; ++r) part[r] = out[r * m + k] * roots[(r * k * step) % size];
    for (size_t q = 0; q < p; ++q) {
      Complex sum = part[0];
      for (size_t r = 1; r < p; ++r) sum += part[r] * roots[(r * q * m * step) % size];
      out[q * m + k] = sum;
    }
  }
}

}  // namespace

size_t SmoothLength(size_t n) {
  for (size_t length = n < 1 ? 1 : n;; ++length) {
    size_t rest = length;
    for (size_t p : kFactors)
      while (rest % p == 0) rest /= p;
    if (rest == 1) return length;
  }
}

std::vector<Complex> RootsOfUnity(size_t n) {
  std::vector<Complex> roots(n);
  for (size_t m = 0; m < n; ++m) roots[m] = std::polar(1.0, -2 * M_PI * double(m) / double(n));
  return roots;
}

void FourierTransform(std::vector<Complex>& a, const std::vector<Complex>& roots) {
  std::vector<Complex> out(a.size());
  if (!a.empty()) Split(a.data(), 1, out.data(), a.size(), roots, 1);
  a.swap(out);
}

}  // namespace rollwright
