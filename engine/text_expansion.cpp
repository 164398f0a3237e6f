// STUB: replaced by the real implementation of this stage.
#include "engine.h"

namespace rollwright {

Text Engine::ExpandTextPlus(const Text& TextToExpand) { return TextToExpand; }
void Engine::AddToExpanded(const Text& TextToAdd) {}
Text Engine::Suffix(char32_t TestChar, const Text& suffix) { return suffix; }
int Engine::SubPos(char32_t Needle, const Text& Haystack, int StartAt) { return 0; }

}  // namespace rollwright
