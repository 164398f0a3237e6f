// Runs the table engine on a worker thread and reports back on the thread that
// owns the controller, so the windows stay responsive and Abort works at any
// point of a run.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include <QObject>
#include <QString>
#include <QStringList>

#include "engine.h"

class QThread;

namespace rollwright {

// What a run needs from the main window, taken as a copy when it starts: the
// engine's run request and the preferences the engine's host hands it. A
// request that counts choices is a statistics run: its output is replaced by
// the per-entry statistics.
struct LaunchRequest : RunRequest {
  EnginePreferences preferences;
};

struct RunOutcome {
  enum class Kind { Finished, Error, ConversionError, Aborted };
  Kind kind = Kind::Finished;
  QString message;  // the error's message; empty when the run finished or was aborted
};

class RunController : public QObject {
  Q_OBJECT

 public:
  // What the worker does with its fresh engine; the engine's run driver unless
  // a test puts something else in.
  using RunBody = std::function<void(Engine& engine, const RunRequest& request)>;

  explicit RunController(RandomGenerator& random, QObject* parent = nullptr);
  // A run still going is asked to stop and waited for.
  ~RunController() override;

  // Starts a run; false (and nothing happens) while another run is in progress.
  bool Start(const LaunchRequest& request);
  // Asks the run to stop at its next check; it then ends as Aborted.
  void RequestAbort();
  bool IsRunning() const { return running_; }
  void SetRunBody(RunBody body) { body_ = std::move(body); }

  // Output lines reach the receiver in batches of at most this many.
  static constexpr int kMaxBatch = 20000;

 signals:
  void OutputCleared();
  void OutputLines(const QStringList& lines);
  void RunTitleChanged(const QString& text);
  void PhaseChanged(const QString& text);
  void LineCounterChanged(const QString& text);
  void ButtonStateChanged(bool done);
  void ScreenCleared();
  void ScreenLineAppended(const QString& line);
  // The engine reports an error and wants the generation window closed.
  void RunWindowCloseRequested();
  // The worker has returned; no engine code runs any more.
  void Finished(const rollwright::RunOutcome& outcome);

 private:
  friend class WorkerHost;
  void FinishRun(const RunOutcome& outcome);

  RandomGenerator& random_;
  RunBody body_;
  QThread* thread_ = nullptr;
  bool running_ = false;
  std::atomic<bool> abort_{false};
};

}  // namespace rollwright
