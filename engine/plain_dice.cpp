// Plain dice notation read as one dice term.
#include "plain_dice.h"

namespace rollwright {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A "d" or "o" at `at` followed by a number of sides; an "o" may have "+"
// or "-" (open-ended one way) before it.
bool DieAt(std::string_view text, size_t at) {
  const char c = char(text[at] | 0x20);  // ASCII lower case
  if (c != 'd' && c != 'o') return false;
  size_t next = at + 1;
  if (c == 'o' && next < text.size() && (text[next] == '+' || text[next] == '-')) ++next;
  return next < text.size() && IsDigit(text[next]);
}

}  // namespace

std::string WithDiceBrackets(std::string_view expression) {
  if (expression.find('<') != std::string_view::npos) return std::string(expression);
  for (size_t at = 0; at < expression.size(); ++at)
    if (DieAt(expression, at)) {
      std::string term(1, '<');
      term.append(expression).push_back('>');
      return term;
    }
  return std::string(expression);
}

}  // namespace rollwright
