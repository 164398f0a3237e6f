// The twenty table buttons: captions and tooltips, the popup menu (Assign,
// Clear, Run, Find), dragging a file from the file list onto a button, "Clear
// All" with both answers, clicks, and the buttons kept in the settings file.
#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>

#include "Dialogs.h"
#include "GenerateWindow.h"
#include "MainWindow.h"
#include "OutputPanel.h"
#include "Settings.h"
#include "TableBrowser.h"
#include "TableButtons.h"
#include "app_test_support.h"

using namespace rollwright;
using namespace rollwright::testing;

namespace {
constexpr int kTimeout = 30000;

// The settings key of a button: the number is padded to two digits, so 5 gives "Table05" and 12
// gives "Table12", the form used in the [Buttons] text written below.
QByteArray ButtonKey(int number) {
  return QString("Table%1").arg(number, 2, 10, QChar('0')).toUtf8();
}
}  // namespace

class TableButtonsTest : public WindowTest {
  Q_OBJECT

 private:
  void SetUp() override {
    // A name with several dots, to show that only the last extension is dropped from the caption.
    WriteTextFile(folder_->Path("the.old.map.tbl"), ":Map\n.table main\nOld map.\n");
  }
  QPushButton* Button(int number) {
    // Buttons are named with a two-digit number, from Button_Table01 to Button_Table20.
    return Find<QPushButton>(QString("Button_Table%1").arg(number, 2, 10, QChar('0')));
  }
  QListWidget* FileList() { return Find<QListWidget>("FileListBox1"); }

  // Opens the popup menu on a button, as a right click does, and chooses an item.
  void Popup(int number, const char* item) {
    QPushButton* button = Button(number);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(button, &event);
    auto* menu = Find<QMenu>("PopupMenu_TableButton");
    QTRY_VERIFY(menu->isVisible());
    Find<QAction>(item)->trigger();
    menu->close();
  }
  // The mime data of a drag out of the file list, for the selected file.
  std::unique_ptr<QMimeData> DragFromFileList() {
    // The model builds the same mime data a drag out of the list carries for the selected rows;
    // the caller owns the returned object, hence the unique_ptr.
    QModelIndexList selected = FileList()->selectionModel()->selectedIndexes();
    return std::unique_ptr<QMimeData>(FileList()->model()->mimeData(selected));
  }
  // Sends a drag entering the button and, when it is accepted, the drop.
  bool Drop(int number, const QMimeData* data) {
    QPushButton* button = Button(number);
    const QPointF at(10, 10);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &drop);
    return drop.isAccepted();
  }

 private slots:

  // Five columns of 125x25 buttons in four rows: button 12 has index 11, so column 11 % 5 = 1 and
  // row 11 / 5 = 2, giving (125, 50).
  void buttons_as_designed() {
    Open();
    auto* panel = Find("Panel_TableButtons");
    for (int number = 1; number <= 20; ++number) {
      QPushButton* button = Button(number);
      QCOMPARE(button->parentWidget(), panel);
      QCOMPARE(button->size(), QSize(125, 25));
      QCOMPARE(button->pos(), QPoint(((number - 1) % 5) * 125, ((number - 1) / 5) * 25));
      QCOMPARE(button->text(), QString());
    }
  }

  void assign_by_the_popup_menu() {
    OpenOn("the.old.map.tbl");
    Popup(7, "actionButtonAssign");
    QCOMPARE(Button(7)->text(), QString("the.old.map"));  // only the last extension goes
    QCOMPARE(Button(7)->toolTip(), folder_->Path("the.old.map.tbl"));
    // Paths() is zero-based, so button 7 is at index 6.
    QCOMPARE(main_->TableButtonsPanel()->Paths()[6], folder_->Path("the.old.map.tbl"));
    QCOMPARE(Button(6)->text(), QString());
  }

  void long_captions_are_shortened_in_the_middle_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("fits");
    QTest::newRow("a short name stays whole") << "short name.tbl" << true;
    QTest::newRow("a long name") << "a_very_long_table_file_name_for_the_crypts.tbl" << false;
    QTest::newRow("a long name with an ampersand")
        << "Dungeons & Dragons & other very long names.tbl" << false;
  }
  // The caption must fit the room the style leaves for text; a name too long keeps both ends with
  // an ellipsis in the middle, and the tooltip always holds the whole path.
  void long_captions_are_shortened_in_the_middle() {
    QFETCH(QString, file);
    QFETCH(bool, fits);
    WriteTextFile(folder_->Path(file), ";x\n");
    OpenOn(file);
    Popup(1, "actionButtonAssign");
    QPushButton* button = Button(1);
    const QString caption = QFileInfo(file).completeBaseName();
    // What the button shows ("&&" stands for one "&").
    const QString shown = QString(button->text()).replace("&&", "&");
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // The width the style leaves for the text inside the button, without the frame and margins.
    const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    QVERIFY2(button->fontMetrics().horizontalAdvance(shown) <= room, qPrintable(shown));
    if (fits) {
      QCOMPARE(shown, caption);
    } else {
      // Both ends stay, an ellipsis stands for the middle.
      const qsizetype dots = shown.indexOf(QChar(0x2026));
      // At least three characters stay on each side of the ellipsis: dots > 2 leaves three or more
      // before it, and dots < size - 3 leaves three or more after it.
      QVERIFY2(dots > 2 && dots < shown.size() - 3, qPrintable(shown));
      QVERIFY(caption.startsWith(shown.left(dots)));
      QVERIFY(caption.endsWith(shown.mid(dots + 1)));
    }
    QCOMPARE(button->toolTip(), folder_->Path(file));  // the whole path
  }

  void assign_with_no_selection_unassigns() {
    OpenOn("simple.tbl");
    Popup(3, "actionButtonAssign");
    QCOMPARE(Button(3)->text(), QString("simple"));
    // Pointing the browser at the folder leaves nothing selected, so the second Assign clears the
    // button.
    main_->PointBrowserAt(QFileInfo(folder_->Path("simple.tbl")).absolutePath());
    Popup(3, "actionButtonAssign");
    QCOMPARE(Button(3)->text(), QString());
    QCOMPARE(Button(3)->toolTip(), QString());
  }

  void clear_by_the_popup_menu() {
    OpenOn("simple.tbl");
    Popup(1, "actionButtonAssign");
    Popup(2, "actionButtonAssign");
    Popup(1, "actionButtonClear");
    QCOMPARE(Button(1)->text(), QString());
    QCOMPARE(Button(2)->text(), QString("simple"));
  }

  void click_and_popup_run_the_assigned_file_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("click") << false;
    QTest::newRow("popup Run") << true;
  }
  void click_and_popup_run_the_assigned_file() {
    QFETCH(bool, byMenu);
    // The second argument is settings text, so button 12 starts already assigned.
    OpenOn("simple.tbl", "[Buttons]\nTable12=" + folder_->Path("the.old.map.tbl").toUtf8() + "\n");
    QCOMPARE(Button(12)->text(), QString("the.old.map"));
    main_->RunCount().SetValue(2);
    if (byMenu) Popup(12, "actionButtonRun");
    else QTest::mouseClick(Button(12), Qt::LeftButton);
    QVERIFY(!main_->isVisible());
    FinishRun();
    QCOMPARE(main_->Output()->Lines(), QStringList(2, "Old map."));
  }

  void buttons_without_a_file_do_nothing_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<bool>("assigned");
    QTest::newRow("click on a file that is gone") << false << true;
    QTest::newRow("popup Run on a file that is gone") << true << true;
    QTest::newRow("click on an unassigned button") << false << false;
    QTest::newRow("popup Run on an unassigned button") << true << false;
  }
  void buttons_without_a_file_do_nothing() {
    QFETCH(bool, byMenu);
    QFETCH(bool, assigned);
    const QString gone = folder_->Path("gone.tbl");
    // Table05 names a file that does not exist; the button still shows its caption, but neither a
    // click nor Run starts anything or touches the output.
    OpenOn("simple.tbl", assigned ? "[Buttons]\nTable05=" + gone.toUtf8() + "\n" : QByteArray());
    QCOMPARE(Button(5)->text(), assigned ? QString("gone") : QString());
    main_->Output()->AppendLines({"kept"});
    if (byMenu) Popup(5, "actionButtonRun");
    else QTest::mouseClick(Button(5), Qt::LeftButton);
    QVERIFY(main_->isVisible());
    QVERIFY(!main_->Generate()->isVisible());
    QCOMPARE(main_->Output()->Lines(), QStringList{"kept"});
  }

  void find_shows_the_file_in_the_browser() {
    QDir(QFileInfo(folder_->Path("x")).absolutePath()).mkdir("sub");
    WriteTextFile(folder_->Path("sub/far.tbl"), ";Far away\n");
    OpenOn("simple.tbl", "[Buttons]\nTable20=" + folder_->Path("sub/far.tbl").toUtf8() + "\n");
    Popup(20, "actionButtonFind");
    QCOMPARE(main_->Folder(), folder_->Path("sub/"));
    QCOMPARE(main_->SelectedTablePath(), folder_->Path("sub/far.tbl"));
    QCOMPARE(Find<QLabel>("Panel_Description")->text(), QString("Far away"));
  }

  void find_on_a_stale_button_opens_the_nearest_folder() {
    // The stored path lies in a folder that does not exist; Find opens the nearest existing folder
    // above it and selects nothing.
    OpenOn("simple.tbl", "[Buttons]\nTable04=" + folder_->Path("gone/far.tbl").toUtf8() + "\n");
    // Moving to the home folder first makes the change of folder by Find visible.
    main_->PointBrowserAt(QDir::homePath());
    Popup(4, "actionButtonFind");
    QCOMPARE(main_->Folder(), QFileInfo(folder_->Path("simple.tbl")).absolutePath() + "/");
    QVERIFY(main_->SelectedTablePath().isEmpty());
  }

  void find_on_an_unassigned_button_opens_the_home_folder() {
    OpenOn("simple.tbl");
    Popup(9, "actionButtonFind");
    // An unassigned button has no path, and Find opens the home folder.
    QCOMPARE(main_->Folder(), QDir::homePath() + "/");
  }

  void drag_from_the_file_list_assigns() {
    OpenOn("the.old.map.tbl");
    std::unique_ptr<QMimeData> data = DragFromFileList();
    QVERIFY(data);
    // A drag from the file list carries this table-file format, the only one the buttons take.
    QVERIFY(data->hasFormat(kTableFileMimeType));
    QVERIFY(Drop(14, data.get()));
    QCOMPARE(Button(14)->text(), QString("the.old.map"));
    QCOMPARE(Button(14)->toolTip(), folder_->Path("the.old.map.tbl"));
  }

  void drags_from_elsewhere_are_refused_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("a file from another program") << "text/uri-list";
    QTest::newRow("plain text") << "text/plain";
  }
  void drags_from_elsewhere_are_refused() {
    QFETCH(QString, format);
    OpenOn("simple.tbl");
    QMimeData data;
    // Same path, other formats: the buttons refuse these on entry, so nothing is dropped and the
    // caption stays empty.
    data.setData(format, ("file://" + folder_->Path("simple.tbl")).toUtf8());
    QVERIFY(!Drop(2, &data));
    QCOMPARE(Button(2)->text(), QString());
  }

  void clear_all_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("OK clears every button") << int(QMessageBox::Ok) << true;
    QTest::newRow("Cancel keeps every button") << int(QMessageBox::Cancel) << false;
  }
  void clear_all() {
    QFETCH(int, answer);
    QFETCH(bool, cleared);
    // All twenty buttons start assigned to t1.tbl to t20.tbl; the files need not exist.
    QByteArray buttons = "[Buttons]\n";
    for (int number = 1; number <= 20; ++number)
      buttons += ButtonKey(number) + "=" + folder_->Path(QString("t%1.tbl").arg(number)).toUtf8() + "\n";
    OpenOn("simple.tbl", buttons);
    QCOMPARE(Button(20)->text(), QString("t20"));
    Dialogs::SetNextAnswer(QMessageBox::StandardButton(answer));
    Find<QAction>("actionClearAll")->trigger();
    QCOMPARE(Dialogs::LastMessage(), QString("Clear all table buttons?"));
    QCOMPARE(Dialogs::MessageCount(), 1);
    for (int number = 1; number <= 20; ++number)
      QCOMPARE(Button(number)->text(), cleared ? QString() : QString("t%1").arg(number));

    // Closing saves the settings. Every key is written even when empty, so the saved text holds
    // each "\nTableNN=" line with either answer.
    main_->close();
    const QByteArray saved = ReadTextFile(folder_->SettingsPath());
    SettingsValues values = Settings(folder_->SettingsPath(), "/").Load();
    for (int number = 1; number <= 20; ++number) {
      QVERIFY2(saved.contains("\n" + ButtonKey(number) + "="), ButtonKey(number).constData());
      QCOMPARE(values.tableButtons[number - 1],
               cleared ? QString() : folder_->Path(QString("t%1.tbl").arg(number)));
    }
  }

  void buttons_are_saved_and_restored() {
    OpenOn("the.old.map.tbl");
    Popup(1, "actionButtonAssign");
    std::unique_ptr<QMimeData> data = DragFromFileList();
    QVERIFY(Drop(17, data.get()));
    main_->close();
    // The old window is destroyed before a new one is built from the same settings file.
    main_.reset();
    main_ = CreateTestWindows(folder_->SettingsPath());
    // Assignments by the popup and by a drop both come back; button 2, never assigned, stays
    // empty.
    QCOMPARE(Button(1)->text(), QString("the.old.map"));
    QCOMPARE(Button(17)->toolTip(), folder_->Path("the.old.map.tbl"));
    QCOMPARE(Button(2)->text(), QString());
  }
};

QTEST_MAIN(TableButtonsTest)
#include "table_buttons_test.moc"
