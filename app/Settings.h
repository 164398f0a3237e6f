// The settings file: one table of every section and key with its default, and
// the typed reading and writing of those keys in the Windows profile-file form.
#pragma once

#include <array>
#include <iterator>
#include <span>

#include <QString>

namespace rollwright {

class Preferences;

// One key of the settings file and the text it reads as when it is missing.
struct SettingKey {
  const char* section;
  const char* key;
  const char* defaultValue;
};

inline constexpr int kTableButtonCount = 20;
inline constexpr int kDiceButtonCount = 6;

// Every key the program reads or writes; each is spelled here and nowhere else.
// The default of Directory/File depends on the installation (see
// Settings::DefaultStartPath) and is filled in when the key is read.
inline constexpr SettingKey kStartPathKey{"Directory", "File", ""};
inline constexpr SettingKey kTableButtonKeys[kTableButtonCount] = {
    {"Buttons", "Table01", ""}, {"Buttons", "Table02", ""}, {"Buttons", "Table03", ""},
    {"Buttons", "Table04", ""}, {"Buttons", "Table05", ""}, {"Buttons", "Table06", ""},
    {"Buttons", "Table07", ""}, {"Buttons", "Table08", ""}, {"Buttons", "Table09", ""},
    {"Buttons", "Table10", ""}, {"Buttons", "Table11", ""}, {"Buttons", "Table12", ""},
    {"Buttons", "Table13", ""}, {"Buttons", "Table14", ""}, {"Buttons", "Table15", ""},
    {"Buttons", "Table16", ""}, {"Buttons", "Table17", ""}, {"Buttons", "Table18", ""},
    {"Buttons", "Table19", ""}, {"Buttons", "Table20", ""},
};
inline constexpr SettingKey kDiceKeys[kDiceButtonCount] = {
    {"Dice", "dA", "1d6"},  {"Dice", "dB", "2d6"},  {"Dice", "dC", "3d6"},
    {"Dice", "dD", "1d30"}, {"Dice", "dE", "2d10"}, {"Dice", "dF", "1d1000"},
};
inline constexpr SettingKey kRetroScreenKey{"Chrome", "RetroScreen", "0"};
inline constexpr SettingKey kDicePictureKey{"Chrome", "Dicepic", "1"};
inline constexpr SettingKey kRunCountKey{"Count", "Run", "1"};
inline constexpr SettingKey kDiceRollKey{"Roll", "DiceRoll", "1"};
inline constexpr SettingKey kAutoTransferKey{"Roll", "AutoTransfer", "0"};
inline constexpr SettingKey kDiceTypeKey{"Roll", "DiceType", ""};
inline constexpr SettingKey kDelayKey{"Roll", "Delay", "100"};
inline constexpr SettingKey kFlipStyleKey{"Roll", "FlipStyle", "1"};
inline constexpr SettingKey kScreenWidthKey{"Default", "ScreenWidth", "80"};
inline constexpr SettingKey kTableEditorKey{"Default", "TableEditor", "xdg-open"};
inline constexpr SettingKey kVerbosePathsKey{"Default", "VerbosePaths", "0"};

// All of them, in the order they are read (writing follows its own order, see
// Settings::Save).
inline constexpr const SettingKey* kSingleKeys[] = {
    &kRetroScreenKey, &kDicePictureKey, &kRunCountKey,    &kDiceRollKey,
    &kAutoTransferKey, &kDiceTypeKey,   &kDelayKey,       &kFlipStyleKey,
    &kScreenWidthKey, &kTableEditorKey, &kVerbosePathsKey,
};
inline constexpr auto kSettingKeys = [] {
  std::array<SettingKey, 1 + kTableButtonCount + kDiceButtonCount + std::size(kSingleKeys)> all{};
  size_t n = 0;
  all[n++] = kStartPathKey;
  for (const SettingKey& key : kTableButtonKeys) all[n++] = key;
  for (const SettingKey& key : kDiceKeys) all[n++] = key;
  for (const SettingKey* key : kSingleKeys) all[n++] = *key;
  return all;
}();

// Longest value the profile functions hand back.
inline constexpr int kMaxValueLength = 2047;

// The dice texts of the lettered dice buttons when the file holds none.
inline std::array<QString, kDiceButtonCount> DefaultDiceTexts() {
  std::array<QString, kDiceButtonCount> texts;
  for (int i = 0; i < kDiceButtonCount; ++i) texts[i] = QString::fromUtf8(kDiceKeys[i].defaultValue);
  return texts;
}

// Everything the settings file carries from one use of the program to the next.
struct SettingsValues {
  QString startPath;                                   // Directory/File
  std::array<QString, kTableButtonCount> tableButtons; // Buttons/Table01..20
  std::array<QString, kDiceButtonCount> dice = DefaultDiceTexts();
  bool retroScreen = false;   // Chrome/RetroScreen
  bool dicePicture = true;    // Chrome/Dicepic
  int runCount = 1;           // Count/Run
  int diceRoll = 0;           // Roll/DiceRoll (0 when there is no settings file)
  bool autoTransfer = false;  // Roll/AutoTransfer
  QString diceType;           // Roll/DiceType, written only when not empty
  int delay = 100;            // Roll/Delay
  int flipStyle = 1;          // Roll/FlipStyle
  int screenWidth = 80;       // Default/ScreenWidth
  QString tableEditor;        // Default/TableEditor
  bool verbosePaths = false;  // Default/VerbosePaths

  bool operator==(const SettingsValues&) const = default;
};

class Settings {
 public:
  // `path` is the settings file; `defaultStartPath` is what a missing or empty
  // Directory/File reads as.
  explicit Settings(QString path, QString defaultStartPath = DefaultStartPath());

  // The examples folder shipped with the program when there is one, else the
  // user's home folder; always ending with "/".
  static QString DefaultStartPath();

  const QString& Path() const { return path_; }

  // Reads every key in order, with the defaults and corrections. A missing,
  // unreadable or corrupt file never fails: it gives the defaults. Anything
  // but a regular file (a folder, named pipe, device, socket) counts as
  // missing and is never opened.
  SettingsValues Load() const;

  // Writes every key in order into the file's current text and replaces the
  // file in one step. Only the value of each key written changes (where Load
  // reads it), and keys that are missing are added: every other byte, with
  // the comments, spacing, line ends and unknown keys and sections, stays as
  // it was. On failure the file is left as it was and `error` says why; a
  // file that cannot be read, and anything but a regular file, is never
  // written.
  bool Save(const SettingsValues& values, QString* error = nullptr) const;

  // The same with the live preferences: loading puts the values that are
  // preferences into `preferences` and returns the rest of the window state;
  // saving writes `values` with those values taken from `preferences`.
  SettingsValues Load(Preferences& preferences) const;
  bool Save(SettingsValues values, const Preferences& preferences, QString* error = nullptr) const;

  // Value conversions of the profile-file form, exposed for tests.
  static int ParseInteger(const QString& text, int fallback);
  static QString IntegerText(int value) { return QString::number(value); }
  static QString BoolText(bool value) { return value ? "1" : "0"; }

 private:
  QString path_;
  QString defaultStartPath_;
};

}  // namespace rollwright
