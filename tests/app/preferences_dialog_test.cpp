// The preferences dialog and the about box: every control and its immediate
// effect on the main window's fields, the limits of the page width, the
// coin-flip styles and "File Path in Errors" following the debug menu.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>

#include "AboutBox.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "OutputPanel.h"
#include "PreferencesDialog.h"
#include "app_test_support.h"

using namespace rollwright;
using namespace rollwright::testing;

// Each slot opens the main window through Open or OpenOn and drives the real preferences dialog.
// It checks the widgets and the values Prefs() holds right after each action, both before and
// after the dialog closes.
class PreferencesDialogTest : public WindowTest {
  Q_OBJECT

 private:
  // The dialog is looked up again on every call, by the object name "PrefsForm" among main_'s
  // children, so each helper sees the dialog as it is at that moment.
  QDialog* Dialog() { return main_->findChild<QDialog*>("PrefsForm"); }
  template <typename T = QWidget>
  T* Control(const char* name) {
    // Controls are looked up under Dialog() by object name, with T as the widget type the caller
    // expects.
    return testing::NamedChild<T>(Dialog(), name);
  }
  QSpinBox* Width() { return Control<QSpinBox>("SpinEdit_Width"); }
  // This is the spin box's own line edit, so typing goes where a user's keystrokes would, and its
  // text can be selected as a whole.
  QLineEdit* WidthText() { return Width()->findChild<QLineEdit*>(); }

  // After the toolbar click, the dialog is made the active window and the helper waits for that,
  // so key clicks sent afterwards reach its controls. QTRY_VERIFY keeps polling until its
  // condition holds or it times out.
  void OpenPrefs() {
    QTest::mouseClick(Find<QPushButton>("BitBtn_Prefs"), Qt::LeftButton);
    QTRY_VERIFY(Dialog()->isVisible());
    Dialog()->activateWindow();
    QTRY_VERIFY(Dialog()->isActiveWindow());
  }
  // Clicks the given standard button of ButtonBox_Prefs and waits until the dialog is hidden, so
  // the next step sees it closed.
  void ClosePrefs(QDialogButtonBox::StandardButton which) {
    auto* box = Control<QDialogButtonBox>("ButtonBox_Prefs");
    QTest::mouseClick(box->button(which), Qt::LeftButton);
    QTRY_VERIFY(!Dialog()->isVisible());
  }
  // Select-all followed by Backspace empties the field first, so the typed text replaces the value
  // instead of joining it. An empty text leaves the field empty.
  void TypeWidth(const QString& text) {
    Width()->setFocus();
    QTRY_VERIFY(Width()->hasFocus());
    WidthText()->selectAll();
    QTest::keyClick(WidthText(), Qt::Key_Backspace);
    QTest::keyClicks(WidthText(), text);
  }
  // The page_width rows rely on leaving the spin box to pull an out-of-range entry back inside 1
  // to 196.
  void LeaveWidth() {
    // The focus moves on to the editor field.
    Control<QLineEdit>("Edit_TableEditor")->setFocus();
    QTRY_VERIFY(!Width()->hasFocus());
  }

 private slots:
  // Checks the fixed size of 478 by 255, the modality, the width range of 1 to 196, the texts and
  // tool tips, and the right-to-left layout of all three check boxes, which puts each box to the
  // right of its text.
  void dialog_as_designed() {
    Open();
    OpenPrefs();
    QCOMPARE(Dialog()->windowTitle(), QString("Rollwright Preferences"));
    QCOMPARE(Dialog()->size(), QSize(478, 255));
    QVERIFY(Dialog()->isModal());
    QCOMPARE(Width()->minimum(), 1);
    QCOMPARE(Width()->maximum(), 196);
    QCOMPARE(Width()->toolTip(), QString("Default line length for table output"));
    QCOMPARE(Control<QLabel>("Label_Width")->toolTip(), Width()->toolTip());
    QCOMPARE(Control<QLineEdit>("Edit_TableEditor")->toolTip(),
             QString("Set the external program used for editing tables"));
    QCOMPARE(Control<QCheckBox>("CheckBox_Verbose")->text(), QString("File Path in Errors"));
    QCOMPARE(Control<QCheckBox>("CheckBox_Verbose")->toolTip(),
             QString("Error messages include full file path instead of name only"));
    QCOMPARE(Control<QCheckBox>("CheckBox_Blink")->text(), QString("Blink Small Dice Rolls"));
    QCOMPARE(Control<QCheckBox>("CheckBox_Blink")->toolTip(),
             QString("Blank the roll result briefly when rolling dice where number x sides = less than 16"));
    QCOMPARE(Control<QCheckBox>("CheckBox_NumberView")->text(), QString("Show line numbers in View"));
    QCOMPARE(Control<QComboBox>("ComboBox_FlipOptions")->toolTip(),
             QString("Characters to display for the coin flip 1d2"));
    QCOMPARE(Control<QLabel>("Label_FlipOptions")->text(), QString("d2 Result Style"));
    QVERIFY(!Control<QComboBox>("ComboBox_FlipOptions")->isEditable());
    for (const char* box : {"CheckBox_Verbose", "CheckBox_Blink", "CheckBox_NumberView"})
      QCOMPARE(Control<QCheckBox>(box)->layoutDirection(), Qt::RightToLeft);
    ClosePrefs(QDialogButtonBox::Ok);
  }

  // One row for each of the three ways in: the toolbar button, the Settings menu action and the
  // button in the aux column.
  void opened_from_every_place_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("Prefs button") << "BitBtn_Prefs";
    QTest::newRow("Settings menu") << "actionPreferences";
    QTest::newRow("aux column") << "Button_AuxPreferences";
  }
  void opened_from_every_place() {
    QFETCH(QString, control);
    Open();
    // The menu entry is a QAction and is triggered. The two buttons are clicked with the mouse,
    // the aux one only after actionAuxButtons has been triggered.
    if (control == "actionPreferences") {
      Find<QAction>(control)->trigger();
    } else {
      if (control.startsWith("Button_Aux")) Find<QAction>("actionAuxButtons")->trigger();
      QTest::mouseClick(Find<QPushButton>(control), Qt::LeftButton);
    }
    QTRY_VERIFY(Dialog()->isVisible());
    ClosePrefs(QDialogButtonBox::Cancel);
  }

  // The list must hold exactly these seven entries in this order, so a style number picks an entry
  // by its position.
  void coin_flip_styles_are_the_seven_pairs() {
    Open();
    auto* list = Control<QComboBox>("ComboBox_FlipOptions");
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    QCOMPARE(entries, (QStringList{"1 2", "0 1", "H T", "↑ ↓", "▲ ▼", "☺ ☻", "♀ ♂"}));
  }

  void choosing_a_style_sets_it_and_shows_again() {
    Open();
    OpenPrefs();
    auto* list = Control<QComboBox>("ComboBox_FlipOptions");
    QCOMPARE(list->currentIndex(), 0);  // FlipStyle 1
    list->setFocus();
    // Two steps down from index 0 reach index 2, "H T", and FlipStyle becomes 3. The stored style
    // is the index plus one, and it changes at once, not on OK.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(Prefs().FlipStyle(), 3);
    // Cancel leaves the changed style in place, and reopening the dialog shows it again.
    ClosePrefs(QDialogButtonBox::Cancel);
    QCOMPARE(Prefs().FlipStyle(), 3);
    OpenPrefs();
    QCOMPARE(list->currentText(), QString("H T"));
    ClosePrefs(QDialogButtonBox::Ok);
  }

  // FlipStyle 9 has no entry among the seven, so the list shows no selection (index -1), and
  // opening the dialog does not overwrite the stored 9.
  void a_style_outside_the_list_selects_nothing() {
    Open();
    Prefs().SetFlipStyle(9);
    OpenPrefs();
    QCOMPARE(Control<QComboBox>("ComboBox_FlipOptions")->currentIndex(), -1);
    QCOMPARE(Prefs().FlipStyle(), 9);
    ClosePrefs(QDialogButtonBox::Ok);
  }

  // whileTyping is the width Prefs() holds while the focus is still in the field, and afterLeaving
  // is the width once the focus has moved on. A setting of 500 already shows as the maximum, 196.
  void page_width_data() {
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QString>("typed");   // empty: nothing typed
    QTest::addColumn<int>("whileTyping");
    QTest::addColumn<int>("afterLeaving");
    QTest::newRow("500 from the settings file shows 196") << QByteArray("500") << "" << 196 << 196;
    QTest::newRow("80 stays") << QByteArray("80") << "" << 80 << 80;
    QTest::newRow("typed inside the limits") << QByteArray("80") << "132" << 132 << 132;
    QTest::newRow("typed above: kept until the field is left") << QByteArray("80") << "300" << 300 << 196;
    QTest::newRow("typed above from the upper limit") << QByteArray("196") << "999" << 999 << 196;
    QTest::newRow("typed zero: nearest limit 1") << QByteArray("80") << "0" << 0 << 1;
    // An empty column means nothing is typed, so "<empty>" marks the row that erases the field and
    // then types an empty text; the width then reads 1.
    QTest::newRow("emptied: 1") << QByteArray("80") << "<empty>" << 1 << 1;
  }
  void page_width() {
    QFETCH(QByteArray, setting);
    QFETCH(QString, typed);
    Open("[Default]\nScreenWidth=" + setting + "\n");
    OpenPrefs();
    // The width follows each keystroke unchecked, so 300 or 0 is held while typing. Leaving the
    // field clamps it to the nearest limit, for example 300 to 196 and 0 to 1.
    if (!typed.isEmpty()) TypeWidth(typed == "<empty>" ? QString() : typed);
    QTEST(Prefs().PrefWidth(), "whileTyping");
    LeaveWidth();
    QTEST(Prefs().PrefWidth(), "afterLeaving");
    QTEST(Width()->value(), "afterLeaving");
    // The width was already written when the field was left, so Cancel keeps it.
    ClosePrefs(QDialogButtonBox::Cancel);  // undoes nothing
    QTEST(Prefs().PrefWidth(), "afterLeaving");
  }

  // With no ScreenWidth in the settings, one Up arrow is expected to give 81. So the start is 80,
  // and the change takes effect without OK or leaving the field.
  void width_arrows_change_the_width_at_once() {
    Open();
    OpenPrefs();
    Width()->setFocus();
    QTest::keyClick(Width(), Qt::Key_Up);
    QCOMPARE(Prefs().PrefWidth(), 81);
    ClosePrefs(QDialogButtonBox::Ok);
  }

  // PrefEditor follows each keystroke: End followed by " -s" gives "gedit -s", and clearing the
  // field gives an empty string.
  void table_editor_follows_every_keystroke_and_may_be_emptied() {
    Open("[Default]\nTableEditor=gedit\n");
    OpenPrefs();
    auto* editor = Control<QLineEdit>("Edit_TableEditor");
    QCOMPARE(editor->text(), QString("gedit"));
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, " -s");
    QCOMPARE(Prefs().PrefEditor(), QString("gedit -s"));
    editor->clear();
    QCOMPARE(Prefs().PrefEditor(), QString());
    ClosePrefs(QDialogButtonBox::Cancel);
    // Closing the main window is what writes the settings file, which then holds an empty
    // "TableEditor=" line.
    main_->close();
    QVERIFY(ReadTextFile(folder_->SettingsPath()).contains("TableEditor=\n"));
    // An empty editor reads back as the default one.
    QCOMPARE(Settings(folder_->SettingsPath(), "/").Load().tableEditor, QString("xdg-open"));
  }

  void blink_sets_the_delay_and_cancel_keeps_it() {
    Open("[Roll]\nDelay=100\n");
    OpenPrefs();
    auto* blink = Control<QCheckBox>("CheckBox_Blink");
    QVERIFY(blink->isChecked());
    // The check boxes are laid out right to left, so the indicator sits at the right end. The
    // click lands 8 pixels in from the right edge, halfway down.
    QTest::mouseClick(blink, Qt::LeftButton, {}, QPoint(blink->width() - 8, blink->height() / 2));
    QVERIFY(!blink->isChecked());
    // Unchecking sets DelayTime from 100 to 0 at once, and Cancel keeps the 0.
    QCOMPARE(Prefs().DelayTime(), 0);
    ClosePrefs(QDialogButtonBox::Cancel);
    QCOMPARE(Prefs().DelayTime(), 0);
    OpenPrefs();
    QVERIFY(!blink->isChecked());  // not refreshed on opening
    // Checking again gives 200, not the 100 the file started with.
    blink->click();
    QCOMPARE(Prefs().DelayTime(), 200);
    ClosePrefs(QDialogButtonBox::Ok);
  }

  // CheckBox_Verbose is shown only while debugging is enabled, and its checked state stays while
  // it is hidden.
  void file_path_in_errors_follows_the_debug_menu() {
    Open();
    OpenPrefs();
    QVERIFY(!Control<QCheckBox>("CheckBox_Verbose")->isVisible());
    ClosePrefs(QDialogButtonBox::Ok);

    // Debugging is switched on by clicking the logo and then typing "d" into the output panel.
    QTest::mouseClick(Find("Image_Logo"), Qt::LeftButton);
    QTest::keyClicks(main_->Output(), "d");
    QVERIFY(Prefs().DebugEnabled());
    OpenPrefs();
    auto* verbose = Control<QCheckBox>("CheckBox_Verbose");
    QVERIFY(verbose->isVisible());
    QVERIFY(!verbose->isChecked());
    // The click sets prefVerbose at once, and Cancel does not undo it.
    verbose->click();
    QVERIFY(Prefs().prefVerbose());
    ClosePrefs(QDialogButtonBox::Cancel);
    QVERIFY(Prefs().prefVerbose());

    // actionDebugOff hides the box again, but the box still shows as checked.
    Find<QAction>("actionDebugOff")->trigger();
    OpenPrefs();
    QVERIFY(!verbose->isVisible());
    QVERIFY(verbose->isChecked());
    ClosePrefs(QDialogButtonBox::Ok);
  }

  // The box opens checked while NumberView is false, so the first View shows plain lines. The box
  // has to be clicked off and on again to turn numbering on.
  void line_numbers_in_view_start_off_whatever_the_box_shows() {
    WriteTextFile(folder_->Path("two.tbl"), "first\nsecond\n");
    OpenOn("two.tbl");
    OpenPrefs();
    auto* numbers = Control<QCheckBox>("CheckBox_NumberView");
    QVERIFY(numbers->isChecked());
    QVERIFY(!Prefs().NumberView());
    ClosePrefs(QDialogButtonBox::Ok);
    QTest::mouseClick(Find<QPushButton>("BitBtn_View"), Qt::LeftButton);
    QTRY_COMPARE(main_->Output()->Lines(), (QStringList{"first", "second"}));

    OpenPrefs();
    numbers->click();
    numbers->click();
    QVERIFY(Prefs().NumberView());
    ClosePrefs(QDialogButtonBox::Cancel);
    QTest::mouseClick(Find<QPushButton>("BitBtn_View"), Qt::LeftButton);
    // A numbered line is the number, a closing parenthesis and two spaces, then the text.
    QTRY_COMPARE(main_->Output()->Lines(), (QStringList{"1)  first", "2)  second"}));
  }

  // Commands with arguments, one of them given by full path, to check that the field is wide
  // enough to show all of it.
  void the_editor_field_shows_a_command_with_arguments_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("gedit in a new window") << "gedit --new-window";
    QTest::newRow("emacsclient with a frame") << "emacsclient --create-frame";
    QTest::newRow("kate by its full path") << "/usr/bin/kate --new -b";
  }
  void the_editor_field_shows_a_command_with_arguments() {
    QFETCH(QString, command);
    Open("[Default]\nTableEditor=" + command.toUtf8() + "\n");
    OpenPrefs();
    auto* editor = Control<QLineEdit>("Edit_TableEditor");
    QCOMPARE(editor->text(), command);
    // The whole command is in sight, not just its tail.
    QStyleOptionFrame option;
    option.initFrom(editor);
    option.rect = editor->rect();
    // The frame width is taken from the style only when the editor has a frame, so the contents
    // rectangle matches how the field is drawn.
    option.lineWidth = editor->hasFrame() ? editor->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, editor) : 0;
    const QRect room = editor->style()->subElementRect(QStyle::SE_LineEditContents, &option, editor);
    // The text has to fit in the contents rectangle with 4 pixels to spare. On failure, the
    // message gives both widths.
    QVERIFY2(editor->fontMetrics().horizontalAdvance(command) + 4 <= room.width(),
             qPrintable(QString("%1 pixels of text in %2").arg(editor->fontMetrics().horizontalAdvance(command)).arg(room.width())));
    // The editor's geometry must also lie wholly inside the dialog.
    QVERIFY(Dialog()->rect().contains(editor->geometry()));
    ClosePrefs(QDialogButtonBox::Ok);
  }

  void the_check_boxes_line_up() {
    Open();
    OpenPrefs();
    // The boxes of "Blink Small Dice Rolls" and "Show line numbers in View",
    // one above the other, stand at the same place.
    auto boxLeft = [this](const char* name) {
      auto* box = Control<QCheckBox>(name);
      QStyleOptionButton option;
      option.initFrom(box);
      option.text = box->text();
      // subElementRect gives the indicator in left-to-right terms. visualRect mirrors it for a
      // right-to-left box, and mapTo turns its left edge into dialog coordinates so that boxes in
      // different places can be compared.
      QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
      indicator = QStyle::visualRect(box->layoutDirection(), box->rect(), indicator);
      return box->mapTo(Dialog(), indicator.topLeft()).x();
    };
    QCOMPARE(boxLeft("CheckBox_Blink"), boxLeft("CheckBox_NumberView"));
    ClosePrefs(QDialogButtonBox::Ok);
  }

  // The box is opened from actionAbout. The test checks the title, the size of 539 by 200, the
  // absent close button, the logo pixmap, and a version label reading "Version" followed by three
  // dot-separated numbers.
  void about_box() {
    Open();
    Find<QAction>("actionAbout")->trigger();
    auto* about = main_->findChild<QDialog*>("AboutForm");
    QTRY_VERIFY(about->isVisible());
    QCOMPARE(about->windowTitle(), QString("About Rollwright"));
    QCOMPARE(about->size(), QSize(539, 200));
    QVERIFY(!(about->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!about->findChild<QLabel*>("Image_Logotype")->pixmap().isNull());
    // The version of the program, as its build was told.
    auto* version = about->findChild<QLabel*>("Label_Version");
    QVERIFY(version && version->isVisible());
    QVERIFY2(QRegularExpression("^Version \\d+\\.\\d+\\.\\d+").match(version->text()).hasMatch(),
             qPrintable(version->text()));
    auto* ok = about->findChild<QPushButton*>("Button_OK");
    // Button_OK is the default button, so Return alone closes the box.
    QVERIFY(ok->isDefault());
    QTest::keyClick(about, Qt::Key_Return);
    QTRY_VERIFY(!about->isVisible());
  }
};

QTEST_MAIN(PreferencesDialogTest)
#include "preferences_dialog_test.moc"
