// The worker thread of a run and the engine host that lives on it.
#include "RunController.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutex>
#include <QThread>

#include "choice_statistics.h"

namespace rollwright {

// The engine's host during a run. It lives on the worker thread and hands every
// call to the controller's thread as a queued call, in the order the engine made
// them; output lines go in batches so a run of a million lines costs a few
// hundred deliveries instead of a million repaints.
class WorkerHost : public EngineHost {
 public:
  // `discardOutput`: the run's lines are not shown (a statistics run shows its
  // counts instead); ShowLine still shows a line.
  WorkerHost(RunController* controller, const EnginePreferences& prefs, bool discardOutput)
      : controller_(controller), prefs_(prefs), discardOutput_(discardOutput) {
    sinceFlush_.start();
  }

  void AppendOutputLine(std::string_view line) override {
    if (!discardOutput_) ShowLine(line);
  }
  void ShowLine(std::string_view line) {
    pending_.append(QString::fromUtf8(line.data(), qsizetype(line.size())));
    // Reading the clock is cheap, but not free: look every 64 lines.
    if (pending_.size() >= RunController::kMaxBatch ||
        ((pending_.size() & 63) == 0 && sinceFlush_.elapsed() >= 40))
      FlushOutput();
  }
  void ClearOutput() override {
    pending_.clear();
    Post([](RunController* c) { emit c->OutputCleared(); });
  }
  void SetRunTitle(std::string_view text) override {
    Post([t = Q(text)](RunController* c) { emit c->RunTitleChanged(t); });
  }
  void SetPhase(std::string_view text) override {
    Post([t = Q(text)](RunController* c) { emit c->PhaseChanged(t); });
  }
  void SetLineCounter(std::string_view text) override {
    // Called once per line read: only the latest text matters, so at most one
    // delivery is on its way at a time. The host outlives that delivery: the
    // call that ends the run holds the host and is queued after it.
    {
      QMutexLocker lock(&counterMutex_);
      counterText_ = Q(text);
    }
    if (counterPosted_.exchange(true)) return;
    QMetaObject::invokeMethod(
        controller_,
        [this, c = controller_] {
          QString latest;
          {
            QMutexLocker lock(&counterMutex_);
            latest = counterText_;
            counterPosted_ = false;
          }
          emit c->LineCounterChanged(latest);
        },
        Qt::QueuedConnection);
  }
  void SetButtonState(RunButtonState state) override {
    bool done = state == RunButtonState::Done;
    Post([done](RunController* c) { emit c->ButtonStateChanged(done); });
  }
  void AppendScreenLine(std::string_view line) override {
    Post([t = Q(line)](RunController* c) { emit c->ScreenLineAppended(t); });
  }
  void ClearScreen() override {
    Post([](RunController* c) { emit c->ScreenCleared(); });
  }
  void CloseRunWindow() override {
    Post([](RunController* c) { emit c->RunWindowCloseRequested(); });
  }
  bool AbortRequested() override { return controller_->abort_.load(std::memory_order_relaxed); }
  EnginePreferences Preferences() const override { return prefs_; }

  void FlushOutput() {
    sinceFlush_.restart();
    if (pending_.isEmpty()) return;
    QStringList batch;
    batch.swap(pending_);
    QMetaObject::invokeMethod(
        controller_, [c = controller_, batch = std::move(batch)] { emit c->OutputLines(batch); },
        Qt::QueuedConnection);
  }

  // Every other call first sends the lines before it, so nothing overtakes them.
  template <typename F>
  void Post(F&& call) {
    FlushOutput();
    QMetaObject::invokeMethod(
        controller_, [c = controller_, call = std::forward<F>(call)] { call(c); },
        Qt::QueuedConnection);
  }

  static QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
  }

 private:
  RunController* controller_;
  EnginePreferences prefs_;
  bool discardOutput_;
  QStringList pending_;
  QElapsedTimer sinceFlush_;
  QMutex counterMutex_;
  QString counterText_;
  std::atomic<bool> counterPosted_{false};
};

RunController::RunController(RandomGenerator& random, QObject* parent)
    : QObject(parent), random_(random) {
  body_ = [](Engine& engine, const RunRequest& request) { engine.ProcessTable(request); };
}

RunController::~RunController() {
  if (thread_) {
    abort_ = true;
    thread_->wait();
    delete thread_;
  }
}

bool RunController::Start(const LaunchRequest& request) {
  if (running_) return false;
  running_ = true;
  abort_ = false;
  thread_ = QThread::create([this, request, body = body_] {
    RunOutcome outcome;
    // The host and the engine live and die on the worker: nothing else touches them.
    auto host = std::make_shared<WorkerHost>(this, request.preferences, request.countChoices);
    {
      Engine engine(*host, random_);
      try {
        body(engine, request);
        if (request.countChoices)
          for (const std::string& line :
               StatisticsReport(ChoiceStatistics(engine.Compiled(), engine.Running().Counts)))
            host->ShowLine(line);
      } catch (const EngineError& error) {
        switch (error.Kind()) {
          case RunEndKind::Error: outcome.kind = RunOutcome::Kind::Error; break;
          case RunEndKind::ConversionError: outcome.kind = RunOutcome::Kind::ConversionError; break;
          case RunEndKind::Aborted: outcome.kind = RunOutcome::Kind::Aborted; break;
        }
        if (outcome.kind != RunOutcome::Kind::Aborted) outcome.message = QString::fromUtf8(error.what());
        // The error line went with the discarded output.
        if (request.countChoices && outcome.kind != RunOutcome::Kind::Aborted)
          host->ShowLine(error.what());
      } catch (const std::exception& error) {
        // Out of memory and the like: end the run like an engine error.
        outcome.kind = RunOutcome::Kind::Error;
        outcome.message = QString::fromUtf8(error.what());
      }
    }
    host->FlushOutput();
    // The host is kept alive by this call until the controller's thread has
    // handled every call queued before it (a pending line counter included).
    QMetaObject::invokeMethod(
        this, [this, outcome, host] { FinishRun(outcome); }, Qt::QueuedConnection);
  });
  thread_->start();
  return true;
}

void RunController::RequestAbort() {
  if (running_) abort_ = true;
}

void RunController::FinishRun(const RunOutcome& outcome) {
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  running_ = false;
  emit Finished(outcome);
}

}  // namespace rollwright
