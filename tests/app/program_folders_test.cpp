// Where the program finds its files: the settings file's search order, what
// keeps a settings file from being read or saved, and the bundled examples.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "ProgramFolders.h"
#include "Settings.h"
#include "app_test_support.h"

using namespace rollwright;
using namespace rollwright::testing;

// Declared so that SettingsSource can be a QTest data column.
Q_DECLARE_METATYPE(rollwright::SettingsSource)

class ProgramFoldersTest : public QObject {
  Q_OBJECT

 private:
  // One temporary folder serves the whole test object, and init empties it before every slot.
  QTemporaryDir dir_;
  QString Under(const QString& name) const { return dir_.filePath(name); }

  // A program in <tmp>/prefix/bin with a home folder of its own.
  ProgramEnvironment Environment() const {
    ProgramEnvironment env;
    env.executableFolder = Under("prefix/bin");
    env.executableName = "rollwright";
    // Writable by default; search_order overrides this per row.
    env.executableFolderWritable = true;
    env.home = Under("home");
    return env;
  }

 private slots:
  // removeRecursively deletes the folder itself, and mkpath recreates it along with prefix/bin and
  // home. Every slot therefore starts from just those two empty folders.
  void init() {
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(Under("prefix/bin"));
    QDir().mkpath(Under("home"));
  }

  // The rows give the order: a --settings path first, then an ini beside the program if that
  // folder is writable, then $XDG_CONFIG_HOME/rollwright when it is absolute, and otherwise
  // ~/.config/rollwright.
  void search_order_data() {
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("iniBesideProgram");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<QString>("xdgConfigHome");
    QTest::addColumn<QString>("expected");  // relative to the temporary folder
    QTest::addColumn<SettingsSource>("source");

    // Even with a portable file present, the command-line path wins, although given/my.ini itself
    // is never created.
    QTest::newRow("--settings wins over a portable file")
        << "given/my.ini" << true << true << "" << "given/my.ini" << SettingsSource::CommandLine;
    QTest::newRow("portable file in a writable folder")
        << "" << true << true << "" << "prefix/bin/rollwright.ini"
        << SettingsSource::BesideProgram;
    // A portable file in a folder the program cannot write to is passed over in favour of the
    // config folder.
    QTest::newRow("portable file in a read-only folder (/usr/bin) is passed over")
        << "" << true << false << "" << "home/.config/rollwright/rollwright.ini"
        << SettingsSource::ConfigFolder;
    QTest::newRow("no portable file: ~/.config")
        << "" << false << true << "" << "home/.config/rollwright/rollwright.ini"
        << SettingsSource::ConfigFolder;
    QTest::newRow("$XDG_CONFIG_HOME when set")
        << "" << false << true << "@/xdg" << "xdg/rollwright/rollwright.ini"
        << SettingsSource::ConfigFolder;
    QTest::newRow("$XDG_CONFIG_HOME with a trailing slash")
        << "" << false << true << "@/xdg/" << "xdg/rollwright/rollwright.ini"
        << SettingsSource::ConfigFolder;
    // A relative $XDG_CONFIG_HOME ("xdg") is passed over, and ~/.config is used.
    QTest::newRow("a relative $XDG_CONFIG_HOME is ignored")
        << "" << false << true << "xdg" << "home/.config/rollwright/rollwright.ini"
        << SettingsSource::ConfigFolder;
  }
  void search_order() {
    QFETCH(QString, commandLine);
    QFETCH(bool, iniBesideProgram);
    QFETCH(bool, folderWritable);
    QFETCH(QString, xdgConfigHome);
    QFETCH(QString, expected);
    QFETCH(SettingsSource, source);
    ProgramEnvironment env = Environment();
    env.executableFolderWritable = folderWritable;
    // "@" stands for the temporary folder, which is only known at run time.
    env.xdgConfigHome = xdgConfigHome.replace("@", dir_.path());
    if (iniBesideProgram) WriteTextFile(Under("prefix/bin/rollwright.ini"), "[Count]\nRun=3\n");
    // An empty column stands for no --settings path.
    const QString given = commandLine.isEmpty() ? QString() : Under(commandLine);

    const SettingsLocation found = FindSettingsFile(given, env);
    // cleanPath normalizes the found path, so a trailing slash in $XDG_CONFIG_HOME makes no
    // difference to the comparison.
    QCOMPARE(QDir::cleanPath(found.path), Under(expected));
    QCOMPARE(found.source, source);
  }

  // Only a file counts as the portable settings file; a folder with its name sends the search on
  // to the config folder.
  void a_folder_named_like_the_portable_file_is_no_settings_file() {
    QDir().mkpath(Under("prefix/bin/rollwright.ini"));
    QCOMPARE(FindSettingsFile({}, Environment()).source, SettingsSource::ConfigFolder);
  }

  // The portable file is named after the executable, so rollwright-dev looks for
  // rollwright-dev.ini, and an empty file is enough for it to be found.
  void the_portable_file_follows_the_program_name() {
    ProgramEnvironment env = Environment();
    env.executableName = "rollwright-dev";
    WriteTextFile(Under("prefix/bin/rollwright-dev.ini"), "");
    QCOMPARE(FindSettingsFile({}, env).path, Under("prefix/bin/rollwright-dev.ini"));
  }

  // Finding the location creates nothing, and a path under missing folders has no problem. The
  // first Save creates fresh/config/rollwright, and the run count of 12 reads back.
  void first_save_creates_the_config_folder_and_reads_back() {
    ProgramEnvironment env = Environment();
    env.xdgConfigHome = Under("fresh/config");
    const SettingsLocation location = FindSettingsFile({}, env);
    QVERIFY(!QFileInfo::exists(Under("fresh")));
    QCOMPARE(SettingsFileProblem(location.path), QString());

    Settings settings(location.path, "/start/");
    SettingsValues values = settings.Load();
    values.runCount = 12;
    QString error;
    QVERIFY2(settings.Save(values, &error), qPrintable(error));
    QVERIFY(QFileInfo(Under("fresh/config/rollwright/rollwright.ini")).isFile());
    QCOMPARE(Settings(location.path, "/start/").Load().runCount, 12);
  }

  // expected is a piece of the message for each kind; the full wording is not compared.
  void problems_are_named_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");  // a piece of the message
    QTest::newRow("a file where the config folder should be") << "file-in-path"
                                                              << "is not a folder";
    QTest::newRow("the settings file is a folder") << "folder" << "is a folder";
    QTest::newRow("unreadable settings file") << "unreadable" << "cannot be read";
    QTest::newRow("read-only config folder") << "read-only" << "is not writable";
  }
  void problems_are_named() {
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QString path;
    if (kind == "file-in-path") {
      WriteTextFile(Under("home/.config"), "not a folder");
      path = Under("home/.config/rollwright/rollwright.ini");
    } else if (kind == "folder") {
      path = Under("home/rollwright.ini");
      QDir().mkpath(path);
    } else {
      // Running as root ignores the permission bits these two cases depend on, so they are skipped
      // then.
      if (geteuid() == 0) QSKIP("root reads and writes whatever the permissions say");
      if (kind == "unreadable") {
        path = Under("home/rollwright.ini");
        WriteTextFile(path, "[Count]\nRun=7\n");
        // The owner may write the file but not read it.
        QFile::setPermissions(path, QFile::WriteOwner);
      } else {
        // home becomes read and search only, so .config cannot be created under it.
        QFile::setPermissions(Under("home"), QFile::ReadOwner | QFile::ExeOwner);
        path = Under("home/.config/rollwright/rollwright.ini");
      }
    }
    const QString problem = SettingsFileProblem(path);
    // Write permission on home is restored before the check, because QVERIFY2 returns at once on
    // failure and the temporary folder must stay removable for the next init.
    QFile::setPermissions(Under("home"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(problem.contains(expected), qPrintable(problem));
  }

  // Named at start without being opened: a named pipe that nothing writes to
  // would keep the program from ever showing its window.
  void paths_that_are_not_regular_files_are_named_data() { AddSpecialFileRows(); }
  void paths_that_are_not_regular_files_are_named() {
    QFETCH(QString, kind);
    QFETCH(QString, what);
    const QString path = Under("home/rollwright.ini");
    // MakeSpecialFile returns a reason when this kind of path cannot be made here, and the row is
    // then skipped.
    if (QString why = MakeSpecialFile(kind, path); !why.isEmpty()) QSKIP(qPrintable(why));
    QString problem;
    // The check has to return without blocking on the path. The full message, including the path
    // and the row's what, is then compared.
    QVERIFY(FinishesWithoutBlockingOn(path, [&] { problem = SettingsFileProblem(path); }));
    QCOMPARE(problem, QString("The settings file %1 is %2, not a regular file. Rollwright starts "
                              "with its default settings, never opens it and cannot save the "
                              "settings there.")
                          .arg(path, what));
  }

  // None of these may yield a problem, including a path several missing folders below the writable
  // home.
  void usable_places_have_no_problem_data() {
    QTest::addColumn<QString>("relative");
    QTest::newRow("existing file") << "home/rollwright.ini";
    QTest::newRow("missing file in an existing folder") << "home/new.ini";
    QTest::newRow("missing folders below a writable one") << "home/a/b/c/rollwright.ini";
  }
  void usable_places_have_no_problem() {
    QFETCH(QString, relative);
    WriteTextFile(Under("home/rollwright.ini"), "[Count]\nRun=1\n");
    QCOMPARE(SettingsFileProblem(Under(relative)), QString());
  }

  // Save must refuse a file it cannot read and report "cannot be read". The file's old bytes are
  // checked after read permission is given back.
  void an_unreadable_file_is_never_saved_over() {
    if (geteuid() == 0) QSKIP("root reads whatever the permissions say");
    const QString path = Under("home/rollwright.ini");
    WriteTextFile(path, "[Mine]\nKeep=1\n");
    QFile::setPermissions(path, QFile::WriteOwner);
    QString error;
    QVERIFY(!Settings(path, "/start/").Save(SettingsValues{}, &error));
    QVERIFY2(error.contains("cannot be read"), qPrintable(error));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(ReadTextFile(path), QByteArray("[Mine]\nKeep=1\n"));
  }

  // The description adds the reason in parentheses for a command-line or beside-the-program file,
  // but adds none for the config folder.
  void about_box_line_says_why_this_file() {
    QCOMPARE(DescribeSettingsLocation({"/a/b.ini", SettingsSource::CommandLine}),
             QString("Settings: /a/b.ini (given with --settings)"));
    QCOMPARE(DescribeSettingsLocation({"/opt/rw/rollwright.ini", SettingsSource::BesideProgram}),
             QString("Settings: /opt/rw/rollwright.ini (beside the program)"));
    QCOMPARE(DescribeSettingsLocation({"/h/.config/rollwright/rollwright.ini",
                                       SettingsSource::ConfigFolder}),
             QString("Settings: /h/.config/rollwright/rollwright.ini"));
  }

  // Folders are made under the temporary folder. Examples beside the program win over
  // share/rollwright/examples, and with neither present the result is empty.
  void bundled_examples_data() {
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("expected");
    QTest::newRow("installed: share/rollwright/examples")
        << QStringList{"prefix/share/rollwright/examples"} << "prefix/share/rollwright/examples";
    QTest::newRow("examples beside the program come first")
        << QStringList{"prefix/bin/examples", "prefix/share/rollwright/examples"}
        << "prefix/bin/examples";
    QTest::newRow("none") << QStringList{} << "";
  }
  void bundled_examples() {
    QFETCH(QStringList, folders);
    QFETCH(QString, expected);
    for (const QString& folder : folders) QDir().mkpath(Under(folder));
    const QString found = BundledExamplesFolder(Environment());
    // Both sides compare canonical paths, so links in the temporary folder's path do not matter.
    QCOMPARE(found, expected.isEmpty() ? QString() : QDir(Under(expected)).canonicalPath());
  }

  void build_tree_finds_the_source_examples() {
    // build/bin/../share/rollwright/examples links to the source's examples.
    ProgramEnvironment env = Environment();
    env.executableFolder = ROLLWRIGHT_BUILD_BIN;
    // canonicalPath resolves the link on the expected side, so the result must be the real source
    // examples folder.
    QCOMPARE(BundledExamplesFolder(env), QDir(ROLLWRIGHT_SOURCE_EXAMPLES).canonicalPath());
  }
};

QTEST_MAIN(ProgramFoldersTest)
#include "program_folders_test.moc"
