// STUB: replaced by the real implementation of this stage.
#include "engine.h"

namespace rollwright {

void Engine::ReadTable(const std::string& path) {}

}  // namespace rollwright
