// The table browser's rules without a display: table file names, descriptions,
// notes and pictures beside a table, line numbering for View, new table names,
// table button captions and the editor command built from the editor setting.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "EditorLauncher.h"
#include "TableButtons.h"
#include "TableFiles.h"
#include "ViewLoader.h"

using namespace rollwright;

namespace {

// Creates or truncates the file and writes the bytes. A file that cannot be opened stops the whole
// run through qFatal, so no test goes on without the file it expects.
void Write(const QString& path, const QByteArray& contents) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write(contents);
}

}  // namespace

class TableFilesTest : public QObject {
  Q_OBJECT

 private:
  // A new temporary folder for each test function, made by init. Replacing the pointer destroys
  // the previous QTemporaryDir, and that removes its folder with everything in it.
  std::unique_ptr<QTemporaryDir> dir_;
  // Joins a name onto the temporary folder. The name may hold subfolders, such as "my editors/ed
  // it", but Write does not create them.
  QString Path(const QString& name) const { return dir_->filePath(name); }
  // Creates the files named in a comma-separated list; a name ending in "/"
  // is a folder.
  void Files(const QString& names) {
    // Empty pieces are skipped, so a trailing comma or an empty list creates nothing. mkpath makes
    // every missing level of a folder name. A file gets the content "x\n", so it is never empty.
    for (const QString& name : names.split(',', Qt::SkipEmptyParts)) {
      if (name.endsWith('/')) QDir(dir_->path()).mkpath(name);
      else Write(Path(name), "x\n");
    }
  }
  // Paths relative to the folder, for readable expectations.
  QStringList Relative(const QStringList& paths) {
    QStringList names;
    // For example, "<folder>/a.bmp" becomes "a.bmp", so expectations do not depend on the random
    // folder name.
    for (const QString& path : paths) names << QDir(dir_->path()).relativeFilePath(path);
    return names;
  }

 private slots:
  // Qt Test calls init before every test function and before every data row, so each row starts
  // with an empty folder.
  void init() { dir_ = std::make_unique<QTemporaryDir>(); }

  void table_files_are_tbl_in_any_case_and_sorted() {
    Files("b.tbl,A.TBL,c.Tbl,notes.txt,a.tbl.bak,tbl,x.tblx,.hidden.tbl,B.tbl");
    QDir(dir_->path()).mkdir("folder.tbl");
    // The extension matches in any case. The order is by code point, not case-folded: "A.TBL",
    // then "B.tbl" before "b.tbl", then "c.Tbl".
    QCOMPARE(TableFileNames(dir_->path()),
             (QStringList{"A.TBL", "B.tbl", "b.tbl", "c.Tbl"}));
  }

  // The description is the first line with its first character dropped, whatever that character
  // is. So a line of one character, an empty first line and an empty file all give "". A CR before
  // the LF is removed.
  void description_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("expected");
    QTest::newRow("semicolon and title") << QByteArray(";Dungeon rooms\n.table a\n") << "Dungeon rooms";
    QTest::newRow("colon, space, title: the space stays")
        << QByteArray(": Desktop test table\n") << " Desktop test table";
    QTest::newRow("a single character gives an empty description") << QByteArray(":\nmore\n") << "";
    QTest::newRow("an empty first line gives an empty description") << QByteArray("\n: later\n") << "";
    QTest::newRow("a file without any line") << QByteArray() << "";
    QTest::newRow("a line ending in CR LF") << QByteArray(";Title\r\nrest\r\n") << "Title";
    QTest::newRow("no line ending at all") << QByteArray(";Only line") << "Only line";
    QTest::newRow("Windows-1252 text") << QByteArray(";Caf\xe9 \x93quoted\x94\n") << "Café “quoted”";
    QTest::newRow("UTF-8 text") << QByteArray(";Drachenh\xc3\xb6hle\n") << "Drachenhöhle";
    // The first character counts as one character even when QString stores it as two UTF-16 units.
    QTest::newRow("a first character outside the BMP is dropped whole")
        << QByteArray("\xf0\x9f\x8e\xb2" "Dice\n") << "Dice";
  }
  void description() {
    QFETCH(QByteArray, contents);
    Write(Path("t.tbl"), contents);
    // ResolveSelection takes the table path and the folder it lies in. Only the description is
    // checked here.
    QTEST(ResolveSelection(Path("t.tbl"), dir_->path()).description, "expected");
  }

  // When the table cannot be read, the description falls back to the path exactly as it was
  // passed.
  void description_of_an_unreadable_table_is_its_path() {
    const QString missing = Path("gone.tbl");
    QCOMPARE(ResolveSelection(missing, dir_->path()).description, missing);
  }

  void no_selection_shows_nothing_but_the_folder_picture() {
    Files("packlogo.bmp,a.txt");
    // With an empty selection there is no description and no notes. "a.txt" is not taken as notes
    // because no table is selected, yet the folder's pack logo is still listed.
    TableSelection none = ResolveSelection({}, dir_->path());
    QCOMPARE(none.description, QString());
    QCOMPARE(none.notesPath, QString());
    QCOMPARE(Relative(none.pictures), QStringList{"packlogo.bmp"});
  }

  // Notes are the table's name with its last extension changed to .txt. Pictures are the table's
  // own bmp, then png, and after them the folder's packlogo. Names match in any letter case, and
  // only files count. An empty picture list is the default-picture case.
  void notes_and_pictures_data() {
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QStringList>("pictures");
    QTest::newRow("own notes and picture, then the pack logo")
        << "a.tbl,a.txt,a.bmp,packlogo.bmp" << "a.tbl" << "a.txt"
        << QStringList{"a.bmp", "packlogo.bmp"};
    QTest::newRow("another table of the folder: the pack logo only")
        << "a.tbl,b.tbl,a.txt,a.bmp,packlogo.bmp" << "b.tbl" << "" << QStringList{"packlogo.bmp"};
    QTest::newRow("nothing beside it: the default picture")
        << "a.tbl" << "a.tbl" << "" << QStringList{};
    QTest::newRow("png pictures are accepted too")
        << "a.tbl,a.png,packlogo.png" << "a.tbl" << "" << QStringList{"a.png", "packlogo.png"};
    QTest::newRow("bmp before png")
        << "a.tbl,a.png,a.bmp" << "a.tbl" << "" << QStringList{"a.bmp", "a.png"};
    // "a.b.tbl" looks for "a.b.txt" and "a.b.bmp", so "a.txt" and "a.bmp" belong to no table here.
    QTest::newRow("only the last extension is replaced")
        << "a.b.tbl,a.b.txt,a.txt,a.bmp" << "a.b.tbl" << "a.b.txt" << QStringList{};
    QTest::newRow("names copied from Windows in other letter case")
        << "Keep.TBL,KEEP.TXT,keep.Bmp,PACKLOGO.BMP" << "Keep.TBL" << "KEEP.TXT"
        << QStringList{"keep.Bmp", "PACKLOGO.BMP"};
    QTest::newRow("folders named like notes and pictures are not files")
        << "a.tbl,a.txt/,a.bmp/,packlogo.png/" << "a.tbl" << "" << QStringList{};
  }
  void notes_and_pictures() {
    QFETCH(QString, files);
    QFETCH(QString, table);
    QFETCH(QString, notes);
    Files(files);
    TableSelection selection = ResolveSelection(Path(table), dir_->path());
    // An empty notesPath means no notes and is compared as an empty string. A set path is made
    // relative first.
    QCOMPARE(selection.notesPath.isEmpty() ? QString() : Relative({selection.notesPath}).first(),
             notes);
    QTEST(Relative(selection.pictures), "pictures");
  }

  void numbering_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("throbs");
    QTest::newRow("three lines") << 3 << QStringList{"LOADING  (/)"};
    QTest::newRow("eleven lines: lines 0 and 10")
        << 11 << QStringList{"LOADING  (/)", "LOADING  (-)"};
    QTest::newRow("forty-one lines: the fifth text is the first again")
        << 41
        << QStringList{"LOADING  (/)", "LOADING  (-)", "LOADING  (\\)", "LOADING  (|)",
                       "LOADING  (/)"};
    QTest::newRow("no lines") << 0 << QStringList{};
  }
  void numbering() {
    QFETCH(int, count);
    // The texts in turn: numbering moves on at lines 0, 10, 20 ... only.
    QStringList throbs;
    // At a multiple of ten a new text is recorded, and every other line must repeat the latest
    // one. With a count of 0 the loop does not run and the list stays empty.
    for (int last = 0; last < count; ++last) {
      if (last % 10 == 0) throbs << ThrobberAfter(last);
      else QCOMPARE(ThrobberAfter(last), throbs.last());
    }
    QTEST(throbs, "throbs");
    // Numbers count from 1: index 0 gives "1)  line" and index 9 gives "10)  line", with no
    // padding to line up widths.
    for (int i = 0; i < count; ++i)
      QCOMPARE(NumberedLine(i, "line"), QString::number(i + 1) + ")  line");  // never padded
  }

  // Lines split at LF, and a CR just before the LF is dropped. A lone CR stays in the text, and a
  // final line ending adds no empty line. The text is read as UTF-8 only if all of it decodes that
  // way, and otherwise as Windows-1252.
  void file_lines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("final line ending") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("a CR alone stays") << QByteArray("a\rb\r") << QStringList{"a\rb\r"};
    QTest::newRow("empty lines kept") << QByteArray("a\n\nb\n") << QStringList{"a", "", "b"};
    QTest::newRow("one empty line") << QByteArray("\n") << QStringList{""};
    QTest::newRow("empty text") << QByteArray() << QStringList{};
    QTest::newRow("UTF-8, its byte-order mark dropped")
        << QByteArray("\xEF\xBB\xBF\xC3\xBC" "ber\n\xE2\x86\x91") << QStringList{"über", "↑"};
    QTest::newRow("not UTF-8 throughout: Windows-1252")
        << QByteArray("caf\xE9\n\x93quoted\x94 \xC3\xBC") << QStringList{"café", "“quoted” Ã¼"};
  }
  void file_lines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    // The buffer is opened once and not rewound between piece sizes. Every size must still give
    // the same lines, so each call reads from the start on its own.
    QBuffer file(&bytes);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Pieces small enough to part a line, a CR LF or a UTF-8 sequence, or the whole file.
    for (qint64 piece : {3, 4, 5, 7, 1 << 20}) {
      QStringList read;
      int batches = 0;
      // The arguments are the device, the bytes read per piece, the lines per batch, a stop check
      // that never asks to stop here, and a sink that takes each batch. The call returns true
      // after reading to the end.
      QVERIFY(ReadFileLines(file, piece, 2, [] { return false; }, [&](QStringList&& batch) {
        QVERIFY(batch.size() >= 1 && batch.size() <= 2);
        read += batch;
        ++batches;
      }));
      QCOMPARE(read, lines);
      // The batch count is the line count divided by 2, rounded up: 3 lines give 2 batches of 2
      // and 1. Empty text gives 0 batches, so the sink never gets an empty batch.
      QCOMPARE(batches, (lines.size() + 1) / 2);
    }
    // Told to stop, it stops and says so.
    if (!bytes.isEmpty()) QVERIFY(!ReadFileLines(file, 4, 2, [] { return true; }, [](QStringList&&) {}));
  }

  // Names are trimmed, and ".tbl" is added unless the name already ends with it in any case. A
  // name with a folder part, an absolute path or nothing before the extension is refused.
  void new_table_names_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");  // empty: refused
    QTest::newRow("extension added") << "Dungeon" << "Dungeon.tbl";
    QTest::newRow("extension kept in any case") << "Loot.TBL" << "Loot.TBL";
    QTest::newRow("spaces around are dropped") << "  my table  " << "my table.tbl";
    QTest::newRow("other extension kept, tbl added") << "notes.txt" << "notes.txt.tbl";
    QTest::newRow("shell characters are plain characters")
        << "a;b $(x) 'q'" << "a;b $(x) 'q'.tbl";
    QTest::newRow("another folder is refused") << "../elsewhere" << "";
    QTest::newRow("an absolute path is refused") << "/tmp/x.tbl" << "";
    QTest::newRow("empty is refused") << "   " << "";
    QTest::newRow("the extension alone is refused") << ".tbl" << "";
  }
  void new_table_names() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QString error;
    QCOMPARE(NewTableFileName(typed, &error), expected);
    // An error message is set exactly when the name is refused, that is, when the result is empty.
    QCOMPARE(error.isEmpty(), !expected.isEmpty());
  }

  // StarterTable builds the first text of a new table from its file name. Its first line yields "
  // My Dungeon": the first character is dropped and the space after it stays. The text also has a
  // ".table " line after a line break.
  void starter_table_describes_itself() {
    QByteArray text = StarterTable("My Dungeon.tbl");
    Write(Path("My Dungeon.tbl"), text);
    QCOMPARE(ResolveSelection(Path("My Dungeon.tbl"), dir_->path()).description,
             QString(" My Dungeon"));
    QVERIFY(text.contains("\n.table "));
  }

  // A caption is the file name without its folder and without its last extension. An empty path
  // gives an empty caption.
  void button_captions_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    QTest::newRow("folder and extension dropped") << "/t/Dungeon.tbl" << "Dungeon";
    QTest::newRow("several dots: only the last extension") << "/t/a.b.c.tbl" << "a.b.c";
    QTest::newRow("no extension") << "/t/plain" << "plain";
    QTest::newRow("unassigned") << "" << "";
  }
  void button_captions() {
    QFETCH(QString, path);
    QTEST(TableButtonCaption(path), "caption");
  }

  void editor_commands_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    // A path full of quotes and shell characters must reach the editor as one argument, unchanged.
    const QString odd = "/t/it's \"a\" table; rm -rf $(echo x) `y`.tbl";
    QTest::newRow("a plain program") << "gedit" << "/t/a.tbl" << "gedit" << QStringList{"/t/a.tbl"};
    QTest::newRow("the path is one argument, unchanged")
        << "gedit" << odd << "gedit" << QStringList{odd};
    // The setting is split into words, and double quotes group words. The table path is added as
    // the last argument unless it is empty.
    QTest::newRow("own arguments split into words, quotes holding words together")
        << "emacs -nw --eval \"(setq x 1)\"" << "/t/a.tbl" << "emacs"
        << QStringList{"-nw", "--eval", "(setq x 1)", "/t/a.tbl"};
    // Inside quotes, three double quotes stand for one literal quote. So `"say """hi""""` opens a
    // quote, takes `say `, a quote, `hi`, another quote, then closes, giving the single argument
    // `say "hi"`.
    QTest::newRow("a quote inside quotes")
        << "ed \"say \"\"\"hi\"\"\"\"" << "/t/a.tbl" << "ed"
        << QStringList{"say \"hi\"", "/t/a.tbl"};
    QTest::newRow("a quoted program with spaces")
        << "\"/opt/my editor/edit\" -n" << "/t/a.tbl" << "/opt/my editor/edit"
        << QStringList{"-n", "/t/a.tbl"};
    // A semicolon and the words after it become plain arguments of the first program. No shell
    // reads the setting.
    QTest::newRow("a semicolon is an argument, not a second command")
        << "kate ; touch /tmp/pwned" << "/t/a.tbl" << "kate"
        << QStringList{";", "touch", "/tmp/pwned", "/t/a.tbl"};
    // An empty table path adds no argument. An empty setting gives an empty program, but the table
    // path is still passed as an argument.
    QTest::newRow("no table: the setting alone") << "xdg-open" << "" << "xdg-open" << QStringList{};
    QTest::newRow("an empty setting names no program") << "" << "/t/a.tbl" << "" << QStringList{"/t/a.tbl"};
  }
  void editor_commands() {
    QFETCH(QString, setting);
    QFETCH(QString, table);
    EditorCommand command = MakeEditorCommand(setting, table);
    QTEST(command.program, "program");
    QTEST(command.arguments, "arguments");
  }

  // A setting that names an existing file is taken whole as the program, spaces included, without
  // being split into words.
  void an_existing_program_path_with_spaces_needs_no_quotes() {
    QDir(dir_->path()).mkdir("my editors");
    const QString program = Path("my editors/ed it");
    // The folder is made first because Files writes with Write, which does not create folders.
    Files("my editors/ed it");
    EditorCommand command = MakeEditorCommand(program, "/t/a.tbl");
    QCOMPARE(command.program, program);
    QCOMPARE(command.arguments, QStringList{"/t/a.tbl"});
  }

  // StartEditor returns false and fills in the error text. A missing program reports that it
  // "could not be started", and an empty setting reports that there is "No table editor".
  void an_editor_that_cannot_start_says_so() {
    QString error;
    QVERIFY(!StartEditor(Path("no such editor"), "/t/a.tbl", &error));
    QVERIFY2(error.contains("could not be started"), qPrintable(error));
    QVERIFY(!StartEditor("", "/t/a.tbl", &error));
    QVERIFY2(error.contains("No table editor"), qPrintable(error));
  }
};

// QTEST_GUILESS_MAIN builds main on a QCoreApplication, so no display is needed. The moc include
// supplies the meta-object code for the Q_OBJECT class defined in this .cpp file.
QTEST_GUILESS_MAIN(TableFilesTest)
#include "table_files_test.moc"
