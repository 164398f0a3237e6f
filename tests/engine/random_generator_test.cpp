/*
 * Checks RandomGenerator against a reference linear congruential step. Each Draw multiplies the
 * 32-bit state, adds one modulo 2^32, then maps the new state into [0, range) by a 64-bit product
 * shifted right by 32. Known seeds and ranges, hand-traced first draws and two separate generators
 * are compared on both the draws and State().
 */
#include "random_generator.h"

#include <gtest/gtest.h>

namespace rollwright {
namespace {

// Reference: state' = state * 134775813 + 1 (mod 2^32); draw = (state' * range) >> 32.
uint32_t ReferenceDraw(uint32_t& state, uint32_t range) {
  state = uint32_t(uint64_t(state) * 134775813ull + 1ull);
  return uint32_t((uint64_t(state) * range) >> 32);
}

TEST(random_generator, draws_follow_the_formula_for_known_seeds) {
  for (uint32_t seed : {0u, 1u, 42u, 0xFFFFFFFFu, 0x80000001u}) {
    SCOPED_TRACE(seed);
    RandomGenerator random(seed);
    uint32_t state = seed;
    for (uint32_t range : {2u, 6u, 20u, 100u, 1000000u, 0xFFFFFFFFu}) {
      uint32_t expected = ReferenceDraw(state, range);
      EXPECT_EQ(random.Draw(range), expected);
      EXPECT_EQ(random.State(), state);
    }
  }
}

TEST(random_generator, first_draws_from_seed_zero_and_one) {
  RandomGenerator zero(0);
  EXPECT_EQ(zero.Draw(6), 0u);          // state 1
  EXPECT_EQ(zero.State(), 1u);
  // 134775814 * 100 = 13,477,581,400, which lies between 3 and 4 times 2^32 (4,294,967,296), so
  // the shift leaves 3.
  EXPECT_EQ(zero.Draw(100), 3u);        // state 134775814 -> 134775814*100>>32 = 3
  RandomGenerator one(1);
  EXPECT_EQ(one.Draw(100), 3u);         // state 134775814
}

TEST(random_generator, two_generators_do_not_share_state) {
  RandomGenerator a(7), b(7);
  a.Draw(10);
  EXPECT_NE(a.State(), b.State());
  b.Draw(10);
  EXPECT_EQ(a.State(), b.State());
}

}  // namespace
}  // namespace rollwright
