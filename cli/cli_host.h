// The terminal's side of the engine: output lines to standard output, the
// test statement's screen text to standard error, Ctrl+C and a time limit as
// the abort request.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "host.h"

namespace rollwright {

class CliHost : public EngineHost {
 public:
  explicit CliHost(EnginePreferences prefs, std::FILE* out = stdout, std::FILE* err = stderr);
  ~CliHost() override;

  void AppendOutputLine(std::string_view line) override;
  void ClearOutput() override {}
  OutputBuffer LendOutputBuffer() override {
    return {pending_.get(), kBlockCapacity, &used_, kBlockBytes};
  }
  void OutputGathered() override { WritePending(); }
  void AppendScreenLine(std::string_view line) override;
  bool AbortRequested() override;
  // Once per line read: the clock is read every time, as one line may be long.
  bool LetMessagesThrough() override;
  EnginePreferences Preferences() const override { return prefs_; }

  // Gives up on the run once this much time has passed.
  void SetDeadline(std::chrono::steady_clock::duration limit);
  bool DeadlinePassed() const { return deadlinePassed_; }
  // Writes every output line gathered so far; due before anything goes to standard error.
  void Flush();
  // The output could not be written (a full disk, a closed pipe): the errno of
  // the first failure, else 0. The run is then stopped as if aborted.
  int OutputError() const { return outputError_; }

  // Set from the SIGINT handler.
  static std::atomic<bool> interrupted;

 private:
  EnginePreferences prefs_;
  // Lines are handed to stdio once kBlockBytes are gathered; the block has
  // room beyond that so that the line which fills it fits in as a rule.
  static constexpr std::size_t kBlockBytes = 1 << 16;
  static constexpr std::size_t kBlockCapacity = 2 * kBlockBytes;
  void WritePending();
  void Write(const char* bytes, std::size_t size);
  bool WriteDirectly(const char* bytes, std::size_t size);
  std::unique_ptr<char[]> pending_;  // output lines not yet handed to stdio: used_ bytes
  std::size_t used_ = 0;
  std::FILE* out_;
  std::FILE* err_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  bool deadlinePassed_ = false;
  int outputError_ = 0;
  unsigned checks_ = 0;
};

}  // namespace rollwright
