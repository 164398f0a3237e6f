// Fuzz target: bytes -> one expression (with dice terms) evaluated by the engine.
#include "fuzz_host.h"

using namespace rollwright;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return -1;
  Text expression = DecodeFileBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzzing::FuzzHost host;
  RandomGenerator random(1);
  Engine engine(host, random);
  RunRequest request;
  request.path = "--roll";
  request.limits.maxSteps = 2'000'000;
  try {
    engine.EvaluateStandalone(expression, request);
  } catch (const EngineError&) {
  }
  return 0;
}
