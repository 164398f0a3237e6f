// The main window.
#include "MainWindow.h"

#include <functional>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>

#include "AboutBox.h"
#include "AuxPanel.h"
#include "DicePanel.h"
#include "Dialogs.h"
#include "EditorLauncher.h"
#include "Fonts.h"
#include "GenerateWindow.h"
#include "OutputPanel.h"
#include "OutputPrinter.h"
#include "PackPicture.h"
#include "Pictures.h"
#include "PreferencesDialog.h"
#include "RunCountPanel.h"
#include "TableBrowser.h"
#include "TableButtons.h"
#include "TableCheck.h"
#include "TableFiles.h"
#include "ViewLoader.h"

namespace rollwright {

namespace {

// The designed client size. Measured against the rule's 1024 × 705, this gives dh = −1 and dw =
// −8, so at this size heights shrink by 1 pixel and widths by 8.
constexpr int kClientWidth = 1016;
constexpr int kClientHeight = 704;

// Calls back whenever the watched widget has changed its size.
class ResizeWatch : public QObject {
 public:
  // Parented to the watched widget, so it is deleted together with it.
  ResizeWatch(QWidget* widget, std::function<void()> resized)
      : QObject(widget), resized_(std::move(resized)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) resized_();
    // Returning false lets the widget still handle its own resize.
    return false;
  }

 private:
  std::function<void()> resized_;
};

// Starts from the child's parent, so an object is never its own descendant; a null child gives
// false.
bool IsStrictDescendant(const QObject* child, const QObject* ancestor) {
  for (const QObject* o = child ? child->parent() : nullptr; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace

// Regions, buttons and menus are built first, because OrderTabStops, FormCreate and
// RecordDesignedSizes look the children up by name. The final resize comes after the designed
// sizes have been recorded.
MainWindow::MainWindow(const QString& settingsPath, QWidget* parent)
    : QMainWindow(parent), settings_(settingsPath) {
  setObjectName("MainForm");
  LoadPictures();
  // Children that set no font of their own inherit this one.
  QFont windowFont = PixelFont("Verdana", 11);
  setFont(windowFont);

  client_ = new QWidget(this);
  client_->setObjectName("ClientArea");
  // The regions are placed for this size; a smaller window would cut them off.
  client_->setMinimumSize(kClientWidth, kClientHeight);
  setCentralWidget(client_);
  BuildRegions();
  BuildCommandButtons();
  BuildMenus();
  OrderTabStops();

  // Every size change of the client area reapplies the resize rule.
  new ResizeWatch(client_, [this] { ApplyLayout(); });
  // The window sees every key before the focused control does; this is the
  // only filter through which it sees them.
  qApp->installEventFilter(this);

  FormCreate();
  // The menu bar's height is added so the client area itself gets 1016 × 704.
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
}

// The filter is application-wide and would otherwise keep calling into a destroyed window.
MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::BuildRegions() {
  auto* logotype = new QLabel(client_);
  logotype->setObjectName("Panel_Logotype");
  logotype->setGeometry(0, 2, 351, 56);
  logotype->setPixmap(RenderPicture(kLogotypePicture, QSize(351, 56)));

  runCountPanel_ = new RunCountPanel(client_);
  runCountPanel_->setGeometry(353, 2, 281, 64);
  // The run count panel and the aux keypad both edit runCount_. SetOnChange pushes every new value
  // back into the panel, so its field shows changes from either source and from the dice.
  connect(runCountPanel_, &RunCountPanel::DigitPressed, this, [this](int d) { runCount_.Digit(d); });
  connect(runCountPanel_, &RunCountPanel::BackspacePressed, this, [this] { runCount_.Backspace(); });
  connect(runCountPanel_, &RunCountPanel::ResetPressed, this, [this] { runCount_.Reset(); });
  connect(runCountPanel_, &RunCountPanel::FieldChanged, this,
          [this](int value) { runCount_.SetValue(value); });
  runCount_.SetOnChange([this](int value) { runCountPanel_->ShowValue(value); });
  dice_ = new DicePanel(preferences_, random_, client_);
  dice_->setGeometry(636, 0, DicePanel::kWidth, DicePanel::kHeight);
  // The run count field follows the count.
  connect(dice_, &DicePanel::RunCountChosen, this, [this](int count) { runCount_.SetValue(count); });

  description_ = new QLabel(client_);
  description_->setObjectName("Panel_Description");
  description_->setFont(PixelFont("Arial", 13, true));
  description_->setGeometry(253, 94, 760, 33);
  description_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  description_->setTextFormat(Qt::PlainText);  // a table's first line is never markup

  auto* outputPanel = new QWidget(client_);
  outputPanel->setObjectName("Panel_Output");
  outputPanel->setGeometry(242, 126, 784, 474);
  output_ = new OutputPanel(outputPanel);
  output_->setGeometry(8, 0, 764, 478);
  // Stands in for output_ inside the same panel while View loads a file.
  loading_ = new QLabel("LOADING FILE ", outputPanel);
  loading_->setObjectName("Label_Loading");
  loading_->setFont(PixelFont("Courier New", 19, true));
  loading_->setGeometry(300, 220, 220, 30);
  loading_->hide();
  // The copy and print commands are enabled only while the panel holds at least one line.
  connect(output_, &OutputPanel::HoldsLineChanged, this, &MainWindow::UpdateOutputCommands);
  // A file being viewed arrives in batches of lines through LinesLoaded. Finished and Failed both
  // bring the output panel back.
  viewLoader_ = new ViewLoader(this);
  connect(viewLoader_, &ViewLoader::LinesLoaded, this, &MainWindow::ViewLinesLoaded);
  connect(viewLoader_, &ViewLoader::Finished, this, &MainWindow::ViewLoaded);
  connect(viewLoader_, &ViewLoader::Failed, this, &MainWindow::ViewFailed);

  browser_ = new TableBrowser(client_);
  browser_->setGeometry(0, 65, 249, 640);
  connect(browser_, &TableBrowser::SelectionChanged, this, &MainWindow::TableSelectionChanged);
  // From the file list the focus stays where it is.
  connect(browser_, &TableBrowser::RunRequested, this, [this] { RunTable(selectedTable_); });
  connect(browser_, &TableBrowser::EditRequested, this, &MainWindow::EditTable);
  connect(browser_, &TableBrowser::ViewRequested, this, &MainWindow::View);
  connect(browser_, &TableBrowser::NotesRequested, this, &MainWindow::Notes);
  connect(browser_, &TableBrowser::CheckRequested, this, &MainWindow::CheckTable);
  connect(browser_, &TableBrowser::StatisticsRequested, this, &MainWindow::Statistics);

  tableButtons_ = new TableButtons(client_);
  tableButtons_->setGeometry(252, 605, 626, 100);
  // The buttons ask for the selected path at the moment they need it, through this callback.
  tableButtons_->SetSelectedPathSource([this] { return selectedTable_; });
  connect(tableButtons_, &TableButtons::RunRequested, this, [this](const QString& path) { RunTable(path); });
  connect(tableButtons_, &TableButtons::FindRequested, this, &MainWindow::PointBrowserAt);

  auto* logoPanel = new QWidget(client_);
  logoPanel->setObjectName("Panel_Logo");
  logoPanel->setGeometry(878, 604, 142, 100);
  packPicture_ = new PackPicture(logoPanel);
  // At the left of its panel, so that it ends at the right edge of the
  // smallest window instead of two pixels beyond it.
  packPicture_->setGeometry(0, 0, 138, 100);
  // Never shown; it only holds the default picture that ShowPackPicture falls back to.
  savedPicture_ = new QLabel(logoPanel);
  savedPicture_->setObjectName("Image_Saved");
  savedPicture_->setPixmap(RenderPicture(kPackPicture, QSize(138, 100)));
  savedPicture_->hide();
  packPicture_->setPixmap(savedPicture_->pixmap());
  connect(packPicture_, &PackPicture::Clicked, this, &MainWindow::PackPictureClicked);

  aux_ = new AuxPanel(client_);
  // Placed at x 1026, past the client's right edge. ToggleAuxButtons moves it to the right edge
  // when it is shown.
  aux_->setGeometry(1026, 0, AuxPanel::kWidth, AuxPanel::kHeight);
  aux_->hide();
  connect(aux_, &AuxPanel::DigitPressed, this, [this](int d) { runCount_.Digit(d); });
  connect(aux_, &AuxPanel::BackspacePressed, this, [this] { runCount_.Backspace(); });
  connect(aux_, &AuxPanel::ResetPressed, this, [this] { runCount_.Reset(); });
  connect(aux_, &AuxPanel::RunTable, this, &MainWindow::Run);
  connect(aux_, &AuxPanel::EditTable, this, &MainWindow::EditTable);
  connect(aux_, &AuxPanel::CreateNew, this, &MainWindow::CreateTable);
  connect(aux_, &AuxPanel::ViewTable, this, &MainWindow::View);
  connect(aux_, &AuxPanel::Preferences, this, &MainWindow::ShowPreferences);
  connect(aux_, &AuxPanel::PrintOutput, this, &MainWindow::PrintOutput);
  connect(aux_, &AuxPanel::CopyOutput, this, &MainWindow::CopyOutput);
  connect(aux_, &AuxPanel::Exit, this, &QWidget::close);
}

// Nine buttons at 85-pixel steps (75 wide, 10-pixel gaps); the last one ends at x 755, inside the
// 760-wide panel. With Tab-only focus, a click does not take the focus away from the output or the
// file list.
void MainWindow::BuildCommandButtons() {
  auto* panel = new QWidget(client_);
  panel->setObjectName("Panel_SpeedButtons");
  panel->setGeometry(254, 64, 760, 30);
  struct Command {
    const char* caption;
    const char* name;
    const char* hint;
  };
  const Command commands[] = {
      {"&Run", "BitBtn_Run", "Run selected table"},
      {"Cre&ate", "BitBtn_Create", "Create new table"},
      {"&Edit", "BitBtn_Edit", "Edit selected table"},
      {"&View", "BitBtn_View", "View selected table"},
      {"Notes", "BitBtn_Notes", "View notes for selected table"},
      {"&Print", "BitBtn_Print", "Print current output"},
      {"&Copy", "BitBtn_Copy", "Copy all of current output"},
      {"Pre&fs", "BitBtn_Prefs", "Set Rollwright preferences"},
      {"E&xit", "BitBtn_Exit", "Close Rollwright"},
  };
  // The picks by index below follow the order of commands, so reordering that array means changing
  // them too.
  QPushButton* buttons[std::size(commands)];
  for (size_t i = 0; i < std::size(commands); ++i) {
    auto* button = new QPushButton(commands[i].caption, panel);
    button->setObjectName(commands[i].name);
    button->setToolTip(commands[i].hint);
    button->setGeometry(int(i) * 85, 0, 75, 29);
    button->setFocusPolicy(Qt::TabFocus);
    buttons[i] = button;
  }
  runButton_ = buttons[0];
  editButton_ = buttons[2];
  viewButton_ = buttons[3];
  notesButton_ = buttons[4];
  printButton_ = buttons[5];
  copyButton_ = buttons[6];
  connect(runButton_, &QPushButton::clicked, this, &MainWindow::Run);
  connect(buttons[1], &QPushButton::clicked, this, &MainWindow::CreateTable);
  connect(editButton_, &QPushButton::clicked, this, &MainWindow::EditTable);
  connect(viewButton_, &QPushButton::clicked, this, &MainWindow::View);
  connect(notesButton_, &QPushButton::clicked, this, &MainWindow::Notes);
  connect(buttons[7], &QPushButton::clicked, this, &MainWindow::ShowPreferences);
  connect(printButton_, &QPushButton::clicked, this, &MainWindow::PrintOutput);
  connect(copyButton_, &QPushButton::clicked, this, &MainWindow::CopyOutput);
  connect(buttons[8], &QPushButton::clicked, this, &QWidget::close);
}

// The browser and run-count controls are found by name. Each consecutive pair of the list is then
// chained with setTabOrder.
void MainWindow::OrderTabStops() {
  // Down the browser column at the left, then the right-hand part from top to
  // bottom: run count, command buttons, output, table buttons; the aux column
  // when it shows.
  auto named = [this](const char* name) { return client_->findChild<QWidget*>(name); };
  QList<QWidget*> order{named("FileListBox1"), named("DriveComboBox1"), named("DirectoryListBox1"),
                        named("SpinEdit_RunCount")};
  // findChildren returns the buttons in creation order, so they are chained left to right.
  for (QPushButton* command : named("Panel_SpeedButtons")->findChildren<QPushButton*>()) order << command;
  order << output_;
  for (int i = 0; i < kTableButtonCount; ++i) order << tableButtons_->Button(i);
  for (QPushButton* key : aux_->findChildren<QPushButton*>()) order << key;
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

QAction* MainWindow::NewAction(const QString& text, const char* name, QKeySequence shortcut) {
  auto* action = new QAction(text, this);
  action->setObjectName(name);
  // An empty sequence leaves the action without a shortcut.
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}

void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();

  QMenu* settingsMenu = bar->addMenu("Settings");
  settingsMenu->setObjectName("menuSettings");
  QAction* preferencesAction = NewAction("Preferences", "actionPreferences");
  connect(preferencesAction, &QAction::triggered, this, &MainWindow::ShowPreferences);
  settingsMenu->addAction(preferencesAction);
  // Checkable so the menu shows whether the column is on; ToggleAuxButtons sets the check from
  // auxShown_ itself.
  auxAction_ = NewAction("Aux Buttons", "actionAuxButtons", QKeySequence("Ctrl+B"));
  auxAction_->setCheckable(true);
  connect(auxAction_, &QAction::triggered, this, &MainWindow::ToggleAuxButtons);
  settingsMenu->addAction(auxAction_);
  settingsMenu->addSeparator();
  QAction* exitAction = NewAction("Exit", "actionExit");
  connect(exitAction, &QAction::triggered, this, &QWidget::close);
  settingsMenu->addAction(exitAction);

  tableMenu_ = bar->addMenu("Table");
  tableMenu_->setObjectName("menuTable");
  QAction* runAction = NewAction("Run", "actionRun");
  connect(runAction, &QAction::triggered, this, &MainWindow::Run);
  QAction* editAction = NewAction("Edit", "actionEdit");
  connect(editAction, &QAction::triggered, this, &MainWindow::EditTable);
  QAction* viewAction = NewAction("View", "actionView");
  connect(viewAction, &QAction::triggered, this, &MainWindow::View);
  QAction* notesAction = NewAction("Notes", "actionNotes");
  connect(notesAction, &QAction::triggered, this, &MainWindow::Notes);
  tableMenu_->addAction(runAction);
  tableMenu_->addAction(editAction);
  tableMenu_->addAction(viewAction);
  tableMenu_->addAction(notesAction);
  QAction* checkAction = NewAction("Check", "actionCheck");
  connect(checkAction, &QAction::triggered, this, &MainWindow::CheckTable);
  QAction* statisticsAction = NewAction("Statistics", "actionStatistics");
  connect(statisticsAction, &QAction::triggered, this, &MainWindow::Statistics);
  tableMenu_->addSeparator();
  tableMenu_->addAction(checkAction);
  tableMenu_->addAction(statisticsAction);

  QMenu* outputMenu = bar->addMenu("Output");
  outputMenu->setObjectName("menuOutput");
  copyAction_ = NewAction("Copy", "actionCopy");
  printAction_ = NewAction("Print", "actionPrint");
  QAction* fontAction = NewAction("Font", "actionFont", QKeySequence("Ctrl+F"));
  connect(copyAction_, &QAction::triggered, this, &MainWindow::CopyOutput);
  connect(printAction_, &QAction::triggered, this, &MainWindow::PrintOutput);
  connect(fontAction, &QAction::triggered, this, &MainWindow::ChooseFont);
  outputMenu->addAction(copyAction_);
  outputMenu->addAction(printAction_);
  outputMenu->addAction(fontAction);

  QMenu* buttonsMenu = bar->addMenu("Buttons");
  buttonsMenu->setObjectName("menuButtons");
  QAction* clearAll = NewAction("Clear All", "actionClearAll");
  connect(clearAll, &QAction::triggered, tableButtons_, &TableButtons::ConfirmClearAll);
  buttonsMenu->addAction(clearAll);

  QMenu* helpMenu = bar->addMenu("Help");
  helpMenu->setObjectName("menuHelp");
  QAction* helpAction = NewAction("Help", "actionHelp", QKeySequence(Qt::Key_F1));
  helpAction->setEnabled(false);
  helpMenu->addAction(helpAction);
  QAction* aboutAction = NewAction("About", "actionAbout");
  connect(aboutAction, &QAction::triggered, this, &MainWindow::ShowAbout);
  helpMenu->addAction(aboutAction);

  debugMenu_ = bar->addMenu("Debug");
  debugMenu_->setObjectName("menuDebug");
  QAction* parseOnly = NewAction("Parse Only", "actionParseOnly", QKeySequence("Ctrl+F1"));
  QAction* testRun = NewAction("Test Run", "actionTestRun", QKeySequence("Ctrl+F2"));
  QAction* saveIni = NewAction("Save Ini", "actionSaveIni", QKeySequence("Ctrl+F3"));
  QAction* debugOff = NewAction("Debug Off", "actionDebugOff");
  connect(parseOnly, &QAction::triggered, this, &MainWindow::ParseOnly);
  connect(testRun, &QAction::triggered, this, &MainWindow::TestRun);
  connect(saveIni, &QAction::triggered, this, [this] {
    QString error;
    if (!SaveIniSettings(&error))
      Dialogs::Critical(this, QString("The settings could not be saved to %1:\n%2")
                                  .arg(QDir::toNativeSeparators(settings_.Path()), error));
  });
  connect(debugOff, &QAction::triggered, this, &MainWindow::DebugOff);
  // The Debug menu appears and disappears with the DebugEnabled preference.
  connect(&preferences_, &Preferences::changed, this, [this](Preferences::Key key) {
    if (key == Preferences::Key::DebugEnabled) ShowDebugMenu(preferences_.DebugEnabled());
  });
  debugMenu_->addAction(parseOnly);
  debugMenu_->addAction(testRun);
  debugMenu_->addAction(saveIni);
  debugMenu_->addSeparator();
  debugMenu_->addAction(debugOff);
  // The debug shortcuts act whether or not the menu is shown.
  addActions({parseOnly, testRun, saveIni});
  // Starts hidden. eventFilter shows it indirectly: the "d" key sets DebugEnabled once the pack
  // picture has primed debugging.
  ShowDebugMenu(false);

  // The output panel's popup menu.
  popupCopyAction_ = NewAction("Copy", "actionPopupCopy");
  QAction* saveToFile = NewAction("Save To File", "actionPopupSaveToFile");
  saveToFile->setEnabled(false);
  popupPrintAction_ = NewAction("Print", "actionPopupPrint");
  QAction* popupFont = NewAction("Font", "actionPopupFont");
  connect(popupCopyAction_, &QAction::triggered, this, &MainWindow::CopyOutput);
  connect(popupPrintAction_, &QAction::triggered, this, &MainWindow::PrintOutput);
  connect(popupFont, &QAction::triggered, this, &MainWindow::ChooseFont);
  // Copy and Print here are separate actions, kept enabled in step with the menu's by
  // UpdateOutputCommands.
  output_->addActions({popupCopyAction_, saveToFile, popupPrintAction_, popupFont});
}

// Seeds the random generator from the clock and records the designed geometry before anything
// resizes it. It then restores the stored run count, table buttons, dice and starting path.
void MainWindow::FormCreate() {
  random_.Seed(RandomGenerator::ClockSeed());
  setWindowTitle("Rollwright");
  RecordDesignedSizes();

  stored_ = settings_.Load(preferences_);
  runCount_.SetValue(stored_.runCount);
  for (int i = 0; i < kTableButtonCount; ++i) tableButtons_->Assign(i, stored_.tableButtons[i]);
  dice_->Restore(stored_);

  PointBrowserAt(stored_.startPath);
  // Brings the copy and print commands in line with whatever the panel holds at start.
  UpdateOutputCommands(output_->HoldsLine());
}

void MainWindow::RecordDesignedSizes() {
  // Reads the geometry as placed at construction; ApplyLayout later measures every change from
  // these values.
  auto child = [this](const char* name) { return client_->findChild<QWidget*>(name)->geometry(); };
  designed_.szhPanel_FilePicker = child("Panel_FilePicker").height();
  designed_.szhFileListBox1 = child("FileListBox1").height();
  designed_.sztDirectoryListBox1 = child("DirectoryListBox1").top();
  designed_.sztDriveComboBox1 = child("DriveComboBox1").top();
  designed_.szhPanel_Output = child("Panel_Output").height();
  designed_.szhMemo_Output = child("Memo_Output").height();
  designed_.sztPanel_TableButtons = child("Panel_TableButtons").top();
  designed_.sztPanel_Logo = child("Panel_Logo").top();
  designed_.szwPanel_Output = child("Panel_Output").width();
  designed_.szwMemo_Output = child("Memo_Output").width();
  designed_.szwPanel_Description = child("Panel_Description").width();
  designed_.szwPanel_Secret = child("Panel_Secret").width();
}

// Recomputed from designed_ each time and never from the current geometry, so repeated resizes
// cannot drift.
void MainWindow::ApplyLayout() {
  const ResizedLayout r =
      ApplyResizeRule(designed_, client_->width(), client_->height(), auxShown_);
  // Looked up by name, so the table browser's own controls follow the rule
  // once they take the places of the placeholders.
  auto with = [this](const char* name, auto change) {
    // A name that finds no widget is skipped.
    if (auto* w = client_->findChild<QWidget*>(name)) {
      QRect g = w->geometry();
      change(g);
      w->setGeometry(g);
    }
  };
  with("Panel_FilePicker", [&](QRect& g) { g.setHeight(r.hPanel_FilePicker); });
  with("FileListBox1", [&](QRect& g) { g.setHeight(r.hFileListBox1); });
  with("Panel_Output", [&](QRect& g) { g.setSize({r.wPanel_Output, r.hPanel_Output}); });
  with("Memo_Output", [&](QRect& g) { g.setSize({r.wMemo_Output, r.hMemo_Output}); });
  with("DirectoryListBox1", [&](QRect& g) { g.moveTop(r.tDirectoryListBox1); });
  with("DriveComboBox1", [&](QRect& g) { g.moveTop(r.tDriveComboBox1); });
  with("Panel_TableButtons", [&](QRect& g) { g.moveTop(r.tPanel_TableButtons); });
  with("Panel_Logo", [&](QRect& g) { g.moveTop(r.tPanel_Logo); });
  with("Panel_Description", [&](QRect& g) { g.setWidth(r.wPanel_Description); });
  with("Panel_Secret", [&](QRect& g) { g.moveLeft(r.lPanel_Secret); });
}

// Hiding adds 246 pixels back and showing takes them away, with widths clamped at 0. Both paths
// agree with the resize rule: at 1016 wide, Panel_Output is 776, and showing the column makes it
// 530, the same as the rule's 784 − 8 − 246.
void MainWindow::ToggleAuxButtons() {
  // Relative to the current widths, unlike the resize rule.
  const int change = auxShown_ ? designed_.szwPanel_Secret : -designed_.szwPanel_Secret;
  auxShown_ = !auxShown_;
  auxAction_->setChecked(auxShown_);
  for (const char* name : {"Panel_Output", "Memo_Output", "Panel_Description"}) {
    QWidget* w = client_->findChild<QWidget*>(name);
    w->resize(std::max(0, w->width() + change), w->height());
  }
  if (auxShown_) {
    // Flush with the right edge of the client area at its current width.
    aux_->move(client_->width() - designed_.szwPanel_Secret, aux_->y());
    aux_->show();
    aux_->raise();
  } else {
    aux_->hide();
  }
}

void MainWindow::UpdateOutputCommands(bool holdsLine) {
  for (QAction* a : {copyAction_, printAction_, popupCopyAction_, popupPrintAction_})
    a->setEnabled(holdsLine);
  copyButton_->setEnabled(holdsLine);
  printButton_->setEnabled(holdsLine);
}

void MainWindow::SetSelectedTable(const QString& path) { PointBrowserAt(path); }

void MainWindow::TableSelectionChanged() {
  // An empty path means no table is selected; UpdateTableCommands then disables the table
  // commands.
  selectedTable_ = browser_->SelectedPath();
  folder_ = browser_->Folder();
  const TableSelection selection = ResolveSelection(selectedTable_, folder_);
  description_->setText(selection.description);
  UpdateTableCommands();
  ShowPackPicture(selection.pictures);
}

// The first candidate that loads wins. With none, the default picture comes back and
// packPictureFile_ is cleared.
void MainWindow::ShowPackPicture(const QStringList& candidates) {
  // A picture that cannot be decoded gives way to the next one.
  for (const QString& file : candidates) {
    QPixmap picture;
    if (picture.load(file)) {
      packPicture_->setPixmap(picture);
      packPictureFile_ = file;
      return;
    }
  }
  packPicture_->setPixmap(savedPicture_->pixmap());
  packPictureFile_.clear();
}

void MainWindow::UpdateTableCommands() {
  const bool selected = !selectedTable_.isEmpty();
  for (QPushButton* b : {runButton_, viewButton_, editButton_, aux_->RunButton(),
                         aux_->ViewButton(), aux_->EditButton()})
    b->setEnabled(selected);
  tableMenu_->setEnabled(selected);
  // Notes needs an existing notes file as well as a selection. The Notes action is found by name
  // among this window's children.
  const bool hasNotes = selected && !NotesPathFor(selectedTable_).isEmpty();
  notesButton_->setEnabled(hasNotes);
  browser_->ViewNotesAction()->setEnabled(hasNotes);
  if (auto* notes = findChild<QAction*>("actionNotes")) notes->setEnabled(hasNotes);
}

void MainWindow::PointBrowserAt(const QString& path) {
  browser_->PointAt(path, settings_.DefaultStartPath());
}

bool MainWindow::SaveIniSettings(QString* error) {
  // Starts from the values loaded at start, so stored settings this window does not manage are
  // written back unchanged.
  SettingsValues values = stored_;
  dice_->StoreInto(values);
  // With no table selected, the folder is stored as the starting path.
  values.startPath = selectedTable_.isEmpty() ? folder_ : selectedTable_;
  values.tableButtons = tableButtons_->Paths();
  values.runCount = runCount_.Value();
  return settings_.Save(values, preferences_, error);
}

// Until this is called, generate_ is null and every run command does nothing. The run's output
// lines go straight into the output panel.
void MainWindow::SetGenerateWindow(GenerateWindow* generate) {
  generate_ = generate;
  RunController& controller = generate->Controller();
  connect(&controller, &RunController::OutputCleared, output_, &OutputPanel::ClearLines);
  connect(&controller, &RunController::OutputLines, output_, &OutputPanel::AppendLines);
  connect(generate, &GenerateWindow::RunWindowClosed, this, &MainWindow::RunWindowClosed);
}

void MainWindow::RunTable(const QString& path, bool statistics) {
  // An empty path, a missing generate window or a busy one leaves everything as it is.
  if (path.isEmpty() || !generate_ || generate_->Busy()) return;
  LaunchRequest request;
  request.path = path.toStdString();
  request.timesToRun = runCount_.Value();
  request.countChoices = statistics;
  request.preferences = preferences_.ForEngine();
  StopView();  // the run's output replaces the file
  dice_->SetRunInProgress(true);
  // Saved here and restored in RunWindowClosed, because this window stays hidden while the run
  // window is up.
  placeBeforeRun_ = saveGeometry();
  hide();
  generate_->Launch(request);
}

void MainWindow::RunWindowClosed(const RunOutcome& outcome) {
  // Back where it was, whatever the window manager would choose for a window
  // shown anew.
  restoreGeometry(placeBeforeRun_);
  show();
  // The debug commands set these for the length of one run.
  preferences_.SetDebugcode(false);
  preferences_.SetParseonly(false);
  // Only runs started through Run or Statistics set this flag; it is cleared for the next run.
  if (focusOutputAfterRun_) output_->setFocus();
  focusOutputAfterRun_ = false;
  // Only Error and ConversionError outcomes show a message; Aborted and Finished runs return
  // quietly.
  if (outcome.kind == RunOutcome::Kind::Error || outcome.kind == RunOutcome::Kind::ConversionError)
    Dialogs::Critical(this, outcome.message);
  dice_->SetRunInProgress(false);
  emit RunEnded(outcome);
}

void MainWindow::Run() {
  // The same checks as RunTable, so the focus flag is not left set by a run that never starts.
  if (selectedTable_.isEmpty() || !generate_ || generate_->Busy()) return;
  focusOutputAfterRun_ = true;
  RunTable(selectedTable_);
}

// Runs the check in this thread and replaces the panel's text with the report. It needs no
// generate window, but it waits while a run window is busy.
void MainWindow::CheckTable() {
  if (selectedTable_.isEmpty() || (generate_ && generate_->Busy())) return;
  StopView();  // the report replaces the file
  output_->ClearLines();
  output_->AppendLines(CheckTableFile(selectedTable_, preferences_.ForEngine()));
}

void MainWindow::Statistics() {
  if (selectedTable_.isEmpty() || !generate_ || generate_->Busy()) return;
  focusOutputAfterRun_ = true;
  // The second argument sets countChoices in the launch request.
  RunTable(selectedTable_, true);
}

void MainWindow::CopyOutput() {
  // The whole text is selected and copied, and the selection stays visible afterwards.
  output_->selectAll();
  output_->copy();
}

void MainWindow::PrintOutput() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName("Rollwright printout");
  if (!Dialogs::Print(printer, this)) return;
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setDocName("Rollwright printout");
  // The printout uses the panel's current font, which ChooseFont may have changed.
  if (!PrintLines(printer, output_->font(), output_->Lines()))
    Dialogs::Critical(this, "The printer could not be opened.");
}

void MainWindow::ChooseFont() {
  // The dialog starts from its own font, not the panel's.
  if (auto font = Dialogs::Font(PixelFont("Tahoma", 11), this)) output_->setFont(*font);
}

// Hides the menu's title in the bar. The debug shortcuts keep working because they were also added
// to the window.
void MainWindow::ShowDebugMenu(bool shown) { debugMenu_->menuAction()->setVisible(shown); }

// Each click flips DebugPrimed. While it is set, eventFilter turns a "d" key press into
// DebugEnabled.
void MainWindow::PackPictureClicked() { preferences_.SetDebugPrimed(!preferences_.DebugPrimed()); }

void MainWindow::ParseOnly() {
  if (selectedTable_.isEmpty() || !generate_ || generate_->Busy()) return;
  preferences_.SetDebugcode(true);
  // Both flags last for this one run; RunWindowClosed clears them.
  preferences_.SetParseonly(true);
  RunTable(selectedTable_);
}

void MainWindow::TestRun() {
  if (selectedTable_.isEmpty() || !generate_ || generate_->Busy()) return;
  preferences_.SetDebugcode(true);
  RunTable(selectedTable_);
}

void MainWindow::DebugOff() { preferences_.SetDebugEnabled(false); }

void MainWindow::OpenInEditor(const QString& path) {
  QString error;
  // StartEditor's message is shown as is when the editor cannot be started.
  if (!StartEditor(preferences_.PrefEditor(), path, &error)) Dialogs::Critical(this, error);
}

void MainWindow::EditTable() {
  if (selectedTable_.isEmpty()) return;
  OpenInEditor(selectedTable_);
}

void MainWindow::CreateTable() {
  // An editor opened on no file cannot save a table into the folder, so the
  // new file is made here first and the editor opens it.
  std::optional<QString> typed =
      Dialogs::Text(this, "Create new table",
                    QString("Name of the new table file in %1:").arg(QDir::toNativeSeparators(folder_)),
                    "new table.tbl");
  if (!typed) return;
  QString error;
  // Gives an empty name, with the reason in error, when the typed name cannot be used.
  const QString name = NewTableFileName(*typed, &error);
  if (name.isEmpty()) {
    Dialogs::Critical(this, error);
    return;
  }
  // Plain concatenation, so folder_ must end in a separator for the file to land inside the
  // folder.
  const QString path = folder_ + name;
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) {
    Dialogs::Critical(this, QString("%1 exists and is not a file.").arg(QDir::toNativeSeparators(path)));
    return;
  }
  // An existing file is opened as it is. NewOnly makes the open fail rather than overwrite, should
  // a file appear after the check.
  if (!info.exists()) {
    QFile file(path);
    const QByteArray text = StarterTable(name);
    if (!file.open(QIODevice::NewOnly) || file.write(text) != text.size() || !file.flush()) {
      Dialogs::Critical(this, QString("The table file %1 could not be created:\n%2")
                                  .arg(QDir::toNativeSeparators(path), file.errorString()));
      return;
    }
  }
  // Refreshed first so the new file is listed and can be selected.
  browser_->Refresh();
  browser_->SelectName(name);
  OpenInEditor(path);
}

void MainWindow::View() {
  if (selectedTable_.isEmpty()) return;
  StopView();
  viewedFile_ = selectedTable_;
  // The file is opened once up front so an unreadable file fails here, before the panel is
  // cleared.
  if (!QFile(viewedFile_).open(QIODevice::ReadOnly)) {
    ViewFailed();
    return;
  }
  // Unwrapped while loading, so every line of the file stays one line; the
  // loading label stands in for the panel until the last line is in.
  output_->SetWordWrap(false);
  output_->ClearLines();  // also puts the caret at the start with nothing selected
  output_->hide();
  loading_->show();
  // The NumberView preference is passed on to the loader with the file.
  viewLoader_->Start(viewedFile_, preferences_.NumberView());
}

void MainWindow::ViewLinesLoaded(const QStringList& lines, const QString& throb) {
  output_->AppendLines(lines);
  // An empty throb leaves the loading label's text as it is.
  if (!throb.isEmpty()) loading_->setText(throb);
}

void MainWindow::ViewLoaded() {
  ShowOutputAgain();
  output_->setFocus();
}

void MainWindow::ViewFailed() {
  ShowOutputAgain();
  Dialogs::Critical(this, QString("The table file %1 could not be read.")
                              .arg(QDir::toNativeSeparators(viewedFile_)));
}

void MainWindow::StopView() {
  // Without a load in progress, the panel is already showing and its wrap setting is left alone.
  if (!viewLoader_->Loading()) return;
  viewLoader_->Stop();
  ShowOutputAgain();
}

void MainWindow::ShowOutputAgain() {
  output_->show();
  loading_->hide();
  // Wrapping comes back on as it was before loading.
  output_->SetWordWrap(true);
}

void MainWindow::Notes() {
  const QString notes = NotesPathFor(selectedTable_);
  if (notes.isEmpty()) return;  // gone since it was selected
  std::optional<QString> text = LoadTextFile(notes);
  // An unreadable notes file leaves the panel as it is; a view in progress is stopped only once
  // the text is in hand.
  if (!text) return;
  StopView();
  output_->SetText(*text);
}

bool MainWindow::ViewLoading() const { return viewLoader_->Loading(); }

void MainWindow::Refresh() { browser_->Refresh(); }

void MainWindow::ShowPreferences() {
  // Does nothing while no preferences dialog has been set.
  if (prefsDialog_) prefsDialog_->open();
}

void MainWindow::ShowAbout() {
  if (about_) about_->open();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A save failure is reported, but the window still closes.
  QString error;
  if (!SaveIniSettings(&error))
    Dialogs::Critical(this, QString("The settings could not be saved to %1:\n%2")
                                .arg(QDir::toNativeSeparators(settings_.Path()), error));
  // Closing is never prevented.
  event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  // Only key presses aimed at widgets of this window are considered; keys for other windows pass
  // untouched.
  if (!widget || widget->window() != this) return false;
  // A key that the focused control ignores travels up to its parents; it is
  // the window's key once only.
  static const QEvent* lastEvent = nullptr;
  static QPointer<QObject> lastReceiver;
  // A key the focused control ignores is delivered again, as the same event, to each parent. The
  // event counts as propagated when it is the one just seen and the previous receiver lies
  // strictly inside this one: a key ignored by a command button that reaches its panel is skipped.
  bool propagated = event == lastEvent && lastReceiver && IsStrictDescendant(lastReceiver, watched);
  lastEvent = event;
  lastReceiver = watched;
  if (propagated) return false;

  auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // Enter runs the table from everywhere but the drive and folder lists,
  // where it opens a folder.
  if (enter && runButton_->isEnabled() && !browser_->KeepsEnter(watched))
    Run();
  else if (key->text() == "d" && preferences_.DebugPrimed())
    preferences_.SetDebugEnabled(true);
  return false;  // the key goes on to the focused control
}

}  // namespace rollwright
