// Dice notation as people type it outside a table file: "3d6+2", "d20",
// "h3|4d6" mean the dice term <3d6+2>, <d20>, <h3|4d6>.
#pragma once

#include <string>
#include <string_view>

namespace rollwright {

// A text without "<" that holds a die (a "d" or an "o" followed by its
// sides: "d20", "1o100", "o+20") is one dice term and gets its angle
// brackets; any other text is an expression and stays as it is, so "(2+3)*4"
// and "<2d6>+<1d4>" keep their meaning.
std::string WithDiceBrackets(std::string_view expression);

}  // namespace rollwright
