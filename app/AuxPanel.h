// The "Aux Buttons" column: a large run count keypad and large command buttons
// for touch screens, shown over the right-hand side of the main window.
#pragma once

#include <QWidget>

class QPushButton;

namespace rollwright {

class AuxPanel : public QWidget {
  Q_OBJECT

 public:
  explicit AuxPanel(QWidget* parent = nullptr);

  // The buttons that follow the table selection.
  QPushButton* RunButton() const { return run_; }
  QPushButton* ViewButton() const { return view_; }
  QPushButton* EditButton() const { return edit_; }

  static constexpr int kWidth = 246;
  static constexpr int kHeight = 708;

 signals:
  void DigitPressed(int digit);
  void BackspacePressed();
  void ResetPressed();
  void RunTable();
  void ViewTable();
  void EditTable();
  void CreateNew();
  void PrintOutput();
  void CopyOutput();
  void Preferences();
  void Exit();

 private:
  QPushButton* AddCommand(const QString& caption, const char* name, int column, int row);
  QPushButton* run_;
  QPushButton* view_;
  QPushButton* edit_;
};

}  // namespace rollwright
