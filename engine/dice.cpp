// STUB: replaced by the real implementation of this stage.
#include "engine.h"

namespace rollwright {

double Engine::DiceRoll(const Text& SourceText, int& Index) { return 0; }
DiceType Engine::ParseDice(const Text& PassedString, int& Index) { return {}; }
double Engine::RollDice(const DiceType& DiceToRoll) { return 0; }

}  // namespace rollwright
