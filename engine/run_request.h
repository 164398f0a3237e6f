// What a front end hands the engine for one run: the table file, how often its
// first table runs, and the limits the run must keep within.
#pragma once

#include <string>

namespace rollwright {

// Limits that keep a hostile or runaway table file from exhausting the machine.
struct RunLimits {
  long long maxOutputLines = 1'000'000;  // lines written to the output in one run
  // Characters of printed text in one run: a wide page or joined pieces make few
  // lines, not little output.
  long long maxOutputCharacters = 100'000'000;
  // Steps of work in one run: each table call, pass and statement, each die and
  // each character of a text expanded or an expression evaluated. Calls nested
  // inside each other multiply their passes beyond any per-call bound.
  long long maxSteps = 100'000'000;
  // Items read from the table files: tables, entries, statements, lists, list
  // lines and variables. A short line costs a hundred times its size once read,
  // so the bound on file size alone would let a file fill gigabytes.
  long long maxItems = 1'000'000;
};

struct RunRequest {
  // The table file. Error lines name it (its file name, or the whole path with
  // the verbose-paths preference), and included files are looked up in its folder.
  std::string path;
  int timesToRun = 1;  // passes of the file's first table
  RunLimits limits;
  // Count how often each table is called and passed and each entry chosen
  // (RunState::Counts): an author's statistics.
  bool countChoices = false;
};

}  // namespace rollwright
