// A host for fuzzing: discards output and stops every run after a fixed budget
// of passes and table calls, so that every input ends.
#pragma once

#include <cstdint>
#include <string>

#include "engine.h"

namespace rollwright::fuzzing {

class FuzzHost : public EngineHost {
 public:
  void AppendOutputLine(std::string_view line) override { bytes += line.size(); }
  void AppendScreenLine(std::string_view line) override { bytes += line.size(); }
  void ClearOutput() override {}
  // A run that makes more than 20000 passes and table calls is stopped like an
  // Abort click (the engine asks once per kCallsPerAbortCheck of them).
  bool AbortRequested() override { return ++checks > kBudget; }
  bool LetMessagesThrough() override { return false; }  // reading always ends by itself
  EnginePreferences Preferences() const override { return prefs; }

  static constexpr long long kBudget = 20000 / Engine::kCallsPerAbortCheck;
  EnginePreferences prefs;
  long long checks = 0;
  size_t bytes = 0;
};

// The file name every input is written to, in a private folder, so that an
// input can include itself (".include fuzz") and nothing else on the machine.
constexpr const char* kInputName = "fuzz.tbl";

// Writes the input to the private table file and returns its path.
std::string WriteInput(const uint8_t* data, size_t size);

// A run request with a small run count and small limits, for one input file.
RunRequest FuzzRequest(const std::string& path);

// Reads and runs the file within the budget; every way a run ends early is fine
// (crashes, hangs, leaks and sanitizer reports are what the fuzzer looks for).
void RunWithinBudget(FuzzHost& host, const std::string& path);

}  // namespace rollwright::fuzzing
