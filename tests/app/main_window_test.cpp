// The main window: start-up from the settings file, regions and the resize
// rule, the "Aux Buttons" column, the hidden debug menu, the output panel's
// commands (copy, print, font) and closing with an unwritable settings file.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyleOptionSlider>
#include <QTest>

#include "Dialogs.h"
#include "GenerateWindow.h"
#include "MainWindow.h"
#include "OutputPanel.h"
#include "app_test_support.h"

using namespace rollwright;
using namespace rollwright::testing;

namespace {

QStringList Numbered(int count, const QString& stem = "Output line") {
  QStringList lines;
  for (int i = 1; i <= count; ++i) lines << QString("%1 %2").arg(stem).arg(i);
  return lines;
}

// Only standard output is returned, decoded as UTF-8, and standard error is dropped. If the tool
// is still running after 60 seconds, whatever it wrote so far is returned.
QString RunTool(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The widgets that show something and hold nothing else: buttons, fields,
// labels, list views, scroll bars.
QList<QWidget*> ShownLeaves(QWidget* root) {
  QList<QWidget*> leaves;
  // findChildren is recursive, so every descendant is checked. A visible widget counts as a leaf
  // when none of its direct children is visible, so a container whose children are all hidden also
  // counts.
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    bool holdsShown = false;
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      holdsShown = holdsShown || child->isVisible();
    if (!holdsShown) leaves << w;
  }
  return leaves;
}

// Walks up the parent chain to the first object with a name that does not start with "qt_", and
// pairs that name with the widget's own class. For example, an unnamed scroll bar inside
// Memo_Output reports "Memo_Output (QScrollBar)". With no such name, only the class is returned.
QString NameOf(QWidget* w) {
  for (QObject* o = w; o; o = o->parent())
    if (!o->objectName().isEmpty() && !o->objectName().startsWith("qt_"))
      return o->objectName() + " (" + w->metaObject()->className() + ")";
  return w->metaObject()->className();
}

}  // namespace

class MainWindowTest : public WindowTest {
  Q_OBJECT

 private:
  QAction* Action(const char* name) { return Find<QAction>(name); }
  // Sizes are measured on ClientArea, which the resize rule lays out, rather than on the outer
  // window with its frame and menu bar.
  QSize ClientSize() { return Find("ClientArea")->size(); }
  void ResizeClient(int width, int height) {
    // The frame is the outer size minus the client size, so adding it back asks for exactly the
    // wanted client size. For example, a 1024x730 window with a 1016x704 client has a 8x26 frame,
    // so 1016x804 needs a resize to 1024x830. QTRY_COMPARE waits because the resize may arrive
    // later.
    QSize frame = main_->size() - ClientSize();
    main_->resize(QSize(width, height) + frame);
    QTRY_COMPARE(ClientSize(), QSize(width, height));
  }

 private slots:
  void start_up_reads_the_settings() {
    // DelayCutoff is not in this file, so the 16 expected below is what the program uses without
    // it. The debug flags and NumberView are off because nothing sets them.
    Open("[Default]\nScreenWidth=120\nTableEditor=gedit\nVerbosePaths=1\n"
         "[Roll]\nDelay=250\nFlipStyle=3\n[Count]\nRun=42\n[Chrome]\nRetroScreen=1\n");
    QCOMPARE(main_->windowTitle(), QString("Rollwright"));
    QCOMPARE(Prefs().PrefWidth(), 120);
    QCOMPARE(Prefs().PrefEditor(), QString("gedit"));
    QVERIFY(Prefs().prefVerbose());
    QCOMPARE(Prefs().DelayTime(), 250);
    QCOMPARE(Prefs().FlipStyle(), 3);
    QCOMPARE(Prefs().DelayCutoff(), 16);
    QCOMPARE(main_->RunCount().Value(), 42);
    QVERIFY(!Prefs().debugcode() && !Prefs().parseonly() && !Prefs().DebugPrimed() &&
            !Prefs().DebugEnabled());
    QVERIFY(!Prefs().NumberView());
    QVERIFY(main_->Generate()->RetroScreen());
    // The file names no start path, yet simple.tbl is expected to be selected.
    QCOMPARE(main_->SelectedTablePath(), folder_->Path("simple.tbl"));
    QVERIFY(Find<QPushButton>("BitBtn_Run")->isEnabled());
  }

  // The window writes its run count, screen width, retro-screen flag and selected table when it
  // closes. Reloading the same file shows each value that changed.
  void closing_writes_what_changed() {
    Open();
    main_->RunCount().SetValue(17);
    Prefs().SetPrefWidth(96);
    main_->Generate()->SetRetroScreen(true);
    main_->close();
    Settings settings(folder_->SettingsPath(), "/start/");
    SettingsValues v = settings.Load();
    QCOMPARE(v.runCount, 17);
    QCOMPARE(v.screenWidth, 96);
    QVERIFY(v.retroScreen);
    QCOMPARE(v.startPath, folder_->Path("simple.tbl"));
  }

  void no_selection_saves_the_folder_with_a_slash() {
    Open();
    // Pointing at a folder selects no table, which disables Run. The saved start path is then the
    // folder with a trailing slash, for example ".../dir/".
    main_->PointBrowserAt(QFileInfo(folder_->Path("simple.tbl")).absolutePath());
    QVERIFY(main_->SelectedTablePath().isEmpty());
    QVERIFY(!Find<QPushButton>("BitBtn_Run")->isEnabled());
    QVERIFY(main_->SaveIniSettings());
    QString folder = QFileInfo(folder_->Path("simple.tbl")).absolutePath() + "/";
    QCOMPARE(Settings(folder_->SettingsPath(), "/start/").Load().startPath, folder);
  }

  void a_start_path_that_is_gone_opens_its_nearest_folder() {
    Open();
    // Neither "gone" nor "deeper" exists, so the browser climbs to the nearest folder that does.
    // Folder() ends with a slash.
    main_->PointBrowserAt(folder_->Path("gone/deeper/missing.tbl"));
    QCOMPARE(main_->Folder(), QFileInfo(folder_->Path("simple.tbl")).absolutePath() + "/");
    QVERIFY(main_->SelectedTablePath().isEmpty());
  }

  void regions_follow_the_resize_rule() {
    Open();
    // Against the 1024x705 reference, a 1016x804 client is 99 taller and 8 narrower. Heights and
    // tops gain 99, and the output width loses 8.
    ResizeClient(1016, 804);
    QCOMPARE(Find("FileListBox1")->height(), 464 + 99);
    QCOMPARE(Find("Memo_Output")->height(), 478 + 99);
    QCOMPARE(Find("Panel_Output")->height(), 474 + 99);
    QCOMPARE(Find("Panel_TableButtons")->y(), 605 + 99);
    QCOMPARE(Find("Panel_Logo")->y(), 604 + 99);
    QCOMPARE(Find("DirectoryListBox1")->y(), 498 + 99);
    QCOMPARE(Find("DriveComboBox1")->y(), 470 + 99);
    QCOMPARE(Find("Panel_Output")->width(), 784 - 8);
    // Fixed regions stay where they were designed.
    QCOMPARE(Find("Panel_SpeedButtons")->geometry(), QRect(254, 64, 760, 30));
    QCOMPARE(Find("Panel_Dice")->geometry(), QRect(636, 0, 380, 64));
    // Resizing leaves the recorded sizes untouched, so later resizes still start from the designed
    // layout.
    QCOMPARE(main_->Designed(), DesignedSizes{});
  }

  // Any asked size below 1016x704, with or without the aux column, is held at 1016x704. Larger
  // sizes are taken as asked.
  void the_window_keeps_its_designed_size_as_its_smallest_data() {
    QTest::addColumn<QSize>("asked");  // client size asked for
    QTest::addColumn<bool>("aux");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("the designed size") << QSize(1016, 704) << false << QSize(1016, 704);
    QTest::newRow("800 x 560 stays at the designed size") << QSize(800, 560) << false << QSize(1016, 704);
    QTest::newRow("400 x 250 stays at the designed size") << QSize(400, 250) << false << QSize(1016, 704);
    QTest::newRow("400 x 250 with the aux column") << QSize(400, 250) << true << QSize(1016, 704);
    QTest::newRow("larger") << QSize(1300, 900) << false << QSize(1300, 900);
    QTest::newRow("larger with the aux column") << QSize(1300, 900) << true << QSize(1300, 900);
  }
  void the_window_keeps_its_designed_size_as_its_smallest() {
    QFETCH(QSize, asked);
    QFETCH(bool, aux);
    QFETCH(QSize, expected);
    Open();
    if (aux) Action("actionAuxButtons")->trigger();
    // The frame is measured after the aux column is toggled, so that it reflects the window as it
    // will be resized.
    const QSize frame = main_->size() - ClientSize();
    main_->resize(asked + frame);
    QTRY_COMPARE(ClientSize(), expected);
    // Every control is whole inside the window, and every caption fits its button.
    QWidget* client = Find("ClientArea");
    for (QWidget* w : ShownLeaves(client)) {
      const QRect at(w->mapTo(client, QPoint(0, 0)), w->size());
      QVERIFY2(client->rect().contains(at), qPrintable(NameOf(w) + " is cut off"));
      if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
        // Strips mnemonic markers so that only the drawn caption is measured. "&&" is shielded as
        // \x01, single '&' removed, then restored, so "&Run" gives "Run" and "Save && Quit" gives
        // "Save & Quit". The 4 pixels leave room for the button's border.
        const QString shown = QString(button->text()).replace("&&", "\x01").remove('&').replace('\x01', '&');
        QVERIFY2(button->fontMetrics().horizontalAdvance(shown) <= button->width() - 4,
                 qPrintable(NameOf(w) + " cuts its caption " + shown));
      }
    }
  }

  // Return runs the table from every control except the folder and drive lists. The folder list
  // opens its current folder instead.
  void enter_does_what_the_focused_control_does_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("runs");
    QTest::newRow("file list: runs the table") << "FileListBox1" << true;
    QTest::newRow("run count field: runs the table") << "SpinEdit_RunCount" << true;
    QTest::newRow("output panel: runs the table") << "Memo_Output" << true;
    QTest::newRow("a command button: runs the table") << "BitBtn_View" << true;
    QTest::newRow("a table button: runs the selected table") << "Button_Table01" << true;
    QTest::newRow("folder list: opens the folder, no run") << "DirectoryListBox1" << false;
    QTest::newRow("drive list: no run") << "DriveComboBox1" << false;
  }
  void enter_does_what_the_focused_control_does() {
    QFETCH(QString, control);
    QFETCH(bool, runs);
    const QString folder = QFileInfo(folder_->Path("simple.tbl")).absolutePath() + "/";
    // Creating "sub" gives the folder list an entry besides the current folder. Only the
    // folder-list row expects Folder() to end in "sub/".
    QDir(folder).mkdir("sub");
    Open();
    // The folder list's current entry is the subfolder, its last entry.
    auto* folders = Find<QListWidget>("DirectoryListBox1");
    folders->setCurrentRow(folders->count() - 1);
    QWidget* focused = Find(control);
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    QTest::keyClick(focused, Qt::Key_Return);
    QCOMPARE(main_->Generate()->isVisible(), runs);
    // A run leaves the generation window open, so it is finished before the folder is checked.
    if (runs) FinishRun();
    QCOMPARE(main_->Folder(), control == "DirectoryListBox1" ? folder + "sub/" : folder);
  }

  void access_keys_are_unique_in_the_window() {
    Open();
    QMap<QKeySequence, QString> owners;
    // Each caption's mnemonic must be claimed once. A failing QVERIFY2 returns from the lambda
    // only, so the remaining captions are still checked and the test is still marked failed.
    auto claim = [&](const QString& text, const QString& owner) {
      const QKeySequence key = QKeySequence::mnemonic(text);
      if (key.isEmpty()) return;
      QVERIFY2(!owners.contains(key), qPrintable(key.toString() + ": " + owners.value(key) + " and " + owner));
      owners[key] = owner;
    };
    for (QAbstractButton* button : main_->findChildren<QAbstractButton*>())
      if (button->window() == main_.get()) claim(button->text(), button->objectName());
    for (QAction* menu : main_->menuBar()->actions()) claim(menu->text(), menu->text());
    // Checks that Alt+R is claimed, so the scan cannot pass simply because no mnemonic was found.
    QVERIFY(owners.contains(QKeySequence("Alt+R")));
  }

  void access_keys_act_data() {
    QTest::addColumn<int>("letter");
    QTest::addColumn<QString>("effect");
    QTest::newRow("Alt+R runs") << int(Qt::Key_R) << "run";
    QTest::newRow("Alt+A creates") << int(Qt::Key_A) << "create";
    QTest::newRow("Alt+F opens the preferences") << int(Qt::Key_F) << "prefs";
  }
  void access_keys_act() {
    QFETCH(int, letter);
    QFETCH(QString, effect);
    Open();
    // Create asks for a table name. Cancelling that prompt makes the single message counted below
    // the name prompt itself.
    Dialogs::SetNextTextAnswer(std::nullopt);  // Create asks for a name: cancelled
    QTest::keyClick(main_.get(), Qt::Key(letter), Qt::AltModifier);
    // An access key presses its button as a click would, a moment later.
    if (effect == "run") {
      QTRY_VERIFY(main_->Generate()->isVisible());
      FinishRun();
    } else if (effect == "create") {
      QTRY_COMPARE(Dialogs::MessageCount(), 1);
      QVERIFY(Dialogs::LastMessage().startsWith("Name of the new table file"));
    } else {
      auto* prefs = Find<QDialog>("PrefsForm");
      QTRY_VERIFY(prefs->isVisible());
      // The preferences dialog is rejected so that it does not stay open after the test.
      prefs->reject();
    }
  }

  void tab_goes_from_the_top_left_to_the_bottom_right() {
    Open();
    // Eleven named controls, then Button_Table01 to Button_Table20 (zero-padded to two digits),
    // then back to FileListBox1. That is 32 entries, reached by 31 Tab presses.
    QStringList expected{"FileListBox1", "DriveComboBox1", "DirectoryListBox1", "SpinEdit_RunCount",
                         "BitBtn_Run",   "BitBtn_Create",  "BitBtn_Edit",       "BitBtn_View",
                         "BitBtn_Prefs", "BitBtn_Exit",    "Memo_Output"};
    for (int i = 1; i <= 20; ++i) expected << QString("Button_Table%1").arg(i, 2, 10, QChar('0'));
    expected << "FileListBox1";  // and round again
    Find("FileListBox1")->setFocus();
    QTRY_VERIFY(Find("FileListBox1")->hasFocus());
    QStringList visited{"FileListBox1"};
    for (int i = 1; i < expected.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* focus = QApplication::focusWidget();
      while (focus && focus->objectName().isEmpty()) focus = focus->parentWidget();
      visited << (focus ? focus->objectName() : QString("(none)"));
    }
    QCOMPARE(visited, expected);
  }

  void the_output_scroll_bar_stands_out() {
    Open();
    // 500 lines overflow the panel, so the scroll bar has a handle. At value 0 the add-page part
    // of the groove lies below the handle.
    main_->Output()->AppendLines(Numbered(500));
    QScrollBar* bar = main_->Output()->verticalScrollBar();
    bar->setValue(0);
    // The style option is filled from the bar's own state, so the style reports the same handle
    // and groove rectangles it paints.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                      QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                      QStyle::SC_ScrollBarAddPage, bar);
    QVERIFY(!handle.isEmpty() && !groove.isEmpty());
    const QImage picture = bar->grab().toImage();
    // Compares the painted colours at the centres of the handle and the groove. The ratio must
    // reach at least 1.6.
    const double contrast = Contrast(picture.pixelColor(handle.center()), picture.pixelColor(groove.center()));
    QVERIFY2(contrast >= 1.6, qPrintable(QString("handle against groove: %1").arg(contrast)));
  }

  void fixed_size_dialogs_ask_for_no_minimise_or_maximise_data() {
    QTest::addColumn<QString>("dialog");
    QTest::newRow("preferences") << "PrefsForm";
    QTest::newRow("about box") << "AboutForm";
    QTest::newRow("Set Dice") << "DiceSettingForm";
    QTest::newRow("generation window") << "generate";
  }
  // A fixed size means the minimum equals the maximum. The flags must ask for a title bar but no
  // minimise, maximise or context-help button.
  void fixed_size_dialogs_ask_for_no_minimise_or_maximise() {
    QFETCH(QString, dialog);
    Open();
    auto* d = Find<QDialog>(dialog);
    QCOMPARE(d->minimumSize(), d->maximumSize());
    const Qt::WindowFlags flags = d->windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testAnyFlags(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                               Qt::WindowContextHelpButtonHint));
  }

  void aux_buttons_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("menu item") << "menu";
    QTest::newRow("Ctrl+B") << "key";
  }
  void aux_buttons() {
    QFETCH(QString, how);
    Open();
    QWidget* aux = Find("Panel_Secret");
    auto toggle = [&] {
      if (how == "menu") Action("actionAuxButtons")->trigger();
      else QTest::keyClick(main_.get(), Qt::Key_B, Qt::ControlModifier);
    };
    // The three widths are taken before showing the column, so hiding it can be checked to restore
    // each one exactly.
    const int output = Find("Panel_Output")->width();
    const int memo = Find("Memo_Output")->width();
    const int description = Find("Panel_Description")->width();
    QVERIFY(!aux->isVisible());

    toggle();
    QVERIFY(aux->isVisible());
    QVERIFY(Action("actionAuxButtons")->isChecked());
    // The column is 246 wide and sits at the right edge, and the output panel gives up that width.
    QCOMPARE(aux->x(), ClientSize().width() - 246);
    QCOMPARE(Find("Panel_Output")->width(), output - 246);

    toggle();
    QVERIFY(!aux->isVisible());
    QVERIFY(!Action("actionAuxButtons")->isChecked());
    QCOMPARE(Find("Panel_Output")->width(), output);
    QCOMPARE(Find("Memo_Output")->width(), memo);
    QCOMPARE(Find("Panel_Description")->width(), description);
  }

  void aux_panel_stays_at_the_right_edge_when_widened() {
    Open();
    Action("actionAuxButtons")->trigger();
    ResizeClient(1316, 704);
    QCOMPARE(Find("Panel_Secret")->x(), 1316 - 246);
    // The output grows by the 292 extra width and gives 246 to the column: 784 + 292 - 246 = 830.
    // The column starts at 1316 - 246 = 1070.
    QCOMPARE(Find("Panel_Output")->width(), 784 + (1316 - 1024) - 246);
  }

  void aux_keypad_sets_the_run_count() {
    Open();
    Action("actionAuxButtons")->trigger();
    QTest::mouseClick(Find<QPushButton>("Button_AuxKeyReset"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>("Button_AuxKey1"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>("Button_AuxKey2"), Qt::LeftButton);
    // Digit keys append to the count after the reset, so 1 then 2 gives 12. Backspace drops the
    // last digit, giving 1.
    QCOMPARE(main_->RunCount().Value(), 12);
    QTest::mouseClick(Find<QPushButton>("Button_AuxKeyBackspace"), Qt::LeftButton);
    QCOMPARE(main_->RunCount().Value(), 1);
  }

  void debug_menu_data() {
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("shown");
    // Clicks on the logo toggle the priming: odd counts arm it and even counts disarm it. Only a
    // lower-case 'd' then shows the menu and enables debugging.
    QTest::newRow("one click, then d") << 1 << "d" << true;
    QTest::newRow("two clicks disarm, then d") << 2 << "d" << false;
    QTest::newRow("three clicks, then d") << 3 << "d" << true;
    QTest::newRow("one click, then upper-case D") << 1 << "D" << false;
    QTest::newRow("no click, then d") << 0 << "d" << false;
  }
  void debug_menu() {
    QFETCH(int, clicks);
    QFETCH(QString, typed);
    Open();
    for (int i = 0; i < clicks; ++i) QTest::mouseClick(Find("Image_Logo"), Qt::LeftButton);
    QTest::keyClicks(Find("Memo_Output"), typed);
    // QTEST compares against the row's "shown" column directly, so that column is not fetched.
    QTEST(Find<QMenu>("menuDebug")->menuAction()->isVisible(), "shown");
    QTEST(Prefs().DebugEnabled(), "shown");
  }

  void debug_off_hides_the_menu_and_keeps_the_priming() {
    Open();
    QTest::mouseClick(Find("Image_Logo"), Qt::LeftButton);
    QTest::keyClick(main_.get(), 'd');
    QVERIFY(Find<QMenu>("menuDebug")->menuAction()->isVisible());
    // Turning debugging off hides the menu and disables debugging, but the logo's priming stays
    // set.
    Action("actionDebugOff")->trigger();
    QVERIFY(!Find<QMenu>("menuDebug")->menuAction()->isVisible());
    QVERIFY(!Prefs().DebugEnabled());
    QVERIFY(Prefs().DebugPrimed());
  }

  void save_ini_shortcut_works_with_the_menu_hidden() {
    Open();
    // Removing the settings file first means its reappearance proves that Ctrl+F3 wrote it.
    QFile::remove(folder_->SettingsPath());
    main_->RunCount().SetValue(33);
    QVERIFY(!Find<QMenu>("menuDebug")->menuAction()->isVisible());
    // The window is activated so its shortcut can fire while the debug menu is hidden.
    main_->activateWindow();
    QTest::keyClick(Find("Memo_Output"), Qt::Key_F3, Qt::ControlModifier);
    QTRY_VERIFY(QFile::exists(folder_->SettingsPath()));
    QCOMPARE(Settings(folder_->SettingsPath(), "/").Load().runCount, 33);
  }

  void output_commands_follow_the_contents() {
    Open();
    auto* output = main_->Output();
    auto enabled = [&] {
      QList<bool> states{Find<QPushButton>("BitBtn_Copy")->isEnabled(),
                         Find<QPushButton>("BitBtn_Print")->isEnabled(),
                         Action("actionCopy")->isEnabled(), Action("actionPrint")->isEnabled(),
                         Action("actionPopupCopy")->isEnabled(), Action("actionPopupPrint")->isEnabled()};
      return states;
    };
    QCOMPARE(enabled(), QList<bool>(6, false));
    // The six commands are enabled exactly while the output has at least one line, and an empty
    // line counts as one.
    output->AppendLines({""});  // one empty line is still a line
    QCOMPARE(enabled(), QList<bool>(6, true));
    output->ClearLines();
    QCOMPARE(enabled(), QList<bool>(6, false));
    // The aux column's copy and print never follow.
    QVERIFY(Find<QPushButton>("Button_AuxCopyOutput")->isEnabled());
    QVERIFY(Find<QPushButton>("Button_AuxPrintOutput")->isEnabled());
    // Save-to-file stays disabled here as well.
    QVERIFY(!Action("actionPopupSaveToFile")->isEnabled());
  }

  void output_panel_is_read_only() {
    Open();
    auto* output = main_->Output();
    output->AppendLines({"fixed text"});
    output->setFocus();
    QTest::keyClicks(output, "typed");
    // Typing, Backspace and a paste must each leave the text unchanged.
    QTest::keyClick(output, Qt::Key_Backspace);
    QTest::keyClick(output, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(output->Lines(), QStringList{"fixed text"});
  }

  void many_lines_are_appended_whole() {
    Open();
    QStringList lines = Numbered(100000);
    // 100000 lines go in as 60000 and then 40000, and all of them must come back in order.
    // Ctrl+End then scrolls to the bottom, so fewer than about 100 lines sit above the last one.
    main_->Output()->AppendLines(lines.mid(0, 60000));
    main_->Output()->AppendLines(lines.mid(60000));
    QCOMPARE(main_->Output()->Lines(), lines);
    QTest::keyClick(main_->Output(), Qt::Key_End, Qt::ControlModifier);
    QVERIFY(main_->Output()->FirstShownLine() > 99900);
  }

  void mouse_selection_and_ctrl_c_copy_part_of_the_output() {
    Open();
    QApplication::clipboard()->clear();
    auto* output = main_->Output();
    output->AppendLines({"alpha line", "beta line", "gamma line"});
    QWidget* view = output->viewport();
    const int row = QFontMetrics(output->font()).lineSpacing();
    // The press lands in the first row at x = 1. The drag and the release land near the right end
    // of the second row, which selects the first two lines.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(1, row / 2 + 2));
    // The move event is built by hand so that it carries the left button as held, which a drag
    // selection needs.
    QMouseEvent move(QEvent::MouseMove, QPointF(view->width() - 4, row + row / 2 + 2),
                     view->mapToGlobal(QPointF(view->width() - 4, row + row / 2 + 2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(view->width() - 4, row + row / 2 + 2));
    QTest::keyClick(output, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("alpha line\nbeta line"));
    // Ctrl+A then Ctrl+C copies every line, joined by '\n' with no trailing newline.
    QTest::keyClick(output, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(output, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("alpha line\nbeta line\ngamma line"));
  }

  void copy_puts_every_line_on_the_clipboard_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("Copy button") << "BitBtn_Copy";
    QTest::newRow("Output menu") << "actionCopy";
    QTest::newRow("popup menu") << "actionPopupCopy";
    QTest::newRow("aux column") << "Button_AuxCopyOutput";
  }
  void copy_puts_every_line_on_the_clipboard() {
    QFETCH(QString, control);
    Open();
    QApplication::clipboard()->clear();
    // The lines include an empty one, non-ASCII letters and a tab, and all must reach the
    // clipboard unchanged.
    QStringList lines{"First line", "", "Third line with ümlauts and a tab\there"};
    main_->Output()->AppendLines(lines);
    // Find and Action take a C string, so the name is converted to Latin-1 first.
    QByteArray name = control.toLatin1();
    if (control.startsWith("action")) Action(name.constData())->trigger();
    else QTest::mouseClick(Find<QPushButton>(name.constData()), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), lines.join('\n'));
    // The text stays selected.
    QCOMPARE(main_->Output()->SelectedText(), lines.join('\n'));
  }

  void print_writes_every_line_to_a_pdf() {
    // The PDF is checked with external poppler tools, so their absence fails the test rather than
    // skipping it.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    const QString pdffonts = QStandardPaths::findExecutable("pdffonts");
    if (pdftotext.isEmpty() || pdfinfo.isEmpty() || pdffonts.isEmpty())
      QFAIL("pdftotext, pdfinfo and pdffonts are needed (poppler-utils, scripts/install-deps.sh)");
    Open();
    QFont panelFont("Liberation Mono");
    panelFont.setPixelSize(14);
    main_->Output()->setFont(panelFont);
    QStringList lines = Numbered(150, "Printed line");
    // The 300 w's are counted again below, which shows the long line is wrapped rather than cut
    // off.
    lines << QString(300, 'w');  // wider than the page: continues on the next line
    main_->Output()->AppendLines(lines);
    const QString pdf = folder_->Path("printout.pdf");
    bool asked = false;
    Dialogs::SetNextPrintAnswer([&](QPrinter& printer) {
      asked = true;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      printer.setPageOrientation(QPageLayout::Landscape);  // the program sets portrait
      return true;
    });
    QTest::mouseClick(Find<QPushButton>("BitBtn_Print"), Qt::LeftButton);
    QVERIFY(asked);
    QVERIFY(QFile::exists(pdf));

    QString text = RunTool(pdftotext, {"-layout", pdf, "-"});
    qsizetype at = 0;
    for (int i = 0; i < 150; ++i) {
      QString line = lines[i];
      qsizetype found = text.indexOf(QRegularExpression(line + "\\s*\\n"), at);
      QVERIFY2(found >= 0, qPrintable("missing in order: " + line));
      at = found + line.size();
    }
    QCOMPARE(text.count('w'), 300);
    QString info = RunTool(pdfinfo, {pdf});
    QVERIFY2(info.contains(QRegularExpression("Title:\\s+Rollwright printout")), qPrintable(info));
    QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    QVERIFY(pages.hasMatch());
    QVERIFY(pages.captured(1).toInt() >= 2);  // a full page starts a new one
    QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(info);
    QVERIFY(size.hasMatch());
    QVERIFY2(size.captured(1).toDouble() < size.captured(2).toDouble(), "portrait");

    // In the panel's font, and no nearer the paper's edge than 15 mm, where
    // every printer prints.
    QVERIFY2(RunTool(pdffonts, {pdf}).contains("LiberationMono"), "the panel's font");
    // 15 mm is 15 / 25.4 * 72, about 42.5 points. Each word's box may come within 0.5 points of
    // that margin on any side.
    const qreal margin = 15 / 25.4 * 72;  // in points
    const QString boxes = RunTool(pdftotext, {"-bbox", pdf, "-"});
    QRegularExpression word("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\"");
    int words = 0;
    for (const QRegularExpressionMatch& m : word.globalMatch(boxes)) {
      ++words;
      QVERIFY2(m.captured(1).toDouble() >= margin - 0.5, qPrintable("left edge: " + m.captured(0)));
      QVERIFY2(m.captured(2).toDouble() >= margin - 0.5, qPrintable("top edge: " + m.captured(0)));
      QVERIFY2(m.captured(3).toDouble() <= size.captured(1).toDouble() - margin + 0.5,
               qPrintable("right edge: " + m.captured(0)));
      QVERIFY2(m.captured(4).toDouble() <= size.captured(2).toDouble() - margin + 0.5,
               qPrintable("bottom edge: " + m.captured(0)));
    }
    // Each numbered line holds three words, so more than 150 boxes shows the box output was
    // actually parsed.
    QVERIFY(words > 150);
  }

  void cancelled_print_prints_nothing() {
    Open();
    main_->Output()->AppendLines({"something"});
    const QString pdf = folder_->Path("cancelled.pdf");
    // The print answer returns false, as a cancelled dialog would, so no PDF may be written.
    Dialogs::SetNextPrintAnswer([&](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return false;
    });
    Action("actionPrint")->trigger();
    QVERIFY(!QFile::exists(pdf));
  }

  void font_dialog_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
  }
  void font_dialog() {
    QFETCH(bool, confirmed);
    Open();
    QFont before = main_->Output()->font();
    QFont chosen("Liberation Mono");
    chosen.setPixelSize(20);
    // Ctrl+F opens the font dialog. A confirmed font replaces the panel's font, and a cancel keeps
    // the one before.
    Dialogs::SetNextFontAnswer(confirmed ? std::optional<QFont>(chosen) : std::nullopt);
    QTest::keyClick(main_.get(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(main_->Output()->font(), confirmed ? chosen : before);
  }

  void closing_with_an_unwritable_settings_file_reports_and_closes() {
    folder_->WriteSettings("simple.tbl");
    // A plain file named "notafolder" stands where the settings file's folder should be, so the
    // settings cannot be written.
    WriteTextFile(folder_->Path("notafolder"), "x");
    const QString unwritable = folder_->Path("notafolder/rollwright.ini");
    main_ = CreateTestWindows(unwritable);
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    // Closing must still succeed after showing a single message that names the path. The queued Ok
    // answer dismisses that message.
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    QVERIFY(main_->close());
    QVERIFY(!main_->isVisible());
    QCOMPARE(Dialogs::MessageCount(), 1);
    QVERIFY(Dialogs::LastMessage().contains("notafolder"));
  }
};

// QTEST_MAIN builds a full application object, which these window tests need.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
