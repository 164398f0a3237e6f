// The program's random generator: a 32-bit linear congruential generator.
//
// One instance is shared by reference between the table engine and the dice
// roller panel, so a seed statement makes both repeatable.
#pragma once

#include <cstdint>

namespace rollwright {

class RandomGenerator {
 public:
  explicit RandomGenerator(uint32_t seed = 0) : state_(seed) {}

  // A seed taken from the clock, as at program start.
  static uint32_t ClockSeed();

  void Seed(uint32_t state) { state_ = state; }
  uint32_t State() const { return state_; }

  // A draw in 0 .. range-1: the state steps to state * 134775813 + 1 (mod 2^32),
  // and the draw is the high 32 bits of the 64-bit product state * range.
  uint32_t Draw(uint32_t range) {
    state_ = state_ * 134775813u + 1u;
    return uint32_t((uint64_t(state_) * uint64_t(range)) >> 32);
  }

 private:
  uint32_t state_;
};

}  // namespace rollwright
