// The table browser in the main window: the file, folder and drive lists, the
// selection handling (description, notes, pack picture, enabled commands), Run
// from every place, View with line numbers, Notes, Refresh, and Edit and Create
// with the external editor.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "Dialogs.h"
#include "GenerateWindow.h"
#include "MainWindow.h"
#include "OutputPanel.h"
#include "TableFiles.h"
#include "app_test_support.h"

using namespace rollwright;
using namespace rollwright::testing;

namespace {
// Upper bound in milliseconds for the QTRY_*_WITH_TIMEOUT waits on things that finish outside the
// test's own call: the large View load and the external editor writing argv.txt.
constexpr int kTimeout = 30000;
// Two clearly different colours, so one sampled pixel of the logo label tells which picture file
// was loaded.
const QColor kOwnPictureColor(200, 30, 30);
const QColor kPackLogoColor(30, 30, 200);

// Fills the whole 16x12 image with one colour, so any pixel, such as (2, 2) read by
// ShownPictureColor, identifies the file. A failed save aborts the run, because the picture checks
// would otherwise compare against a file that does not exist.
void SavePicture(const QString& path, const QColor& color, const char* format) {
  QImage image(16, 12, QImage::Format_RGB32);
  image.fill(color);
  if (!image.save(path, format)) qFatal("cannot save %s", qPrintable(path));
}
// A table file of `lines` lines, with letters beyond ASCII.
QByteArray BigTable(int lines) {
  QByteArray text = ";A big table\n";
  for (int i = 2; i <= lines; ++i)
    text += "line " + QByteArray::number(i) + " of a big table, with \xC3\xBCmlauts\n";
  return text;
}

}  // namespace

class TableBrowserTest : public WindowTest {
  Q_OBJECT

 private:
  QAction* Action(const char* name) { return Find<QAction>(name); }
  QListWidget* FileList() { return Find<QListWidget>("FileListBox1"); }
  QString Description() { return Find<QLabel>("Panel_Description")->text(); }
  // Derives the table folder from a file known to be in it and adds a trailing slash, the same
  // form main_->Folder() returns, so the two compare directly.
  QString Folder() { return QFileInfo(folder_->Path("simple.tbl")).absolutePath() + "/"; }

  // Returns the captions in display order, so comparing with a literal list checks the sorting as
  // well as the contents.
  QStringList Listed() {
    QStringList names;
    for (int i = 0; i < FileList()->count(); ++i) names << FileList()->item(i)->text();
    return names;
  }
  // Exact text match; the run is aborted unless exactly one entry matches, since Click and Center
  // would otherwise act on an arbitrary one.
  QListWidgetItem* Item(const QString& name) {
    auto items = FileList()->findItems(name, Qt::MatchExactly);
    if (items.size() != 1) qFatal("%s is not listed once", qPrintable(name));
    return items.first();
  }
  QPoint Center(const QString& name) { return FileList()->visualItemRect(Item(name)).center(); }
  // Selects a file with the mouse, as the user does.
  void Click(const QString& name) {
    // Scrolling first keeps the click inside the viewport: an item outside the shown area has a
    // rectangle the mouse click would miss.
    FileList()->scrollToItem(Item(name));
    QTest::mouseClick(FileList()->viewport(), Qt::LeftButton, {}, Center(name));
  }
  // A double click as the user makes it: a click, then the second press that
  // the system reports as a double click.
  void DoubleClick(QListWidget* list, QPoint at) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }
  // The name decides the kind: names starting with "action" are QActions and are triggered
  // directly, every other name is a push button clicked with the mouse. For example "actionView"
  // is triggered, "BitBtn_View" is clicked.
  void Trigger(const QString& control) {
    QByteArray name = control.toLatin1();
    if (control.startsWith("action")) Action(name.constData())->trigger();
    else QTest::mouseClick(Find<QPushButton>(name.constData()), Qt::LeftButton);
  }
  // Samples one pixel of the logo label's pixmap; with the one-colour images from SavePicture this
  // is enough to tell which file is shown.
  QColor ShownPictureColor() {
    return Find<QLabel>("Image_Logo")->pixmap().toImage().pixelColor(2, 2);
  }
  // Seven flags in a fixed order: the three main buttons, the three aux column buttons, then the
  // Table menu. Tests compare with QList<bool>(7, x), so all seven must be enabled or disabled
  // together.
  QList<bool> TableCommandStates() {
    return {Find<QPushButton>("BitBtn_Run")->isEnabled(),
            Find<QPushButton>("BitBtn_View")->isEnabled(),
            Find<QPushButton>("BitBtn_Edit")->isEnabled(),
            Find<QPushButton>("Button_AuxRunTable")->isEnabled(),
            Find<QPushButton>("Button_AuxViewTable")->isEnabled(),
            Find<QPushButton>("Button_AuxEditTable")->isEnabled(),
            Find<QMenu>("menuTable")->isEnabled()};
  }
  // The three places Notes is reached from: the button, the Table menu action and the file list
  // popup action.
  QList<bool> NotesStates() {
    return {Find<QPushButton>("BitBtn_Notes")->isEnabled(), Action("actionNotes")->isEnabled(),
            Action("actionFileListViewNotes")->isEnabled()};
  }
  // An editor that writes its arguments, one a line, into argv.txt.
  QString WriteTestEditor() {
    // The space in the script's name means the editor setting must quote the path, as the Edit
    // test does.
    const QString script = folder_->Path("my editor.sh");
    const QString out = folder_->Path("argv.txt");
    // The script writes into a .part file and renames it at the end, so argv.txt only appears once
    // complete; tests poll for its existence and then read it whole.
    WriteTextFile(script, "#!/bin/sh\n"
                          "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out.toUtf8() +
                              ".part'\n"
                              "mv '" + out.toUtf8() + ".part' '" + out.toUtf8() + "'\n");
    // Owner-only read, write and execute; without the execute bit the editor could not be started.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner);
    return script;
  }
  // Drops the final line ending before splitting, so no empty last entry appears: "a\nb\n" gives
  // {"a", "b"}.
  QStringList EditorArguments() {
    QString text = QString::fromUtf8(ReadTextFile(folder_->Path("argv.txt")));
    text.chop(1);  // the last line ending
    return text.split('\n');
  }

  // dragon.tbl gets a notes file and its own picture while kobold.tbl gets neither; packlogo.bmp
  // is the folder's picture for tables without their own.
  void SetUp() override {
    WriteTextFile(folder_->Path("dragon.tbl"), ";Dragon lair\n.table main\nA dragon sleeps.\n");
    WriteTextFile(folder_->Path("dragon.txt"), "Notes on the dragon.\nSecond line.\n");
    SavePicture(folder_->Path("dragon.bmp"), kOwnPictureColor, "BMP");
    SavePicture(folder_->Path("packlogo.bmp"), kPackLogoColor, "BMP");
    WriteTextFile(folder_->Path("kobold.tbl"), ";Kobold warren\n.table main\nKobolds.\n");
  }

 private slots:
  // Shows the filter and the order: the extension matches in any letter case, readme.txt and a
  // folder named folder.tbl are left out, and sorting ignores case, so "alpha.Tbl" comes first and
  // "Zed.TBL" last. Open selects simple.tbl, whose description keeps its leading space.
  void file_list_shows_the_table_files_sorted() {
    WriteTextFile(folder_->Path("Zed.TBL"), ";z\n");
    WriteTextFile(folder_->Path("alpha.Tbl"), ";a\n");
    WriteTextFile(folder_->Path("readme.txt"), "x\n");
    QDir(Folder()).mkdir("folder.tbl");
    Open();
    QCOMPARE(Listed(), (QStringList{"alpha.Tbl", "dragon.tbl", "error.tbl", "kobold.tbl",
                                    "simple.tbl", "Zed.TBL"}));
    QCOMPARE(FileList()->selectedItems().size(), 1);
    QCOMPARE(FileList()->selectedItems().first()->text(), QString("simple.tbl"));
    QCOMPARE(Description(), QString(" Desktop test table"));
  }

  // Each row removes or garbles at most one file before the window opens, then checks the
  // description, the Notes state and which picture the selection brings.
  void selection_data() {
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("removed");   // a file removed before the start
    QTest::addColumn<QString>("garbled");   // a picture file made unreadable
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("notes");
    QTest::addColumn<QString>("picture");   // the file shown, empty for the default
    QTest::newRow("notes and its own picture") << "dragon.tbl" << "" << "" << "Dragon lair" << true
                                               << "dragon.bmp";
    QTest::newRow("another table: the folder's pack logo")
        << "kobold.tbl" << "" << "" << "Kobold warren" << false << "packlogo.bmp";
    QTest::newRow("no pack logo: the default picture")
        << "kobold.tbl" << "packlogo.bmp" << "" << "Kobold warren" << false << "";
    QTest::newRow("own picture unreadable: the pack logo")
        << "dragon.tbl" << "" << "dragon.bmp" << "Dragon lair" << true << "packlogo.bmp";
    QTest::newRow("notes file gone: Notes disabled")
        << "dragon.tbl" << "dragon.txt" << "" << "Dragon lair" << false << "dragon.bmp";
  }
  void selection() {
    QFETCH(QString, select);
    QFETCH(QString, removed);
    QFETCH(QString, garbled);
    QFETCH(bool, notes);
    QFETCH(QString, picture);
    // Changes are made before OpenOn, so the window sees the folder as it is from the start.
    if (!removed.isEmpty()) QVERIFY(QFile::remove(folder_->Path(removed)));
    if (!garbled.isEmpty()) WriteTextFile(folder_->Path(garbled), "not a picture");
    // Opening on error.tbl makes the click below a real change of selection.
    OpenOn("error.tbl");
    Click(select);
    QCOMPARE(main_->SelectedTablePath(), folder_->Path(select));
    QTEST(Description(), "description");
    // Any selected table enables all seven commands, whether or not it has notes or a picture.
    QCOMPARE(TableCommandStates(), QList<bool>(7, true));
    QCOMPARE(NotesStates(), QList<bool>(3, notes));
    // The rows show the order of choice: the table's own picture, else packlogo.bmp, else an empty
    // path for the built-in default.
    QCOMPARE(main_->PackPictureFile(), picture.isEmpty() ? QString() : folder_->Path(picture));
    // The default picture has no file; it is recognised by being equal to the image held by
    // Image_Saved.
    if (picture == "dragon.bmp") QCOMPARE(ShownPictureColor(), kOwnPictureColor);
    else if (picture == "packlogo.bmp") QCOMPARE(ShownPictureColor(), kPackLogoColor);
    else
      QCOMPARE(Find<QLabel>("Image_Logo")->pixmap().toImage(),
               Find<QLabel>("Image_Saved")->pixmap().toImage());
  }

  // Changing folder through the folder list drops the selection, so every table command and every
  // Notes control is disabled and the description is cleared.
  void opening_another_folder_clears_the_selection() {
    QDir(Folder()).mkdir("more");
    WriteTextFile(folder_->Path("more/deep.tbl"), ";Deep\n");
    SavePicture(folder_->Path("more/PACKLOGO.PNG"), kOwnPictureColor, "PNG");
    OpenOn("dragon.tbl");
    QCOMPARE(NotesStates(), QList<bool>(3, true));
    auto* folders = Find<QListWidget>("DirectoryListBox1");
    // Folder entries are matched by their ending, since the caption may carry more than the bare
    // folder name.
    auto more = folders->findItems("more", Qt::MatchEndsWith);
    QCOMPARE(more.size(), 1);
    DoubleClick(folders, folders->visualItemRect(more.first()).center());
    QCOMPARE(main_->Folder(), Folder() + "more/");
    QCOMPARE(Listed(), QStringList{"deep.tbl"});
    QVERIFY(main_->SelectedTablePath().isEmpty());
    QCOMPARE(Description(), QString());
    QCOMPARE(TableCommandStates(), QList<bool>(7, false));
    QCOMPARE(NotesStates(), QList<bool>(3, false));
    // The folder's own pack logo (any letter case) is shown.
    QCOMPARE(ShownPictureColor(), kOwnPictureColor);
    // These are never disabled.
    for (const char* name : {"actionFileListRun", "actionFileListEdit", "actionFileListViewTable"})
      QVERIFY2(Action(name)->isEnabled(), name);
    // Create needs only a folder, so it stays enabled with nothing selected.
    QVERIFY(Find<QPushButton>("Button_AuxCreateNew")->isEnabled());
    QVERIFY(Find<QPushButton>("BitBtn_Create")->isEnabled());

    // The folder list leads back up.
    auto up = folders->findItems(QFileInfo(Folder().chopped(1)).fileName(), Qt::MatchEndsWith);
    // chopped(1) above dropped the trailing slash so fileName() yields the outer folder's name
    // instead of an empty string; exactly one entry must carry it.
    QCOMPARE(up.size(), 1);
    DoubleClick(folders, folders->visualItemRect(up.first()).center());
    QCOMPARE(main_->Folder(), Folder());
    QVERIFY(Listed().contains("simple.tbl"));
  }

  // Each combo entry keeps its root path as item data, with a trailing slash like the folder
  // paths.
  void drive_list_offers_the_volumes_and_the_home_folder() {
    Open();
    auto* drives = Find<QComboBox>("DriveComboBox1");
    QStringList roots;
    for (int i = 0; i < drives->count(); ++i) roots << drives->itemData(i).toString();
    QVERIFY2(roots.contains("/"), qPrintable(roots.join(' ')));
    const QString home = QDir::homePath() + "/";
    QVERIFY(roots.contains(home));
    // Emitting activated does what choosing the entry does; the new folder opens with nothing
    // selected.
    emit drives->activated(int(roots.indexOf(home)));
    QCOMPARE(main_->Folder(), home);
    QVERIFY(main_->SelectedTablePath().isEmpty());
  }

  // One row for each place View is reached from; only the View button is also tried unnumbered.
  void view_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("numbered");
    QTest::newRow("View button, numbered") << "BitBtn_View" << true;
    QTest::newRow("View button, plain") << "BitBtn_View" << false;
    QTest::newRow("Table menu") << "actionView" << true;
    QTest::newRow("file list popup") << "actionFileListViewTable" << true;
    QTest::newRow("aux column") << "Button_AuxViewTable" << true;
  }
  void view() {
    QFETCH(QString, control);
    QFETCH(bool, numbered);
    const QString longLine = "long " + QString(400, 'x');
    // CRLF line ends and a 400-character line show that line ends are stripped and long lines kept
    // whole.
    WriteTextFile(folder_->Path("three.tbl"), ";Three lines\r\n.table main\r\n" + longLine.toUtf8() + "\r\n");
    OpenOn("three.tbl");
    // The number preference is read when View starts, so it is set after opening and before the
    // command.
    Prefs().SetNumberView(numbered);
    // The aux column buttons are only used after actionAuxButtons is triggered.
    if (control.startsWith("Button_Aux")) Action("actionAuxButtons")->trigger();
    Trigger(control);
    const QStringList plain{";Three lines", ".table main", longLine};
    QStringList expected = plain;
    // Numbers start at 1: index 2 becomes "3)  " followed by the line, as checked below.
    if (numbered)
      for (int i = 0; i < expected.size(); ++i) expected[i] = NumberedLine(i, expected[i]);
    // The load runs on after Trigger returns; the lines are only complete once ViewLoading is
    // false.
    QTRY_VERIFY(!main_->ViewLoading());
    QCOMPARE(main_->Output()->Lines(), expected);
    if (numbered) QCOMPARE(main_->Output()->Lines()[2], "3)  " + longLine);
    QCOMPARE(Find<QLabel>("Label_Loading")->text(),
             numbered ? QString("LOADING  (/)") : QString("LOADING FILE "));
    QVERIFY(!Find<QLabel>("Label_Loading")->isVisible());
    QVERIFY(main_->Output()->isVisible());
    QVERIFY(main_->Output()->WordWrap());  // long lines wrap again after loading
    // After loading nothing is selected and the panel shows its first line; focus moves to the
    // panel a little later, hence QTRY.
    QCOMPARE(main_->Output()->SelectedText(), QString());
    QCOMPARE(main_->Output()->FirstShownLine(), 0);
    QTRY_VERIFY(main_->Output()->hasFocus());
  }

  void view_shows_the_throbber_texts_in_turn() {
    QByteArray text;
    for (int i = 1; i <= 25; ++i) text += "line " + QByteArray::number(i) + "\n";
    WriteTextFile(folder_->Path("long.tbl"), text);
    OpenOn("long.tbl");
    Prefs().SetNumberView(true);
    Trigger("BitBtn_View");
    QTRY_VERIFY(!main_->ViewLoading());
    // Lines 0, 10 and 20 each showed the next text: the third stays.
    QCOMPARE(Find<QLabel>("Label_Loading")->text(), QString("LOADING  (\\)"));
    QCOMPARE(main_->Output()->Lines().last(), QString("25)  line 25"));
  }

  // 300000 lines keep the load running over many turns of the event loop, long enough to be caught
  // half done.
  void a_large_file_is_viewed_without_blocking_the_window() {
    constexpr int kLines = 300000;
    WriteTextFile(folder_->Path("big.tbl"), BigTable(kLines));
    OpenOn("big.tbl");
    Prefs().SetNumberView(true);
    Trigger("BitBtn_View");
    // View has returned to the window at once: the loading label shows in
    // place of the panel, which fills while the window goes on answering.
    QVERIFY(Find<QLabel>("Label_Loading")->isVisible());
    QVERIFY(!main_->Output()->isVisible());
    QVERIFY(main_->Output()->Lines().size() < kLines);
    QTRY_VERIFY_WITH_TIMEOUT(!main_->ViewLoading(), kTimeout);
    const QStringList& lines = main_->Output()->Lines();
    QCOMPARE(lines.size(), kLines);
    QCOMPARE(lines.first(), QString("1)  ;A big table"));
    QCOMPARE(lines[1234], QString("1235)  line 1235 of a big table, with ümlauts"));
    QCOMPARE(lines.last(), QString("%1)  line %1 of a big table, with ümlauts").arg(kLines));
    QVERIFY(!Find<QLabel>("Label_Loading")->isVisible());
    QVERIFY(main_->Output()->isVisible());
    QVERIFY(main_->Output()->WordWrap());
    QTRY_VERIFY(main_->Output()->hasFocus());
  }

  // An empty shown list stands for the second View, whose result is checked by size and first line
  // instead of in full.
  void a_command_during_a_view_replaces_the_load_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("Notes") << "BitBtn_Notes" << QStringList{"Notes on the big table."};
    QTest::newRow("View again, unnumbered") << "BitBtn_View" << QStringList{};
  }
  void a_command_during_a_view_replaces_the_load() {
    QFETCH(QString, command);
    QFETCH(QStringList, shown);
    constexpr int kLines = 300000;
    WriteTextFile(folder_->Path("big.tbl"), BigTable(kLines));
    WriteTextFile(folder_->Path("big.txt"), "Notes on the big table.\n");
    OpenOn("big.tbl");
    Prefs().SetNumberView(true);
    Trigger("BitBtn_View");
    // The first load must still be running when the second command arrives, or nothing would be
    // replaced.
    QVERIFY(main_->ViewLoading());
    // Turning numbering off lets the second View's lines be told from the first load's numbered
    // ones.
    Prefs().SetNumberView(false);
    Trigger(command);
    QTRY_VERIFY_WITH_TIMEOUT(!main_->ViewLoading(), kTimeout);
    const QStringList& lines = main_->Output()->Lines();
    if (!shown.isEmpty()) {
      // An exact match proves no lines of the interrupted load were added after the notes.
      QCOMPARE(lines, shown);
    } else {  // the second View alone, whole and unnumbered
      QCOMPARE(lines.size(), kLines);
      QCOMPARE(lines.first(), QString(";A big table"));
    }
    QVERIFY(main_->Output()->isVisible());
    QVERIFY(!Find<QLabel>("Label_Loading")->isVisible());
  }

  void notes_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("Notes button") << "BitBtn_Notes";
    QTest::newRow("Table menu") << "actionNotes";
    QTest::newRow("file list popup") << "actionFileListViewNotes";
  }
  void notes() {
    QFETCH(QString, control);
    OpenOn("dragon.tbl");
    // Earlier output in the panel shows that Notes replaces the panel's contents instead of adding
    // to them.
    main_->Output()->AppendLines({"earlier output"});
    Trigger(control);
    QCOMPARE(main_->Output()->Lines(), (QStringList{"Notes on the dragon.", "Second line."}));
  }

  void notes_gone_since_the_selection_does_nothing() {
    OpenOn("dragon.tbl");
    main_->Output()->AppendLines({"earlier output"});
    // The notes file disappears after the selection has enabled Notes; the command then leaves the
    // output unchanged and shows no message.
    QVERIFY(QFile::remove(folder_->Path("dragon.txt")));
    Trigger("actionNotes");
    QCOMPARE(main_->Output()->Lines(), QStringList{"earlier output"});
    QCOMPARE(Dialogs::MessageCount(), 0);
  }

  void refresh_data() {
    QTest::addColumn<QString>("start");  // the table selected, empty for the folder
    QTest::newRow("a table selected") << "kobold.tbl";
    QTest::newRow("nothing selected") << "";
  }
  void refresh() {
    QFETCH(QString, start);
    // An empty name opens the folder with nothing selected.
    OpenOn(start);
    // Written after opening, so the file only appears through Refresh.
    WriteTextFile(folder_->Path("added.tbl"), ";Added later\n");
    QVERIFY(!Listed().contains("added.tbl"));
    Trigger("actionFileListRefresh");
    QVERIFY(Listed().contains("added.tbl"));
    QCOMPARE(main_->SelectedTablePath(), start.isEmpty() ? QString() : folder_->Path(start));
    QCOMPARE(Description(), start.isEmpty() ? QString() : QString("Kobold warren"));
    QCOMPARE(TableCommandStates(), QList<bool>(7, !start.isEmpty()));
  }

  void enter_without_a_selection_does_nothing() {
    // Nothing is selected, so Enter in the output panel starts no run: the main window stays and
    // the Generate window stays hidden.
    OpenOn("");
    QVERIFY(main_->SelectedTablePath().isEmpty());
    QTest::keyClick(main_->Output(), Qt::Key_Return);
    QVERIFY(main_->isVisible());
    QVERIFY(!main_->Generate()->isVisible());
  }

  // focusOutput tells where focus ends after the run: four ways return it to the output panel, a
  // double click and the popup leave it on the file list.
  void run_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("focusOutput");
    QTest::newRow("Run button") << "BitBtn_Run" << true;
    QTest::newRow("Table menu") << "actionRun" << true;
    QTest::newRow("aux column") << "Button_AuxRunTable" << true;
    QTest::newRow("Enter in the file list") << "enter" << true;
    QTest::newRow("double click on the file") << "double click" << false;
    QTest::newRow("file list popup") << "actionFileListRun" << false;
  }
  void run() {
    QFETCH(QString, how);
    QFETCH(bool, focusOutput);
    OpenOn("simple.tbl");
    // Two runs make the two output lines checked below.
    main_->RunCount().SetValue(2);
    // Focus starts in the file list, so Enter goes there and the final focus check shows a real
    // move.
    FileList()->setFocus();
    if (how == "Button_AuxRunTable") Action("actionAuxButtons")->trigger();
    if (how == "enter") QTest::keyClick(FileList(), Qt::Key_Return);
    else if (how == "double click")
      DoubleClick(FileList(), Center("simple.tbl"));
    else Trigger(how);
    // The main window is hidden while the Generate window runs; FinishRun completes the run and
    // brings it back.
    QVERIFY(!main_->isVisible());
    FinishRun();
    QCOMPARE(main_->Output()->Lines(), QStringList(2, "Hello from the desktop test"));
    if (focusOutput) QTRY_VERIFY(main_->Output()->hasFocus());
    else QTRY_COMPARE(main_->focusWidget(), static_cast<QWidget*>(FileList()));
  }

  void check_writes_the_findings_into_the_output_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("Table menu") << "actionCheck";
    QTest::newRow("file list popup") << "actionFileListCheck";
  }
  void check_writes_the_findings_into_the_output() {
    QFETCH(QString, action);
    WriteTextFile(folder_->Path("goblin.tbl"), ".table main\n[Gone]\n.stop\n");
    OpenOn("goblin.tbl");
    main_->Output()->AppendLines({"replaced"});
    Trigger(action);
    QVERIFY(main_->isVisible());  // nothing runs
    QVERIFY(!main_->Generate()->isVisible());
    QCOMPARE(main_->Output()->Lines(),
             QStringList({"goblin.tbl:2: warning: call of [Gone]: there is no table named Gone",
                          "goblin.tbl: 1 warning"}));
  }
  void check_of_a_file_with_a_read_error_shows_the_error_line() {
    // An unknown variable type makes reading fail; trimming the joined lines tolerates blank lines
    // around the error.
    WriteTextFile(folder_->Path("broken.tbl"), ".table main\n.variable x bogus\n");
    OpenOn("broken.tbl");
    Trigger("actionCheck");
    QCOMPARE(main_->Output()->Lines().join('\n').trimmed(),
             QString("%% ERROR: Invalid user variable type: bogus in broken.tbl at line 2"));
  }

  void statistics_run_in_the_generation_window_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("Table menu") << "actionStatistics";
    QTest::newRow("file list popup") << "actionFileListStatistics";
  }
  // Four passes over a two-row table; the expected figures show every pass chose row 1 (4 times,
  // 100%) and row 2 was never chosen.
  void statistics_run_in_the_generation_window() {
    QFETCH(QString, action);
    WriteTextFile(folder_->Path("fixed.tbl"), ".table main\n.roll 1\n1 one\n2 two\n");
    OpenOn("fixed.tbl");
    main_->RunCount().SetValue(4);
    Trigger(action);
    QVERIFY(!main_->isVisible());
    FinishRun();
    const QStringList lines = main_->Output()->Lines();
    QCOMPARE(lines.value(0), QString("Table main: called 1 time, 4 passes"));
    QVERIFY2(lines.value(2).startsWith("  1               4   100.0%"), qPrintable(lines.join('\n')));
    QVERIFY2(lines.value(3).endsWith("never chosen"), qPrintable(lines.join('\n')));
    // Only the statistics reach the output, not the lines the run produced.
    QVERIFY(!lines.contains("one"));  // the run's own output is not shown
  }
  void statistics_of_a_failing_run_show_its_error() {
    WriteTextFile(folder_->Path("gone.tbl"), ".table main\n[Gone]\n");
    OpenOn("gone.tbl");
    // The answer for the one error message is set in advance so the dialog does not wait for a
    // user.
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    Trigger("actionStatistics");
    // The failing run closes the Generate window and the main window shows again.
    QTRY_VERIFY_WITH_TIMEOUT(main_->isVisible(), 30000);  // an error closes the window
    QCOMPARE(Dialogs::MessageCount(), 1);
    QVERIFY(main_->Output()->Lines().join('\n').contains("No such table as  Gone  called during run"));
  }

  void file_list_popup_without_a_selection_is_ignored_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("Run") << "actionFileListRun";
    QTest::newRow("Edit") << "actionFileListEdit";
    QTest::newRow("View Table") << "actionFileListViewTable";
    QTest::newRow("Check") << "actionFileListCheck";
    QTest::newRow("Statistics") << "actionFileListStatistics";
  }
  // With nothing selected these popup actions stay enabled, yet each does nothing: no run, no
  // editor, no message, output kept.
  void file_list_popup_without_a_selection_is_ignored() {
    QFETCH(QString, action);
    OpenOn("");
    // An editor is set so that Edit would have something to start if it acted.
    Prefs().SetPrefEditor(WriteTestEditor());
    main_->Output()->AppendLines({"kept"});
    Trigger(action);
    QVERIFY(main_->isVisible());
    QVERIFY(!main_->Generate()->isVisible());
    QCOMPARE(main_->Output()->Lines(), QStringList{"kept"});
    QCOMPARE(Dialogs::MessageCount(), 0);
  }

  void edit_starts_the_editor_with_the_literal_path_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("Edit button") << "BitBtn_Edit";
    QTest::newRow("Table menu") << "actionEdit";
    QTest::newRow("file list popup") << "actionFileListEdit";
    QTest::newRow("aux column") << "Button_AuxEditTable";
  }
  void edit_starts_the_editor_with_the_literal_path() {
    QFETCH(QString, control);
    // A table name full of quotes, semicolons, ampersands and command substitutions, all of which
    // must stay part of one path.
    const QString odd = "it's \"odd\"; echo & more $(touch pwned-name) `x`.tbl";
    WriteTextFile(folder_->Path(odd), ";Odd name\n");
    const QString script = WriteTestEditor();
    OpenOn(odd);
    QCOMPARE(Description(), QString("Odd name"));
    const QString pwned = folder_->Path("pwned");
    // The setting quotes the script path and a two-word argument, then adds shell-like text. The
    // expected arguments show it is split on spaces with double quotes grouping words, and the
    // table path is added last as one argument, with no shell interpreting any of it.
    Prefs().SetPrefEditor(QString("\"%1\" --title \"two words\" ; touch %2-semicolon $(touch %2-subst)")
                              .arg(script, pwned));
    if (control.startsWith("Button_Aux")) Action("actionAuxButtons")->trigger();
    Trigger(control);
    // The editor runs as a separate process; its output file appears only once it has finished.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder_->Path("argv.txt")), kTimeout);
    // Every word reached the one program as an argument; nothing ran them.
    QCOMPARE(EditorArguments(),
             (QStringList{"--title", "two words", ";", "touch", pwned + "-semicolon", "$(touch",
                          pwned + "-subst)", folder_->Path(odd)}));
    // No file is created by the command substitutions or the semicolon, neither from the setting
    // nor from the file name.
    QVERIFY(!QFile::exists(pwned + "-subst"));
    QVERIFY(!QFile::exists(pwned + "-semicolon"));
    QVERIFY(QDir(Folder()).entryList({"pwned*"}).isEmpty());
    QCOMPARE(Dialogs::MessageCount(), 0);
  }

  void an_editor_that_cannot_start_is_reported() {
    OpenOn("simple.tbl");
    // A path to a program that does not exist, so starting it fails.
    Prefs().SetPrefEditor(folder_->Path("no such editor"));
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    Trigger("BitBtn_Edit");
    // Exactly one message, naming the failure and where the editor is set.
    QCOMPARE(Dialogs::MessageCount(), 1);
    QVERIFY2(Dialogs::LastMessage().contains("could not be started"),
             qPrintable(Dialogs::LastMessage()));
    // and says where the editor is set
    QVERIFY2(Dialogs::LastMessage().contains("Prefs"), qPrintable(Dialogs::LastMessage()));
  }

  // Create asks for a name, adds ".tbl", writes the starter text, lists and selects the new file
  // and opens it in the editor with its path as the only argument.
  void create_makes_the_file_and_opens_it() {
    OpenOn("simple.tbl");
    Prefs().SetPrefEditor(WriteTestEditor());
    Dialogs::SetNextTextAnswer(QString("My Dungeon"));
    Trigger("BitBtn_Create");
    const QString created = folder_->Path("My Dungeon.tbl");
    QVERIFY(QFile::exists(created));
    QCOMPARE(ReadTextFile(created), StarterTable("My Dungeon.tbl"));
    QVERIFY(Listed().contains("My Dungeon.tbl"));
    QCOMPARE(main_->SelectedTablePath(), created);
    // The starter table's description line gives the description with a leading space.
    QCOMPARE(Description(), QString(" My Dungeon"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder_->Path("argv.txt")), kTimeout);
    QCOMPARE(EditorArguments(), QStringList{created});
  }

  // A freshly created starter table runs without error: four runs give four lines each ending in
  // "result.".
  void create_a_starter_table_that_runs() {
    OpenOn("simple.tbl");
    Prefs().SetPrefEditor(WriteTestEditor());
    Dialogs::SetNextTextAnswer(QString("starter"));
    Trigger("BitBtn_Create");
    QCOMPARE(main_->SelectedTablePath(), folder_->Path("starter.tbl"));
    main_->RunCount().SetValue(4);
    Trigger("BitBtn_Run");
    FinishRun();
    QCOMPARE(main_->Output()->Lines().size(), 4);
    for (const QString& line : main_->Output()->Lines()) QVERIFY2(line.endsWith("result."), qPrintable(line));
    // The one message counted is the name question.
    QCOMPARE(Dialogs::MessageCount(), 1);  // the name asked, no error
  }

  // Asking for an existing name in another letter case keeps the file's contents, selects it and
  // opens it in the editor.
  void create_keeps_an_existing_file() {
    OpenOn("simple.tbl");
    Prefs().SetPrefEditor(WriteTestEditor());
    Dialogs::SetNextTextAnswer(QString("kobold.TBL"));
    // The rename and Refresh make the list show kobold.TBL, the exact name given to Create.
    QFile::rename(folder_->Path("kobold.tbl"), folder_->Path("kobold.TBL"));
    Trigger("actionFileListRefresh");
    Trigger("Button_AuxCreateNew");
    QCOMPARE(ReadTextFile(folder_->Path("kobold.TBL")), QByteArray(";Kobold warren\n.table main\nKobolds.\n"));
    QCOMPARE(main_->SelectedTablePath(), folder_->Path("kobold.TBL"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder_->Path("argv.txt")), kTimeout);
    QCOMPARE(EditorArguments(), QStringList{folder_->Path("kobold.TBL")});
  }

  // A name leading outside the folder is refused with a message quoting "/"; nothing is written
  // and the selection stays.
  void create_refuses_a_name_outside_the_folder() {
    OpenOn("simple.tbl");
    Dialogs::SetNextTextAnswer(QString("../escape"));
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    Trigger("BitBtn_Create");
    // Two messages: the name question and the refusal.
    QCOMPARE(Dialogs::MessageCount(), 2);
    QVERIFY(Dialogs::LastMessage().contains("\"/\""));
    QVERIFY(!QFile::exists(folder_->Path("../escape.tbl")));
    QCOMPARE(main_->SelectedTablePath(), folder_->Path("simple.tbl"));
  }

  void create_cancelled_does_nothing() {
    OpenOn("simple.tbl");
    const QStringList before = Listed();
    // std::nullopt stands for cancelling the name question; the list and the selection stay as
    // they were.
    Dialogs::SetNextTextAnswer(std::nullopt);
    Trigger("BitBtn_Create");
    QCOMPARE(Listed(), before);
    QCOMPARE(Dialogs::MessageCount(), 1);
    QCOMPARE(main_->SelectedTablePath(), folder_->Path("simple.tbl"));
  }
};

QTEST_MAIN(TableBrowserTest)
#include "table_browser_test.moc"
