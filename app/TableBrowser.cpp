// The table browser.
#include "TableBrowser.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QStorageInfo>
#include <QStyle>

#include "TableFiles.h"

namespace rollwright {

namespace {

// Both lists keep each item's full path under this role, while the shown text is only a name
// (indented in the folder list).
constexpr int kPathRole = Qt::UserRole;

// "/home/u" becomes "/home/u/", and "/" stays as it is. The trailing slash keeps Inside's prefix
// test from taking "/home/ux/" as lying inside "/home/u/".
QString WithSlash(QString folder) {
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

// Whether `folder` lies in `root` (both ending with "/").
bool Inside(const QString& folder, const QString& root) { return folder.startsWith(root); }

// The action is owned by owner and added to its actions; with Qt::ActionsContextMenu it appears in
// the popup in the order it was added.
QAction* PopupAction(QWidget* owner, const QString& text, const char* name) {
  auto* action = new QAction(text, owner);
  action->setObjectName(name);
  owner->addAction(action);
  return action;
}

}  // namespace

// The list is only a drag source: nothing can be dropped into it, and one file at most is
// selected.
TableFileList::TableFileList(QWidget* parent) : QListWidget(parent) {
  setObjectName("FileListBox1");
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setDefaultDropAction(Qt::CopyAction);
}

QStringList TableFileList::mimeTypes() const { return {kTableFileMimeType}; }

// Only the first item's path goes into the drag, encoded as UTF-8, which TableButton::dropEvent
// decodes with fromUtf8. An empty list gives no data and so no drag.
QMimeData* TableFileList::mimeData(const QList<QListWidgetItem*>& items) const {
  if (items.isEmpty()) return nullptr;
  auto* data = new QMimeData;
  data->setData(kTableFileMimeType, items.first()->data(kPathRole).toString().toUtf8());
  return data;
}

TableBrowser::TableBrowser(QWidget* parent) : QWidget(parent) {
  setObjectName("Panel_FilePicker");
  resize(249, 640);

  files_ = new TableFileList(this);
  files_->setGeometry(0, 0, 247, 464);
  drives_ = new QComboBox(this);
  drives_->setObjectName("DriveComboBox1");
  drives_->setGeometry(0, 470, 247, 22);
  folders_ = new QListWidget(this);
  folders_->setObjectName("DirectoryListBox1");
  folders_->setGeometry(0, 498, 247, 141);

  connect(files_, &QListWidget::itemSelectionChanged, this, &TableBrowser::SelectionChanged);
  connect(files_, &QListWidget::itemDoubleClicked, this, &TableBrowser::RunRequested);
  // itemActivated covers a double click and Enter on a row; each row holds the full path of its
  // folder.
  connect(folders_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { OpenFolder(item->data(kPathRole).toString()); });
  // activated is emitted only for a choice by the user, so the setCurrentIndex in ShowDriveOf does
  // not lead back into DriveChosen and OpenFolder.
  connect(drives_, &QComboBox::activated, this, &TableBrowser::DriveChosen);

  files_->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(PopupAction(files_, "Run", "actionFileListRun"), &QAction::triggered, this,
          &TableBrowser::RunRequested);
  connect(PopupAction(files_, "Edit", "actionFileListEdit"), &QAction::triggered, this,
          &TableBrowser::EditRequested);
  connect(PopupAction(files_, "View Table", "actionFileListViewTable"), &QAction::triggered, this,
          &TableBrowser::ViewRequested);
  viewNotes_ = PopupAction(files_, "View Notes", "actionFileListViewNotes");
  connect(viewNotes_, &QAction::triggered, this, &TableBrowser::NotesRequested);
  connect(PopupAction(files_, "Check", "actionFileListCheck"), &QAction::triggered, this,
          &TableBrowser::CheckRequested);
  connect(PopupAction(files_, "Statistics", "actionFileListStatistics"), &QAction::triggered, this,
          &TableBrowser::StatisticsRequested);
  auto* separator = new QAction(files_);
  separator->setSeparator(true);
  files_->addAction(separator);
  connect(PopupAction(files_, "Refresh", "actionFileListRefresh"), &QAction::triggered, this,
          &TableBrowser::Refresh);

  FillDrives();
}

// Each root ends with "/". Sorting, then std::unique, drops the home folder's entry when it is
// itself a mount point, so no root is listed twice.
QStringList TableBrowser::DriveRoots() {
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady()) roots << WithSlash(volume.rootPath());
  roots << WithSlash(QDir::homePath());
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  return roots;
}

// Each item keeps its root, with its slash, as data. The shown text uses native separators, and
// the home folder is labelled "Home (...)".
void TableBrowser::FillDrives() {
  drives_->clear();
  const QString home = WithSlash(QDir::homePath());
  for (const QString& root : DriveRoots()) {
    QString shown = root == home ? QString("Home (%1)").arg(QDir::toNativeSeparators(root))
                                 : QDir::toNativeSeparators(root);
    drives_->addItem(style()->standardIcon(root == home ? QStyle::SP_DirHomeIcon
                                                        : QStyle::SP_DriveHDIcon),
                     shown, root);
  }
}

// The longest matching root wins: "/home/u/tables/" lies inside both "/" and "/home/u/", and
// "/home/u/" is longer, so Home is shown.
void TableBrowser::ShowDriveOf(const QString& folder) {
  // The volume (or the home folder) that holds the folder most closely.
  int best = -1;
  qsizetype bestLength = -1;
  for (int i = 0; i < drives_->count(); ++i) {
    QString root = drives_->itemData(i).toString();
    if (Inside(folder, root) && root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  // With no match, the volumes are read once more and the search is repeated. If there is still
  // none, best stays -1 and the combo box shows nothing.
  if (best < 0) {
    // A volume mounted after start-up.
    FillDrives();
    for (int i = 0; i < drives_->count(); ++i)
      if (Inside(folder, drives_->itemData(i).toString()) &&
          drives_->itemData(i).toString().size() > bestLength) {
        best = i;
        bestLength = drives_->itemData(i).toString().size();
      }
  }
  drives_->setCurrentIndex(best);
  // Remembers the folder for its root, so that DriveChosen can return to it later.
  if (best >= 0) lastFolderOnDrive_[drives_->itemData(best).toString()] = folder;
}

void TableBrowser::DriveChosen(int index) {
  const QString root = drives_->itemData(index).toString();
  // The drive's current folder: where the browser last was on it.
  QString folder = lastFolderOnDrive_.value(root, root);
  // A remembered folder that has since been removed falls back to the root itself.
  if (!QFileInfo(folder).isDir()) folder = root;
  OpenFolder(folder);
}

// The parent chain is walked so that a widget inside the combo box or the folder list counts as
// well.
bool TableBrowser::KeepsEnter(const QObject* receiver) const {
  for (const QObject* o = receiver; o; o = o->parent())
    if (o == drives_ || o == folders_) return true;
  return false;
}

QString TableBrowser::SelectedPath() const {
  const QList<QListWidgetItem*> selected = files_->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->data(kPathRole).toString();
}

void TableBrowser::OpenFolder(const QString& folder) {
  // Relative parts and ".." are resolved and a "/" is added, because FillFiles builds each file
  // path as folder_ + name.
  folder_ = WithSlash(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
  ShowDriveOf(folder_);
  // FillFiles runs last, so the SelectionChanged it emits comes after folder_ and the folder list
  // are up to date.
  FillFolders();
  FillFiles();
}

void TableBrowser::FillFolders() {
  folders_->clear();
  // The path from the root down to the folder, then the folder's own folders.
  QStringList chain;
  // For "/home/u/tables/" the chain becomes "/", "/home", "/home/u", "/home/u/tables"; cdUp
  // returns false at the root, which ends the loop.
  QDir dir(folder_);
  do {
    chain.prepend(dir.absolutePath());
  } while (dir.cdUp());
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  int depth = 0;
  for (const QString& path : chain) {
    QString name = QFileInfo(path).fileName();
    // A root has no file name, so it is shown as its path.
    if (name.isEmpty()) name = QDir::toNativeSeparators(path);
    // Two spaces of indentation per level. The subfolders below get the depth after the last chain
    // entry, one level deeper than the current folder.
    auto* item = new QListWidgetItem(open, QString(depth * 2, ' ') + name, folders_);
    item->setData(kPathRole, path);
    ++depth;
  }
  // The current row is the current folder itself, the last entry of the chain.
  folders_->setCurrentRow(folders_->count() - 1);
  QStringList children = QDir(folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // Names are compared without case, and ties fall back to a case-sensitive comparison so the
  // order is fixed: "Dice" sorts before "dice".
  std::sort(children.begin(), children.end(), [](const QString& a, const QString& b) {
    int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
  });
  for (const QString& child : children) {
    auto* item = new QListWidgetItem(closed, QString(depth * 2, ' ') + child, folders_);
    item->setData(kPathRole, QDir(folder_).absoluteFilePath(child));
  }
}

void TableBrowser::FillFiles() {
  {
    // Blocks itemSelectionChanged while the list is cleared and refilled, so exactly one
    // SelectionChanged is emitted, after the block ends.
    const QSignalBlocker quiet(files_);
    files_->clear();
    for (const QString& name : TableFileNames(folder_)) {
      auto* item = new QListWidgetItem(name, files_);
      item->setData(kPathRole, folder_ + name);
    }
    files_->setCurrentRow(-1);
    files_->clearSelection();
  }
  // Right after a new reading nothing is selected.
  emit SelectionChanged();
}

// The first item whose text equals name exactly (case-sensitive) is made current and selected;
// that selection change emits SelectionChanged.
void TableBrowser::SelectName(const QString& name) {
  for (int row = 0; row < files_->count(); ++row) {
    QListWidgetItem* item = files_->item(row);
    if (item->text() == name) {
      files_->setCurrentItem(item);
      item->setSelected(true);
      files_->scrollToItem(item);
      return;
    }
  }
}

void TableBrowser::PointAt(const QString& path, const QString& fallback) {
  // An empty path uses fallback, and so does a relative one, so the result does not depend on the
  // working folder.
  QFileInfo info(path.isEmpty() ? fallback : path);
  if (info.isRelative()) info = QFileInfo(fallback);
  if (info.isFile()) {
    OpenFolder(info.absolutePath());
    SelectName(info.fileName());
    return;
  }
  // A folder that no longer exists opens its nearest existing parent.
  QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
  while (!QFileInfo(folder).isDir()) {
    QString parent = QFileInfo(folder).path();
    if (parent == folder) break;
    folder = parent;
  }
  OpenFolder(QFileInfo(folder).isDir() ? folder : QDir::homePath());
}

// Re-reads the same folder without ShowDriveOf. FillFiles clears the selection and SelectName
// restores it by name, so SelectionChanged is emitted twice: once empty, once with the file.
void TableBrowser::Refresh() {
  const QString selected = SelectedPath();
  FillFolders();
  FillFiles();
  if (!selected.isEmpty()) SelectName(QFileInfo(selected).fileName());
}

}  // namespace rollwright
