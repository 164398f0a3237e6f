// STUB: replaced by the real implementation of this stage.
#include "engine.h"

namespace rollwright {

void Engine::ExecuteTable(const Text& TableToRun, int HowManyTimes) {}

}  // namespace rollwright
