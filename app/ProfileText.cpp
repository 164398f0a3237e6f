// Reading and editing a profile file's text line by line, keeping every byte
// that is not edited.
#include "ProfileText.h"

#include <algorithm>

namespace rollwright {

namespace {

// A UTF-8 byte-order mark may come before the first line.
constexpr QByteArrayView kByteOrderMark = "\xEF\xBB\xBF";

enum class Kind {
  Section,  // "[name]", anything after the closing bracket aside
  Key,      // "key=value"
  Other,    // blank, a comment (";" or "#"), or text without "=" or "]"
};

// What a line says. The views point into the line's content.
struct LineMeaning {
  Kind kind = Kind::Other;
  QByteArrayView name;    // of the section or the key, without the blanks around it
  qsizetype valueAt = 0;  // where a key's value begins: after "=" and the blanks after it
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameName(QByteArrayView a, QByteArrayView b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

LineMeaning Meaning(QByteArrayView content, bool firstLine) {
  const qsizetype start = firstLine && content.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0;
  const QByteArrayView text = content.sliced(start).trimmed();
  LineMeaning line;
  if (text.startsWith('[')) {
    // An unclosed bracket starts no section, and its line is no key either.
    const qsizetype close = text.indexOf(']');
    if (close > 0) {
      line.kind = Kind::Section;
      line.name = text.sliced(1, close - 1).trimmed();
    }
    return line;
  }
  if (text.startsWith(';') || text.startsWith('#')) return line;
  const qsizetype equals = content.indexOf('=', start);
  if (equals < 0) return line;
  line.kind = Kind::Key;
  line.name = content.sliced(start, equals - start).trimmed();
  line.valueAt = equals + 1;
  while (line.valueAt < content.size() && IsBlank(content[line.valueAt])) ++line.valueAt;
  return line;
}

}  // namespace

ProfileText::ProfileText(const QByteArray& text) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    const qsizetype endingSize = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    lines_.push_back({text.sliced(start, i - start), text.sliced(i, endingSize)});
    i += endingSize - 1;
    start = i + 1;
  }
  if (start < text.size()) lines_.push_back({text.sliced(start), {}});
}

qsizetype ProfileText::FindSection(QByteArrayView section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const LineMeaning line = Meaning(lines_[i].content, i == 0);
    if (line.kind == Kind::Section && SameName(line.name, section)) return qsizetype(i);
  }
  return -1;
}

qsizetype ProfileText::FindKey(qsizetype header, QByteArrayView key) const {
  for (size_t i = size_t(header) + 1; i < lines_.size(); ++i) {
    const LineMeaning line = Meaning(lines_[i].content, false);
    if (line.kind == Kind::Section) break;
    if (line.kind == Kind::Key && SameName(line.name, key)) return qsizetype(i);
  }
  return -1;
}

std::optional<QByteArray> ProfileText::Value(QByteArrayView section, QByteArrayView key) const {
  const qsizetype header = FindSection(section);
  const qsizetype at = header < 0 ? -1 : FindKey(header, key);
  if (at < 0) return std::nullopt;
  const QByteArrayView content = lines_[size_t(at)].content;
  return content.sliced(Meaning(content, false).valueAt).trimmed().toByteArray();
}

void ProfileText::SetValue(QByteArrayView section, QByteArrayView key, QByteArrayView value) {
  value = value.first(std::find_if(value.begin(), value.end(),
                                   [](char c) { return c == '\n' || c == '\r'; }) -
                      value.begin());
  qsizetype header = FindSection(section);
  if (header < 0) {
    if (!lines_.empty()) {
      // Two blank lines between sections, counting those already there.
      int blanks = 0;
      for (size_t i = lines_.size(); i > 0 && blanks < 2; --i, ++blanks)
        if (!QByteArrayView(lines_[i - 1].content).trimmed().isEmpty()) break;
      for (; blanks < 2; ++blanks) InsertLine(qsizetype(lines_.size()), {});
    }
    InsertLine(qsizetype(lines_.size()), '[' + section.toByteArray() + ']');
    header = qsizetype(lines_.size()) - 1;
  }

  if (const qsizetype at = FindKey(header, key); at >= 0) {
    Line& line = lines_[size_t(at)];
    line.content.truncate(Meaning(line.content, false).valueAt);
    line.content += value;
    return;
  }
  qsizetype lastKey = header;
  for (size_t i = size_t(header) + 1; i < lines_.size(); ++i) {
    const Kind kind = Meaning(lines_[i].content, false).kind;
    if (kind == Kind::Section) break;
    if (kind == Kind::Key) lastKey = qsizetype(i);
  }
  InsertLine(lastKey + 1, key.toByteArray() + '=' + value.toByteArray());
}

void ProfileText::InsertLine(qsizetype at, QByteArray content) {
  const QByteArray ending = Ending();
  // The line before may be the last of a text that ends without a line break.
  if (at > 0 && lines_[size_t(at) - 1].ending.isEmpty()) lines_[size_t(at) - 1].ending = ending;
  lines_.insert(lines_.begin() + at, Line{std::move(content), ending});
}

QByteArray ProfileText::Ending() const {
  return lines_.empty() || lines_.front().ending.isEmpty() ? QByteArray("\n") : lines_.front().ending;
}

QByteArray ProfileText::Text() const {
  QByteArray text;
  for (const Line& line : lines_) text += line.content + line.ending;
  return text;
}

}  // namespace rollwright
