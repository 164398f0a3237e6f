// Fuzz target: bytes -> the text of one print statement, expanded in a file that
// has tables, a list and variables of each kind for the text to refer to.
#include "fuzz_host.h"

using namespace rollwright;

namespace {

// The main table prints the fuzzed text on every pass (its unranged entry runs
// each pass; a table without .roll has roll 0, so its ranged entries would not).
constexpr std::string_view kPrelude =
    ".var gold\n"
    ".var price decimal\n"
    ".var name text\n"
    ".table main\n"
    ".init\n"
    ".set gold 7\n"
    ".set price 5/2\n"
    ".text name is Ulf\n"
    ".endinit\n"
    ".roll <1d6>\n"
    ".print ";
constexpr std::string_view kSuffix =
    "\n"
    "1-3 a {gold} coin\\s for {name}\n"
    "4-6 .join name with son\n"
    ".table colour\n"
    ".roll <1d6>\n"
    "1-3 red\n"
    "4-6 amber\n"
    ".table gem\n"
    ".roll even\n"
    ".e opal\n"
    ".2 emerald\\,+\n"
    ".table deep\n"
    ".roll <1d6>\n"
    "1-5 +[deep]\n"
    ".list number\n"
    "1 10\n"
    "2-6 <1d6>\n";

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
  fuzzing::RunWithinBudget(host, path);
  return 0;
}
