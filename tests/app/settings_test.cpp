// The settings file: defaults, corrections, value forms, keys kept, corrupt
// files and files that cannot be written.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "Preferences.h"
#include "Settings.h"
#include "app_test_support.h"

using namespace rollwright;
using namespace rollwright::testing;

namespace {

// A value for every key, none of them a default, a path in UTF-8 among them.
SettingsValues EveryKeySet() {
  SettingsValues v;
  v.startPath = QString::fromUtf8("/home/jörg/Tabellen/Ärger.tbl");
  // Buttons are numbered from 1 in their paths, so index 0 gets /t/b1.tbl, as the every-key
  // fixture's Table01 line shows.
  for (int i = 0; i < kTableButtonCount; ++i) v.tableButtons[i] = QString("/t/b%1.tbl").arg(i + 1);
  v.tableButtons[6].clear();  // an unassigned button among them
  v.dice = {"1d4", "2d8", "3d12", "1d2", "4d6+2", "1d100"};
  v.retroScreen = true;
  v.dicePicture = false;
  v.runCount = 250;
  // A negative roll checks that signed values survive a save and a load.
  v.diceRoll = -17;
  v.autoTransfer = true;
  v.diceType = "3d6";
  v.delay = 0;
  v.flipStyle = 4;
  v.screenWidth = 132;
  v.tableEditor = "gedit --new-window";
  v.verbosePaths = true;
  return v;
}

// The whole literal, NUL bytes and all.
template <size_t N>
QByteArray Bytes(const char (&text)[N]) {
  // N - 1 drops the literal's terminating NUL. Giving the length keeps the embedded NULs that
  // reading up to the first NUL would lose.
  return QByteArray(text, N - 1);
}

// A stretch of a hand-edited settings file and what it must be after a save.
struct Stretch {
  // The bytes written to the file before the save.
  QByteArray before;
  // The bytes that must stand in their place after the save, equal to `before` for stretches left
  // alone.
  QByteArray after;
};
using Stretches = QList<Stretch>;
// A stretch that the save must leave as it is.
Stretch Same(const QByteArray& text) { return {text, text}; }
// A stretch holding a program key whose line the save rewrites.
Stretch Becomes(const QByteArray& before, const QByteArray& after) { return {before, after}; }

// The lines of `text`, each with its line ending.
QList<QByteArray> LinesOf(const QByteArray& text) {
  // Splits after each '\n', so "\r\n" stays at the end of its line and a last line without a break
  // is kept as it is. For example, "a\r\nb" gives "a\r\n" and "b", and empty text gives no lines.
  QList<QByteArray> lines;
  for (qsizetype start = 0; start < text.size();) {
    const qsizetype newline = text.indexOf('\n', start);
    const qsizetype end = newline < 0 ? text.size() : newline + 1;
    lines.append(text.mid(start, end - start));
    start = end;
  }
  return lines;
}

}  // namespace

// Lets Stretches be a QTest data column.
Q_DECLARE_METATYPE(Stretches)

class SettingsTest : public QObject {
  Q_OBJECT

 private:
  // Lives as long as the test object. init removes the settings file inside it, so every test
  // starts with none.
  QTemporaryDir dir_;
  QString Path() const { return dir_.filePath("rollwright.ini"); }
  // Builds a fresh Settings on the test's file, with "/start/folder/" as the start path used when
  // the file gives none.
  Settings Make() const { return Settings(Path(), "/start/folder/"); }

 private slots:
  void init() { QFile::remove(Path()); }

  void missing_file_gives_first_start_values() {
    SettingsValues v = Make().Load();
    QCOMPARE(v.startPath, QString("/start/folder/"));
    for (const QString& b : v.tableButtons) QVERIFY(b.isEmpty());
    // The six first-start dice, in button order.
    QCOMPARE(v.dice, (std::array<QString, 6>{"1d6", "2d6", "3d6", "1d30", "2d10", "1d1000"}));
    QCOMPARE(v.runCount, 1);
    QCOMPARE(v.diceRoll, 0);  // the dice result shows 0 without a settings file
    QCOMPARE(v.screenWidth, 80);
    QCOMPARE(v.tableEditor, QString("xdg-open"));
    QVERIFY(v.dicePicture);
    QVERIFY(!v.retroScreen);
  }

  void first_save_writes_every_key_but_dice_type() {
    Settings settings = Make();
    QVERIFY(settings.Save(settings.Load()));
    QString text = QString::fromUtf8(ReadTextFile(Path()));
    // Every key in kSettingKeys appears as "Key=" except DiceType, which is only written when set.
    for (const SettingKey& key : kSettingKeys) {
      bool present = text.contains(QString("%1=").arg(key.key));
      QCOMPARE(present, QString(key.key) != "DiceType");
    }
    QVERIFY(text.contains("DiceRoll=0\n"));
    // Sections in the order they are written.
    QStringList order{"[Directory]", "[Buttons]", "[Dice]", "[Count]", "[Roll]", "[Chrome]", "[Default]"};
    // Each section must be found after the one before it. A missing section gives -1 and fails as
    // well.
    int last = -1;
    for (const QString& section : order) {
      int at = text.indexOf(section);
      QVERIFY2(at > last, qPrintable(section));
      last = at;
    }
  }

  void round_trip_keeps_every_value() {
    const SettingsValues v = EveryKeySet();
    Settings settings = Make();
    QVERIFY(settings.Save(v));
    // Every value in EveryKeySet, including the UTF-8 path and the cleared button, must load back
    // unchanged.
    QCOMPARE(settings.Load(), v);
  }

  // A settings file the program starts afresh is laid out as it always was:
  // sections in the order they are written, two blank lines between them.
  void first_save_writes_the_known_layout_data() {
    QTest::addColumn<bool>("emptyFile");  // an empty file is there, instead of none
    QTest::addColumn<bool>("everyKeySet");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("no file, first-start values") << false << false << "first-start.ini";
    QTest::newRow("empty file, first-start values") << true << false << "first-start.ini";
    QTest::newRow("no file, every key set") << false << true << "every-key.ini";
    QTest::newRow("empty file, every key set") << true << true << "every-key.ini";
  }
  void first_save_writes_the_known_layout() {
    QFETCH(bool, emptyFile);
    QFETCH(bool, everyKeySet);
    QFETCH(QString, fixture);
    Settings settings = Make();
    // For the first-start rows, Load runs before any file exists, so the empty file written next
    // only affects Save.
    const SettingsValues v = everyKeySet ? EveryKeySet() : settings.Load();
    if (emptyFile) WriteTextFile(Path(), "");
    QVERIFY(settings.Save(v));
    // The saved file must equal the fixture byte for byte, so an empty file already there makes no
    // difference.
    QCOMPARE(ReadTextFile(Path()), ReadTextFile(QString(ROLLWRIGHT_APP_FIXTURES "/settings/") + fixture));
  }

  void unknown_keys_sections_and_comments_are_kept() {
    // The file holds a comment, an unknown key in a known section, an unknown section, and an
    // unknown key beside ScreenWidth.
    WriteTextFile(Path(),
                  "; written by hand\n"
                  "[Directory]\nFile=/old/path/\nRecent=/somewhere/else\n"
                  "[Window]\nLeft=10\nTop=0x20\n"
                  "[Default]\nScreenWidth=90\nColour=green\n");
    Settings settings = Make();
    SettingsValues v = settings.Load();
    QCOMPARE(v.screenWidth, 90);
    v.screenWidth = 100;
    QVERIFY(settings.Save(v));
    QString text = QString::fromUtf8(ReadTextFile(Path()));
    QVERIFY(text.contains("; written by hand"));
    QVERIFY(text.contains("Recent=/somewhere/else"));
    QVERIFY(text.contains("[Window]\nLeft=10\nTop=0x20"));
    QVERIFY(text.contains("Colour=green"));
    QVERIFY(text.contains("ScreenWidth=100"));
    // The old value is replaced in its own line rather than a second ScreenWidth being added, and
    // no second [Default] is written.
    QVERIFY(!text.contains("ScreenWidth=90"));
    QCOMPARE(text.count("[Default]"), 1);
  }

  // Saving over a file written by hand changes the value of each key the
  // program writes, where a reader finds it, adds the keys that are missing,
  // and keeps every other byte where it was.
  void hand_edited_files_keep_every_other_line_data() {
    QTest::addColumn<Stretches>("file");
    // Only Run changes. Every comment around it stays, including the one on the section line.
    QTest::newRow("comments everywhere")
        << Stretches{Same("; written by hand\n# another kind of comment\n[Count] ; the run count\n"
                          "; before the key\n"),
                     Becomes("Run=3\n", "Run=250\n"),
                     Same("; after the key\n\n; at the end of the file\n")};
    // "[Default" lacks its closing bracket, so it starts no section. The ScreenWidth=90 under it
    // is not the program's key and stays as written.
    QTest::newRow("lines without an equals sign")
        << Stretches{Same("[Roll]\nDelay\njust some words\n===\n=7\n"),
                     Becomes("DiceRoll=5\n", "DiceRoll=-17\n"),
                     Same("[Default\nScreenWidth=90\n")};
    // Only the first Run in the section is rewritten. Later copies, in either case, stay.
    QTest::newRow("repeated keys")
        << Stretches{Same("[Count]\n"), Becomes("Run=3\n", "Run=250\n"), Same("Run=9\nrun=10\n")};
    // Only the first [Default] counts. Its ScreenWidth is rewritten, keys missing from it are
    // written as new lines, and the later [DEFAULT] copy stays byte for byte with its own values.
    QTest::newRow("repeated sections")
        << Stretches{Same("[Default]\n"), Becomes("ScreenWidth=90\n", "ScreenWidth=132\n"),
                     Same("[Other]\nx=1\n[DEFAULT]\nScreenWidth=91\nTableEditor=gedit -s\nVerbosePaths=0\n")};
    // Run=9 in the second copy is not the program's key and stays, while the program's Run is
    // written as a new line.
    QTest::newRow("key only in a later copy of its section")
        << Stretches{Same("[Count]\nx=1\n[Count]\nRun=9\n")};
    // Spacing before and around '=' is kept, but the whitespace after the old value goes. For
    // example, "\t Run \t=\t 3 \t\n" becomes "\t Run \t=\t 250\n".
    QTest::newRow("odd spacing")
        << Stretches{Same("  [ Count ]  \n"), Becomes("\t Run \t=\t 3 \t\n", "\t Run \t=\t 250\n"),
                     Same("  [Mine]\nKeep  =  yes  \n")};
    // Names keep the case they were written in, and only their values change.
    QTest::newRow("upper-case names")
        << Stretches{Same("[DIRECTORY]\n"), Becomes("FILE=/old/\n", "FILE=/home/jörg/Tabellen/Ärger.tbl\n"),
                     Same("[buttons]\n"), Becomes("table01=/old/b1.tbl\n", "table01=/t/b1.tbl\n"),
                     Same("[CHROME]\n"), Becomes("retroscreen = 0\n", "retroscreen = 1\n")};
    // A rewritten line keeps the file's CRLF, and added lines use it too (see `ending` below).
    QTest::newRow("CRLF line ends")
        << Stretches{Same("; made on Windows\r\n[Count]\r\n"), Becomes("Run=3\r\n", "Run=250\r\n"),
                     Same("[Mine]\r\nKeep=yes\r\n\r\n")};
    // The last line gains a line break before anything is added after it.
    QTest::newRow("no line break at the end")
        << Stretches{Same("[Mine]\n"), Becomes("Keep=yes", "Keep=yes\n")};
    // The rewritten key line gets a line break even though the old one had none.
    QTest::newRow("no line break after a key of the program")
        << Stretches{Same("[Count]\n"), Becomes("Run=3", "Run=250\n")};
    // The NUL after "Run=3" belongs to that line and goes with the old value. NUL bytes on other
    // lines stay.
    QTest::newRow("NUL bytes")
        << Stretches{Same(Bytes("[Win\0dow]\nTi\0tle=a\0b\n; a \0 in a comment\n[Count]\n")),
                     Becomes(Bytes("Run=3\0\n"), "Run=250\n"), Same(Bytes("\0\n"))};
    // Bytes that are not UTF-8 are kept where they are, and the start path replaces a value made
    // of them.
    QTest::newRow("bytes that are not UTF-8")
        << Stretches{Same("[Mine]\nName=\xFF\xFE\n; \xC0\x80\xC0\n[Directory]\n"),
                     Becomes("File=/t/\xFF.tbl\n", "File=/home/jörg/Tabellen/Ärger.tbl\n")};
    // The byte-order mark stays at the start and does not hide the section name after it.
    QTest::newRow("byte-order mark")
        << Stretches{Same("\xEF\xBB\xBF[Count]\n"), Becomes("Run=3\n", "Run=250\n")};
    // Keys before the first section belong to none, so they stay, and the Run under [Count] is the
    // one rewritten.
    QTest::newRow("keys before the first section")
        << Stretches{Same("Run=5\nScreenWidth=20\n[Count]\n"), Becomes("Run=3\n", "Run=250\n")};
  }
  void hand_edited_files_keep_every_other_line() {
    QFETCH(Stretches, file);
    QByteArray before, after;
    for (const Stretch& stretch : file) {
      before += stretch.before;
      after += stretch.after;
    }
    WriteTextFile(Path(), before);
    Settings settings = Make();
    // Loads before saving, then saves values that differ from the file in every key.
    settings.Load();
    QVERIFY(settings.Save(EveryKeySet()));
    const QByteArray saved = ReadTextFile(Path());
    // Makes a readable form of the saved file for failure messages. Line breaks, NULs and other
    // odd bytes show percent-encoded, while brackets, '=', ';', '/' and spaces stay as they are.
    const QString shown = QString::fromLatin1(saved.toPercentEncoding("[]=;/ "));

    // What is left once the lines of `after` are found in order can only be
    // sections, keys and blank lines that a first save writes, with the
    // file's own line ends.
    const QByteArray ending = before.contains("\r\n") ? "\r\n" : "\n";
    // These are the lines a first save with every key set would write, given the file's own line
    // ending so they can match the added lines.
    const QList<QByteArray> added =
        LinesOf(ReadTextFile(QString(ROLLWRIGHT_APP_FIXTURES "/settings/every-key.ini")).replace("\n", ending));
    const QList<QByteArray> wanted = LinesOf(after);
    // Walks the saved lines once. A line equal to the next wanted line moves `next` on, and any
    // other line must be one the every-key fixture has. For example, a saved "[Roll]\n" between
    // two wanted lines passes only if the fixture holds that line.
    qsizetype next = 0;
    for (const QByteArray& line : LinesOf(saved)) {
      if (next < wanted.size() && line == wanted[next])
        ++next;
      else
        QVERIFY2(added.contains(line), qPrintable("unexpected line " + line.toPercentEncoding() + " in " + shown));
    }
    // value() gives an empty array when `next` equals the size, as it does when the check passes.
    QVERIFY2(next == wanted.size(), qPrintable("missing " + wanted.value(next).toPercentEncoding() + " in " + shown));
    // Whatever the file held around them, the program's keys read back as EveryKeySet.
    QCOMPARE(settings.Load(), EveryKeySet());
  }

  // Saving the values just loaded from a file that holds every key changes no
  // byte of it, whatever form its values take that reads as themselves.
  void saving_what_was_loaded_changes_nothing_data() {
    // Each edit is a {from, to} pair applied to the every-key fixture.
    QTest::addColumn<QList<QByteArrayList>>("edits");  // {from, to} in the every-key file
    QTest::newRow("as the program writes it") << QList<QByteArrayList>{};
    QTest::newRow("CRLF line ends and spacing")
        << QList<QByteArrayList>{{"\n", "\r\n"}, {"Run=250", " \trun = 250 \t"}, {"[Dice]", " [ dice ] ; six"}};
    QTest::newRow("paths that are not UTF-8")
        << QList<QByteArrayList>{{"File=/home/jörg/Tabellen/Ärger.tbl", "File=/t/\xFF\xFE.tbl"},
                                 {"Table01=/t/b1.tbl", "Table01=/t/\xE9t\xE9.tbl"}};
    // A value of 3000 characters is more than Load keeps (see
    // long_values_are_cut_to_2047_characters). Saving the shortened value must still leave all
    // 3000 in the file.
    QTest::newRow("a value longer than is read")
        << QList<QByteArrayList>{{"TableEditor=gedit --new-window", "TableEditor=" + QByteArray(3000, 'e')}};
  }
  void saving_what_was_loaded_changes_nothing() {
    QFETCH(QList<QByteArrayList>, edits);
    QByteArray contents = ReadTextFile(QString(ROLLWRIGHT_APP_FIXTURES "/settings/every-key.ini"));
    // QByteArray::replace changes every occurrence of edit[0].
    for (const QByteArrayList& edit : edits) contents.replace(edit[0], edit[1]);
    WriteTextFile(Path(), contents);
    Settings settings = Make();
    QVERIFY(settings.Save(settings.Load()));
    // The file must be byte for byte what was written, edits and all.
    QCOMPARE(ReadTextFile(Path()), contents);
  }

  // A key that is there more than once reads as its first line in the first
  // section of its name; lines that are not keys of a section are not read.
  void which_line_is_read_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("runCount");
    // Both copies are in the first [Count], so the first line, 3, wins.
    QTest::newRow("repeated key") << QByteArray("[Count]\nRun=3\nRun=9\n") << 3;
    // The first [Count] section wins over a later one.
    QTest::newRow("repeated section") << QByteArray("[Count]\nRun=3\n[Count]\nRun=9\n") << 3;
    // Names match in any case, so [count] is the first Count section and RUN=3 is its Run.
    QTest::newRow("repeated in other cases") << QByteArray("[count]\nRUN=3\n[Count]\nrun=9\n") << 3;
    // The first [Count] has no Run and the later copy is not read, so the count keeps its default
    // of 1.
    QTest::newRow("key only in a later copy of the section") << QByteArray("[Count]\nx=1\n[Count]\nRun=9\n") << 1;
    // A key before any section belongs to none, giving the default of 1.
    QTest::newRow("key before any section") << QByteArray("Run=9\n[Count]\n") << 1;
    // Spaces and tabs around the section name, the key, '=' and the value are ignored.
    QTest::newRow("spaces and tabs around") << QByteArray(" \t[ Count ]\t\n \tRun \t= \t9\t \n") << 9;
    QTest::newRow("line without an equals sign") << QByteArray("[Count]\nRun\nRun=4\n") << 4;
    // The unclosed "[Default" starts no section, so Run=4 still belongs to [Count].
    QTest::newRow("unclosed bracket starts no section") << QByteArray("[Count]\n[Default\nRun=4\n") << 4;
    QTest::newRow("commented out") << QByteArray("[Count]\n;Run=3\nRun=4\n") << 4;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Count]\nRun=4\n") << 4;
    QTest::newRow("CRLF line ends") << QByteArray("[Count]\r\nRun=4\r\n") << 4;
    // A lone CR ends a line as well.
    QTest::newRow("CR line ends") << QByteArray("[Count]\rRun=4\r") << 4;
    // The last line counts even without a line break.
    QTest::newRow("no line break at the end") << QByteArray("[Count]\nRun=4") << 4;
  }
  void which_line_is_read() {
    QFETCH(QByteArray, contents);
    WriteTextFile(Path(), contents);
    QTEST(Make().Load().runCount, "runCount");
  }

  // The file has no way to hold a line break inside a value: one in a path
  // would split its line and could start a section of its own.
  void values_never_break_their_line() {
    SettingsValues v = EveryKeySet();
    // Each value is cut at its first line break, of whatever kind.
    // "/t/x\n[Default]\nTableEditor=rm" reads back as "/t/x", and the rest never becomes a section
    // or a key.
    v.startPath = "/t/x\n[Default]\nTableEditor=rm";
    v.tableButtons[0] = "/t/a\rb.tbl";
    v.tableButtons[1] = "/t/c\r\nd.tbl";
    Settings settings = Make();
    QVERIFY(settings.Save(v));
    const QByteArray saved = ReadTextFile(Path());
    QVERIFY(!saved.contains("TableEditor=rm"));
    QVERIFY(!saved.contains("b.tbl"));
    SettingsValues back = settings.Load();
    QCOMPARE(back.startPath, QString("/t/x"));
    QCOMPARE(back.tableButtons[0], QString("/t/a"));
    QCOMPARE(back.tableButtons[1], QString("/t/c"));
    // The TableEditor line inside the cut path never reached the file, so the real editor is what
    // loads.
    QCOMPARE(back.tableEditor, v.tableEditor);
  }

  void names_match_without_regard_to_case() {
    // Section and key names in odd cases are all still read.
    WriteTextFile(Path(), "[DEFAULT]\nscreenwidth=120\nTABLEEDITOR=kwrite\n[chrome]\nretroscreen=1\n");
    Settings settings = Make();
    SettingsValues v = settings.Load();
    QCOMPARE(v.screenWidth, 120);
    QCOMPARE(v.tableEditor, QString("kwrite"));
    QVERIFY(v.retroScreen);
    QVERIFY(settings.Save(v));
    QString text = QString::fromUtf8(ReadTextFile(Path()));
    // ScreenWidth appears once in any case: it is rewritten in its hand-written line, not added
    // beside it.
    QCOMPARE(text.count("screenwidth", Qt::CaseInsensitive), 1);
    QCOMPARE(text.count("[default]", Qt::CaseInsensitive), 1);
  }

  void screen_width_values_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("expected");
    // Values below 10 fall back to 80, the first-start width. Exactly 10 is kept.
    QTest::newRow("below 10 is corrected") << QByteArray("5") << 80;
    // A 0x or 0X prefix reads as hexadecimal, so 0x64 is 100.
    QTest::newRow("hexadecimal 0x50") << QByteArray("0x50") << 80;
    QTest::newRow("hexadecimal 0x64") << QByteArray("0x64") << 100;
    QTest::newRow("upper-case 0X64") << QByteArray("0X64") << 100;
    QTest::newRow("not a number") << QByteArray("wide") << 80;
    // Trailing characters reject the whole value rather than leaving its leading number.
    QTest::newRow("number then letters") << QByteArray("12abc") << 80;
    QTest::newRow("bare 0x is not hexadecimal") << QByteArray("0x") << 80;
    QTest::newRow("bad hexadecimal digits") << QByteArray("0xZZ") << 80;
    // Only a lower bound applies, so 500 is kept.
    QTest::newRow("no upper bound on reading") << QByteArray("500") << 500;
    QTest::newRow("exactly 10") << QByteArray("10") << 10;
    // -40 is below 10 and 99999999999 does not fit in 32 bits, so both give 80.
    QTest::newRow("negative") << QByteArray("-40") << 80;
    QTest::newRow("empty") << QByteArray("") << 80;
    QTest::newRow("beyond 32 bits") << QByteArray("99999999999") << 80;
  }
  void screen_width_values() {
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    WriteTextFile(Path(), "[Default]\nScreenWidth=" + stored + "\n");
    QCOMPARE(Make().Load().screenWidth, expected);
  }

  void integer_forms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << "42" << 42;
    QTest::newRow("signed decimal") << "-7" << -7;
    // Hexadecimal is read as an unsigned 32-bit value and taken as an int, so 0xFFFFFFFF is -1.
    // More than 32 bits, a sign after 0x, decimal beyond 2147483647, or a word all give the
    // fallback passed as the second argument, 99.
    QTest::newRow("hexadecimal wraps to 32 bits") << "0xFFFFFFFF" << -1;
    QTest::newRow("largest int") << "0x7fffffff" << 2147483647;
    QTest::newRow("too many hexadecimal digits") << "0x1FFFFFFFF" << 99;
    QTest::newRow("signed hexadecimal") << "0x-5" << 99;
    QTest::newRow("beyond int") << "2147483648" << 99;
    QTest::newRow("word") << "many" << 99;
  }
  void integer_forms() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(Settings::ParseInteger(text, 99), expected);
  }

  void table_editor_values_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("expected");
    // Editor commands under 5 characters fall back to the first-start command, and 5 characters
    // are enough.
    QTest::newRow("two characters") << QByteArray("vi") << "xdg-open";
    QTest::newRow("empty") << QByteArray("") << "xdg-open";
    QTest::newRow("four characters") << QByteArray("kate") << "xdg-open";
    QTest::newRow("five characters") << QByteArray("gedit") << "gedit";
    QTest::newRow("with an argument") << QByteArray("emacs -nw") << "emacs -nw";
  }
  void table_editor_values() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, expected);
    WriteTextFile(Path(), "[Default]\nTableEditor=" + stored + "\n");
    QCOMPARE(Make().Load().tableEditor, expected);
  }

  void boolean_values_data() {
    QTest::addColumn<QByteArray>("retro");
    QTest::addColumn<QByteArray>("dicepic");
    QTest::addColumn<bool>("expectedRetro");
    QTest::addColumn<bool>("expectedDicepic");
    // Any nonzero integer is true, hexadecimal included. A word leaves each key at its first-start
    // value: RetroScreen false and Dicepic true.
    QTest::newRow("2 is true, 0 is false") << QByteArray("2") << QByteArray("0") << true << false;
    QTest::newRow("1 and 1") << QByteArray("1") << QByteArray("1") << true << true;
    QTest::newRow("words read as the defaults") << QByteArray("yes") << QByteArray("no") << false << true;
    QTest::newRow("hexadecimal 0x10 and 0x0") << QByteArray("0x10") << QByteArray("0x0") << true << false;
  }
  void boolean_values() {
    QFETCH(QByteArray, retro);
    QFETCH(QByteArray, dicepic);
    WriteTextFile(Path(), "[Chrome]\nRetroScreen=" + retro + "\nDicepic=" + dicepic + "\n");
    SettingsValues v = Make().Load();
    QTEST(v.retroScreen, "expectedRetro");
    QTEST(v.dicePicture, "expectedDicepic");
  }

  void booleans_are_written_as_1_and_0() {
    // A default SettingsValues apart from two booleans, so VerbosePaths shows how an untouched
    // false is written.
    SettingsValues v;
    v.autoTransfer = true;
    v.dicePicture = false;
    QVERIFY(Make().Save(v));
    QString text = QString::fromUtf8(ReadTextFile(Path()));
    QVERIFY(text.contains("AutoTransfer=1\n"));
    QVERIFY(text.contains("Dicepic=0\n"));
    QVERIFY(text.contains("VerbosePaths=0\n"));
  }

  void empty_or_missing_values_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("startPath");
    QTest::addColumn<int>("diceRoll");
    // An empty File reads as missing, giving the start path passed to the constructor. Unlike a
    // missing file, whose DiceRoll is 0, a file that lacks the key reads it as 1.
    QTest::newRow("empty File reads as missing") << QByteArray("[Directory]\nFile=\n") << "/start/folder/" << 1;
    QTest::newRow("file without the keys") << QByteArray("[Other]\nx=1\n") << "/start/folder/" << 1;
    QTest::newRow("File kept as written") << QByteArray("[Directory]\nFile=/a/b.tbl\n[Roll]\nDiceRoll=6\n")
                                          << "/a/b.tbl" << 6;
  }
  void empty_or_missing_values() {
    QFETCH(QByteArray, contents);
    WriteTextFile(Path(), contents);
    SettingsValues v = Make().Load();
    QTEST(v.startPath, "startPath");
    QTEST(v.diceRoll, "diceRoll");
  }

  void unusable_values_are_brought_into_range_data() {
    QTest::addColumn<QByteArray>("roll");
    QTest::addColumn<int>("flipStyle");
    QTest::addColumn<int>("delay");
    // Flip styles outside 1..7 become 1, and a negative delay becomes 0. 7 and 250 are kept.
    QTest::newRow("flip style 0, negative delay") << QByteArray("FlipStyle=0\nDelay=-5\n") << 1 << 0;
    QTest::newRow("flip style 8") << QByteArray("FlipStyle=8\nDelay=250\n") << 1 << 250;
    QTest::newRow("flip style 7") << QByteArray("FlipStyle=7\nDelay=0\n") << 7 << 0;
  }
  void unusable_values_are_brought_into_range() {
    QFETCH(QByteArray, roll);
    // Each row supplies its own lines under [Roll].
    WriteTextFile(Path(), "[Roll]\n" + roll);
    SettingsValues v = Make().Load();
    QTEST(v.flipStyle, "flipStyle");
    QTEST(v.delay, "delay");
  }

  void dice_type_written_only_when_set() {
    WriteTextFile(Path(), "[Roll]\nDiceType=2d6\n");
    SettingsValues v = Make().Load();
    QCOMPARE(v.diceType, QString("2d6"));
    // An empty dice type is what keeps Save from writing DiceType.
    v.diceType.clear();
    QVERIFY(Make().Save(v));
    // The key is not written, so the earlier value stays in the file.
    QVERIFY(ReadTextFile(Path()).contains("DiceType=2d6"));
  }

  void long_values_are_cut_to_2047_characters() {
    // 5000 characters read back as kMaxValueLength characters.
    QByteArray editor(5000, 'e');
    WriteTextFile(Path(), "[Default]\nTableEditor=" + editor + "\n");
    QCOMPARE(Make().Load().tableEditor.size(), kMaxValueLength);
  }

  void utf8_paths_survive() {
    SettingsValues v;
    v.startPath = QString::fromUtf8("/home/jörg/Tabellen/Ärger.tbl");
    // A character outside Latin-1 must survive the save and the load as well.
    v.tableButtons[3] = QString::fromUtf8("/tables/龍.tbl");
    QVERIFY(Make().Save(v));
    SettingsValues back = Make().Load();
    QCOMPARE(back.startPath, v.startPath);
    QCOMPARE(back.tableButtons[3], v.tableButtons[3]);
  }

  void corrupt_files_never_fail_data() {
    QTest::addColumn<QByteArray>("contents");
    QByteArray binary;
    // 4096 repeatable bytes, the same on every run.
    for (int i = 0; i < 4096; ++i) binary.append(char((i * 73 + 11) % 256));
    QTest::newRow("binary noise") << binary;
    // The length 39 covers the whole literal, 10 + 15 + 8 + 6 bytes, so the bytes after the NUL
    // are written too.
    QTest::newRow("NUL bytes") << QByteArray("[Default]\nScreen\0Width=5\n[Count]\nRun=3\n", 39);
    QTest::newRow("unterminated section") << QByteArray("[Default\nScreenWidth=100\n");
    QTest::newRow("lines without equals") << QByteArray("[Count]\nRun\n===\n=7\n");
    QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF");
    // One line of 300000 '[' characters with no break.
    QTest::newRow("very long line") << QByteArray(300000, '[');
    QTest::newRow("invalid UTF-8") << QByteArray("[Directory]\nFile=/t/\xFF\xFE.tbl\n");
  }
  void corrupt_files_never_fail() {
    QFETCH(QByteArray, contents);
    WriteTextFile(Path(), contents);
    Settings settings = Make();
    SettingsValues v = settings.Load();
    // Whatever the file held, every value lands inside its corrected range: width at least 10, an
    // editor of at least 5 characters, flip style 1..7, and a start path.
    QVERIFY(v.screenWidth >= 10);
    QVERIFY(v.tableEditor.size() >= 5);
    QVERIFY(v.flipStyle >= 1 && v.flipStyle <= 7);
    QVERIFY(!v.startPath.isEmpty());
    // Saving over a corrupt file still gives a file that reads back.
    v.runCount = 42;
    // Saving over the corrupt file must give one that loads with the new count.
    QVERIFY(settings.Save(v));
    QCOMPARE(settings.Load().runCount, 42);
  }

  void unwritable_places_report_and_keep_the_file_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder is a file") << "file";
    QTest::newRow("read-only folder") << "readonly";
  }
  void unwritable_places_report_and_keep_the_file() {
    QFETCH(QString, kind);
    QTemporaryDir place;
    QString path;
    // In the "file" case the folder is a plain file, so nothing can be created under it. In the
    // "readonly" case the folder keeps read and search permission for its owner, but not write.
    if (kind == "file") {
      WriteTextFile(place.filePath("plain"), "x");
      path = place.filePath("plain/rollwright.ini");
    } else {
      // The root user writes regardless of the permissions, so this row cannot fail and is
      // skipped.
      if (geteuid() == 0) QSKIP("root writes into read-only folders");
      QDir().mkdir(place.filePath("ro"));
      path = place.filePath("ro/rollwright.ini");
      WriteTextFile(path, "[Count]\nRun=7\n");
      QFile::setPermissions(place.filePath("ro"), QFile::ReadOwner | QFile::ExeOwner);
    }
    Settings settings(path, "/start/");
    SettingsValues v = settings.Load();
    v.runCount = 99;
    QString error;
    // Save reports the failure both by returning false and through `error`.
    QVERIFY(!settings.Save(v, &error));
    QVERIFY(!error.isEmpty());
    if (kind == "readonly") {
      // The original Run=7 is still what loads.
      QCOMPARE(settings.Load().runCount, 7);
      // Write permission is given back so the temporary folder can be removed.
      QFile::setPermissions(place.filePath("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
  }

  // Only a regular file is read or replaced: a named pipe would block the
  // program (for good, as nothing writes to it) and a device or socket would be
  // swapped for a plain file. Anything else gives the first-start values and
  // is left exactly as it was.
  void paths_that_are_not_regular_files_are_left_alone_data() { AddSpecialFileRows(); }
  // AddSpecialFileRows supplies `kind` and `what`, where `what` is the wording the error message
  // uses for that kind.
  void paths_that_are_not_regular_files_are_left_alone() {
    QFETCH(QString, kind);
    QFETCH(QString, what);
    QTemporaryDir place;
    const QString path = place.filePath("rollwright.ini");
    // Rows whose special file cannot be made here are skipped, with the reason.
    if (QString why = MakeSpecialFile(kind, path); !why.isEmpty()) QSKIP(qPrintable(why));
    // Taken before and after, to show the path still names the same thing rather than a
    // replacement.
    const QString identity = FileIdentity(path);
    // Lists every entry, hidden and system ones included, so any file the save leaves beside the
    // path shows up.
    const auto entries = [&] {
      return QDir(place.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                          QDir::NoDotAndDotDot);
    };
    const QStringList before = entries();

    Settings settings(path, "/start/");
    SettingsValues loaded;
    bool saved = true;
    QString error;
    // Load and Save run together under FinishesWithoutBlockingOn, which the named-pipe row needs.
    QVERIFY(FinishesWithoutBlockingOn(path, [&] {
      loaded = settings.Load();
      saved = settings.Save(loaded, &error);
    }));
    // The first-start values, obtained from a path where no file exists.
    QCOMPARE(loaded, Settings(place.filePath("missing.ini"), "/start/").Load());
    QVERIFY(!saved);
    // Save fails and names the kind of file it found.
    QCOMPARE(error, QString("it is %1, not a regular file; it was left as it is").arg(what));
    QCOMPARE(FileIdentity(path), identity);
    QCOMPARE(entries(), before);
  }

  void a_link_to_a_regular_file_is_read_and_saved_through() {
    QTemporaryDir place;
    const QString target = place.filePath("real.ini");
    const QString link = place.filePath("link.ini");
    WriteTextFile(target, "[Count]\nRun=5\n[Mine]\nKeep=1\n");
    QVERIFY(QFile::link(target, link));
    Settings settings(link, "/start/");
    SettingsValues v = settings.Load();
    QCOMPARE(v.runCount, 5);
    v.runCount = 6;
    QVERIFY(settings.Save(v));
    // The link is still a link to the same target, so the save went through it.
    QCOMPARE(QFile::symLinkTarget(link), target);
    QCOMPARE(Settings(target, "/start/").Load().runCount, 6);
    // The save changed only Run in the target and kept its unknown section.
    QVERIFY(ReadTextFile(target).contains("[Mine]\nKeep=1\n"));
  }

  // A NUL byte is only a byte: what follows it is read, and saving keeps the
  // keys, sections and comments the program does not know, NUL bytes and all.
  void nul_bytes_lose_nothing_data() {
    QTest::addColumn<QByteArray>("kept");  // lies between known keys and must survive a save
    // The whole literal, NUL bytes and all.
    const auto bytes = []<size_t N>(const char (&text)[N]) { return QByteArray(text, N - 1); };
    QTest::newRow("in an unknown value") << bytes("[Window]\nTitle=a\0b\n");
    QTest::newRow("in a key name") << bytes("[Window]\nTi\0tle=ab\n");
    QTest::newRow("in a section name") << bytes("[Win\0dow]\nTitle=ab\n");
    QTest::newRow("in a comment") << bytes("; a\0b\n[Window]\nTitle=ab\n");
    QTest::newRow("several in a row") << bytes("[Window]\nTitle=\0\0\0\n");
    // A NUL inside a value the program reads must not stop the rest of the file from being kept.
    QTest::newRow("in a value the program reads") << bytes("[Default]\nTableEditor=gedit\0-s\n");
    QTest::newRow("bytes that are no NUL") << bytes("[Window]\nTitle=a\xC0\x80\xC0\xC0\xC0\n");
  }
  void nul_bytes_lose_nothing() {
    QFETCH(QByteArray, kept);
    // `kept` lies between [Count] and the later sections, so [Later] and the [Roll] Delay show
    // whether reading and saving carried on past it.
    WriteTextFile(Path(), "[Count]\nRun=3\n" + kept + "[Later]\nKeep=yes\n[Roll]\nDelay=250\n");
    Settings settings = Make();
    SettingsValues v = settings.Load();
    v.runCount = 4;
    QVERIFY(settings.Save(v));
    const QByteArray saved = ReadTextFile(Path());
    // On failure, prints the saved file with line breaks and odd bytes percent-encoded.
    QVERIFY2(saved.contains(kept), saved.toPercentEncoding("[]=;").constData());
    QVERIFY(saved.contains("[Later]\nKeep=yes\n"));
    QVERIFY(saved.contains("Run=4\n"));
    // The keys after the NUL were read, and what was saved reads back.
    QCOMPARE(v.delay, 250);
    QCOMPARE(settings.Load(), v);
  }

  void saving_replaces_the_file_in_one_step() {
    // No temporary file is left beside the settings file.
    QVERIFY(Make().Save(SettingsValues{}));
    // The second save replaces the file the first one wrote.
    QVERIFY(Make().Save(SettingsValues{}));
    // Only the settings file is left. Hidden files are listed too, so a dot-named temporary file
    // would show.
    QStringList files = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files, QStringList{"rollwright.ini"});
  }

  void preferences_are_read_into_and_written_from_the_live_object() {
    WriteTextFile(Path(), "[Default]\nScreenWidth=120\nTableEditor=gedit -s\nVerbosePaths=1\n"
                          "[Roll]\nDelay=250\nFlipStyle=3\n[Chrome]\nRetroScreen=1\n[Count]\nRun=42\n");
    Preferences preferences;
    Settings settings = Make();
    // Load with a Preferences fills that object as well as returning the values, and the six
    // preference values are read from it below.
    SettingsValues v = settings.Load(preferences);
    QCOMPARE(preferences.PrefWidth(), 120);
    QCOMPARE(preferences.PrefEditor(), QString("gedit -s"));
    QVERIFY(preferences.prefVerbose());
    QCOMPARE(preferences.DelayTime(), 250);
    QCOMPARE(preferences.FlipStyle(), 3);
    QVERIFY(preferences.ScreenType());
    QCOMPARE(v.runCount, 42);

    // What is saved is what the object holds, whatever `v` says.
    preferences.SetPrefWidth(64);
    preferences.SetPrefEditor("kwrite");
    preferences.SetPrefVerbose(false);
    preferences.SetDelayTime(0);
    preferences.SetFlipStyle(7);
    preferences.SetScreenType(false);
    // Save with a Preferences takes width, editor, verbosity, delay, flip style and screen type
    // from it, and the rest, such as the run count, from `v`.
    QVERIFY(settings.Save(v, preferences));
    SettingsValues back = settings.Load();
    QCOMPARE(back.screenWidth, 64);
    QCOMPARE(back.tableEditor, QString("kwrite"));
    QVERIFY(!back.verbosePaths);
    QCOMPARE(back.delay, 0);
    QCOMPARE(back.flipStyle, 7);
    QVERIFY(!back.retroScreen);
    QCOMPARE(back.runCount, 42);
  }

  void every_key_has_one_row() {
    for (const SettingKey& a : kSettingKeys) {
      // Counts the rows with a's section and key. Exactly one means no (section, key) pair is
      // listed twice.
      int rows = 0;
      for (const SettingKey& b : kSettingKeys)
        if (QString(a.section) == b.section && QString(a.key) == b.key) ++rows;
      QCOMPARE(rows, 1);
    }
  }
};

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
