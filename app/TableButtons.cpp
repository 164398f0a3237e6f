// The table buttons.
#include "TableButtons.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QStyleOptionButton>

#include "Dialogs.h"
#include "TableBrowser.h"

namespace rollwright {

namespace {
// Twenty buttons in four rows of five: button i goes to column i % 5 and row i / 5, so i = 6 sits
// at x = 125, y = 25.
constexpr int kColumns = 5;
constexpr int kButtonWidth = 125;
constexpr int kButtonHeight = 25;

// Only drags from TableFileList carry this format; a null mime data counts as not from the list.
bool FromFileList(const QMimeData* data) { return data && data->hasFormat(kTableFileMimeType); }
}  // namespace

// completeBaseName drops only the last suffix: "/t/Treasure.hoard.tbl" gives "Treasure.hoard". An
// empty path gives an empty caption.
QString TableButtonCaption(const QString& path) {
  if (path.isEmpty()) return {};
  return QFileInfo(path).completeBaseName();
}

TableButton::TableButton(int number, QWidget* parent) : QPushButton(parent) {
  // Number 7 gives "Button_Table07".
  setObjectName(QString("Button_Table%1").arg(number, 2, 10, QChar('0')));
  setAcceptDrops(true);
  // Tab focus only: a mouse click does not take the keyboard focus.
  setFocusPolicy(Qt::TabFocus);
}

// An empty path clears the stored path, the caption and the tooltip all together.
void TableButton::Assign(const QString& path) {
  path_ = path;
  caption_ = TableButtonCaption(path);
  ShowCaption();
  setToolTip(QDir::toNativeSeparators(path));
}

// The caption is elided in the middle to the width of the button's content area, so its start and
// end stay visible. "&" is doubled after eliding, so the width is measured on the text as it is
// shown: "R&D" shows literally.
void TableButton::ShowCaption() {
  QStyleOptionButton option;
  option.initFrom(this);
  option.text = caption_;
  const int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
  // "&" in a file name is shown, not taken as an access key.
  setText(fontMetrics().elidedText(caption_, Qt::ElideMiddle, room).replace('&', "&&"));
}

// The room for the caption changes with the size, the font and the style, so each of these elides
// the caption again.
void TableButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  ShowCaption();
}

void TableButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) ShowCaption();
}

void TableButton::dragEnterEvent(QDragEnterEvent* event) {
  if (FromFileList(event->mimeData())) event->acceptProposedAction();
  else event->ignore();
}

void TableButton::dragMoveEvent(QDragMoveEvent* event) {
  if (FromFileList(event->mimeData())) event->acceptProposedAction();
  else event->ignore();
}

// The path is decoded from UTF-8, as TableFileList::mimeData encoded it.
void TableButton::dropEvent(QDropEvent* event) {
  if (!FromFileList(event->mimeData())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  emit Dropped(QString::fromUtf8(event->mimeData()->data(kTableFileMimeType)));
}

// The button shows no menu itself; TableButtons shows one shared menu for the button that asked.
void TableButton::contextMenuEvent(QContextMenuEvent* event) {
  emit MenuRequested(event->globalPos());
  event->accept();
}

TableButtons::TableButtons(QWidget* parent) : QWidget(parent) {
  setObjectName("Panel_TableButtons");
  resize(626, 100);
  for (int i = 0; i < kTableButtonCount; ++i) {
    auto* button = new TableButton(i + 1, this);
    button->setGeometry((i % kColumns) * kButtonWidth, (i / kColumns) * kButtonHeight,
                        kButtonWidth, kButtonHeight);
    // The lambdas capture the index 0..19, while the buttons' object names are numbered 1..20.
    connect(button, &QPushButton::clicked, this, [this, i] { Click(i); });
    connect(button, &TableButton::Dropped, this, [this, i](const QString& path) { Assign(i, path); });
    connect(button, &TableButton::MenuRequested, this,
            [this, i](const QPoint& pos) { ShowMenu(i, pos); });
    buttons_[i] = button;
  }

  menu_ = new QMenu(this);
  menu_->setObjectName("PopupMenu_TableButton");
  // Each menu item acts on menuButton_, which ShowMenu sets just before the popup opens; it does
  // nothing while menuButton_ is negative.
  auto add = [this](const QString& text, const char* name, auto action) {
    QAction* item = menu_->addAction(text);
    item->setObjectName(name);
    connect(item, &QAction::triggered, this, [this, action] {
      if (menuButton_ >= 0) action(menuButton_);
    });
  };
  add("Assign", "actionButtonAssign",
      [this](int i) { Assign(i, selectedPath_ ? selectedPath_() : QString()); });
  add("Clear", "actionButtonClear", [this](int i) { Assign(i, {}); });
  add("Run", "actionButtonRun", [this](int i) { Click(i); });
  add("Find", "actionButtonFind", [this](int i) { Find(i); });
}

void TableButtons::ShowMenu(int index, const QPoint& globalPos) {
  menuButton_ = index;
  menu_->popup(globalPos);
}

void TableButtons::Assign(int index, const QString& path) { buttons_[index]->Assign(path); }

std::array<QString, kTableButtonCount> TableButtons::Paths() const {
  std::array<QString, kTableButtonCount> paths;
  for (int i = 0; i < kTableButtonCount; ++i) paths[i] = buttons_[i]->AssignedPath();
  return paths;
}

void TableButtons::ClearAll() {
  for (TableButton* button : buttons_) button->Assign({});
}

// Only Ok clears the buttons; Cancel or closing the box leaves them as they are.
void TableButtons::ConfirmClearAll() {
  if (Dialogs::Error(window(), "Clear all table buttons?", QMessageBox::Ok | QMessageBox::Cancel) ==
      QMessageBox::Ok)
    ClearAll();
}

void TableButtons::Click(int index) {
  const QString path = buttons_[index]->AssignedPath();
  // A file that was deleted or moved since it was assigned does nothing.
  if (!path.isEmpty() && QFileInfo(path).isFile()) emit RunRequested(path);
}

// An unassigned button asks for the home folder instead of an empty path.
void TableButtons::Find(int index) {
  const QString path = buttons_[index]->AssignedPath();
  emit FindRequested(path.isEmpty() ? QDir::homePath() : path);
}

}  // namespace rollwright
