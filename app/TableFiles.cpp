// Table browser rules without a display.
#include "TableFiles.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "text.h"

namespace rollwright {

namespace {

// A first line longer than this is cut: it only fills a one-line panel.
constexpr qint64 kFirstLineBytes = 64 * 1024;

// Table files and other text go through the same byte decoding, by way of UTF-32.
QString Decode(const QByteArray& bytes) {
  return QString::fromStdU32String(DecodeFileBytes(std::string_view(bytes.data(), bytes.size())));
}

QString Joined(const QString& folder, const QString& name) {
  // Adds a slash only when `folder` lacks one, so "/t/" and "/t" both give "/t/a.tbl".
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The file beside `path` whose name is its name with the extension (after the
// last dot) replaced.
QString ExistingWithExtension(const QString& path, const QString& extension) {
  QFileInfo info(path);
  // completeBaseName drops only the last extension, so "a.b.tbl" looks for "a.b.txt", in any
  // letter case.
  return FindBeside(info.path(), info.completeBaseName() + extension);
}

}  // namespace

bool IsTableFileName(const QString& name) {
  return name.endsWith(".tbl", Qt::CaseInsensitive);
}

QStringList TableFileNames(const QString& folder) {
  QStringList names;
  for (const QString& name : QDir(folder).entryList(QDir::Files))
    if (IsTableFileName(name)) names << name;
  // Ties in the case-blind order fall to the exact comparison, so "A.tbl" always comes before
  // "a.tbl".
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

QString FindBeside(const QString& folder, const QString& name) {
  const QString exact = Joined(folder, name);
  if (QFileInfo(exact).isFile()) return exact;
  QStringList matches;
  // Hidden entries are listed too, so a name that starts with a dot can still be matched.
  for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) matches << entry;
  if (matches.isEmpty()) return {};
  // When several case variants exist, sorting makes the choice fixed: "PACKLOGO.BMP" wins over
  // "packlogo.bmp".
  std::sort(matches.begin(), matches.end());
  return Joined(folder, matches.first());
}

// ": Dragons" gives " Dragons"; the space after the first character stays.
QString DescriptionFromFirstLine(const QString& firstLine) {
  if (firstLine.isEmpty()) return {};
  // One character, even when it takes two UTF-16 units.
  return firstLine.mid(firstLine.front().isHighSurrogate() && firstLine.size() > 1 ? 2 : 1);
}

std::optional<QString> ReadFirstLine(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray line = file.readLine(kFirstLineBytes);
  // An empty line with no error is an empty or blank file, and gives an empty description.
  if (line.isEmpty() && file.error() != QFileDevice::NoError) return std::nullopt;
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  return Decode(line);
}

QString NotesPathFor(const QString& tablePath) {
  if (tablePath.isEmpty()) return {};
  return ExistingWithExtension(tablePath, ".txt");
}

QStringList PackPictureCandidates(const QString& tablePath, const QString& folder) {
  QStringList pictures;
  auto add = [&](const QString& path) {
    if (!path.isEmpty()) pictures << path;
  };
  if (!tablePath.isEmpty()) {
    // The table's own pictures come before the folder's pack logo, since the first picture that
    // loads wins.
    add(ExistingWithExtension(tablePath, ".bmp"));
    add(ExistingWithExtension(tablePath, ".png"));
  }
  add(FindBeside(folder, "packlogo.bmp"));
  add(FindBeside(folder, "packlogo.png"));
  return pictures;
}

TableSelection ResolveSelection(const QString& tablePath, const QString& folder) {
  TableSelection selection;
  selection.path = tablePath;
  selection.description = tablePath;
  if (!tablePath.isEmpty()) {
    // An unreadable file keeps its path as the description.
    if (auto line = ReadFirstLine(tablePath)) selection.description = DescriptionFromFirstLine(*line);
    selection.notesPath = NotesPathFor(tablePath);
  }
  // The pack logo is looked up even with no table selected.
  selection.pictures = PackPictureCandidates(tablePath, folder);
  return selection;
}

std::optional<QString> LoadTextFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  // A failed read gives nothing rather than a part of the file.
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return Decode(bytes);
}

QString NumberedLine(qsizetype index, const QString& text) {
  // Index 0 gives "1)  text".
  return QString::number(index + 1) + ")  " + text;
}

// One step per ten lines, wrapping after four: lastIndex 25 gives 2, the third text.
QString ThrobberAfter(qsizetype lastIndex) { return kThrobber[(lastIndex / 10) % THROBSTEPS]; }

QString NewTableFileName(const QString& typed, QString* error) {
  QString name = typed.trimmed();
  auto refuse = [&](const QString& why) {
    if (error) *error = why;
    return QString();
  };
  // Trimming comes first, so a name of only spaces is refused here.
  if (name.isEmpty()) return refuse("A table file needs a name.");
  if (name.contains('/')) return refuse("A table file name cannot contain \"/\".");
  if (name.contains(QChar(0))) return refuse("A table file name cannot contain a NUL character.");
  if (!IsTableFileName(name)) name += ".tbl";
  // Checked after the extension is added: a typed ".tbl" names no file.
  if (name == ".tbl") return refuse("A table file needs a name.");
  return name;
}

QByteArray StarterTable(const QString& fileName) {
  // "my.dice.tbl" titles the table "my.dice", and its description becomes " my.dice".
  const QString title = QFileInfo(fileName).completeBaseName();
  return (": " + title +
          "\n"
          ": The first line, without its first character, is the description the\n"
          ": table browser shows.\n"
          ".table Main\n"
          ".roll <1d6>\n"
          "1-3 A common result.\n"
          "4-5 An uncommon result.\n"
          "6 A rare result.\n")
      .toUtf8();
}

}  // namespace rollwright
