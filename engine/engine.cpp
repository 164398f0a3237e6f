// Construction of an engine.
#include "engine.h"

namespace rollwright {

Engine::Engine(EngineHost& host, RandomGenerator& random) : host_(host), random_(random) {}

}  // namespace rollwright
