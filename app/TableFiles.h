// The table browser's rules that need no display: which files of a folder are
// table files, a table's description, notes file and pack picture, the text
// Notes loads, the lines View numbers, and the name and starter text of a new
// table file.
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rollwright {

// The texts the loading label shows in turn while View numbers the lines.
inline constexpr int THROBSTEPS = 4;
inline constexpr const char* kThrobber[THROBSTEPS] = {"LOADING  (/)", "LOADING  (-)",
                                                      "LOADING  (\\)", "LOADING  (|)"};

// A name ending in ".tbl" in any letter case.
bool IsTableFileName(const QString& name);
// The names of the table files (regular files, not hidden) of `folder`, sorted
// without regard to case (names differing only in case keep a fixed order).
QStringList TableFileNames(const QString& folder);

// The file called `name` in `folder`: the exact name when it exists, else a file
// whose name differs only in letter case (tables copied from Windows often carry
// "PACKLOGO.BMP"); empty when there is none.
QString FindBeside(const QString& folder, const QString& name);

// The description shown for a table whose first line is `firstLine`: the line
// without its first character (empty stays empty).
QString DescriptionFromFirstLine(const QString& firstLine);
// The first line of a file, decoded like a table file; nothing when it cannot be
// read.
std::optional<QString> ReadFirstLine(const QString& path);

// What the browser shows for a selection: the notes file and the pictures to try
// in order (the first that loads wins; none gives the default picture).
struct TableSelection {
  QString path;         // the selected table's full path, empty for none
  QString description;  // the first line without its first character, else the path
  QString notesPath;    // the ".txt" beside the table, empty when there is none
  QStringList pictures;
};
// `folder` is the folder the file list shows (where "packlogo" is looked up).
TableSelection ResolveSelection(const QString& tablePath, const QString& folder);
// The notes file of a table: its path with the extension replaced by ".txt",
// empty when it does not exist.
QString NotesPathFor(const QString& tablePath);
// The existing picture files for a selection, in the order they apply: the
// table's own ".bmp" or ".png", then "packlogo.bmp" or "packlogo.png" of the folder.
QStringList PackPictureCandidates(const QString& tablePath, const QString& folder);

// A text file decoded like a table file (UTF-8, else Windows-1252); nothing when
// it cannot be read.
std::optional<QString> LoadTextFile(const QString& path);
// Line `index` (from 0) as View numbers it: "index+1)  text", never padded.
QString NumberedLine(qsizetype index, const QString& text);
// The loading text shown once lines 0 to `lastIndex` are numbered: every line
// whose index is a multiple of 10 moves on to the next text (first, second,
// third, fourth, then the first again).
QString ThrobberAfter(qsizetype lastIndex);

// The file name for a new table as typed by the user: trimmed, with ".tbl"
// added when it has no such extension. Empty (with `error` set) when the name
// cannot name a file of the current folder.
QString NewTableFileName(const QString& typed, QString* error);
// The text written into a new table file, titled after the file.
QByteArray StarterTable(const QString& fileName);

}  // namespace rollwright
