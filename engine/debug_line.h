// A debug line built as UTF-8 in one reused buffer, for the debug lines that a
// large file writes by the hundred thousand (the listing, the reader's trace).
#pragma once

#include <charconv>
#include <string>
#include <string_view>

#include "text.h"

namespace rollwright {

// Pieces are appended as UTF-8 straight away: building the line as engine
// text first would allocate a string per piece and convert the whole line
// once more on the way out.
class DebugLineBuilder {
 public:
  DebugLineBuilder& Start() {
    bytes_.clear();
    return *this;
  }
  DebugLineBuilder& operator<<(std::string_view utf8) {
    bytes_ += utf8;
    return *this;
  }
  DebugLineBuilder& operator<<(const char* utf8) { return *this << std::string_view(utf8); }
  DebugLineBuilder& operator<<(TextView text) {
    AppendUtf8(bytes_, text);
    return *this;
  }
  DebugLineBuilder& operator<<(const Text& text) { return *this << TextView(text); }
  // Decimal, as IntToText writes it.
  DebugLineBuilder& operator<<(long long value) {
    char digits[24];
    bytes_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return *this;
  }
  DebugLineBuilder& operator<<(int value) { return *this << (long long)value; }

  std::string_view Line() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace rollwright
