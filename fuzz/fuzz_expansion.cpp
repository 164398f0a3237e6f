// Fuzz target: bytes -> a print statement's text expanded in a file that has a
// few tables, a list and variables to refer to.
#include "fuzz_host.h"

using namespace rollwright;

namespace {

constexpr std::string_view kPrelude =
    ".variable gold\n"
    ".variable name text\n"
    ".table main\n"
    ".init\n"
    ".set gold 7\n"
    ".text name is Ulf\n"
    ".endinit\n"
    "1-2 ";
constexpr std::string_view kSuffix =
    "\n"
    "3-6 a {gold} coin\\s\n"
    ".table colour\n"
    "1-3 red\n"
    "4-6 amber\n"
    ".list number\n"
    "1 one\n"
    "2 two\n"
    ".endlist\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return -1;
  std::string source(kPrelude);
  for (size_t i = 0; i < size; ++i)  // one statement: no line breaks inside
    source.push_back(data[i] == '\n' || data[i] == '\r' ? ' ' : char(data[i]));
  source += kSuffix;
  std::string path = fuzzing::WriteInput(reinterpret_cast<const uint8_t*>(source.data()),
                                         source.size());
  fuzzing::FuzzHost host;
  RandomGenerator random(1);
  Engine engine(host, random);
  fuzzing::ConfigureForFuzzing(engine, path);
  try {
    engine.ProcessTable(path);
  } catch (const EngineError&) {
  }
  return 0;
}
