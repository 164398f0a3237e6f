// A profile file's text: which line a key is read from, and where an edit
// puts a value, byte for byte.
#include <QTest>

#include "ProfileText.h"

using namespace rollwright;

namespace {

// One SetValue call: the section, the key and the value, all as raw bytes.
struct Edit {
  QByteArray section;
  QByteArray key;
  QByteArray value;
};
using Edits = QList<Edit>;

// The whole literal, NUL bytes and all.
template <size_t N>
QByteArray Bytes(const char (&text)[N]) {
  // N - 1 drops only the literal's terminating NUL, so embedded NUL bytes stay in the array; a
  // plain const char* constructor would stop at the first one.
  return QByteArray(text, N - 1);
}

}  // namespace

Q_DECLARE_METATYPE(Edits)

class ProfileTextTest : public QObject {
  Q_OBJECT

 private slots:
  // Every row looks up key k in section A; value holds the expected bytes when found is true.
  void value_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("value");  // of A/k
    // Blanks around names and around the value are dropped, but the space inside "v w" is kept.
    QTest::newRow("blanks around names and value") << QByteArray(" \t[ A ] \n \tk \t= \tv w \t\n") << true
                                                   << QByteArray("v w");
    QTest::newRow("names in any letter case") << QByteArray("[a]\nK=v\n") << true << QByteArray("v");
    QTest::newRow("first of a repeated key") << QByteArray("[A]\nk=1\nK=2\n") << true << QByteArray("1");
    QTest::newRow("first of a repeated section") << QByteArray("[A]\nk=1\n[a]\nk=2\n") << true
                                                 << QByteArray("1");
    // Only the first [A] is searched, so a k found only in a later copy is not found, and the
    // first copy wins when both hold it.
    QTest::newRow("not looked for in a later copy of the section") << QByteArray("[A]\nx=1\n[A]\nk=2\n")
                                                                   << false << QByteArray();
    QTest::newRow("not before the first section") << QByteArray("k=1\n[A]\n") << false << QByteArray();
    QTest::newRow("not in the next section") << QByteArray("[A]\n[B]\nk=1\n") << false << QByteArray();
    // Text after "]" still lets the line open a section, while "[B" without "]" opens none, so k
    // still belongs to A.
    QTest::newRow("text after the closing bracket") << QByteArray("[A] ; note\nk=1\n") << true
                                                    << QByteArray("1");
    QTest::newRow("an unclosed bracket ends no section") << QByteArray("[A]\n[B\nk=1\n") << true
                                                         << QByteArray("1");
    // Lines starting with ";" or "#" and lines without "=" are skipped. The value starts after the
    // first "=", so "k==a=b" gives "=a=b".
    QTest::newRow("comments are no keys") << QByteArray("[A]\n;k=1\n#k=2\nk=3\n") << true << QByteArray("3");
    QTest::newRow("a line without = is no key") << QByteArray("[A]\nk\nk=3\n") << true << QByteArray("3");
    QTest::newRow("= in the value") << QByteArray("[A]\nk==a=b\n") << true << QByteArray("=a=b");
    QTest::newRow("empty value") << QByteArray("[A]\nk=  \n") << true << QByteArray("");
    // The three bytes before "[A]" are the byte-order mark the row names, and the first section is
    // still found after them.
    QTest::newRow("byte-order mark before the first section") << QByteArray("\xEF\xBB\xBF[A]\nk=1\n") << true
                                                              << QByteArray("1");
    QTest::newRow("CR LF line ends") << QByteArray("[A]\r\nk=1\r\n") << true << QByteArray("1");
    // A lone CR also ends a line, so "k=1" and "j=2" are separate lines.
    QTest::newRow("CR line ends") << QByteArray("[A]\rk=1\rj=2\r") << true << QByteArray("1");
    QTest::newRow("no line break at the end") << QByteArray("[A]\nk=1") << true << QByteArray("1");
    // NUL is an ordinary byte inside a value, but inside a name it makes "k\0" a different key
    // from "k".
    QTest::newRow("NUL bytes are bytes") << Bytes("[A]\nk=\0a\0\n") << true << Bytes("\0a\0");
    QTest::newRow("a NUL makes another name") << Bytes("[A]\nk\0=1\n") << false << QByteArray();
  }
  void value() {
    QFETCH(QByteArray, text);
    QFETCH(bool, found);
    QFETCH(QByteArray, value);
    // An empty optional means not found, which is distinct from finding an empty value.
    const std::optional<QByteArray> read = ProfileText(text).Value("A", "k");
    QCOMPARE(read.has_value(), found);
    if (found) QCOMPARE(*read, value);
  }

  // Each row applies the edits in order to text and expects exactly the bytes in expected.
  void set_value_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QByteArray>("expected");
    // Only the value part changes: the key's spelling "K" and its spaces and tabs stay, and the
    // old value's trailing blanks go with it.
    QTest::newRow("value replaced, spelling and spacing kept")
        << QByteArray("[a]\n  K \t= \told  \nz=1\n") << Edits{{"A", "k", "new"}}
        << QByteArray("[a]\n  K \t= \tnew\nz=1\n");
    QTest::newRow("only the first of repeated keys and sections")
        << QByteArray("[A]\nk=1\nk=2\n[A]\nk=3\n") << Edits{{"A", "k", "new"}}
        << QByteArray("[A]\nk=new\nk=2\n[A]\nk=3\n");
    // A missing key goes right after the section's last key line, ahead of any plain words,
    // comments and blank lines that follow. A section with no keys gets it right after the header.
    QTest::newRow("missing key after the section's last key")
        << QByteArray("[A]\nx=1\nwords\n; note\n\n[B]\n") << Edits{{"A", "k", "v"}}
        << QByteArray("[A]\nx=1\nk=v\nwords\n; note\n\n[B]\n");
    QTest::newRow("missing key after a header without keys")
        << QByteArray("[A]\n; note\n[B]\n") << Edits{{"A", "k", "v"}} << QByteArray("[A]\nk=v\n; note\n[B]\n");
    QTest::newRow("missing keys in the order written")
        << QByteArray("[A]\nx=1\n") << Edits{{"A", "k", "1"}, {"A", "j", "2"}}
        << QByteArray("[A]\nx=1\nk=1\nj=2\n");
    QTest::newRow("key only in a later copy goes to the first")
        << QByteArray("[A]\nx=1\n[A]\nk=2\n") << Edits{{"A", "k", "new"}}
        << QByteArray("[A]\nx=1\nk=new\n[A]\nk=2\n");
    // A missing section is appended after two blank lines, and blank lines already at the end
    // count toward them. "x=1\n \n" gets only one more, and four blank lines are left as they are.
    QTest::newRow("empty text") << QByteArray() << Edits{{"A", "k", "1"}, {"B", "j", "2"}}
                                << QByteArray("[A]\nk=1\n\n\n[B]\nj=2\n");
    QTest::newRow("new section two blank lines down") << QByteArray("x=1\n") << Edits{{"A", "k", "v"}}
                                                      << QByteArray("x=1\n\n\n[A]\nk=v\n");
    QTest::newRow("blank lines there count") << QByteArray("x=1\n \n") << Edits{{"A", "k", "v"}}
                                             << QByteArray("x=1\n \n\n[A]\nk=v\n");
    QTest::newRow("more blank lines than two stay") << QByteArray("x=1\n\n\n\n") << Edits{{"A", "k", "v"}}
                                                    << QByteArray("x=1\n\n\n\n[A]\nk=v\n");
    // Added lines use the text's own line ending, CR LF or CR. A last line with no break keeps
    // none when its value is replaced, but gets one before a line or section is added after it.
    QTest::newRow("CR LF text gets CR LF lines")
        << QByteArray("[A]\r\nx=1\r\n") << Edits{{"A", "k", "v"}, {"B", "j", "w"}}
        << QByteArray("[A]\r\nx=1\r\nk=v\r\n\r\n\r\n[B]\r\nj=w\r\n");
    QTest::newRow("CR text gets CR lines") << QByteArray("[A]\rk=old\r") << Edits{{"A", "k", "v"}, {"A", "j", "w"}}
                                           << QByteArray("[A]\rk=v\rj=w\r");
    QTest::newRow("last line without a break keeps it so")
        << QByteArray("[A]\nk=old") << Edits{{"A", "k", "new"}} << QByteArray("[A]\nk=new");
    QTest::newRow("a line added after a last line without a break")
        << QByteArray("[A]\nx=1") << Edits{{"A", "k", "v"}} << QByteArray("[A]\nx=1\nk=v\n");
    QTest::newRow("a section added after a last line without a break")
        << QByteArray("x=1") << Edits{{"A", "k", "v"}} << QByteArray("x=1\n\n\n[A]\nk=v\n");
    // Only the part before a value's first CR or LF is written, so "a\r\n[B]\nk=b" becomes "a" and
    // cannot start a new section.
    QTest::newRow("a value is cut at its first line break")
        << QByteArray("[A]\nk=old\n") << Edits{{"A", "k", "a\r\n[B]\nk=b"}, {"A", "j", "c\nd"}}
        << QByteArray("[A]\nk=a\nj=c\n");
    // Bytes that are not valid text, NULs and the byte-order mark are all left as they were, and
    // new values may hold such bytes.
    QTest::newRow("NUL and other bytes untouched")
        << Bytes("\xEF\xBB\xBF[A]\n\0junk\xFF\nk=\0\n;\xC0\x80\n")
        << Edits{{"A", "k", Bytes("n\0w")}, {"A", "j", "\xFF"}}
        << Bytes("\xEF\xBB\xBF[A]\n\0junk\xFF\nk=n\0w\nj=\xFF\n;\xC0\x80\n");
  }
  void set_value() {
    QFETCH(QByteArray, text);
    QFETCH(Edits, edits);
    // The edits go through one ProfileText, so later edits see the lines and sections the earlier
    // ones added.
    ProfileText profile(text);
    for (const Edit& edit : edits) profile.SetValue(edit.section, edit.key, edit.value);
    const QByteArray saved = profile.Text();
    QTEST(saved, "expected");
    // Whatever was written is what a reader finds.
    const ProfileText reread(saved);
    for (const Edit& edit : edits) {
      QByteArray written = edit.value;
      // Cuts at the first LF, then at the first CR in what is left. "a\r\n[B]\nk=b" becomes "a\r"
      // and then "a", the same value the edit wrote.
      for (char lineBreak : {'\n', '\r'})
        if (const qsizetype at = written.indexOf(lineBreak); at >= 0) written.truncate(at);
      // A key that is not found reads as "(missing)", so it fails against any written value and
      // shows up plainly in the failure message.
      QCOMPARE(reread.Value(edit.section, edit.key).value_or("(missing)"), written);
    }
  }
};

QTEST_MAIN(ProfileTextTest)
#include "profile_text_test.moc"
