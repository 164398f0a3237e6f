// Plain dice notation: which texts are one dice term and get angle brackets.
#include <gtest/gtest.h>

#include "plain_dice.h"

namespace rollwright {
namespace {

TEST(plain_dice, brackets_a_text_with_a_die_and_no_angle_bracket) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"3d6", "<3d6>"},
      {"3d6+2", "<3d6+2>"},
      {"d20", "<d20>"},
      {"D20", "<D20>"},
      {"h3|4d6", "<h3|4d6>"},
      {"1o100", "<1o100>"},
      {"1o+20", "<1o+20>"},
      {"o-20", "<o-20>"},
      {"2d6 + 1", "<2d6 + 1>"},
      // Expressions keep their meaning: with a "<", or without a die.
      {"<3d6>", "<3d6>"},
      {"<2d6>+1d4", "<2d6>+1d4"},
      {"(2+3)*4", "(2+3)*4"},
      {"36", "36"},
      {"d", "d"},            // no sides after it
      {"2d", "2d"},
      {"odd", "odd"},
      {"o+", "o+"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WithDiceBrackets(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace rollwright
