// The live preferences of the desktop program: one object that every window
// reads and writes, with a typed getter and setter per preference and a
// `changed` signal naming what changed. The settings file is read into it at
// start-up and written from it at close (Settings).
#pragma once

#include <QObject>
#include <QString>

#include "host.h"

namespace rollwright {

class Preferences : public QObject {
  Q_OBJECT

 public:
  enum class Key {
    debugcode,     // the engine's debug lines reach the output (one debug run)
    parseonly,     // the run reads the table file and executes nothing (one run)
    PrefWidth,     // page width: the output line length in characters
    PrefEditor,    // the program that edits or creates table files
    prefVerbose,   // error messages name the table file by its full path
    DebugPrimed,   // first step of opening the hidden debug menu taken
    DebugEnabled,  // the debug menu is shown
    FlipValue,     // the last coin flip of the dice roller: 1 or 2
    FlipStyle,     // the symbol pair that shows coin flips, 1 to 7
    DelayTime,     // milliseconds a small dice roll blanks the result
    DelayCutoff,   // a roll blinks when dice x sides is at most this
    MetCutoff,     // the current dice roll is small enough to blink
    NumberView,    // View numbers the lines of a table file
    ScreenType,    // the generation window's screen style: true for retro
  };
  Q_ENUM(Key)

  static constexpr int NORMALDELAY = 100;
  static constexpr int NORMALDELAYCUTOFF = 16;

  explicit Preferences(QObject* parent = nullptr) : QObject(parent) {}

  bool debugcode() const { return debugcode_; }
  bool parseonly() const { return parseonly_; }
  int PrefWidth() const { return PrefWidth_; }
  const QString& PrefEditor() const { return PrefEditor_; }
  bool prefVerbose() const { return prefVerbose_; }
  bool DebugPrimed() const { return DebugPrimed_; }
  bool DebugEnabled() const { return DebugEnabled_; }
  int FlipValue() const { return FlipValue_; }
  int FlipStyle() const { return FlipStyle_; }
  int DelayTime() const { return DelayTime_; }
  int DelayCutoff() const { return DelayCutoff_; }
  bool MetCutoff() const { return MetCutoff_; }
  bool NumberView() const { return NumberView_; }
  bool ScreenType() const { return ScreenType_; }

  // Each setter signals `changed` when the value is new.
  void SetDebugcode(bool value) { Set(debugcode_, value, Key::debugcode); }
  void SetParseonly(bool value) { Set(parseonly_, value, Key::parseonly); }
  void SetPrefWidth(int value) { Set(PrefWidth_, value, Key::PrefWidth); }
  void SetPrefEditor(const QString& value) { Set(PrefEditor_, value, Key::PrefEditor); }
  void SetPrefVerbose(bool value) { Set(prefVerbose_, value, Key::prefVerbose); }
  void SetDebugPrimed(bool value) { Set(DebugPrimed_, value, Key::DebugPrimed); }
  void SetDebugEnabled(bool value) { Set(DebugEnabled_, value, Key::DebugEnabled); }
  void SetFlipValue(int value) { Set(FlipValue_, value, Key::FlipValue); }
  void SetFlipStyle(int value) { Set(FlipStyle_, value, Key::FlipStyle); }
  void SetDelayTime(int value) { Set(DelayTime_, value, Key::DelayTime); }
  void SetDelayCutoff(int value) { Set(DelayCutoff_, value, Key::DelayCutoff); }
  void SetMetCutoff(bool value) { Set(MetCutoff_, value, Key::MetCutoff); }
  void SetNumberView(bool value) { Set(NumberView_, value, Key::NumberView); }
  void SetScreenType(bool value) { Set(ScreenType_, value, Key::ScreenType); }

  // What a run takes from here, copied when it starts.
  EnginePreferences ForEngine() const { return {parseonly_, debugcode_, PrefWidth_, prefVerbose_}; }

 signals:
  void changed(rollwright::Preferences::Key key);

 private:
  template <typename T>
  void Set(T& field, const T& value, Key key) {
    if (field == value) return;
    field = value;
    emit changed(key);
  }

  bool debugcode_ = false;
  bool parseonly_ = false;
  int PrefWidth_ = 80;
  QString PrefEditor_;
  bool prefVerbose_ = false;
  bool DebugPrimed_ = false;
  bool DebugEnabled_ = false;
  int FlipValue_ = 1;
  int FlipStyle_ = 1;
  int DelayTime_ = NORMALDELAY;
  int DelayCutoff_ = NORMALDELAYCUTOFF;
  bool MetCutoff_ = false;
  bool NumberView_ = false;
  bool ScreenType_ = false;
};

}  // namespace rollwright
