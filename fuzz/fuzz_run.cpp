// Fuzz target: bytes -> table file -> read and run it, within a fixed budget.
#include "fuzz_host.h"

using namespace rollwright;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;  // keep inputs small: large files only slow the search
  std::string path = fuzzing::WriteInput(data, size);
  fuzzing::FuzzHost host;
  // The input's size picks the preferences, so the debug trace, the parse-only
  // listing and narrow pages are searched too without changing the file format:
  // a reproducer runs the same with rollwright-cli --debug / --parse-only / -w.
  host.prefs.debugcode = size % 3 != 0;
  host.prefs.parseonly = size % 3 == 2;
  host.prefs.PrefWidth = size % 5 == 4 ? int(size % 23) - 2 : 80;
  fuzzing::RunWithinBudget(host, path);
  return 0;
}
