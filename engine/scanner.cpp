// STUB: replaced by the real implementation of this stage.
#include "engine.h"

namespace rollwright {

Text Engine::NextWord(Text& line, int start) { return {}; }
Text Engine::TestNextWord(const Text& line, int start) const { return {}; }
void Engine::RemoveFirstWord(Text& line) {}
Text Engine::NextValidWord(Text& line) { return {}; }
int Engine::TestNextNonBlank(const Text& text) { return -1; }
int Engine::InStr(const Text& part, const Text& text, int start) { return 0; }
Text Engine::NextUserVar(const Text& text, int& position) { return {}; }
Text Engine::GetRangeString(Text& line, int start) { return {}; }
void Engine::ParseRangeString(const Text& range, int& low, int& high) {}
void Engine::GetRangeToClear(const Text& text, int& from, int& to) {}
int Engine::StrToInt(const Text& word) { return 0; }

}  // namespace rollwright
