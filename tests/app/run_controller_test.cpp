// The run controller: a run on a worker thread, its output in order, the ways
// a run ends, and abort at any point.
#include <QSignalSpy>
#include <QTest>

#include "RunController.h"

using namespace rollwright;

// Lets RunOutcome travel as a QTest data column, as ways_a_run_ends_data needs for its "expected"
// column.
Q_DECLARE_METATYPE(rollwright::RunOutcome)

namespace {

// Collects everything a controller reports.
struct Recorder {
  // Every signal except OutputLines adds a tag to `events`, so a test can compare the exact order
  // of clears, phases, titles, button states and close requests. Lines go to `lines` instead, and
  // OutputCleared empties them as it logs "clear".
  explicit Recorder(RunController& c) {
    QObject::connect(&c, &RunController::OutputCleared, [this] { lines.clear(); events << "clear"; });
    QObject::connect(&c, &RunController::OutputLines, [this](const QStringList& batch) {
      lines << batch;
      // Counts deliveries, not lines, so a test can tell whether lines arrive grouped.
      ++batches;
    });
    QObject::connect(&c, &RunController::PhaseChanged, [this](const QString& t) { events << "phase:" + t; });
    QObject::connect(&c, &RunController::RunTitleChanged, [this](const QString& t) { events << "title:" + t; });
    QObject::connect(&c, &RunController::ButtonStateChanged,
                     [this](bool done) { events << (done ? "button:done" : "button:abort"); });
    QObject::connect(&c, &RunController::RunWindowCloseRequested, [this] { events << "close"; });
    QObject::connect(&c, &RunController::Finished, [this](const RunOutcome& o) {
      outcome = o;
      // Holds the line count at the moment Finished arrives. If it equals the final count, no
      // output arrived after the run ended.
      linesAtFinish = lines.size();
      finished = true;
    });
  }
  QStringList lines;
  QStringList events;
  int batches = 0;
  // Stays -1 until Finished arrives.
  qsizetype linesAtFinish = -1;
  bool finished = false;
  RunOutcome outcome;
};

LaunchRequest Request(const std::string& path = "/tables/fixture.tbl") {
  LaunchRequest r;
  r.path = path;
  return r;
}

}  // namespace

class RunControllerTest : public QObject {
  Q_OBJECT

 private slots:
  void output_arrives_in_order_and_in_batches() {
    RandomGenerator random(1);
    RunController controller(random);
    Recorder rec(controller);
    // Large enough that one delivery per line would far exceed the bound checked below, count /
    // 100 = 1000 deliveries.
    const int count = 100000;
    controller.SetRunBody([count](Engine& e, const RunRequest&) {
      e.Host().ClearOutput();
      e.Host().SetPhase("Starting table execution");
      for (int i = 0; i < count; ++i) e.Host().AppendOutputLine("line " + std::to_string(i));
      e.Host().SetPhase("Table execution complete.");
    });
    QVERIFY(controller.Start(Request()));
    // Processes events while waiting, so the controller's signals can reach the Recorder. It gives
    // up after 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, 30000);
    QCOMPARE(rec.outcome.kind, RunOutcome::Kind::Finished);
    QCOMPARE(rec.lines.size(), count);
    // Samples every 997th line instead of all 100000 to check order and content. The last line is
    // checked on its own because the step never lands on index 99999.
    for (int i = 0; i < count; i += 997) QCOMPARE(rec.lines[i], QString("line %1").arg(i));
    QCOMPARE(rec.lines.last(), QString("line %1").arg(count - 1));
    // Far fewer deliveries than lines.
    QVERIFY2(rec.batches <= count / 100, qPrintable(QString::number(rec.batches)));
    // Output lines never enter `events`, so the body's clear and its two phase changes must be the
    // whole list, in the order the body made them.
    QCOMPARE(rec.events, (QStringList{"clear", "phase:Starting table execution",
                                      "phase:Table execution complete."}));
    QVERIFY(!controller.IsRunning());
  }

  // The run ends in an engine error straight after three lines, and those lines must still be
  // delivered before Finished.
  void every_line_arrives_before_the_run_ends() {
    RandomGenerator random(1);
    RunController controller(random);
    Recorder rec(controller);
    controller.SetRunBody([](Engine& e, const RunRequest&) {
      for (int i = 0; i < 3; ++i) e.Host().AppendOutputLine("partial");
      e.DropDeadOf(erTestError, U"", 7);
    });
    QVERIFY(controller.Start(Request()));
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, 30000);
    QCOMPARE(rec.linesAtFinish, rec.lines.size());
    QCOMPARE(rec.lines.mid(0, 3), (QStringList{"partial", "partial", "partial"}));
  }

  void ways_a_run_ends_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<RunOutcome>("expected");
    QTest::addColumn<bool>("closeRequested");
    // A `how` of 0 takes the switch's default branch, so the body returns normally.
    QTest::newRow("finished") << 0 << RunOutcome{RunOutcome::Kind::Finished, {}} << false;
    // The message is built from the file name of Request()'s default path and the 7 passed to
    // DropDeadOf. Only the two error rows expect the run window to be asked to close.
    QTest::newRow("engine error gives its message")
        << 1 << RunOutcome{RunOutcome::Kind::Error, "ERROR: Test error raised in fixture.tbl at line 7"}
        << true;
    QTest::newRow("conversion error gives the platform's message")
        << 2 << RunOutcome{RunOutcome::Kind::ConversionError, "'x7' is not a valid integer value"}
        << true;
    QTest::newRow("abort has no message") << 3 << RunOutcome{RunOutcome::Kind::Aborted, {}} << false;
    // A std::runtime_error escaping the body gives an Error outcome with what() as its message.
    // Unlike an engine error, it brings no close request.
    QTest::newRow("an unexpected exception ends it like an error")
        << 4 << RunOutcome{RunOutcome::Kind::Error, "out of everything"} << false;
  }
  void ways_a_run_ends() {
    QFETCH(int, how);
    QFETCH(RunOutcome, expected);
    RandomGenerator random(1);
    RunController controller(random);
    Recorder rec(controller);
    controller.SetRunBody([how](Engine& e, const RunRequest& request) {
      e.PrepareForEvaluation(request);  // errors name the request's file
      switch (how) {
        case 1: e.DropDeadOf(erTestError, U"", 7);
        case 2: e.RaiseConversionError(U"x7");
        case 3: e.RaiseAbort();
        case 4: throw std::runtime_error("out of everything");
        default: break;
      }
    });
    QVERIFY(controller.Start(Request()));
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, 30000);
    QCOMPARE(rec.outcome.kind, expected.kind);
    QCOMPARE(rec.outcome.message, expected.message);
    // QTEST compares against the row's closeRequested column.
    QTEST(rec.events.contains("close"), "closeRequested");
  }

  void abort_stops_a_runaway_run() {
    RandomGenerator random(1);
    RunController controller(random);
    Recorder rec(controller);
    std::atomic<bool> started{false};
    controller.SetRunBody([&started](Engine& e, const RunRequest&) {
      started = true;
      for (;;) e.CheckAbort();  // a table that never ends
    });
    QVERIFY(controller.Start(Request()));
    // Waits until the body is inside its loop, so the abort is requested mid-run rather than
    // before the body starts.
    QTRY_VERIFY_WITH_TIMEOUT(started.load(), 30000);
    QVERIFY(controller.IsRunning());
    // CheckAbort is the loop's only way out, so an Aborted outcome shows that the request made on
    // this thread reached the worker.
    controller.RequestAbort();
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, 30000);
    QCOMPARE(rec.outcome.kind, RunOutcome::Kind::Aborted);
  }

  void no_second_run_while_one_is_in_progress() {
    RandomGenerator random(1);
    RunController controller(random);
    Recorder rec(controller);
    // Holds the first run open so the second Start is tried while it is in progress. `runs` counts
    // how many bodies actually started.
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    controller.SetRunBody([&](Engine&, const RunRequest&) {
      ++runs;
      while (!release) QThread::msleep(1);
    });
    QVERIFY(controller.Start(Request()));
    // Start refuses with false rather than queueing the request: `runs` is still 1 after release.
    QVERIFY(!controller.Start(Request()));
    release = true;
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, 30000);
    QCOMPARE(runs.load(), 1);
    // Once it has ended, the next run may start.
    rec.finished = false;
    QVERIFY(controller.Start(Request()));
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, 30000);
    QCOMPARE(runs.load(), 2);
  }

  void run_request_reaches_the_engine() {
    RandomGenerator random(1);
    RunController controller(random);
    Recorder rec(controller);
    controller.SetRunBody([](Engine& e, const RunRequest& request) {
      EnginePreferences p = e.Host().Preferences();
      // Prints each value the controller passed through. The three flags are joined with no
      // spaces, so all three set print as 111.
      e.Host().AppendOutputLine(request.path + " " + std::to_string(request.timesToRun) + " " +
                                std::to_string(p.PrefWidth) + " " + std::to_string(p.parseonly) +
                                std::to_string(p.debugcode) + std::to_string(p.prefVerbose) + " " +
                                std::to_string(request.limits.maxOutputLines));
    });
    LaunchRequest r = Request("/t/a.tbl");
    r.timesToRun = 12;
    r.preferences = {true, true, 132, true};
    r.limits.maxOutputLines = 55;
    QVERIFY(controller.Start(r));
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, 30000);
    // Reads as the path, timesToRun 12, PrefWidth 132, the three flags, and maxOutputLines 55.
    QCOMPARE(rec.lines, QStringList{"/t/a.tbl 12 132 111 55"});
  }

  void shared_generator_is_the_one_the_engine_draws_from() {
    RandomGenerator random(1234);
    RunController controller(random);
    Recorder rec(controller);
    // The body seeds the engine's generator, and the test then reads the state of its own
    // `random`. A state of 99 shows the engine drew from this very object.
    controller.SetRunBody([](Engine& e, const RunRequest&) { e.Random().Seed(99); });
    QVERIFY(controller.Start(Request()));
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, 30000);
    QCOMPARE(random.State(), 99u);
  }

  void destroying_the_controller_stops_its_run() {
    RandomGenerator random(1);
    std::atomic<bool> started{false};
    {
      // The block bounds the controller's lifetime. `random` and `started` are declared outside it
      // so they outlive the worker.
      RunController controller(random);
      controller.SetRunBody([&started](Engine& e, const RunRequest&) {
        started = true;
        for (;;) e.CheckAbort();
      });
      QVERIFY(controller.Start(Request()));
      QTRY_VERIFY_WITH_TIMEOUT(started.load(), 30000);
    }
    // Reaching this line means the runaway worker was stopped and joined.
  }
};

// Creates the application object and the event loop that the waits above rely on.
QTEST_MAIN(RunControllerTest)
#include "run_controller_test.moc"
