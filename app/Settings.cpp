// Reading and writing the settings file through SimpleIni, with the value rules
// of the Windows profile functions and an atomic replacement of the file.
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Our text is UTF-8 throughout, so SimpleIni needs none of its wide-character converters.
#define SI_NO_CONVERSION
// Debian's header keeps the template bodies behind this switch.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cstring>
#include <optional>
#include <stdexcept>

#include "ProgramFolders.h"

namespace rollwright {

namespace {

QString TableKeyName(int index) { return QString("Table%1").arg(index + 1, 2, 10, QChar('0')); }
QString DiceKeyName(int index) { return QString("d") + QChar('A' + index); }

// The file's keys as SimpleIni holds them: case-insensitive section and key names.
class IniFile {
 public:
  IniFile() {
    ini_.SetUnicode(true);
    ini_.SetMultiKey(false);
    ini_.SetSpaces(false);  // key=value, as the profile functions write it
  }

  // Missing or unreadable files give an empty set of keys.
  void Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    QByteArray data = file.readAll();
    // SimpleIni stops at a NUL byte; a file with one is corrupt beyond that point anyway.
    if (ini_.LoadData(data.constData(), size_t(data.size())) < 0) ini_.Reset();
  }

  // The stored text, or nothing when the key is missing.
  std::optional<QString> Value(const char* section, const char* key) const {
    const char* value = ini_.GetValue(section, key, nullptr);
    if (!value) return std::nullopt;
    QString text = QString::fromUtf8(value);
    if (text.size() > kMaxValueLength) text.truncate(kMaxValueLength);
    return text;
  }

  void SetValue(const char* section, const QString& key, const QString& value) {
    QByteArray k = key.toUtf8();
    QByteArray v = value.toUtf8();
    ini_.SetValue(section, k.constData(), v.constData());
  }

  std::string Text() const {
    std::string out;
    ini_.Save(out);
    return out;
  }

 private:
  CSimpleIniA ini_;
};

class Reader {
 public:
  explicit Reader(const IniFile& ini) : ini_(ini) {}

  QString Text(const char* section, const QString& key) const {
    QByteArray k = key.toLatin1();
    const SettingKey& entry = Settings::Key(section, k.constData());
    return ini_.Value(section, k.constData()).value_or(QString::fromUtf8(entry.defaultValue));
  }
  int Integer(const char* section, const char* key) const {
    int fallback = Settings::ParseInteger(QString::fromUtf8(Settings::Key(section, key).defaultValue), 0);
    auto value = ini_.Value(section, key);
    return value ? Settings::ParseInteger(*value, fallback) : fallback;
  }
  bool Bool(const char* section, const char* key) const { return Integer(section, key) != 0; }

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

const SettingKey& Settings::Key(const char* section, const char* key) {
  for (const SettingKey& entry : kSettingKeys)
    if (std::strcmp(entry.section, section) == 0 && std::strcmp(entry.key, key) == 0) return entry;
  throw std::logic_error(std::string("unknown settings key ") + section + "/" + key);
}

bool Settings::FileExists() const { return QFileInfo(path_).isFile(); }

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
  if (!FileExists()) {
    // No settings file: nothing is read, and the dice result shows 0.
    values.startPath = defaultStartPath_;
    values.tableEditor = QString::fromUtf8(Key("Default", "TableEditor").defaultValue);
    values.diceRoll = 0;
    return values;
  }

  IniFile ini;
  ini.Read(path_);
  Reader read(ini);

  values.startPath = read.Text("Directory", "File");
  for (int i = 0; i < kTableButtonCount; ++i)
    values.tableButtons[i] = read.Text("Buttons", TableKeyName(i));
  for (int i = 0; i < kDiceButtonCount; ++i) values.dice[i] = read.Text("Dice", DiceKeyName(i));
  values.retroScreen = read.Bool("Chrome", "RetroScreen");
  values.dicePicture = read.Bool("Chrome", "Dicepic");
  values.runCount = read.Integer("Count", "Run");
  values.diceRoll = read.Integer("Roll", "DiceRoll");
  values.autoTransfer = read.Bool("Roll", "AutoTransfer");
  values.diceType = read.Text("Roll", "DiceType");
  values.delay = read.Integer("Roll", "Delay");
  values.flipStyle = read.Integer("Roll", "FlipStyle");
  values.screenWidth = read.Integer("Default", "ScreenWidth");
  values.tableEditor = read.Text("Default", "TableEditor");
  values.verbosePaths = read.Bool("Default", "VerbosePaths");

  // Corrections.
  if (values.startPath.isEmpty()) values.startPath = defaultStartPath_;
  if (values.screenWidth < 10) values.screenWidth = 80;
  if (values.tableEditor.size() < 5)
    values.tableEditor = QString::fromUtf8(Key("Default", "TableEditor").defaultValue);
  // Values the program cannot use: a row outside the seven symbol pairs and a
  // negative waiting time.
  if (values.flipStyle < 1 || values.flipStyle > 7) values.flipStyle = 1;
  if (values.delay < 0) values.delay = 0;
  return values;
}

bool Settings::Save(const SettingsValues& values, QString* error) const {
  // Start from what the file holds now, so keys written by anyone else survive;
  // a file that is there but cannot be read is left alone rather than replaced
  // by one that has lost those keys.
  QFile current(path_);
  if (current.exists() && !current.open(QIODevice::ReadOnly)) {
    if (error)
      *error = QString("the file cannot be read (%1); it was left as it is")
                   .arg(current.errorString());
    return false;
  }
  current.close();
  IniFile ini;
  ini.Read(path_);

  ini.SetValue("Directory", "File", values.startPath);
  for (int i = 0; i < kTableButtonCount; ++i)
    ini.SetValue("Buttons", TableKeyName(i), values.tableButtons[i]);
  for (int i = 0; i < kDiceButtonCount; ++i) ini.SetValue("Dice", DiceKeyName(i), values.dice[i]);
  ini.SetValue("Count", "Run", IntegerText(values.runCount));
  ini.SetValue("Roll", "DiceRoll", IntegerText(values.diceRoll));
  ini.SetValue("Roll", "AutoTransfer", BoolText(values.autoTransfer));
  if (!values.diceType.isEmpty()) ini.SetValue("Roll", "DiceType", values.diceType);
  ini.SetValue("Roll", "Delay", IntegerText(values.delay));
  ini.SetValue("Roll", "FlipStyle", IntegerText(values.flipStyle));
  ini.SetValue("Chrome", "Dicepic", BoolText(values.dicePicture));
  ini.SetValue("Chrome", "RetroScreen", BoolText(values.retroScreen));
  ini.SetValue("Default", "ScreenWidth", IntegerText(values.screenWidth));
  ini.SetValue("Default", "TableEditor", values.tableEditor);
  ini.SetValue("Default", "VerbosePaths", BoolText(values.verbosePaths));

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

}  // namespace rollwright
