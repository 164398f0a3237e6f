// Keypad arithmetic of the run count.
#include "RunCountKeypad.h"

#include <algorithm>

namespace rollwright {

void RunCountKeypad::SetValue(int value) {
  value = std::clamp(value, kMinimum, kMaximum);
  if (value == value_) return;
  first_ = false;
  value_ = value;
  if (onChange_) onChange_(value_);
}

void RunCountKeypad::Digit(int digit) {
  // Computed in 64 bits: 9999 * 10 + 9 fits an int, but the rule must not
  // depend on that.
  long long n = value_;
  long long next;
  if (digit == 0)
    next = n * 10;
  else if (digit == 1)
    next = first_ ? n : n * 10 + 1;
  else
    next = (n == 1 && first_) ? digit : n * 10 + digit;
  SetValue(int(std::min<long long>(next, kMaximum)));
  first_ = false;
}

void RunCountKeypad::Backspace() { SetValue(std::max(value_ / 10, kMinimum)); }

void RunCountKeypad::Reset() {
  SetValue(1);
  first_ = true;
}

}  // namespace rollwright
