// The table browser: the left column of the main window with the list of
// mounted volumes and the home folder, the folders of the current path and the
// table files of the current folder, whose files can be dragged onto the table
// buttons.
#pragma once

#include <QHash>
#include <QListWidget>
#include <QWidget>

class QAction;
class QComboBox;

namespace rollwright {

// The drag format of a table file dragged out of the file list; only drags in
// this format are accepted by the table buttons.
inline constexpr const char* kTableFileMimeType = "application/x-rollwright-table-file";

// The file list: drags carry the dragged file's full path.
class TableFileList : public QListWidget {
  Q_OBJECT

 public:
  explicit TableFileList(QWidget* parent = nullptr);

 protected:
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

class TableBrowser : public QWidget {
  Q_OBJECT

 public:
  explicit TableBrowser(QWidget* parent = nullptr);

  // The folder the file list shows, ending with "/".
  QString Folder() const { return folder_; }
  // The selected table file's full path, empty when none is selected.
  QString SelectedPath() const;

  // Reads the folder anew: the file list shows its table files, nothing selected.
  void OpenFolder(const QString& folder);
  // A table file opens its folder and selects it; a folder opens it. A path that
  // no longer exists opens its nearest existing folder; a relative one opens
  // `fallback`.
  void PointAt(const QString& path, const QString& fallback);
  // Reads the file list anew and selects the same file again.
  void Refresh();
  // Selects the file of that name in the file list (nothing when it is not listed).
  void SelectName(const QString& name);

  TableFileList* FileList() const { return files_; }
  // Whether a key sent to `receiver` goes to the drive or the folder list,
  // where Enter has a meaning of its own (it opens the folder).
  bool KeepsEnter(const QObject* receiver) const;
  // The file list's popup items, for the enabled state of "View Notes".
  QAction* ViewNotesAction() const { return viewNotes_; }

  // Volumes and the home folder offered by the drive list: their root paths.
  static QStringList DriveRoots();

 signals:
  // After every change of the selection and every new reading of the file list.
  void SelectionChanged();
  // A double click on a file, or the popup's "Run".
  void RunRequested();
  void EditRequested();
  void ViewRequested();
  void NotesRequested();
  void CheckRequested();
  void StatisticsRequested();

 private:
  void FillDrives();
  void ShowDriveOf(const QString& folder);
  void FillFolders();
  void FillFiles();
  void DriveChosen(int index);

  QString folder_;
  QHash<QString, QString> lastFolderOnDrive_;
  QComboBox* drives_;
  QListWidget* folders_;
  TableFileList* files_;
  QAction* viewNotes_;
};

}  // namespace rollwright
