// Reading and writing the settings file, with the value rules of the Windows
// profile functions, edits that keep every other byte of the file, and an
// atomic replacement of the file.
#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

#include "Preferences.h"

#include "ProfileText.h"
#include "ProgramFolders.h"
#include "RegularFile.h"

namespace rollwright {

namespace {

// The text of a key as the program reads it, or nothing when it is missing.
std::optional<QString> StoredText(const ProfileText& file, const SettingKey& key) {
  const std::optional<QByteArray> value = file.Value(key.section, key.key);
  if (!value) return std::nullopt;
  QString text = QString::fromUtf8(*value);
  if (text.size() > kMaxValueLength) text.truncate(kMaxValueLength);
  return text;
}

class Reader {
 public:
  explicit Reader(const ProfileText& file) : file_(file) {}

  QString Text(const SettingKey& key) const {
    return StoredText(file_, key).value_or(QString::fromUtf8(key.defaultValue));
  }
  int Integer(const SettingKey& key) const {
    int fallback = Settings::ParseInteger(QString::fromUtf8(key.defaultValue), 0);
    auto value = StoredText(file_, key);
    return value ? Settings::ParseInteger(*value, fallback) : fallback;
  }
  bool Bool(const SettingKey& key) const { return Integer(key) != 0; }

 private:
  const ProfileText& file_;
};

class Writer {
 public:
  explicit Writer(ProfileText& file) : file_(file) {}

  // A key that already reads as `value` keeps its line as it is, so that a
  // value in bytes that are not UTF-8 (a path, say) is not turned into the
  // replacement characters it reads as.
  void Text(const SettingKey& key, const QString& value) {
    if (StoredText(file_, key) != value) file_.SetValue(key.section, key.key, value.toUtf8());
  }
  void Integer(const SettingKey& key, int value) { Text(key, Settings::IntegerText(value)); }
  void Bool(const SettingKey& key, bool value) { Text(key, Settings::BoolText(value)); }

 private:
  ProfileText& file_;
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
  const ProfileText text(file.contents);
  Reader read(text);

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
  // Every byte of the file but the values written stays as it is.
  ProfileText text(current.contents);
  Writer write(text);
  write.Text(kStartPathKey, values.startPath);
  for (int i = 0; i < kTableButtonCount; ++i) write.Text(kTableButtonKeys[i], values.tableButtons[i]);
  for (int i = 0; i < kDiceButtonCount; ++i) write.Text(kDiceKeys[i], values.dice[i]);
  write.Integer(kRunCountKey, values.runCount);
  write.Integer(kDiceRollKey, values.diceRoll);
  write.Bool(kAutoTransferKey, values.autoTransfer);
  if (!values.diceType.isEmpty()) write.Text(kDiceTypeKey, values.diceType);
  write.Integer(kDelayKey, values.delay);
  write.Integer(kFlipStyleKey, values.flipStyle);
  write.Bool(kDicePictureKey, values.dicePicture);
  write.Bool(kRetroScreenKey, values.retroScreen);
  write.Integer(kScreenWidthKey, values.screenWidth);
  write.Text(kTableEditorKey, values.tableEditor);
  write.Bool(kVerbosePathsKey, values.verbosePaths);
  const QByteArray contents = text.Text();

  // A temporary file in the same folder, renamed over the old one: a crash or
  // a full disk never leaves half a settings file behind.
  // The first save creates the settings folder ($XDG_CONFIG_HOME/rollwright).
  const QString folder = QFileInfo(path_).absolutePath();
  if (!QDir().mkpath(folder)) {
    if (error)
      *error = QString("the folder %1 cannot be created").arg(QDir::toNativeSeparators(folder));
    return false;
  }
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(contents) != contents.size() || !file.commit()) {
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
