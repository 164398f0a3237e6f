// Reading and writing the settings file through SimpleIni, with the value rules
// of the Windows profile functions and an atomic replacement of the file.
#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

// Our text is UTF-8 throughout, so SimpleIni needs none of its wide-character converters.
#define SI_NO_CONVERSION
// Debian's header keeps the template bodies behind this switch.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <optional>
#include <string>
#include <string_view>

#include "Preferences.h"

#include "ProgramFolders.h"
#include "RegularFile.h"

namespace rollwright {

namespace {

// SimpleIni reads text only up to its first NUL byte, so a NUL in the file
// (none of ours, but a damaged or foreign file may hold one) would lose every
// line after it on the next save. SimpleIni therefore sees each NUL as the
// bytes C0 80 and each C0 as C0 C1 (C0 is never part of UTF-8 text), and
// both are turned back into what they were when the file is written.
constexpr char kNulStandIn = '\xC0';

std::string HideNuls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\0' || c == kNulStandIn) {
      out += kNulStandIn;
      out += c == '\0' ? '\x80' : '\xC1';
    } else {
      out += c;
    }
  }
  return out;
}

std::string RestoreNuls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == kNulStandIn && (next == '\x80' || next == '\xC1')) {
      out += next == '\x80' ? '\0' : kNulStandIn;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The file's keys as SimpleIni holds them: case-insensitive section and key names.
class IniFile {
 public:
  IniFile() {
    ini_.SetUnicode(true);
    ini_.SetMultiKey(false);
    ini_.SetSpaces(false);  // key=value, as the profile functions write it
  }

  void Parse(const QByteArray& data) {
    const std::string text = HideNuls(std::string_view(data.constData(), size_t(data.size())));
    if (ini_.LoadData(text) < 0) ini_.Reset();
  }

  // The stored text, or nothing when the key is missing.
  std::optional<QString> Value(const char* section, const char* key) const {
    const char* value = ini_.GetValue(section, key, nullptr);
    if (!value) return std::nullopt;
    const std::string bytes = RestoreNuls(value);
    QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    if (text.size() > kMaxValueLength) text.truncate(kMaxValueLength);
    return text;
  }

  void SetValue(const SettingKey& key, const QString& value) {
    const QByteArray bytes = value.toUtf8();
    ini_.SetValue(key.section, key.key,
                  HideNuls(std::string_view(bytes.constData(), size_t(bytes.size()))).c_str());
  }

  std::string Text() const {
    std::string out;
    ini_.Save(out);
    return RestoreNuls(out);
  }

 private:
  CSimpleIniA ini_;
};

class Reader {
 public:
  explicit Reader(const IniFile& ini) : ini_(ini) {}

  QString Text(const SettingKey& key) const {
    return ini_.Value(key.section, key.key).value_or(QString::fromUtf8(key.defaultValue));
  }
  int Integer(const SettingKey& key) const {
    int fallback = Settings::ParseInteger(QString::fromUtf8(key.defaultValue), 0);
    auto value = ini_.Value(key.section, key.key);
    return value ? Settings::ParseInteger(*value, fallback) : fallback;
  }
  bool Bool(const SettingKey& key) const { return Integer(key) != 0; }

 private:
  const IniFile& ini_;
};

QString WithSlash(QString folder) {
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

}  // namespace

Settings::Settings(QString path, QString defaultStartPath)
    : path_(std::move(path)), defaultStartPath_(std::move(defaultStartPath)) {}

QString Settings::DefaultStartPath() {
  const QString examples = BundledExamplesFolder(ProgramEnvironment::Current());
  return WithSlash(examples.isEmpty() ? QDir::homePath() : examples);
}

int Settings::ParseInteger(const QString& text, int fallback) {
  bool ok = false;
  // More than two characters beginning with 0x: hexadecimal, 32 bits that may
  // stand for a negative number, as the profile functions take it.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    QStringView digits = QStringView(text).mid(2);
    if (digits.startsWith('+') || digits.startsWith('-')) return fallback;
    qulonglong value = digits.toULongLong(&ok, 16);
    if (!ok || value > 0xFFFFFFFFull) return fallback;
    return int(uint32_t(value));
  }
  int value = text.trimmed().toInt(&ok, 10);
  return ok ? value : fallback;
}

SettingsValues Settings::Load() const {
  SettingsValues values;
  const FileRead file = ReadRegularFile(path_);
  if (file.status == FileRead::Status::Missing || file.status == FileRead::Status::NotRegular) {
    // No settings file: nothing is read, and the dice result shows 0.
    values.startPath = defaultStartPath_;
    values.tableEditor = QString::fromUtf8(kTableEditorKey.defaultValue);
    values.diceRoll = 0;
    return values;
  }

  // A file that is there but cannot be read gives the defaults of its keys.
  IniFile ini;
  ini.Parse(file.contents);
  Reader read(ini);

  values.startPath = read.Text(kStartPathKey);
  for (int i = 0; i < kTableButtonCount; ++i) values.tableButtons[i] = read.Text(kTableButtonKeys[i]);
  for (int i = 0; i < kDiceButtonCount; ++i) values.dice[i] = read.Text(kDiceKeys[i]);
  values.retroScreen = read.Bool(kRetroScreenKey);
  values.dicePicture = read.Bool(kDicePictureKey);
  values.runCount = read.Integer(kRunCountKey);
  values.diceRoll = read.Integer(kDiceRollKey);
  values.autoTransfer = read.Bool(kAutoTransferKey);
  values.diceType = read.Text(kDiceTypeKey);
  values.delay = read.Integer(kDelayKey);
  values.flipStyle = read.Integer(kFlipStyleKey);
  values.screenWidth = read.Integer(kScreenWidthKey);
  values.tableEditor = read.Text(kTableEditorKey);
  values.verbosePaths = read.Bool(kVerbosePathsKey);

  // Corrections.
  if (values.startPath.isEmpty()) values.startPath = defaultStartPath_;
  if (values.screenWidth < 10) values.screenWidth = 80;
  if (values.tableEditor.size() < 5) values.tableEditor = QString::fromUtf8(kTableEditorKey.defaultValue);
  // Values the program cannot use: a row outside the seven symbol pairs and a
  // negative waiting time.
  if (values.flipStyle < 1 || values.flipStyle > 7) values.flipStyle = 1;
  if (values.delay < 0) values.delay = 0;
  return values;
}

bool Settings::Save(const SettingsValues& values, QString* error) const {
  // Start from what the file holds now, so keys written by anyone else survive;
  // a file that is there but cannot be read is left alone rather than replaced
  // by one that has lost those keys. Only a regular file is ever replaced: a
  // named pipe, device or socket given as the settings file stays what it is.
  const FileRead current = ReadRegularFile(path_);
  QString refusal;
  if (current.status == FileRead::Status::NotRegular)
    refusal = QString("it is %1, not a regular file").arg(current.what);
  else if (current.status == FileRead::Status::Unreadable)
    refusal = QString("the file cannot be read (%1)").arg(current.reason);
  if (!refusal.isEmpty()) {
    if (error) *error = refusal + "; it was left as it is";
    return false;
  }
  IniFile ini;
  ini.Parse(current.contents);

  ini.SetValue(kStartPathKey, values.startPath);
  for (int i = 0; i < kTableButtonCount; ++i) ini.SetValue(kTableButtonKeys[i], values.tableButtons[i]);
  for (int i = 0; i < kDiceButtonCount; ++i) ini.SetValue(kDiceKeys[i], values.dice[i]);
  ini.SetValue(kRunCountKey, IntegerText(values.runCount));
  ini.SetValue(kDiceRollKey, IntegerText(values.diceRoll));
  ini.SetValue(kAutoTransferKey, BoolText(values.autoTransfer));
  if (!values.diceType.isEmpty()) ini.SetValue(kDiceTypeKey, values.diceType);
  ini.SetValue(kDelayKey, IntegerText(values.delay));
  ini.SetValue(kFlipStyleKey, IntegerText(values.flipStyle));
  ini.SetValue(kDicePictureKey, BoolText(values.dicePicture));
  ini.SetValue(kRetroScreenKey, BoolText(values.retroScreen));
  ini.SetValue(kScreenWidthKey, IntegerText(values.screenWidth));
  ini.SetValue(kTableEditorKey, values.tableEditor);
  ini.SetValue(kVerbosePathsKey, BoolText(values.verbosePaths));

  // A temporary file in the same folder, renamed over the old one: a crash or
  // a full disk never leaves half a settings file behind.
  std::string text = ini.Text();
  // The first save creates the settings folder ($XDG_CONFIG_HOME/rollwright).
  const QString folder = QFileInfo(path_).absolutePath();
  if (!QDir().mkpath(folder)) {
    if (error)
      *error = QString("the folder %1 cannot be created").arg(QDir::toNativeSeparators(folder));
    return false;
  }
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  return true;
}

SettingsValues Settings::Load(Preferences& preferences) const {
  SettingsValues values = Load();
  preferences.SetScreenType(values.retroScreen);
  preferences.SetDelayTime(values.delay);
  preferences.SetFlipStyle(values.flipStyle);
  preferences.SetPrefWidth(values.screenWidth);
  preferences.SetPrefEditor(values.tableEditor);
  preferences.SetPrefVerbose(values.verbosePaths);
  return values;
}

bool Settings::Save(SettingsValues values, const Preferences& preferences, QString* error) const {
  values.retroScreen = preferences.ScreenType();
  values.delay = preferences.DelayTime();
  values.flipStyle = preferences.FlipStyle();
  values.screenWidth = preferences.PrefWidth();
  values.tableEditor = preferences.PrefEditor();
  values.verbosePaths = preferences.prefVerbose();
  return Save(values, error);
}

}  // namespace rollwright
