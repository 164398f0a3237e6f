// The run count and the calculator-style keypad arithmetic that sets it.
#pragma once

namespace rollwright {

class RunCountKeypad {
 public:
  static constexpr int kMinimum = 1;
  static constexpr int kMaximum = 9999;

  int Value() const { return value_; }
  // True exactly while the count is the 1 left by a reset or by start-up, so
  // that the next digit replaces it.
  bool First() const { return first_; }

  // Stores the value limited to 1 .. 9999; any change clears First.
  void SetValue(int value);
  void Digit(int digit);
  void Backspace();
  void Reset();

 private:
  int value_ = 1;
  bool first_ = true;
};

}  // namespace rollwright
