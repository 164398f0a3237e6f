// Runs through the generation window: to "Done", aborted, ended by an error,
// closed during a run, and the window's screen styles.
#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Dialogs.h"
#include "GenerateWindow.h"
#include "MainWindow.h"
#include "OutputPanel.h"
#include "app_test_support.h"

using namespace rollwright;
using namespace rollwright::testing;

namespace {
// The longest a test waits for a run to reach Done, close the window or start.
constexpr int kTimeout = 30000;
}

// Most tests replace the run's body with a lambda that drives the engine's host directly, so each
// end of a run happens on cue. Two tests run real fixture tables instead.
class GenerateWindowTest : public WindowTest {
  Q_OBJECT

 private:
  GenerateWindow* generate_ = nullptr;
  // Shared between the test and the run body, which keeps looping while the test goes on, and so
  // atomic.
  std::atomic<bool> release_{false};
  std::atomic<bool> started_{false};

  void SetUp() override {
    // The fixture object lasts across test functions, so both flags are cleared before each one.
    release_ = false;
    started_ = false;
  }
  // A run still holding lets go, so the windows can close.
  void TearDown() override { release_ = true; }

  QPushButton* Button() { return Find<QPushButton>("BitBtn_Button"); }
  void Open(const QByteArray& extraSettings = {}) {
    WindowTest::Open(extraSettings);
    generate_ = main_->Generate();
  }
  // A run that holds until the test releases it (or aborts it).
  void UseHeldRun(const std::string& lineBeforeHolding = "before holding") {
    // The body clears the output, shows Abort, writes one line and signals that it has started. It
    // then polls CheckAbort every millisecond until released. An answer of Yes to the abort
    // question stops it inside that loop, so the closing phase and Done are never reached.
    generate_->Controller().SetRunBody([this, lineBeforeHolding](Engine& e, const RunRequest&) {
      e.Host().ClearOutput();
      e.Host().SetButtonState(RunButtonState::Abort);
      e.Host().AppendOutputLine(lineBeforeHolding);
      started_ = true;
      while (!release_) {
        e.CheckAbort();
        QThread::msleep(1);
      }
      e.Host().SetPhase("Table execution complete.");
      e.Host().SetButtonState(RunButtonState::Done);
    });
  }
  QStringList Output() { return main_->Output()->Lines(); }

 private slots:
  void window_as_designed() {
    Open();
    QCOMPARE(generate_->windowTitle(), QString("Generate"));
    QCOMPARE(generate_->width(), 517);
    QCOMPARE(Find<QLabel>("Label_RunningTable")->text(), QString("Generating..."));
    QCOMPARE(Find<QLabel>("Label_Progress")->text(), QString("Table processing in progress."));
    QCOMPARE(Find<QLabel>("Label_TableLines")->text(), QString("... lines read."));
    QCOMPARE(Button()->text(), QString("&Abort"));
    QVERIFY(!Button()->isDefault());
    QVERIFY(!Button()->icon().isNull());
    // Before any run, the screen holds 24 lines whose first is 80 characters wide and whose last
    // reads "24".
    QStringList screen = Find<QPlainTextEdit>("Memo_Screen")->toPlainText().split('\n');
    QCOMPARE(screen.size(), 24);
    QCOMPARE(screen[0].size(), 80);
    QCOMPARE(screen[23], QString("24"));
    QCOMPARE(Find<QLineEdit>("Edit_Input")->text(), QString("test of input field"));
    QVERIFY(!generate_->isVisible());
  }

  void a_run_goes_to_done_and_enter_closes_the_window() {
    Open();
    main_->RunCount().SetValue(3);
    // Enter in the output list runs the selected table, here 3 times. The main window hides while
    // the generation window shows.
    QTest::keyClick(main_->Output(), Qt::Key_Return);  // Enter runs the selected table
    QVERIFY(!main_->isVisible());
    QVERIFY(generate_->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(Button()->text(), QString("Done"), kTimeout);
    QCOMPARE(Find<QLabel>("Label_Progress")->text(), QString("Table execution complete."));
    QCOMPARE(Find<QLabel>("Label_RunningTable")->text(), QString("Generating 3 simple"));
    QCOMPARE(Find<QLabel>("Label_TableLines")->text(), QString("3 lines read."));
    QVERIFY(Button()->isDefault());
    // Once the button is Done it is the default button, so Return closes the window.
    QTest::keyClick(generate_, Qt::Key_Return);
    QTRY_VERIFY(!generate_->isVisible());
    QVERIFY(main_->isVisible());
    // The fixture simple.tbl prints one line per run.
    QCOMPARE(Output(), QStringList(3, "Hello from the desktop test"));
    QCOMPARE(Dialogs::MessageCount(), 0);
    QVERIFY(main_->Output()->hasFocus() || main_->focusWidget() == main_->Output());
  }

  void abort_stops_a_runaway_run() {
    Open();
    UseHeldRun();
    // The question's answer is set only after the run has started, so it cannot be used up
    // earlier.
    main_->Run();
    QTRY_VERIFY_WITH_TIMEOUT(started_.load(), kTimeout);
    Dialogs::SetNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(Button(), Qt::LeftButton);
    QCOMPARE(Dialogs::LastMessage(), QString("Really abort table execution?"));
    QTRY_VERIFY_WITH_TIMEOUT(!generate_->isVisible(), kTimeout);
    QVERIFY(main_->isVisible());
    QCOMPARE(Dialogs::MessageCount(), 1);  // the question, no error box
    // Only the line written before holding remains, and no error box follows the abort.
    QTRY_COMPARE(Output(), QStringList{"before holding"});
  }

  void answering_no_lets_the_run_finish() {
    Open();
    UseHeldRun();
    main_->Run();
    QTRY_VERIFY_WITH_TIMEOUT(started_.load(), kTimeout);
    Dialogs::SetNextAnswer(QMessageBox::No);
    QTest::mouseClick(Button(), Qt::LeftButton);
    // With the question answered No, the run is still held until released here.
    release_ = true;
    QTRY_COMPARE_WITH_TIMEOUT(Button()->text(), QString("Done"), kTimeout);
    // Once the run has ended, nothing closes the window but Done.
    QTRY_VERIFY_WITH_TIMEOUT(!generate_->Controller().IsRunning(), kTimeout);
    QVERIFY(generate_->isVisible());
    QTest::mouseClick(Button(), Qt::LeftButton);
    QTRY_VERIFY(!generate_->isVisible());
    QVERIFY(main_->isVisible());
  }

  void closing_during_a_run_waits_for_its_end() {
    Open();
    UseHeldRun();
    main_->Run();
    QTRY_VERIFY_WITH_TIMEOUT(started_.load(), kTimeout);
    // Neither close() nor Escape ends the window while the run holds, and no abort question
    // appears.
    generate_->close();
    QTest::keyClick(generate_, Qt::Key_Escape);
    QVERIFY(generate_->isVisible());
    QCOMPARE(Dialogs::MessageCount(), 0);  // no question asked
    release_ = true;
    // The run ends and the window goes at once instead of showing Done.
    QTRY_VERIFY_WITH_TIMEOUT(!generate_->isVisible(), kTimeout);
    QVERIFY(main_->isVisible());
  }

  void no_second_run_while_one_is_in_progress() {
    Open();
    std::atomic<int> runs{0};
    UseHeldRun();
    // Replaces the body set by UseHeldRun. This one never calls CheckAbort and only counts its
    // runs.
    auto held = [this, &runs](Engine& e, const RunRequest&) {
      ++runs;
      started_ = true;
      while (!release_) QThread::msleep(1);
      e.Host().SetButtonState(RunButtonState::Done);
    };
    generate_->Controller().SetRunBody(held);
    main_->Run();
    QTRY_VERIFY_WITH_TIMEOUT(started_.load(), kTimeout);
    // Run, RunTable, ParseOnly and Launch are all tried while the first run holds, and none of
    // them starts another body.
    main_->RunTable(folder_->Path("simple.tbl"));
    main_->ParseOnly();
    QVERIFY(!generate_->Launch(LaunchRequest{}));
    release_ = true;
    QTRY_COMPARE_WITH_TIMEOUT(Button()->text(), QString("Done"), kTimeout);
    QCOMPARE(runs.load(), 1);
  }

  void a_run_that_ends_with_an_error_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QString>("message");
    QTest::newRow("engine error: error line and message box")
        // The error line stands between two lines of the (empty) print buffer.
        << 1 << QStringList{"before", "", "%% ERROR: Test error raised in simple.tbl at line 4", ""}
        << "ERROR: Test error raised in simple.tbl at line 4";
    QTest::newRow("conversion error: message box, no error line")
        << 2 << QStringList{"before"} << "'1x' is not a valid integer value";
  }
  void a_run_that_ends_with_an_error() {
    QFETCH(int, how);
    Open();
    generate_->Controller().SetRunBody([how](Engine& e, const RunRequest& request) {
      e.PrepareForEvaluation(request);  // errors name the request's file
      e.Host().ClearOutput();
      e.Host().AppendOutputLine("before");
      if (how == 1) e.DropDeadOf(erTestError, U"", 4);
      e.RaiseConversionError(U"1x");
    });
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    main_->Run();
    // An error closes the generation window and returns to the main window without the button ever
    // showing Done.
    QTRY_VERIFY_WITH_TIMEOUT(main_->isVisible(), kTimeout);
    QVERIFY(!generate_->isVisible());
    QCOMPARE(Button()->text(), QString("&Abort"));  // never became Done
    QTEST(Output(), "output");
    QCOMPARE(Dialogs::MessageCount(), 1);
    QTEST(Dialogs::LastMessage(), "message");
  }

  void a_table_with_a_mistake_reports_its_line() {
    Open();
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    main_->RunTable(folder_->Path("error.tbl"));
    QTRY_VERIFY_WITH_TIMEOUT(main_->isVisible(), kTimeout);
    QCOMPARE(Dialogs::MessageCount(), 1);
    QCOMPARE(Dialogs::LastMessage(), QString("ERROR: Invalid keyword .nosuchkeyword found in error.tbl at line 3"));
    QStringList lines = Output();
    // Blank lines around the error line are dropped, so only the error line itself is compared.
    lines.removeAll(QString());
    QCOMPARE(lines, QStringList{"%% ERROR: Invalid keyword .nosuchkeyword found in error.tbl at line 3"});
  }

  // The body writes out the preferences it sees during its run. Afterwards both must be off again,
  // whichever command started the run.
  void debug_runs_set_the_preferences_for_one_run_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("seen");
    QTest::newRow("Parse Only") << "ParseOnly" << "parseonly=1 debugcode=1";
    QTest::newRow("Test Run") << "TestRun" << "parseonly=0 debugcode=1";
    QTest::newRow("Run") << "Run" << "parseonly=0 debugcode=0";
  }
  void debug_runs_set_the_preferences_for_one_run() {
    QFETCH(QString, command);
    Open();
    generate_->Controller().SetRunBody([](Engine& e, const RunRequest&) {
      EnginePreferences p = e.Host().Preferences();
      e.Host().ClearOutput();
      e.Host().AppendOutputLine("parseonly=" + std::to_string(p.parseonly) +
                                " debugcode=" + std::to_string(p.debugcode));
      e.Host().SetButtonState(RunButtonState::Done);
    });
    if (command == "ParseOnly") main_->ParseOnly();
    else if (command == "TestRun") main_->TestRun();
    else main_->Run();
    // Parse Only sets both preferences as soon as it launches, before the run ends.
    if (command == "ParseOnly") QVERIFY(Prefs().parseonly() && Prefs().debugcode());
    QTRY_COMPARE_WITH_TIMEOUT(Button()->text(), QString("Done"), kTimeout);
    QTest::mouseClick(Button(), Qt::LeftButton);
    QTRY_VERIFY(main_->isVisible());
    QTEST(Output().join(""), "seen");
    QVERIFY(!Prefs().parseonly() && !Prefs().debugcode());
  }

  void running_twice_shows_the_last_state_until_the_next_run_starts() {
    Open();
    generate_->Controller().SetRunBody([](Engine& e, const RunRequest&) {
      e.Host().SetPhase("Table execution complete.");
      e.Host().SetButtonState(RunButtonState::Done);
    });
    for (int run = 0; run < 2; ++run) {
      main_->Run();
      QVERIFY(generate_->isVisible());
      QTRY_COMPARE_WITH_TIMEOUT(Button()->text(), QString("Done"), kTimeout);
      // Started from the main window's Run, the label names the table by its full path.
      QCOMPARE(Find<QLabel>("Label_RunningTable")->text(),
               "Generating " + folder_->Path("simple.tbl"));
      QTest::mouseClick(Button(), Qt::LeftButton);
      QTRY_VERIFY(main_->isVisible());
    }
  }

  void screen_styles_data() {
    QTest::addColumn<QByteArray>("retroSetting");
    QTest::addColumn<bool>("retro");
    QTest::newRow("regular from the settings") << QByteArray("0") << false;
    QTest::newRow("retro from the settings") << QByteArray("1") << true;
  }
  void screen_styles() {
    QFETCH(QByteArray, retroSetting);
    QFETCH(bool, retro);
    Open("[Chrome]\nRetroScreen=" + retroSetting + "\n");
    auto* screen = Find<QPlainTextEdit>("Memo_Screen");
    // Retro means a black base, a bold fixed-pitch font and a visible cursor label. Both styles
    // use at least 17 pixels.
    auto check = [&](bool expectRetro) {
      QCOMPARE(generate_->RetroScreen(), expectRetro);
      QCOMPARE(screen->palette().color(QPalette::Base) == QColor(Qt::black), expectRetro);
      // Retro: a bold typewriter face; regular: a plain proportional one.
      QCOMPARE(QFontInfo(screen->font()).fixedPitch(), expectRetro);
      QCOMPARE(screen->font().bold(), expectRetro);
      QVERIFY(screen->font().pixelSize() >= 17);
      QCOMPARE(Find("Label_Cursor")->isVisibleTo(generate_), expectRetro);
    };
    check(retro);
    // A double click on the screen switches the style. Saving then stores the switched style, and
    // a second double click switches it back.
    QTest::mouseDClick(screen->viewport(), Qt::LeftButton);
    check(!retro);
    QVERIFY(main_->SaveIniSettings());
    QCOMPARE(Settings(folder_->SettingsPath(), "/").Load().retroScreen, !retro);
    QTest::mouseDClick(screen->viewport(), Qt::LeftButton);
    check(retro);
  }

  void the_screen_area_is_in_sight_data() {
    QTest::addColumn<QByteArray>("retroSetting");
    QTest::newRow("regular screen") << QByteArray("0");
    QTest::newRow("retro screen") << QByteArray("1");
  }
  void the_screen_area_is_in_sight() {
    QFETCH(QByteArray, retroSetting);
    Open("[Chrome]\nRetroScreen=" + retroSetting + "\n");
    main_->Run();
    QTRY_COMPARE_WITH_TIMEOUT(Button()->text(), QString("Done"), kTimeout);
    // Below the report, inside the window: several lines of the screen text,
    // where a double click switches the style, and the whole input line.
    auto* screen = Find<QPlainTextEdit>("Memo_Screen");
    // The viewport's rectangle in the window's coordinates, clipped to the window, is the part of
    // the screen text actually in sight.
    const QRect text(screen->viewport()->mapTo(generate_, QPoint()), screen->viewport()->size());
    const QRect shown = text & generate_->rect();
    QVERIFY(text.top() >= Button()->geometry().bottom());
    QVERIFY2(shown.height() >= 4 * screen->fontMetrics().lineSpacing(),
             qPrintable(QString("%1 pixels of the screen text in sight").arg(shown.height())));
    QWidget* input = Find("Edit_Input");
    QVERIFY(generate_->rect().contains(QRect(input->mapTo(generate_, QPoint()), input->size())));
    QTest::mouseClick(Button(), Qt::LeftButton);
    QTRY_VERIFY(main_->isVisible());
  }

  void a_question_open_when_the_run_ends_is_answered_no_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("the run finishes: the window stays with Done") << false;
    QTest::newRow("the run fails: the window closes, the error is shown") << true;
  }
  void a_question_open_when_the_run_ends_is_answered_no() {
    QFETCH(bool, fails);
    Open();
    // The main window is moved first, so the test can check that it comes back to the same place.
    const QPoint place(137, 91);
    main_->move(place);
    QTRY_COMPARE(main_->pos(), place);
    generate_->Controller().SetRunBody([this, fails](Engine& e, const RunRequest& request) {
      e.PrepareForEvaluation(request);  // errors name the request's file
      e.Host().ClearOutput();
      e.Host().SetButtonState(RunButtonState::Abort);
      started_ = true;
      while (!release_) QThread::msleep(1);
      if (fails) e.DropDeadOf(erTestError, U"", 2);
      e.Host().SetButtonState(RunButtonState::Done);
    });
    main_->Run();
    QTRY_VERIFY_WITH_TIMEOUT(started_.load(), kTimeout);

    // The question is really shown (no answer given in advance). While it is
    // open, the run ends; the program must close the question itself. Should
    // it not, the question is closed here after a while, so the test ends.
    QPointer<QMessageBox> question;
    QString asked;
    bool closedByTest = false;
    QTimer watch;
    QElapsedTimer sinceRunEnded;
    // Every 20 ms: the first visible message box found is taken as the question. Its text is
    // recorded, the error box that follows on failure is answered in advance, and the run is
    // released. After that, once the run has ended with the question still open, a 3 s clock
    // starts, and the question is closed with No and flagged if it is still open when the clock
    // runs out.
    connect(&watch, &QTimer::timeout, this, [&] {
      if (!question) {
        for (auto* box : QApplication::topLevelWidgets())
          if (auto* b = qobject_cast<QMessageBox*>(box); b && b->isVisible()) question = b;
        if (!question) return;
        asked = question->text();
        if (fails) Dialogs::SetNextAnswer(QMessageBox::Ok);  // the error box that follows
        release_ = true;
        return;
      }
      if (generate_->Controller().IsRunning() || !question->isVisible()) return;
      if (!sinceRunEnded.isValid()) sinceRunEnded.start();
      if (sinceRunEnded.elapsed() > 3000) {
        closedByTest = true;
        question->done(QMessageBox::No);
      }
    });
    watch.start(20);
    // The question runs its own event loop, so the timer keeps firing during this click, which
    // returns only once the question has closed.
    QTest::mouseClick(Button(), Qt::LeftButton);  // returns when the question has closed
    watch.stop();
    QCOMPARE(asked, QString("Really abort table execution?"));
    QVERIFY2(!closedByTest, "the question stayed open after the run had ended");
    if (fails) {
      QTRY_VERIFY_WITH_TIMEOUT(!generate_->isVisible(), kTimeout);
      QCOMPARE(Dialogs::LastMessage(), QString("ERROR: Test error raised in simple.tbl at line 2"));
    } else {
      // Answered "No": the run ended as it would have, and Done closes the window.
      QCOMPARE(Button()->text(), QString("Done"));
      QVERIFY(generate_->isVisible());
      QTest::mouseClick(Button(), Qt::LeftButton);
    }
    QTRY_VERIFY(main_->isVisible());
    // The main window returns to the point it was moved to before the run.
    QCOMPARE(main_->pos(), place);  // back where it was
  }

  void the_test_statement_writes_to_the_screen() {
    Open();
    generate_->Controller().SetRunBody([](Engine& e, const RunRequest&) {
      e.Host().ClearScreen();
      e.Host().AppendScreenLine("first test line");
      e.Host().AppendScreenLine("second test line");
      e.Host().SetButtonState(RunButtonState::Done);
    });
    main_->Run();
    QTRY_COMPARE_WITH_TIMEOUT(Button()->text(), QString("Done"), kTimeout);
    // Lines appended after ClearScreen replace the 24 lines shown before the run.
    QCOMPARE(Find<QPlainTextEdit>("Memo_Screen")->toPlainText(),
             QString("first test line\nsecond test line"));
  }
};

QTEST_MAIN(GenerateWindowTest)
#include "generate_window_test.moc"
