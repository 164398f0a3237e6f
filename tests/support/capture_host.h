// A host for tests: collects output lines and screen lines, with settable preferences.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine.h"

namespace rollwright::testing {

class CaptureHost : public EngineHost {
 public:
  void AppendOutputLine(std::string_view line) override { lines.emplace_back(line); }
  void ClearOutput() override { lines.clear(); }
  void SetPhase(std::string_view text) override { phase = std::string(text); }
  void SetRunTitle(std::string_view text) override { title = std::string(text); }
  void SetButtonState(RunButtonState state) override { button = state; }
  void AppendScreenLine(std::string_view line) override { screen.emplace_back(line); }
  void ClearScreen() override { screen.clear(); }
  bool AbortRequested() override { return abortAfterChecks >= 0 && ++checks > abortAfterChecks; }
  EnginePreferences Preferences() const override { return prefs; }

  EnginePreferences prefs;
  std::vector<std::string> lines;
  std::vector<std::string> screen;
  std::string phase, title;
  RunButtonState button = RunButtonState::Abort;
  long long abortAfterChecks = -1;  // -1: never abort
  long long checks = 0;
};

// Result of one run of a table file.
struct RunResult {
  std::vector<std::string> lines;  // every output line
  std::string error;               // the exception's message, empty when the run finished
  RunEndKind kind = RunEndKind::Error;
  bool finished = false;
};

struct RunOptions {
  int count = 1;
  uint32_t seed = 1;
  bool debug = false;
  bool parseOnly = false;
  int width = 80;
  RunLimits limits;
};

// The request of a run of the table file `path`, `count` times.
RunRequest Request(const std::string& path, int count = 1);
// Runs a table file with a fresh engine.
RunResult RunFile(const std::string& path, const RunOptions& options = {});
// Writes `source` to a temporary .tbl file and runs it.
RunResult RunSource(const std::string& source, const RunOptions& options = {});
// A temporary file with the given contents; returns its path.
std::string WriteTempFile(const std::string& name, const std::string& contents);

// All lines joined with "\n" (for readable failure output).
std::string Joined(const std::vector<std::string>& lines);

}  // namespace rollwright::testing
