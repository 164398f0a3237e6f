// Dice terms read without an engine: the plain terms that need no variable,
// nested term or error of the engine's dice parser.
#pragma once

#include "records.h"

namespace rollwright {

// Reads a text that is one plain dice term and nothing else ("<3d6+2>",
// "<1d20>") into `dice` as the engine's dice parser would; false for anything
// else, which the engine's parser reads instead.
bool ParseLoneDice(TextView text, DiceType& dice);

}  // namespace rollwright
