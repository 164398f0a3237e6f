// The live preferences: each setter signals the key it changed, once, and only
// when the value is new.
#include <functional>

#include <QSignalSpy>
#include <QTest>

#include "Preferences.h"

using namespace rollwright;

using Key = Preferences::Key;
using Setter = std::function<void(Preferences&)>;
// Declared so that a std::function setter can travel through a QTest data column and QFETCH.
Q_DECLARE_METATYPE(Setter)

class PreferencesTest : public QObject {
  Q_OBJECT

 private slots:
  void setters_signal_what_changed_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Setter>("set");
    // The Key goes into an int column and is compared as an int on the other side, after the
    // signal's argument is cast the same way.
    auto row = [](const char* name, Key key, Setter set) {
      QTest::newRow(name) << int(key) << set;
    };
    // Fourteen rows, one key each. Each setter writes one fixed value, so calling it twice writes
    // the same value twice.
    row("debugcode", Key::debugcode, [](Preferences& p) { p.SetDebugcode(true); });
    row("parseonly", Key::parseonly, [](Preferences& p) { p.SetParseonly(true); });
    row("PrefWidth", Key::PrefWidth, [](Preferences& p) { p.SetPrefWidth(132); });
    row("PrefEditor", Key::PrefEditor, [](Preferences& p) { p.SetPrefEditor("gedit"); });
    row("prefVerbose", Key::prefVerbose, [](Preferences& p) { p.SetPrefVerbose(true); });
    row("DebugPrimed", Key::DebugPrimed, [](Preferences& p) { p.SetDebugPrimed(true); });
    row("DebugEnabled", Key::DebugEnabled, [](Preferences& p) { p.SetDebugEnabled(true); });
    row("FlipValue", Key::FlipValue, [](Preferences& p) { p.SetFlipValue(2); });
    row("FlipStyle", Key::FlipStyle, [](Preferences& p) { p.SetFlipStyle(4); });
    row("DelayTime", Key::DelayTime, [](Preferences& p) { p.SetDelayTime(0); });
    row("DelayCutoff", Key::DelayCutoff, [](Preferences& p) { p.SetDelayCutoff(9); });
    row("MetCutoff", Key::MetCutoff, [](Preferences& p) { p.SetMetCutoff(true); });
    row("NumberView", Key::NumberView, [](Preferences& p) { p.SetNumberView(true); });
    row("ScreenType", Key::ScreenType, [](Preferences& p) { p.SetScreenType(true); });
  }
  void setters_signal_what_changed() {
    QFETCH(int, key);
    QFETCH(Setter, set);
    // A fresh Preferences for each row, so no earlier row's value is already in place.
    Preferences preferences;
    QSignalSpy changed(&preferences, &Preferences::changed);
    set(preferences);
    // The first call must emit exactly one signal, naming the row's key. Repeating the call with
    // the same value must add none.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(int(changed.at(0).at(0).value<Key>()), key);
    set(preferences);  // the same value again is no change
    QCOMPARE(changed.count(), 1);
  }
};

QTEST_MAIN(PreferencesTest)
#include "preferences_test.moc"
