// The Fourier transform of lengths with factors 2, 3, 5 and 7, against the
// sum that defines it, and the lengths chosen for it.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "fourier_transform.h"

namespace rollwright {
namespace {

using Complex = std::complex<double>;

TEST(fourier_transform, agrees_with_the_defining_sum_for_every_factor) {
  // The lengths try each factor alone, its powers (49, 343, 1024) and mixes such as 1260 =
  // 2·2·3·3·5·7.
  for (size_t n : {1u, 2u, 3u, 5u, 7u, 12u, 49u, 60u, 210u, 343u, 1024u, 1260u}) {
    SCOPED_TRACE(n);
    std::vector<Complex> a(n);
    for (size_t j = 0; j < n; ++j) a[j] = {std::sin(double(j * j % 97) + 0.5), std::cos(double(3 * j % 89))};
    std::vector<Complex> want(n);
    // Reducing j·k modulo n keeps each angle within one turn, so the reference sum loses no
    // precision at large k.
    for (size_t k = 0; k < n; ++k)
      for (size_t j = 0; j < n; ++j) want[k] += a[j] * std::polar(1.0, -2 * M_PI * double(j * k % n) / double(n));
    // Transforms a in place, using the roots for n computed beforehand.
    FourierTransform(a, RootsOfUnity(n));
    // The allowed error grows with n, as each output adds up n rounded terms.
    for (size_t k = 0; k < n; ++k) EXPECT_LE(std::abs(a[k] - want[k]), 1e-12 * double(n)) << "k " << k;
  }
}

TEST(fourier_transform, lengths_are_the_lowest_with_small_factors) {
  // Each pair maps n to the least length at or above n with no prime factor beyond 7, e.g. 13 to
  // 14 = 2·7, 4813 to 4860 = 2·2·3⁵·5; zero gives one.
  const std::pair<size_t, size_t> cases[] = {
      {0, 1}, {1, 1}, {11, 12}, {13, 14}, {121, 125}, {211, 216}, {1023, 1024}, {4813, 4860}, {6781, 6804},
  };
  for (const auto& [n, length] : cases) EXPECT_EQ(SmoothLength(n), length) << n;
}

}  // namespace
}  // namespace rollwright
