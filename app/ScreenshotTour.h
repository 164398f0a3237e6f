// A tour of the windows that saves a picture of each, for the documentation:
// the main window, a finished run, the generation window and the dialogs.
#pragma once

#include <QString>

namespace rollwright {

class MainWindow;

// Starts the tour once the event loop runs; the program quits at its end.
void StartScreenshotTour(MainWindow& main, const QString& directory);

}  // namespace rollwright
