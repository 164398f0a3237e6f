// The main window: its regions and their resize rule, the command buttons, the
// menus, the output panel with copy, print and font, the "Aux Buttons" column,
// the hidden debug menu, and the settings it reads at creation and writes when
// it closes.
#pragma once

#include <QMainWindow>

#include "LayoutRule.h"
#include "Preferences.h"
#include "RunController.h"
#include "RunCountKeypad.h"
#include "Settings.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace rollwright {

class AboutBox;
class AuxPanel;
class DicePanel;
class GenerateWindow;
class OutputPanel;
class PackPicture;
class PreferencesDialog;
class RunCountPanel;
class TableBrowser;
class TableButtons;
class ViewLoader;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Reads `settingsPath` (the settings file) into the preferences and the
  // window while it is created.
  explicit MainWindow(const QString& settingsPath, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The generation window is created after the main window, from the screen
  // style the main window has read; it owns the runs from then on.
  void SetGenerateWindow(GenerateWindow* generate);
  GenerateWindow* Generate() const { return generate_; }

  // The live preferences every window of the program reads and writes.
  Preferences& Prefs() { return preferences_; }

  // ---- Operations -----------------------------------------------------------
  // Reads the settings file into the preferences and the regions (at creation).
  void FormCreate();
  // Writes every key of the settings file; false (with the reason) on failure.
  bool SaveIniSettings(QString* error = nullptr);
  // Starts a run of `path` in the generation window; ignored while a run is in
  // progress or when there is no path.
  // `statistics`: the run counts its choices and shows them instead of its output.
  void RunTable(const QString& path, bool statistics = false);
  void Run();
  // For table authors: the selected file's check report in the output panel,
  // and a statistics run of it, the run count times, in the generation window.
  void CheckTable();
  void Statistics();
  void CopyOutput();
  void PrintOutput();
  void ChooseFont();
  void ToggleAuxButtons();
  void ParseOnly();
  void TestRun();
  void DebugOff();
  // The table commands of the browser (they act on the selected table file).
  void EditTable();
  void CreateTable();
  void View();
  // A View is still loading its file.
  bool ViewLoading() const;
  void Notes();
  void Refresh();
  void ShowPreferences();
  void ShowAbout();
  // The dialogs created at start-up after the main window.
  void SetPreferencesDialog(PreferencesDialog* dialog) { prefsDialog_ = dialog; }
  void SetAboutBox(AboutBox* about) { about_ = about; }
  PreferencesDialog* PrefsDialog() const { return prefsDialog_; }
  AboutBox* About() const { return about_; }

  // The selected table file (the table browser's selection) and folder.
  QString SelectedTablePath() const { return selectedTable_; }
  void SetSelectedTable(const QString& path);
  QString Folder() const { return folder_; }
  // Points the browser at a path: a file selects it, a folder opens it.
  void PointBrowserAt(const QString& path);
  TableBrowser* Browser() const { return browser_; }
  TableButtons* TableButtonsPanel() const { return tableButtons_; }
  // The picture file the pack picture shows; empty for the default picture.
  QString PackPictureFile() const { return packPictureFile_; }

  bool AuxButtonsShown() const { return auxShown_; }
  const DesignedSizes& Designed() const { return designed_; }
  OutputPanel* Output() const { return output_; }
  DicePanel* Dice() const { return dice_; }
  RandomGenerator& Random() { return random_; }
  RunCountKeypad& RunCount() { return runCount_; }
  Settings& SettingsFile() { return settings_; }
  // Settings kept for the regions that use them (table and dice buttons, dice result).
  SettingsValues& StoredSettings() { return stored_; }

 signals:
  // A run has ended and the main window is back.
  void RunEnded(const rollwright::RunOutcome& outcome);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildRegions();
  void BuildCommandButtons();
  void BuildMenus();
  void OrderTabStops();
  QAction* NewAction(const QString& text, const char* name, QKeySequence shortcut = {});
  void RecordDesignedSizes();
  void ApplyLayout();
  void UpdateOutputCommands(bool holdsLine);
  void UpdateTableCommands();
  void ShowDebugMenu(bool shown);
  void PackPictureClicked();
  void RunWindowClosed(const RunOutcome& outcome);
  void TableSelectionChanged();
  void ShowPackPicture(const QStringList& candidates);
  void OpenInEditor(const QString& path);
  void ViewLinesLoaded(const QStringList& lines, const QString& throb);
  void ViewLoaded();
  void ViewFailed();
  // Stops a View still loading and shows the panel as it is.
  void StopView();
  void ShowOutputAgain();

  // First, so that it is there for every window built from here on.
  Preferences preferences_;
  Settings settings_;
  SettingsValues stored_;
  RandomGenerator random_;
  RunCountKeypad runCount_;
  DesignedSizes designed_;
  GenerateWindow* generate_ = nullptr;
  QString selectedTable_;
  QString folder_;
  bool auxShown_ = false;
  bool focusOutputAfterRun_ = false;
  QByteArray placeBeforeRun_;  // where the window was when a run hid it

  QWidget* client_;
  OutputPanel* output_;
  AuxPanel* aux_;
  DicePanel* dice_;
  PackPicture* packPicture_;
  QString packPictureFile_;
  TableBrowser* browser_;
  TableButtons* tableButtons_;
  RunCountPanel* runCountPanel_;
  PreferencesDialog* prefsDialog_ = nullptr;
  AboutBox* about_ = nullptr;
  QLabel* loading_;
  ViewLoader* viewLoader_;
  QString viewedFile_;  // the file View shows or loads
  QLabel* savedPicture_;
  QLabel* description_;
  QPushButton* runButton_;
  QPushButton* editButton_;
  QPushButton* viewButton_;
  QPushButton* notesButton_;
  QPushButton* printButton_;
  QPushButton* copyButton_;
  QMenu* tableMenu_;
  QMenu* debugMenu_;
  QAction* auxAction_;
  QAction* copyAction_;
  QAction* printAction_;
  QAction* popupCopyAction_;
  QAction* popupPrintAction_;
};

}  // namespace rollwright
