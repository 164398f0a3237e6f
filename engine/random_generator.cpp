// Clock seeding of the random generator.
#include "random_generator.h"

#include <chrono>

namespace rollwright {

uint32_t RandomGenerator::ClockSeed() {
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return uint32_t(uint64_t(ticks));
}

}  // namespace rollwright
