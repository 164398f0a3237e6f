// The panel dice texts: parsing, seeded rolls, blink cutoff, flip symbols.
#include <climits>

#include <QTest>

#include "PanelDice.h"

using namespace rollwright;

// Registers PanelDiceTerm with Qt's meta-type system so it can be a QTest data column and a QFETCH
// type.
Q_DECLARE_METATYPE(rollwright::PanelDiceTerm)

namespace {

// Fields in order: count N, sides S, operator O, bonus B.
PanelDiceTerm Term(int n, int s, int o, int b) { return PanelDiceTerm{n, s, o, b}; }

}  // namespace

namespace QTest {
// QCOMPARE prints a failing PanelDiceTerm through this function. QTest frees the returned string
// with delete[], hence qstrdup.
template <>
char* toString(const rollwright::PanelDiceTerm& t) {
  return qstrdup(QString("N=%1 S=%2 O=%3 B=%4").arg(t.N).arg(t.S).arg(t.O).arg(t.B).toUtf8());
}
}  // namespace QTest

class PanelDiceTest : public QObject {
  Q_OBJECT

 private slots:
  void parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<PanelDiceTerm>("expected");
    const int add = PanelDice::kOpAdd, sub = PanelDice::kOpSubtract;
    const int mul = PanelDice::kOpMultiply, div = PanelDice::kOpDivide;

    QTest::newRow("a count alone is that many six-sided dice") << "20" << true << Term(20, 6, 0, 0);
    // A bare number is read as the count, so "20+1" is twenty d6 plus one.
    QTest::newRow("a count and a bonus: 20d6+1, not 1d20+1") << "20+1" << true << Term(20, 6, add, 1);
    QTest::newRow("sides alone roll one die") << "d20" << true << Term(1, 20, 0, 0);
    QTest::newRow("the empty text is 1d6") << "" << true << Term(1, 6, 0, 0);
    // Each later operator and number replace the earlier ones, so "+2" is dropped and -1 is kept.
    QTest::newRow("the last operator and number win") << "1d6+2-1" << true << Term(1, 6, sub, 1);
    QTest::newRow("add") << "3d6+2" << true << Term(3, 6, add, 2);
    QTest::newRow("divide") << "4d6/2" << true << Term(4, 6, div, 2);
    QTest::newRow("multiply, capital D") << "2D10*3" << true << Term(2, 10, mul, 3);
    // A count or side count of zero is replaced by the default, 1 die or 6 sides.
    QTest::newRow("a zero count keeps one die") << "0d6" << true << Term(1, 6, 0, 0);
    QTest::newRow("zero sides keep six") << "2d0" << true << Term(2, 6, 0, 0);
    QTest::newRow("a zero bonus is kept with its operator") << "1d6+0" << true << Term(1, 6, add, 0);
    QTest::newRow("an operator without a bonus") << "1d6+" << true << Term(1, 6, add, 0);
    QTest::newRow("an operator first") << "+5" << true << Term(1, 6, add, 5);
    QTest::newRow("'>' ends the text") << "3d6>junk here" << true << Term(3, 6, 0, 0);
    QTest::newRow("'>' after a bonus") << "1d8+2>" << true << Term(1, 8, add, 2);
    // Digits past INT_MAX hold the count at INT_MAX instead of wrapping.
    QTest::newRow("a huge count stops at the integer range")
        << "99999999999999999999d6" << true << Term(INT_MAX, 6, 0, 0);

    // A rejected text keeps what was read before the rejected character.
    QTest::newRow("a trailing space is invalid") << "1d6 " << false << Term(1, 6, 0, 0);
    QTest::newRow("a leading space is invalid") << " 1d6" << false << Term(1, 6, 0, 0);
    QTest::newRow("letters are invalid") << "abc" << false << Term(1, 6, 0, 0);
    // The parser stops at 'x' before storing the 8, so sides keep their default of 6.
    QTest::newRow("'x' is not an operator; sides not yet taken") << "3d8x2" << false << Term(3, 6, 0, 0);
    // The bonus 3 is not stored when 'q' is rejected, so B stays 0 while the '+' is kept.
    QTest::newRow("rejected in the bonus") << "2d6+3q" << false << Term(2, 6, add, 0);
    QTest::newRow("the engine's angle brackets are invalid") << "<1d6>" << false << Term(1, 6, 0, 0);
    QTest::newRow("a decimal point is invalid") << "1d6.5" << false << Term(1, 6, 0, 0);
    QTest::newRow("the engine's keep-highest is invalid") << "h3|4d6" << false << Term(1, 6, 0, 0);
  }

  void parse() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(PanelDiceTerm, expected);
    // Starting every field at 9 shows that ParseDice writes all four, since no expected row holds
    // a 9.
    PanelDiceTerm dice{9, 9, 9, 9};
    QCOMPARE(PanelDice::ParseDice(text, dice), valid);
    QCOMPARE(dice, expected);
  }

  void seeded_rolls_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("seed");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("draws");
    // Expected values worked out by hand from the generator: state := state *
    // 134775813 + 1 (mod 2^32), a draw of 0..N-1 is the high 32 bits of state * N.
    QTest::newRow("1d6") << "1d6" << 1u << 1 << 1;
    QTest::newRow("3d6") << "3d6" << 12345u << 6 << 3;
    QTest::newRow("2d6+3") << "2d6+3" << 7u << 11 << 2;
    QTest::newRow("4d6/2 truncates") << "4d6/2" << 99u << 4 << 4;
    // -9 means the die showed 1: 1 - 10.
    QTest::newRow("1d4-10 goes below zero") << "1d4-10" << 5u << -9 << 1;
    QTest::newRow("20 is 20d6") << "20" << 42u << 71 << 20;
    QTest::newRow("d20*3") << "d20*3" << 2024u << 33 << 1;
    QTest::newRow("1d6+2-1") << "1d6+2-1" << 8u << 1 << 1;
    QTest::newRow("the empty text") << "" << 3u << 1 << 1;
    QTest::newRow("1d100") << "1d100" << 77u << 42 << 1;
    // A one-sided die always shows 1, so the result is 1 - 2147483647 = -2147483646 with no draw
    // outcome to work out.
    QTest::newRow("a one-sided die with a large bonus") << "1d1-2147483647" << 0u << -2147483646 << 1;
    QTest::newRow("a product at the top of the range") << "1d1*2147483647" << 0u << INT_MAX << 1;
    // 2 × 2147483647 passes INT_MAX and is held at INT_MAX instead of wrapping to a negative
    // number.
    QTest::newRow("a product beyond the range is held at its end") << "2d1*2147483647" << 0u << INT_MAX << 2;
  }

  void seeded_rolls() {
    QFETCH(QString, text);
    QFETCH(uint, seed);
    QFETCH(int, expected);
    QFETCH(int, draws);
    RandomGenerator random(seed);
    PanelDice dice(random);
    bool met = false;
    // 16 is the blink limit, and `met` reports whether the dice fall within it.
    std::optional<int> value = dice.ParseAndRollDice(text, 16, met);
    QVERIFY(value.has_value());
    QCOMPARE(*value, expected);
    // One draw per die, no more.
    RandomGenerator reference(seed);
    // The state step never depends on the draw's range, so Draw(2) advances the reference exactly
    // as any die would. Equal states prove the roll made exactly `draws` draws.
    for (int i = 0; i < draws; ++i) reference.Draw(2);
    QCOMPARE(random.State(), reference.State());
  }

  void rolls_without_a_value_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("divide by a zero bonus") << "1d6/0";
    QTest::newRow("divide without a bonus") << "2d6/";
    QTest::newRow("an invalid text") << "1d6 +2";
    // 1000001 is one more than kMaxDice, so the roll has no value.
    QTest::newRow("more dice than one roll takes") << "1000001d6";
    QTest::newRow("the largest count") << "2147483647d2147483647";
  }

  void rolls_without_a_value() {
    QFETCH(QString, text);
    RandomGenerator random(1234);
    PanelDice dice(random);
    bool met = true;
    QVERIFY(!dice.ParseAndRollDice(text, 16, met).has_value());
    // A roll without a value also clears `met`, which began true.
    QVERIFY(!met);
    // Nothing was drawn for a roll that has no value.
    QCOMPARE(random.State(), 1234u);
  }

  void roll_of_parsed_dice_guards_its_arguments() {
    RandomGenerator random(1);
    PanelDice dice(random);
    // Zero sides and a divide by zero both give no value before any draw.
    QVERIFY(!dice.RollParsedDice(Term(1, 0, 0, 0)).has_value());
    QVERIFY(!dice.RollParsedDice(Term(2, 6, PanelDice::kOpDivide, 0)).has_value());
    // No dice, no draws: only the bonus.
    QCOMPARE(dice.RollParsedDice(Term(0, 6, PanelDice::kOpAdd, 5)), std::optional<int>(5));
    QCOMPARE(dice.RollParsedDice(Term(-3, 6, 0, 0)), std::optional<int>(0));
    QCOMPARE(random.State(), 1u);
    // A million dice is the most a roll takes.
    std::optional<int> most = dice.RollParsedDice(Term(PanelDice::kMaxDice, 1, 0, 0));
    QCOMPARE(most, std::optional<int>(PanelDice::kMaxDice));
  }

  void blink_cutoff_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blinks");
    // In these rows, texts blink when count × sides is at most 16, whatever the bonus. 4d4 and
    // 16d1 give 16 and blink, while 17d1 and 3d6 give 17 and 18 and do not.
    for (const char* small : {"1d4", "1d6", "1d8", "1d10", "1d12", "2d6", "4d4", "", "16d1", "2d8+100"})
      QTest::newRow(small) << small << true;
    for (const char* large : {"1d20", "1d100", "3d6", "17d1", "1d1000", "2d10"})
      QTest::newRow(large) << large << false;
  }

  void blink_cutoff() {
    QFETCH(QString, text);
    QFETCH(bool, blinks);
    RandomGenerator random(9);
    PanelDice dice(random);
    // `met` starts at the opposite of the expected answer, so the test proves the roll writes it.
    bool met = !blinks;
    QVERIFY(dice.ParseAndRollDice(text, 16, met).has_value());
    QCOMPARE(met, blinks);
  }

  void blink_cutoff_does_not_overflow() {
    RandomGenerator random(9);
    PanelDice dice(random);
    PanelDiceTerm parsed;
    QVERIFY(PanelDice::ParseDice(u"65536d65536", parsed));
    bool met = true;
    // 65536 x 65536 wraps to 0 in 32 bits, which would pass the cutoff.
    QVERIFY(dice.ParseAndRollDice(u"65536d65536", 16, met).has_value());
    // 65536 × 65536 is far above 16, so the cutoff is not met.
    QVERIFY(!met);
  }

  void coin_flips_draw_one_or_two() {
    RandomGenerator random(1000);  // flips 1, then 2
    PanelDice dice(random);
    QCOMPARE(dice.FlipCoin(), 1);
    QCOMPARE(dice.FlipCoin(), 2);
    RandomGenerator other(2000);  // flips 2 first
    QCOMPARE(PanelDice(other).FlipCoin(), 2);
  }

  void flip_symbols_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("1: digits") << 1 << "1" << "2";
    QTest::newRow("2: binary") << 2 << "0" << "1";
    QTest::newRow("3: heads and tails") << 3 << "H" << "T";
    QTest::newRow("4: arrows") << 4 << QString::fromUtf16(u"\u2191") << QString::fromUtf16(u"\u2193");
    QTest::newRow("5: triangles") << 5 << QString::fromUtf16(u"\u25B2") << QString::fromUtf16(u"\u25BC");
    QTest::newRow("6: faces") << 6 << QString::fromUtf16(u"\u263A") << QString::fromUtf16(u"\u263B");
    QTest::newRow("7: signs") << 7 << QString::fromUtf16(u"\u2640") << QString::fromUtf16(u"\u2642");
    // Styles outside 1 to 7 fall back to the digits of style 1.
    QTest::newRow("0 is outside the rows: the first") << 0 << "1" << "2";
    QTest::newRow("8 is outside the rows: the first") << 8 << "1" << "2";
  }

  void flip_symbols() {
    QFETCH(int, style);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QCOMPARE(PanelDice::FlipSymbol(style, 1), first);
    QCOMPARE(PanelDice::FlipSymbol(style, 2), second);
  }

  void dice_texts_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("sides");
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("bonus");
    QTest::addColumn<QString>("expected");
    QTest::newRow("multiply is written *") << 2 << 10 << int(PanelDice::kOpMultiply) << 3 << "2d10*3";
    QTest::newRow("divide is written /") << 3 << 6 << int(PanelDice::kOpDivide) << 2 << "3d6/2";
    QTest::newRow("add") << 2 << 6 << int(PanelDice::kOpAdd) << 3 << "2d6+3";
    QTest::newRow("subtract") << 1 << 6 << int(PanelDice::kOpSubtract) << 1 << "1d6-1";
    QTest::newRow("no operator drops the bonus") << 1 << 30 << int(PanelDice::kOpNone) << 5 << "1d30";
    // The largest values reach 9999 in every field and still form a text that reads back.
    QTest::newRow("the largest") << 9999 << 9999 << int(PanelDice::kOpAdd) << 9999 << "9999d9999+9999";
  }

  void dice_texts() {
    QFETCH(int, number);
    QFETCH(int, sides);
    QFETCH(int, op);
    QFETCH(int, bonus);
    QFETCH(QString, expected);
    QString text = PanelDice::DiceText(number, sides, op, bonus);
    QCOMPARE(text, expected);
    // Every text built reads back as the same dice.
    PanelDiceTerm parsed;
    QVERIFY(PanelDice::ParseDice(text, parsed));
    // With kOpNone the text drops the bonus, so it reads back as 0.
    QCOMPARE(parsed, Term(number, sides, op, op == PanelDice::kOpNone ? 0 : bonus));
  }
};

QTEST_GUILESS_MAIN(PanelDiceTest)
#include "panel_dice_test.moc"
