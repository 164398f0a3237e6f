// The discrete Fourier transform of any length whose prime factors are at
// most 7, for convolutions of probability distributions.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace rollwright {

// The lowest length of at least `n` whose prime factors are all 2, 3, 5 or 7:
// a transform of it wastes at most a few percent over n (a power of two may
// waste half).
size_t SmoothLength(size_t n);

// e^(-2πi m / n) for m = 0 .. n - 1.
std::vector<std::complex<double>> RootsOfUnity(size_t n);

// Replaces `a` by its transform: a[k] = Σ_j a[j] e^(-2πi jk / n), n the
// length of `a` (from SmoothLength), `roots` = RootsOfUnity(n).
void FourierTransform(std::vector<std::complex<double>>& a, const std::vector<std::complex<double>>& roots);

}  // namespace rollwright
