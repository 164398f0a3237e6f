// The run count and the calculator-style keypad arithmetic that sets it.
#pragma once

#include <functional>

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

  // Called with the new value after every change of the value, whatever causes
  // it, so the run count field always shows the count.
  void SetOnChange(std::function<void(int)> onChange) { onChange_ = std::move(onChange); }

 private:
  int value_ = 1;
  bool first_ = true;
  std::function<void(int)> onChange_;
};

}  // namespace rollwright
