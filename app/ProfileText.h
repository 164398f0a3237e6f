// The text of a profile file ("[Section]" lines and "key=value" lines), read
// and edited line by line: every byte that no edit touches stays as it was.
#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>

namespace rollwright {

class ProfileText {
 public:
  // Any bytes at all; lines end with LF, CR LF or CR alone.
  explicit ProfileText(const QByteArray& text);

  // The value a reader of the file finds: that of the first line of `key` in
  // the first section named `section` (names match without regard to ASCII
  // letter case), without the blanks around it. Nothing when the first such
  // section has no such key, or there is no such section.
  std::optional<QByteArray> Value(QByteArrayView section, QByteArrayView key) const;

  // Makes Value(section, key) give `value` up to its first line break, which
  // no line can hold. The line read is changed after its `=` and the blanks
  // that follow it; a missing key is added after the last key of the section,
  // and a missing section after the end of the text, two blank lines below
  // what is there. Added lines end as the text's first line does.
  void SetValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);

  QByteArray Text() const;

 private:
  struct Line {
    QByteArray content;  // without the line ending
    QByteArray ending;   // "\n", "\r\n", "\r", or empty for a last line without one
  };

  // The index of the first line naming `section`, or -1.
  qsizetype FindSection(QByteArrayView section) const;
  // The index of the first line of `key` after the section line `header` and
  // before the next section, or -1.
  qsizetype FindKey(qsizetype header, QByteArrayView key) const;
  void InsertLine(qsizetype at, QByteArray content);
  QByteArray Ending() const;

  std::vector<Line> lines_;
};

}  // namespace rollwright
