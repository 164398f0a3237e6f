// A host for fuzzing: discards output and stops every run after a fixed budget
// of passes and table calls, so that every input ends.
#pragma once

#include <string>

#include "engine.h"

namespace rollwright::fuzzing {

class FuzzHost : public EngineHost {
 public:
  void AppendOutputLine(std::string_view line) override { bytes += line.size(); }
  void ClearOutput() override {}
  bool AbortRequested() override { return ++checks > kBudget; }
  bool LetMessagesThrough() override { return false; }  // reading always ends by itself
  EnginePreferences Preferences() const override { return prefs; }

  static constexpr long long kBudget = 20000;
  EnginePreferences prefs;
  long long checks = 0;
  size_t bytes = 0;
};

// Writes the input to a private temporary table file and returns its path.
std::string WriteInput(const uint8_t* data, size_t size);

// An engine with a small run count and limits, ready to run.
void ConfigureForFuzzing(Engine& engine, const std::string& path);

}  // namespace rollwright::fuzzing
