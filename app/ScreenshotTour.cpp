// The screenshot tour: a chain of steps, each waiting for the windows to settle.
#include "ScreenshotTour.h"

#include <deque>
#include <functional>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include "DicePanel.h"
#include "AboutBox.h"
#include "Dialogs.h"
#include "Fonts.h"
#include "GenerateWindow.h"
#include "MainWindow.h"
#include "PreferencesDialog.h"
#include "SetDiceDialog.h"
#include "TableButtons.h"

namespace rollwright {

namespace {

// Runs its queued steps one after another on the event loop. Each action waits for its ready test,
// then the next step comes 300 ms later.
class Tour : public QObject {
 public:
  // A folder that cannot be made is not reported here; each failed picture is reported by Save.
  Tour(MainWindow& main, const QString& directory) : main_(main), dir_(directory) {
    QDir().mkpath(directory);
  }

  // A step runs once `ready` holds (checked every 50 ms, for at most 30 s).
  void Then(std::function<void()> action, std::function<bool()> ready = [] { return true; }) {
    steps_.push_back({std::move(action), std::move(ready)});
  }

  // The first step waits 400 ms so the windows have appeared.
  void Start() { QTimer::singleShot(400, this, [this] { Next(); }); }

  void Save(QWidget* widget, const QString& name) {
    // Pictures are numbered in saving order, two digits with zeros: the third picture named "view"
    // becomes "03-view.png".
    QString path = dir_.filePath(QString("%1-%2.png").arg(++count_, 2, 10, QChar('0')).arg(name));
    if (!widget->grab().save(path)) qWarning("could not save %s", qPrintable(path));
    else qInfo("saved %s", qPrintable(path));
  }

 private:
  void Next() {
    // Once the queue is empty, the main window closes and the program quits.
    if (steps_.empty()) {
      main_.close();
      QApplication::quit();
      return;
    }
    QElapsedTimer waited;
    waited.start();
    // Held by a shared pointer so the poll can schedule a copy of itself each time it is not yet
    // ready.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [this, waited, poll] {
      Step& step = steps_.front();
      // After 30 s the action runs even though ready is still false, so one step never holds up
      // the tour for good.
      if (!step.ready() && waited.elapsed() < 30000) {
        QTimer::singleShot(50, this, *poll);
        return;
      }
      // The step leaves the queue before its action runs, so the front is already the next step.
      auto action = std::move(step.action);
      steps_.pop_front();
      action();
      // Let the windows repaint before the next picture.
      QTimer::singleShot(300, this, [this] { Next(); });
    };
    (*poll)();
  }

  struct Step {
    std::function<void()> action;
    std::function<bool()> ready;
  };
  MainWindow& main_;
  QDir dir_;
  std::deque<Step> steps_;
  int count_ = 0;
};

}  // namespace

void StartScreenshotTour(MainWindow& main, const QString& directory) {
  // Parented to the main window, the tour is destroyed with it, and its destruction deletes the
  // temporary folder.
  auto* tour = new Tour(main, directory);
  tour->setParent(&main);
  GenerateWindow* generate = main.Generate();
  // The run is over once this button reads "Done"; several steps wait for that.
  auto* button = generate->findChild<QPushButton*>("BitBtn_Button");

  // Tables of the tour's own, in a folder that goes with the tour.
  auto* temp = new QTemporaryDir;
  // The file name is returned even when the file could not be written.
  auto writeTable = [temp](const QString& name, const char* text) {
    QFile file(temp->filePath(name));
    if (file.open(QIODevice::WriteOnly)) file.write(text);
    return file.fileName();
  };
  QObject::connect(tour, &QObject::destroyed, [temp] { delete temp; });

  tour->Then([tour, &main] { tour->Save(&main, "main"); });
  // The run steps need a selected table.
  if (!main.SelectedTablePath().isEmpty()) {
    tour->Then([&main] {
      main.RunCount().SetValue(5);
      main.Run();
    });
    tour->Then([tour, generate] { tour->Save(generate, "generate"); },
               [button] { return button->text() == "Done"; });
    tour->Then([button] { button->click(); });
    tour->Then([tour, &main] { tour->Save(&main, "main-output"); },
               [&main] { return main.isVisible(); });
  }
  // The generation window's screen area in the retro style, with the lines
  // that .test statements wrote.
  const QString screenTable = writeTable("screen.tbl", ": Lines for the screen area\n"
                                                       ".table main\n"
                                                       ".test Screen ready\n"
                                                       ".test Second line\n"
                                                       "One line of output.\n");
  // The retro screen is on only for this run; the step after it switches it back off.
  tour->Then([&main, screenTable] {
    main.Prefs().SetScreenType(true);
    main.RunTable(screenTable);
  });
  tour->Then([tour, generate] { tour->Save(generate, "generate-retro"); },
             [button] { return button->text() == "Done"; });
  tour->Then([&main, button] {
    button->click();
    main.Prefs().SetScreenType(false);
  });
  // The browser showing a table file with line numbers.
  if (!main.SelectedTablePath().isEmpty()) {
    tour->Then([&main] {
      // Line numbers are on only for the View call, then back off.
      main.Prefs().SetNumberView(true);
      main.View();
      main.Prefs().SetNumberView(false);
    });
    tour->Then([tour, &main] { tour->Save(&main, "main-view"); },
               [&main] { return !main.ViewLoading(); });
  }
  // The table buttons with a name too long for its button.
  tour->Then([tour, &main] {
    TableButtons* buttons = main.TableButtonsPanel();
    // Button 19's table is kept and put back after the picture.
    const QString kept = buttons->Button(19)->AssignedPath();
    buttons->Assign(19, "/tables/the_very_long_name_of_a_table_of_crypts_and_catacombs.tbl");
    tour->Save(buttons, "table-buttons");
    buttons->Assign(19, kept);
  });
  // Asked to shrink to 400 x 250, the window keeps its smallest size.
  tour->Then([&main] { main.resize(400, 250); });
  tour->Then([tour, &main] { tour->Save(&main, "main-smallest"); });
  // Waits until the dialog exists before the next step saves and closes it.
  tour->Then([&main] { main.ShowPreferences(); },
             [&main] { return main.PrefsDialog() != nullptr; });
  tour->Then([tour, &main] {
    tour->Save(main.PrefsDialog(), "preferences");
    main.PrefsDialog()->close();
  });
  tour->Then([&main] { main.ShowAbout(); }, [&main] { return main.About() != nullptr; });
  tour->Then([tour, &main] {
    tour->Save(main.About(), "about");
    main.About()->close();
  });
  tour->Then([tour, &main] {
    main.ToggleAuxButtons();
    tour->Save(&main, "main-aux");
    main.ToggleAuxButtons();
  });
  // The dice roller after a coin flip shown as heads or tails, then the
  // "Set Dice" dialog of button B.
  tour->Then([&main] {
    main.Prefs().SetFlipStyle(3);
    main.Dice()->FlipCoin();
  });
  tour->Then([tour, &main] { tour->Save(main.Dice(), "dice-coin-flip"); },
             [&main] { return !main.Dice()->Blinking(); });
  tour->Then([&main] { main.Dice()->OpenSetDice(1); });
  tour->Then(
      [tour, &main] {
        tour->Save(main.Dice()->SetDice(), "set-dice");
        main.Dice()->SetDice()->reject();
      },
      [&main] { return main.Dice()->SetDice()->isVisible(); });
  tour->Then([&main] {
    // Both debug preferences are set before the menu is popped up at (300, 40) in the main
    // window's coordinates.
    main.Prefs().SetDebugPrimed(true);
    main.Prefs().SetDebugEnabled(true);
    auto* menu = main.findChild<QMenu*>("menuDebug");
    menu->popup(main.mapToGlobal(QPoint(300, 40)));
  });
  tour->Then([tour, &main] {
    auto* menu = main.findChild<QMenu*>("menuDebug");
    tour->Save(menu, "debug-menu");
    menu->close();
  });
  // The font dialog, printer, print dialog and question box are made up front; each is shown,
  // saved and closed in its own steps.
  auto* fontDialog = new QFontDialog(&main);
  tour->Then([fontDialog] {
    fontDialog->setCurrentFont(PixelFont("Tahoma", 11));
    fontDialog->show();
  });
  tour->Then([tour, fontDialog] {
    tour->Save(fontDialog, "font-dialog");
    fontDialog->close();
  });
  auto* printer = new QPrinter;
  auto* printDialog = new QPrintDialog(printer, &main);
  tour->Then([printDialog] { printDialog->show(); });
  tour->Then([tour, printDialog] {
    tour->Save(printDialog, "print-dialog");
    printDialog->close();
  });
  auto* question = Dialogs::MakeBox(&main, QMessageBox::Question, "Really abort table execution?",
                                    QMessageBox::Yes | QMessageBox::No);
  tour->Then([question] { question->show(); });
  tour->Then([tour, question] {
    tour->Save(question, "abort-question");
    question->close();
  });

  // A run that ends with an error: the error line and the message box.
  const QString errorTable = writeTable(
      "broken.tbl", ": A table with a mistake on its third line\n.table main\n.nosuchkeyword here\n");
  // Shared flags outlive this function and are set by RunEnded when the error run ends.
  auto ended = std::make_shared<bool>(false);
  auto failed = std::make_shared<bool>(false);
  QObject::connect(&main, &MainWindow::RunEnded, tour, [ended, failed](const RunOutcome& outcome) {
    *ended = true;
    *failed = outcome.kind == RunOutcome::Kind::Error;
  });
  tour->Then([&main, errorTable, ended] {
    *ended = false;
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    main.RunTable(errorTable);
  });
  tour->Then(
      [tour, &main, failed] {
        // A run that did not end in an error leaves no pictures, and the tour goes on.
        if (!*failed) return;
        tour->Save(&main, "main-error");
        // A message box with the last message is built anew just for its picture and saved 300 ms
        // after it is shown.
        auto* box = Dialogs::MakeBox(&main, QMessageBox::Critical, Dialogs::LastMessage(),
                                     QMessageBox::Ok);
        box->show();
        QTimer::singleShot(300, box, [tour, box] {
          tour->Save(box, "error-message");
          box->deleteLater();
        });
      },
      [ended] { return *ended; });
  // Its 300 ms wait, plus the one before quitting, lets the error box's 300 ms timer save it
  // first.
  tour->Then([] {});  // the last picture is saved before the tour ends
  tour->Start();
}

}  // namespace rollwright
