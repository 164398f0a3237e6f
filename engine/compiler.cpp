// STUB: replaced by the real implementation of this stage.
#include "engine.h"

namespace rollwright {

void Engine::DoKeywordStuff(OpCodeType keyword, Text statement) {}

}  // namespace rollwright
