// Start-up: the command line (help, version, usage errors, the settings file,
// a table file or folder to open) and what the shown window makes of it.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "AboutBox.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "StartArgument.h"
#include "StartUp.h"
#include "app_test_support.h"

using namespace rollwright;
using namespace rollwright::testing;

// Tests of start-up, one QtTest function per case; init() gives each test a fresh table folder,
// while home_ lasts as long as the object and stands in as the home folder for every parse.
class StartUpTest : public QObject {
  Q_OBJECT

 private:
  // Replaced in init() before each test, so files and settings written by one test never reach the
  // next.
  std::unique_ptr<TableFolder> folder_;
  // Serves as the home folder in Environment(), so the default settings path resolves inside it
  // and not in the real user's configuration.
  QTemporaryDir home_;

  ProgramEnvironment Environment() const {
    ProgramEnvironment env;
    env.executableFolder = home_.filePath("bin");
    env.executableName = "rollwright";
    env.home = home_.path();
    return env;
  }
  // The parser is given a whole argv, so the program name is put first; the tests pass only the
  // arguments after it.
  CommandLine Parse(const QStringList& arguments) const {
    return ParseCommandLine(QStringList{"rollwright"} + arguments, Environment());
  }

  // The windows as main() starts them with `arguments`.
  std::unique_ptr<MainWindow> Start(const QStringList& arguments) {
    // --settings comes before the test's own arguments, so the settings file written in init() is
    // used and its saved place simple.tbl is restored.
    const CommandLine line = Parse(QStringList{"--settings", folder_->SettingsPath()} + arguments);
    // A text-only line such as help or a usage error would give no window, so the whole run stops
    // and prints that text.
    if (!line.StartsWindows()) qFatal("%s", qPrintable(line.text));
    auto main = CreateWindows(line.settings.path);
    main->show();
    // The table folder is passed as the base folder, so a relative argument like "sub/inner.tbl"
    // resolves against it and not against the process's working folder.
    ApplyStartOptions(*main, line, folder_->Path(""));
    return main;
  }
  // Returns an empty string when the file list has no current item, which is how "nothing
  // selected" is checked.
  static QString Selected(MainWindow& main) {
    auto* item = NamedChild<QListWidget>(&main, "FileListBox1")->currentItem();
    return item ? item->text() : QString();
  }

 private slots:
  void init() {
    Dialogs::ResetForTest();
    // A message box at start-up is answered instead of waiting for a click.
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    folder_ = std::make_unique<TableFolder>();
    QDir().mkpath(folder_->Path("sub"));
    // sub/inner.tbl is a copy of error.tbl, giving the folder and file arguments a real table one
    // level down.
    QFile::copy(folder_->Path("error.tbl"), folder_->Path("sub/inner.tbl"));
    // A file without the .tbl suffix, for the "not a table file" cases.
    WriteTextFile(folder_->Path("notes.txt"), "not a table\n");
    // The saved place is simple.tbl, so that any other selection comes from the argument.
    folder_->WriteSettings("simple.tbl");
  }

  void texts_instead_of_windows_data() {
    QTest::addColumn<QStringList>("arguments");
    // Help and version rows expect 0; usage errors expect 2.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected");  // a piece of the text
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "--settings <FILE>";
    QTest::newRow("-h names the file argument") << QStringList{"-h"} << 0 << "[FILE]";
    QTest::newRow("help names the settings search order")
        << QStringList{"--help"} << 0 << "$XDG_CONFIG_HOME/rollwright/rollwright.ini";
    // ROLLWRIGHT_VERSION is joined to the literal at compile time, so the row checks the exact
    // version string built into the program.
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "rollwright " ROLLWRIGHT_VERSION;
    QTest::newRow("-v") << QStringList{"-v"} << 0 << "rollwright " ROLLWRIGHT_VERSION;
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "Unknown option 'bogus'";
    QTest::newRow("--settings without its file") << QStringList{"--settings"} << 2
                                                 << "Missing value after '--settings'";
    QTest::newRow("two files") << QStringList{"a.tbl", "b.tbl"} << 2
                               << "Only one table file or folder";
  }
  void texts_instead_of_windows() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    const CommandLine line = Parse(arguments);
    QVERIFY(!line.StartsWindows());
    QCOMPARE(line.exitCode, exitCode);
    QVERIFY2(line.text.contains(expected), qPrintable(line.text));
  }

  void help_and_version_are_known_before_any_window() {
    // Unlike Parse(), this takes argv with the program name included; the last check shows that
    // element is never read as an option.
    QVERIFY(AsksOnlyForText({"rollwright", "--help"}));
    // A version flag after a file name still means text only.
    QVERIFY(AsksOnlyForText({"rollwright", "some.tbl", "-v"}));
    QVERIFY(!AsksOnlyForText({"rollwright", "some.tbl"}));
    // The program's own name is no option.
    QVERIFY(!AsksOnlyForText({"--help"}));
  }

  void windows_start_with_settings_and_file() {
    // Options and their values may come before the file argument.
    const CommandLine line = Parse({"--settings", "/s/r.ini", "--screenshots", "/shots", "x.tbl"});
    QVERIFY(line.StartsWindows());
    QCOMPARE(line.settings.path, QString("/s/r.ini"));
    QCOMPARE(line.settings.source, SettingsSource::CommandLine);
    QCOMPARE(line.screenshotDir, QString("/shots"));
    QCOMPARE(line.openPath, QString("x.tbl"));
  }

  void without_settings_option_the_config_folder_is_used() {
    const CommandLine line = Parse({});
    QCOMPARE(line.settings.path, home_.filePath(".config/rollwright/rollwright.ini"));
    QCOMPARE(line.settings.source, SettingsSource::ConfigFolder);
  }

  void arguments_are_resolved_data() {
    QTest::addColumn<QString>("argument");
    // "-" means target.path must be empty; "" maps to the table folder itself, which is where a
    // non-table file points.
    QTest::addColumn<QString>("path");     // relative to the table folder; "-" for none
    QTest::addColumn<QString>("message");  // a piece of it; empty for none
    QTest::newRow("no argument") << "" << "-" << "";
    QTest::newRow("table file, relative") << "simple.tbl" << "simple.tbl" << "";
    QTest::newRow("table file, absolute") << "@simple.tbl" << "simple.tbl" << "";
    QTest::newRow("table file in a subfolder") << "sub/inner.tbl" << "sub/inner.tbl" << "";
    QTest::newRow("folder") << "sub" << "sub" << "";
    QTest::newRow("folder with a trailing slash") << "sub/" << "sub" << "";
    QTest::newRow("not a table file") << "notes.txt" << "" << "is not a table file (.tbl)";
    QTest::newRow("missing file") << "gone.tbl" << "-" << "there is no such file or folder";
  }
  void arguments_are_resolved() {
    QFETCH(QString, argument);
    QFETCH(QString, path);
    QFETCH(QString, message);
    // A leading "@" marks a row that needs an absolute path, which only exists once the per-test
    // folder is made.
    if (argument.startsWith('@')) argument = folder_->Path(argument.mid(1));
    const StartTarget target = ResolveStartArgument(argument, folder_->Path(""));
    // Both sides go through cleanPath, so "sub/" and "sub" compare equal.
    const QString expectedPath =
        path == "-" ? QString() : QDir::cleanPath(folder_->Path(path));
    QCOMPARE(QDir::cleanPath(target.path), expectedPath);
    if (message.isEmpty())
      QCOMPARE(target.message, QString());
    else
      QVERIFY2(target.message.contains(message), qPrintable(target.message));
  }

  void a_table_file_argument_is_selected_in_its_folder() {
    auto main = Start({"sub/inner.tbl"});
    QCOMPARE(Selected(*main), QString("inner.tbl"));
    QCOMPARE(QDir::cleanPath(main->Folder()), QDir::cleanPath(folder_->Path("sub")));
    // Messages can come after start-up returns (the other tests wait with QTRY_COMPARE), so the
    // event loop runs briefly before it is checked that none came.
    QTest::qWait(50);
    QCOMPARE(Dialogs::MessageCount(), 0);
  }

  void a_folder_argument_opens_it_with_nothing_selected() {
    auto main = Start({folder_->Path("sub")});
    QCOMPARE(QDir::cleanPath(main->Folder()), QDir::cleanPath(folder_->Path("sub")));
    QCOMPARE(Selected(*main), QString());
  }

  void a_missing_file_keeps_the_saved_place_and_says_so() {
    auto main = Start({"gone.tbl"});
    // The missing file changes nothing, so the selection restored from settings remains.
    QCOMPARE(Selected(*main), QString("simple.tbl"));
    QTRY_COMPARE(Dialogs::MessageCount(), 1);
    QVERIFY2(Dialogs::LastMessage().contains("gone.tbl"), qPrintable(Dialogs::LastMessage()));
  }

  void a_file_that_is_no_table_opens_its_folder_and_says_so() {
    // "sub/../notes.txt" cleans to notes.txt in the table folder, so its folder is that table
    // folder.
    auto main = Start({"sub/../notes.txt"});
    QCOMPARE(QDir::cleanPath(main->Folder()), QDir::cleanPath(folder_->Path("")));
    QTRY_COMPARE(Dialogs::MessageCount(), 1);
    QVERIFY(Dialogs::LastMessage().contains("is not a table file"));
  }

  void a_settings_folder_that_cannot_be_made_is_reported_and_the_program_starts() {
    // A plain file named "plain" makes "plain/rollwright.ini" a settings path whose parent cannot
    // be a folder.
    WriteTextFile(folder_->Path("plain"), "x");
    const CommandLine line = Parse({"--settings", folder_->Path("plain/rollwright.ini")});
    // Built by hand and not with Start(), which would put its own --settings first.
    auto main = CreateWindows(line.settings.path);
    main->show();
    ApplyStartOptions(*main, line, folder_->Path(""));
    QVERIFY(main->isVisible());
    QTRY_COMPARE(Dialogs::MessageCount(), 1);
    QVERIFY2(Dialogs::LastMessage().contains("is not a folder"), qPrintable(Dialogs::LastMessage()));
  }

  void a_settings_path_that_is_a_named_pipe_is_reported_and_left_alone() {
    const QString pipe = folder_->Path("pipe.ini");
    // The helper returns an empty string when it made the FIFO.
    QVERIFY(MakeSpecialFile("fifo", pipe).isEmpty());
    const QString identity = FileIdentity(pipe);
    const CommandLine line = Parse({"--settings", pipe});
    std::unique_ptr<MainWindow> main;
    // Opening a FIFO can block until its other end is opened; the wrapper checks that start-up
    // returns without that.
    QVERIFY(FinishesWithoutBlockingOn(pipe, [&] {
      main = CreateWindows(line.settings.path);
      main->show();
      ApplyStartOptions(*main, line, folder_->Path(""));
    }));
    QTRY_COMPARE(Dialogs::MessageCount(), 1);
    QVERIFY2(Dialogs::LastMessage().contains("is a named pipe (FIFO), not a regular file"),
             qPrintable(Dialogs::LastMessage()));
    QVERIFY(main->isVisible());

    // Closing says once more that nothing was saved, and closes all the same.
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    // Closing tries to save the settings again, so this too must not block on the pipe.
    QVERIFY(FinishesWithoutBlockingOn(pipe, [&] { main->close(); }));
    QVERIFY(!main->isVisible());
    QCOMPARE(Dialogs::MessageCount(), 2);
    QCOMPARE(Dialogs::LastMessage(),
             QString("The settings could not be saved to %1:\nit is a named pipe (FIFO), not a "
                     "regular file; it was left as it is")
                 .arg(pipe));
    QCOMPARE(FileIdentity(pipe), identity);
  }

  void the_about_box_names_the_settings_file() {
    auto main = Start({});
    const QString shown = NamedChild<QLabel>(main->About(), "Label_SettingsFile")->text();
    // The label shows the path with the platform's native separators, so the expected text is
    // converted the same way.
    QCOMPARE(shown, QString("Settings: %1 (given with --settings)")
                        .arg(QDir::toNativeSeparators(folder_->SettingsPath())));
  }
};

// QTEST_MAIN provides main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(StartUpTest)
#include "start_up_test.moc"
