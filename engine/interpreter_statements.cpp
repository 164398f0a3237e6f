// STUB: replaced by the real implementation of this stage.
#include "engine.h"

namespace rollwright {

void Engine::ExecuteEntry(int entry) {}

}  // namespace rollwright
