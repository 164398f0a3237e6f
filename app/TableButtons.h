// The twenty table buttons under the output panel: shortcuts to table files,
// assigned from the file list (popup menu or drag and drop), run with a click,
// and kept in the settings file.
#pragma once

#include <array>
#include <functional>

#include <QPushButton>
#include <QWidget>

#include "Settings.h"

class QMenu;

namespace rollwright {

// The caption of a button assigned `path`: the file name without its folder
// and its last extension ("a.b.tbl" gives "a.b"); empty for an empty path.
QString TableButtonCaption(const QString& path);

// One table button; it accepts only table files dragged out of the file list.
class TableButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TableButton(int number, QWidget* parent = nullptr);

  QString AssignedPath() const { return path_; }
  // The caption follows the path; the tooltip shows the full path. A caption
  // wider than the button loses its middle to an ellipsis, so that both the
  // start and the end of the name stay in sight.
  void Assign(const QString& path);

 signals:
  void Dropped(const QString& path);
  void MenuRequested(const QPoint& globalPos);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ShowCaption();

  QString path_;
  QString caption_;
};

class TableButtons : public QWidget {
  Q_OBJECT

 public:
  explicit TableButtons(QWidget* parent = nullptr);

  // Where "Assign" takes its path from: the file list's selected path.
  void SetSelectedPathSource(std::function<QString()> source) { selectedPath_ = std::move(source); }

  TableButton* Button(int index) const { return buttons_[index]; }  // 0 .. 19
  void Assign(int index, const QString& path);
  std::array<QString, kTableButtonCount> Paths() const;
  void ClearAll();
  // Asks "Clear all table buttons?"; OK clears them all, Cancel nothing.
  void ConfirmClearAll();

  // What a click does: runs the assigned file when it exists.
  void Click(int index);
  // "Find": shows the button's file in the browser (home when unassigned).
  void Find(int index);

 signals:
  void RunRequested(const QString& path);
  void FindRequested(const QString& path);

 private:
  void ShowMenu(int index, const QPoint& globalPos);

  std::array<TableButton*, kTableButtonCount> buttons_{};
  std::function<QString()> selectedPath_;
  QMenu* menu_;
  int menuButton_ = -1;  // the button on which the popup menu was opened
};

}  // namespace rollwright
