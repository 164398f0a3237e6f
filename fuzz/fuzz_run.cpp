// Fuzz target: bytes -> table file -> read and run it, within a fixed budget.
#include "fuzz_host.h"

using namespace rollwright;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;  // keep inputs small: large files only slow the search
  std::string path = fuzzing::WriteInput(data, size);
  fuzzing::FuzzHost host;
  RandomGenerator random(1);
  Engine engine(host, random);
  fuzzing::ConfigureForFuzzing(engine, path);
  try {
    engine.ProcessTable(path);
  } catch (const EngineError&) {
    // Every way a run ends early is fine; crashes, hangs and leaks are not.
  }
  return 0;
}
