// Number texts that do not depend on the process locale.
#include "numbers.h"

#include <charconv>

namespace rollwright {

Text ShortestNumberText(double value) {
  if (value == 0) value = 0;  // no "-0"
  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return Text(buffer, result.ptr);
}

Text WholeNumberText(double value) {
  double whole = std::trunc(value);
  if (std::fabs(whole) < 9.0e18) return IntToText((long long)whole);
  return ShortestNumberText(whole);
}

}  // namespace rollwright
