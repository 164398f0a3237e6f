// What the engine needs from its surroundings: the output panel, the generation
// window's texts and button, the abort request and four preference fields.
//
// The command-line runner, the tests and the desktop program each provide one.
// The engine never sees a window; everything it shows goes through here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rollwright {

// Preference fields of the main window that a run reads.
struct EnginePreferences {
  bool parseonly = false;    // read and list the file, execute nothing
  bool debugcode = false;    // debug lines reach the output
  int PrefWidth = 80;        // page width in characters
  bool prefVerbose = false;  // error lines name the whole path of the table file
};

enum class RunButtonState { Abort, Done };

class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // The output panel. Lines arrive in UTF-8, without a line ending.
  virtual void AppendOutputLine(std::string_view line) = 0;
  virtual void ClearOutput() = 0;

  // A host that gathers output lines in a block of memory of its own may lend
  // it for a run: the formatter then writes the lines it emits (UTF-8, each
  // ended by "\n") into it directly through a pointer, sparing a copy and a
  // call per line. The first `*used` bytes of the block hold lines; the
  // formatter writes after them, advances `*used`, and calls OutputGathered
  // once it is `blockBytes` or more (the host then hands the lines on and
  // sets `*used` to 0). A line that does not fit into the rest of the block
  // comes through AppendOutputLine, as debug lines do: it must append after
  // the `*used` bytes too, so that the lines keep their order.
  struct OutputBuffer {
    char* block = nullptr;  // none: every line comes through AppendOutputLine
    std::size_t capacity = 0;
    std::size_t* used = nullptr;
    std::size_t blockBytes = 0;
  };
  virtual OutputBuffer LendOutputBuffer() { return {}; }
  virtual void OutputGathered() {}

  // The generation window.
  virtual void SetRunTitle(std::string_view text) {}    // Label_RunningTable
  virtual void SetPhase(std::string_view text) {}       // Label_Progress
  virtual void SetLineCounter(std::string_view text) {} // Label_TableLines
  virtual void SetButtonState(RunButtonState state) {}  // BitBtn_Button
  virtual void AppendScreenLine(std::string_view line) {}  // Memo_Screen
  virtual void ClearScreen() {}
  // The run ended by an error: the window closes as soon as the run returns.
  virtual void CloseRunWindow() {}

  // Lets pending events through (repaint, the Abort button) and answers whether
  // the user asked to stop the run. Called at the run's phase changes and once
  // per line read.
  virtual bool LetMessagesThrough() { return AbortRequested(); }

  // A cheap check, made at every pass and every table call while tables run.
  virtual bool AbortRequested() { return false; }

  virtual EnginePreferences Preferences() const = 0;
};

}  // namespace rollwright
