// Test support: a host that collects what the engine writes, runs of table
// files with the engine kept for inspection, temporary files that are removed
// again, and the one check of an engine error.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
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

struct RunOptions {
  int count = 1;
  uint32_t seed = 1;
  bool debug = false;
  bool parseOnly = false;  // debug lines on, as the parse-only command has them
  int width = 80;
  bool verbosePaths = false;
  RunLimits limits = {};
  long long abortAfterChecks = -1;  // the host asks to stop after this many checks
};

// The request of a run of the table file `path`, `count` times.
RunRequest Request(const std::string& path, int count = 1);

// Runs `action` and returns the engine error that ended it, if one did.
template <class Action>
std::optional<EngineError> EngineErrorOf(Action&& action) {
  try {
    action();
  } catch (const EngineError& e) {
    return e;
  }
  return std::nullopt;
}

// A run of a table file whose engine is kept, to look into afterwards or to
// evaluate expressions, dice and texts with the values the run gave.
struct KeptRun {
  explicit KeptRun(const std::string& path, const RunOptions& options = {});

  // Runs `action` on the kept engine, which must end the run; returns the
  // error line it wrote.
  template <class Action>
  std::string ErrorLineOf(Action&& action) {
    std::optional<EngineError> error = EngineErrorOf(action);
    if (!error) return "(no error)";
    for (const std::string& line : host.lines)
      if (line.rfind("%% ERROR: ", 0) == 0) return line;
    return "(no error line) " + std::string(error->what());
  }

  CaptureHost host;
  RandomGenerator random;
  Engine engine{host, random};
  bool finished = false;
  std::string error;  // the exception's message, empty when the run finished
  RunEndKind kind = RunEndKind::Error;
};

// Result of one run of a table file.
struct RunResult {
  std::vector<std::string> lines;  // every output line
  std::string error;               // the exception's message, empty when the run finished
  RunEndKind kind = RunEndKind::Error;
  bool finished = false;
};

// Runs a table file with a fresh engine.
RunResult RunFile(const std::string& path, const RunOptions& options = {});
// Writes `source` to a temporary test.tbl and runs it.
RunResult RunSource(const std::string& source, const RunOptions& options = {});

// A temporary file with the given contents, in a folder of its own; returns
// its path. Every such folder is removed when the test program ends.
std::string WriteTempFile(const std::string& name, const std::string& contents);

// A temporary folder for files that must stand side by side (a table file and
// what it includes), removed with everything in it when the test ends.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // Writes a file (and the folders on its way); returns its path.
  std::string Write(const std::string& relative, const std::string& contents);
  std::string Path(const std::string& relative) const { return (root_ / relative).string(); }

 private:
  std::filesystem::path root_;
};

// Runs `action`, which must end the run with an engine error of `kind` whose
// what() is `what`; returns the error for any further checks.
template <class Action>
std::optional<EngineError> ExpectEngineError(Action&& action, const std::string& what,
                                             RunEndKind kind = RunEndKind::Error) {
  std::optional<EngineError> error = EngineErrorOf(action);
  EXPECT_TRUE(error.has_value()) << "the engine raised no error; expected: " << what;
  if (error) {
    EXPECT_EQ(error->Kind(), kind) << error->what();
    EXPECT_EQ(std::string(error->what()), what);
  }
  return error;
}

// ---- Fixture folders: table files beside their expected output ----------------

// The names (without .tbl) of the table files in a folder, sorted.
std::vector<std::string> TableFilesIn(const std::filesystem::path& folder);
std::string ReadWhole(const std::filesystem::path& path);
// The options a fixture's first line asks for: ": args: -n 3 -s 7 -w 40 --debug
// --parse-only --max-lines N --max-chars N --max-steps N --max-items N". The
// seed is 1 unless given.
RunOptions OptionsOf(const std::string& source);

// All lines joined with "\n" (for readable failure output).
std::string Joined(const std::vector<std::string>& lines);

}  // namespace rollwright::testing
