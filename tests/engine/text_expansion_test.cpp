// Text expansion: every embedded form and escape, the pending article and case
// requests, and the table calls that join the line being built.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "capture_host.h"

namespace rollwright {
namespace {

using testing::RunSource;

// An engine ready to expand text, after a run of a file that gives variables
// of every kind; errors name the file's last statement, on line 33.
constexpr char kVariables[] =
    ".var gold\n.var one\n.var neg\n.var frac\n.var huge\n.var X\n"  // X is stored as "x"
    ".var price decimal\n.var tiny decimal\n.var third decimal\n.var wide decimal\n.var mid "
    "decimal\n"
    ".var fruit text\n.var name text\n.var empty text\n"
    ".table t\n"
    ".set gold 7\n.set one 1\n.set neg 0-5\n"
    ".set frac 79\n.divide frac by 10\n"  // an integer variable holding 7.9
    ".set huge 1000000000000\n.set X 4\n"
    ".set price 5\n.divide price by 2\n"
    ".set tiny 0-1\n.divide tiny by 1000\n"
    ".set third 1\n.divide third by 3\n"
    ".set wide 1234567890123\n"
    ".set mid 123456789012345\n.divide mid by 1000\n"
    ".text fruit is orange\n.text name is bob\n";

struct ExpansionBench : testing::KeptRun {
  explicit ExpansionBench(uint32_t seed = 1)
      : KeptRun(testing::WriteTempFile("Expand.tbl", kVariables), {.seed = seed}) {
    EXPECT_TRUE(finished) << error;
  }
  std::string Expand(const Text& text) {
    engine.ExpandTextPlus(text);
    return std::string(engine.Output().ExpandedString.view());
  }
  // As a statement's compiled text is expanded: cut into a plan first.
  std::string ExpandPlanned(const Text& text) {
    const std::unique_ptr<TextPlan> plan = MakeTextPlan(text, engine.Compiled());
    engine.ExpandTextPlus(text, plan.get());
    return std::string(engine.Output().ExpandedString.view());
  }
};

// `text` expanded with the last number `number`, as text given at run time and
// through a plan, on two benches alike: both must write the same.
std::string ExpandedBothWays(const Text& text, int number) {
  ExpansionBench plain, planned;
  plain.engine.SetLastNumber(number);
  planned.engine.SetLastNumber(number);
  const std::string result = plain.Expand(text);
  EXPECT_EQ(planned.ExpandPlanned(text), result) << "through a plan";
  return result;
}

// The pending requests that expansion leaves for the next text.
struct Pending {
  char32_t hanging = NULLCHAR;
  std::u32string stored;
  bool upper = false, lower = false;
};

struct ExpandCase {
  const char* name;
  std::u32string input;
  std::string expected;
  int number = 2;            // the last number before
  int numberAfter = INT_MIN; // INT_MIN: unchanged
  Pending before{};
  Pending after{};
  char32_t lastChar = NULLCHAR;  // LastChar before
};

class expansion : public ::testing::TestWithParam<ExpandCase> {
 protected:
  // Expands the case's input, as text given at run time (`compiled` false) or
  // as a statement's compiled text, which is cut into pieces first; both must
  // give the same text and leave the same state.
  void Check(bool compiled) {
    const ExpandCase& c = GetParam();
    ExpansionBench bench;
    Engine& e = bench.engine;
    // What earlier texts left pending is left by a text expanded before.
    Text earlier;
    if (c.lastChar != NULLCHAR) earlier += c.lastChar;
    if (c.before.hanging != NULLCHAR)
      earlier += (c.before.hanging == U'N' ? U"\\N" : U"\\n") + c.before.stored;
    if (c.before.upper) earlier += U"\\C";
    if (c.before.lower) earlier += U"\\c";
    if (!earlier.empty()) e.ExpandTextPlus(earlier);
    e.SetLastNumber(c.number);

    if (compiled) {
      const Text text = c.input;
      const std::unique_ptr<TextPlan> plan = MakeTextPlan(text, e.Compiled());
      e.ExpandTextPlus(text, plan.get());
    } else {
      EXPECT_EQ(bench.Expand(c.input), c.expected);
    }
    EXPECT_EQ(e.Output().ExpandedString.view(), c.expected)
        << "the result stays in ExpandedString";
    int numberAfter = c.numberAfter == INT_MIN ? c.number : c.numberAfter;
    EXPECT_EQ(e.Output().EffectiveNumber, numberAfter);
    EXPECT_EQ(e.Output().Hanging_N, c.after.hanging);
    EXPECT_EQ(e.Output().StoredWhitespace, ToUtf8(c.after.stored));
    EXPECT_EQ(e.Output().UpperFlag, c.after.upper);
    EXPECT_EQ(e.Output().LowerFlag, c.after.lower);
    if (!c.expected.empty()) {
      EXPECT_EQ(e.Output().LastChar, FromUtf8(c.expected).back());
    }
  }
};

TEST_P(expansion, writes_the_text_and_leaves_the_pending_requests) { Check(false); }

TEST_P(expansion, a_compiled_text_cut_into_pieces_expands_the_same) { Check(true); }

const ExpandCase kExpandCases[] = {
    {"literal_text_is_copied", U"plain words, no forms", "plain words, no forms"},
    // Parenthesised expressions and the last number.
    {"one_arrow", U"(1) arrow\\s", "1 arrow", 5, 1},
    {"three_arrows", U"(3) arrow\\s", "3 arrows", 5, 3},
    {"typed_number_keeps_last_number", U"3 arrow\\s", "3 arrow", 1},
    {"sum", U"(2+3)", "5", 0, 5},
    // Whole numbers within an int take their digits from the int; beyond, the
    // general conversion, with the last number held at the bound.
    {"negative_whole_number", U"(0-37)", "-37", 0, -37},
    {"largest_int", U"(2147483647)", "2147483647", 0, INT_MAX},
    {"smallest_int_but_one", U"(0-2147483647)", "-2147483647", 0, -INT_MAX},
    {"just_past_the_largest_int", U"(2147483648)", "2147483648", 0, INT_MAX},
    {"far_past_the_smallest_int", U"(0-3000000000)", "-3000000000", INT_MIN},  // stays at INT_MIN
    {"half_up_to_even", U"(7/2)", "4", 0, 4},
    {"half_down_to_even", U"(5/2)", "2", 0, 2},
    {"half_of_one_is_zero", U"(1/2)", "0", 9, 0},
    {"negative_half_to_even", U"(-5/2)", "-2", 0, -2},
    {"negative_half_away_to_even", U"(-7/2)", "-4", 0, -4},
    {"fraction_below_half", U"(9/4)", "2", 0, 2},
    {"fraction_above_half", U"(11/4)", "3", 0, 3},
    {"prose_parenthesis_is_literal", U"(a)", "(a)"},
    {"parenthesis_then_space_is_literal", U"( 2)", "( 2)"},
    {"parenthesis_last_in_text", U"x(", "x("},
    {"open_parenthesis_consumes_one_more", U"(3 apples)", "3apples)", 0, 3},
    {"two_open_levels_consume_two_more", U"((3 xy", "3y", 0, 3},
    {"text_after_closing_parenthesis", U"a(2))b", "a2)b", 0, 2},
    {"value_replaces_value", U"(2)(3).", "3.", 0, 3},
    {"expression_with_variable", U"(1+{gold}) gp", "8 gp", 0, 8},
    {"leading_zeros_use_the_number_before", U"\\3{gold}", "07", 12, 7},
    // Variables.
    {"integer_variable", U"{gold} coin\\s", "7 coins", 1, 7},
    {"integer_variable_of_one", U"{one} coin\\s", "1 coin", 3, 1},
    {"name_case_does_not_matter", U"{GOLD}", "7", 0, 7},
    {"one_letter_name_any_case", U"{X}{x}", "44", 0, 4},
    {"negative_integer", U"{neg}", "-5", 0, -5},
    {"integer_fraction_dropped", U"{frac}", "7", 0, 7},
    {"integer_beyond_last_number", U"{huge}", "1000000000000", 0, INT_MAX},
    {"decimal_two_places", U"{price}", "2.50", 0, 2},
    {"decimal_negative_rounds_to_zero", U"{tiny}", "0.00", 5, 0},
    {"decimal_third", U"{third}", "0.33", 5, 0},
    {"decimal_twelve_digits", U"{mid}", "123456789012.00", 0, INT_MAX},
    {"decimal_beyond_twelve_digits", U"{wide}", "1.23456789012E12", 0, INT_MAX},
    {"text_variable_keeps_last_number", U"{fruit}", "orange", 6},
    {"empty_text_variable", U"'{empty}'x", "''x", 6},
    // Article requests.
    {"an_apple", U"a\\n apple", "an apple"},
    {"a_pear", U"a\\n pear", "a pear"},
    {"n_follows_case_of_x", U"a\\n X-ray", "aN X-ray"},
    {"upper_article", U"A\\N ELF", "AN ELF"},
    {"n_follows_the_next_letter", U"a\\n Elf", "aN Elf"},
    {"lone_x_before_space", U"a\\n x y", "an x y"},
    {"x_last_in_text", U"a\\n x", "a x"},
    {"x_before_last_dash", U"a\\n x-", "a x-"},
    {"tab_is_held_whitespace", U"a\\n\t\tegg", "an\t\tegg"},
    {"variable_drops_request", U"a\\n {fruit}", "a orange"},
    {"expression_drops_request", U"a\\n (2) eggs", "a 2 eggs", 0, 2},
    {"prose_parenthesis_drops_request", U"a\\n (apple)", "a (apple)"},
    {"escape_does_not_settle", U"a\\n \\Cegg", "an Egg"},
    {"request_left_pending", U"a\\n", "a", 2, INT_MIN, {}, {U'n', U""}},
    {"whitespace_held_while_pending", U"a\\n  ", "a", 2, INT_MIN, {}, {U'n', U"  "}},
    {"n_from_earlier_text_takes_the_letters_case", U"owl", "n owl", 2, INT_MIN, {U'N', U" "}},
    {"pending_whitespace_grows", U" \t", "", 2, INT_MIN, {U'n', U" "}, {U'n', U"  \t"}},
    {"article_before_a_wide_consonant", U"a\\n \u00e9t\u00e9 x", "a \u00e9t\u00e9 x"},
    {"article_then_a_four_byte_character_later", U"a\\n  egg\U0001F600s", "an  egg\U0001F600s"},
    {"article_before_a_number", U"a\\n <1d1> egg\\s", "a 1 egg", 2, 1},
    {"article_at_the_end_after_a_call", U"[t]a\\n", "a", 2, INT_MIN, {}, {U'n', U""}},
    {"new_request_forgets_whitespace", U"a\\n \\n egg", "an egg", 2, INT_MIN, {}, {}},
    // A call from the top level starts the article afresh; what it ran lies on the line.
    {"whitespace_held_until_a_call", U"a\\n \t[t]egg", "egg"},
    // Case flags.
    {"capital_the", U"\\Cthe end", "The end"},
    {"lower_the", U"\\cTHE", "tHE"},
    {"capital_non_ascii", U"\\C\u00e9t\u00e9", "\u00c9t\u00e9"},
    {"flag_waits_past_variable", U"\\C{name}", "bob", 2, INT_MIN, {}, {NULLCHAR, U"", true}},
    {"space_after_value_uses_flag", U"\\C{name} x", "bob x"},
    {"flag_waits_past_expression", U"\\C(4)", "4", 2, 4, {}, {NULLCHAR, U"", true}},
    {"lower_request_on_a_wide_capital", U"\\c\u00c9T\u00c9 \u0431", "\u00e9T\u00c9 \u0431"},
    {"case_request_used_up_by_a_space", U"\\C x", " x"},
    {"case_request_used_up_by_whitespace_alone", U"\\C [t]owl", "owl"},  // " " is on the line
    {"case_request_survives_a_call", U"\\C[t]owl", "Owl"},
    {"later_flag_wins", U"\\C\\cABC", "aBC"},
    {"flag_from_earlier_text", U"word", "Word", 2, INT_MIN, {NULLCHAR, U"", true}},
    {"article_value_uses_flag", U"a\\n \\C{fruit}", "a orange"},
    // Literal characters and dropped escapes.
    {"backslash", U"a\\\\b", "a\\b"},
    {"escaped_specials", U"\\{\\(\\<\\+\\~", "{(<+~"},
    {"unknown_escapes_vanish", U"a\\0\\1\\[\\]\\}\\>\\)\\qb", "ab"},
    {"trailing_backslash_dropped", U"abc\\", "abc"},
    {"closing_brackets_are_literal", U"a]b}c>d)", "a]b}c>d)"},
    {"space_escape", U"a\\_b", "a b"},
    {"space_escape_after_space", U"a \\_b", "a b"},
    {"space_escape_after_earlier_space", U"\\_x", "x", 2, INT_MIN, {}, {}, U' '},
    // Agreement with the number written just before.
    {"plurals_after_one_and_after_two", U"(1) box\\s, (2) box\\s", "1 box, 2 boxes", 5, 2},
    {"verbs_after_one_and_after_two", U"(1) walk\\z, (2) walk\\z", "1 walks, 2 walk", 5, 2},
    {"plural_after_a_roll_of_one", U"<1d1> m\\an and <1d1>\\T", "1 man and 1ST", 5, 1},
    {"agreement_takes_the_escape_letter_case", U"(3) M\\AN, (3) WOL\\F", "3 MEN, 3 WOLVES", 5, 3},
    // A call takes what was written into the line: only the last letter is
    // still known ("h", without the "c" before it).
    {"plural_after_a_call_sees_only_the_last_letter", U"\u00e9ch[t]\\s", "s"},
    // Plural endings that look back across texts.
    {"plural_after_earlier_x", U"\\s", "es", 2, INT_MIN, {}, {}, U'x'},
    {"plural_after_earlier_h_without_c", U"\\s", "s", 2, INT_MIN, {}, {}, U'h'},
    {"plural_after_ch", U"ch\\s", "ches"},
    {"plural_of_lone_z", U"z\\s", "zzes"},
    // The letter before the last is read back from the encoded result.
    {"plural_after_ch_of_wide_text", U"\u00e9ch\\s", "\u00e9ches"},
    {"plural_with_a_wide_letter_before_h", U"a\u00e9h\\s", "a\u00e9hs"},
    {"plural_with_a_wide_letter_before_z", U"\u0431z\\s", "\u0431zzes"},
    {"plural_after_sh_behind_a_four_byte_character", U"\U0001F600sh\\s", "\U0001F600shes"},
    {"plural_after_a_four_byte_character", U"x\U0001F600\\s", "x\U0001F600s"},
    // An ending right after a literal, which a plan writes with the literal.
    {"plural_joined_to_its_word", U"coin\\s and ring\\s", "coins and rings"},
    {"plural_joined_to_its_word_after_one", U"coin\\s", "coin", 1},
    {"verb_joined_to_its_word_after_one", U"keep\\z watch", "keeps watch", 1},
    {"verb_joined_to_its_word_after_two", U"keep\\z watch", "keep watch"},
    {"joined_endings_by_the_last_letters",
     U"box\\s, gas\\s, church\\s, wish\\s, bath\\s, quiz\\s, buzz\\s, BOX\\s",
     "boxes, gases, churches, wishes, baths, quizzes, buzzes, BOXes"},
    {"joined_ending_after_a_capital_asked_for", U"\\Cch\\s", "Ches"},
    {"joined_ending_after_a_pending_article", U"ox\\s", "n oxes", 2, INT_MIN, {U'n', U" "}},
    {"joined_ending_after_a_settled_article", U"a\\n  ash\\s", "an  ashes"},
    {"ending_after_whitespace_held_for_an_article", U"a\\n \\s", "as", 2, INT_MIN, {}, {U'n', U" "}},
    {"ending_after_a_wide_last_letter", U"caf\u00e9\\s", "caf\u00e9s"},
    {"upper_case_ending_after_a_word", U"box\\S, keep\\Z", "boxES, keep"},
    {"upper_case_verb_ending_after_one", U"keep\\Z", "keepS", 1},
    {"second_ending_after_a_joined_one", U"box\\s\\s", "boxeses"},
    // An article's whitespace, which a plan holds with the request.
    {"article_request_drops_whitespace_held_before", U"\\n\t egg", "n\t egg", 2, INT_MIN,
     {U'n', U"  "}},
};

INSTANTIATE_TEST_SUITE_P(cases, expansion, ::testing::ValuesIn(kExpandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The agreement escapes with the last number 1 and with other numbers.
struct AgreementCase {
  std::u32string input;
  std::string one, other;
};

TEST(expansion_agreement, follows_the_last_number_and_the_escape_letter_case) {
  const AgreementCase cases[] = {
      {U"arrow\\s", "arrow", "arrows"},  {U"box\\s", "box", "boxes"},
      {U"witch\\s", "witch", "witches"}, {U"dish\\s", "dish", "dishes"},
      {U"bath\\s", "bath", "baths"},     {U"quiz\\s", "quiz", "quizzes"},
      {U"buzz\\s", "buzz", "buzzes"},    {U"bus\\s", "bus", "buses"},
      {U"day\\s", "day", "days"},        {U"walk\\z", "walks", "walk"},
      {U"push\\z", "pushes", "push"},    {U"potato\\e", "potato", "potatoes"},
      {U"pon\\y", "pony", "ponies"},     {U"wol\\f", "wolf", "wolves"},
      {U"kni\\w", "knife", "knives"},    {U"fung\\i", "fungus", "fungi"},
      {U"m\\an", "man", "men"},          {U"chil\\d", "child", "children"},
      {U"dat\\m", "datum", "data"},      {U"f\\ot", "foot", "feet"},
      {U"t\\oth", "tooth", "teeth"},     {U"ha\\v", "has", "have"},
      {U"there \\r", "there is", "there are"},
      {U"BOX\\S", "BOX", "BOXES"},       {U"BOX\\s", "BOX", "BOXes"},
      {U"QUIZ\\S", "QUIZ", "QUIZZES"},   {U"WALK\\Z", "WALKS", "WALK"},
      {U"PON\\Y", "PONY", "PONIES"},     {U"WOL\\F", "WOLF", "WOLVES"},
      {U"CHIL\\D", "CHILD", "CHILDREN"}, {U"THERE \\R", "THERE IS", "THERE ARE"},
      {U"F\\OT", "FOOT", "FEET"},        {U"POTATO\\E", "POTATO", "POTATOES"},
  };
  for (const auto& c : cases) {
    for (int n : {1, 2, 3, 0, -1}) {
      SCOPED_TRACE(ToUtf8(c.input) + " with N = " + std::to_string(n));
      EXPECT_EQ(ExpandedBothWays(c.input, n), n == 1 ? c.one : c.other);
    }
  }
}

TEST(expansion_agreement, ordinal_suffixes) {
  const std::pair<int, const char*> cases[] = {
      {1, "st"},   {2, "nd"},   {3, "rd"},   {4, "th"},   {11, "th"},  {12, "th"},
      {13, "th"},  {21, "st"},  {22, "nd"},  {23, "rd"},  {111, "th"}, {112, "th"},
      {0, "th"},   {101, "st"}, {1002, "nd"}, {-1, "th"}, {-2, "th"},  {-21, "th"},
  };
  for (const auto& [n, suffix] : cases) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ExpandedBothWays(U"\\t", n), suffix);
    EXPECT_EQ(ExpandedBothWays(U"\\T", n), ToUtf8(UpperCase(FromUtf8(suffix))));
  }
  ExpansionBench bench;
  bench.engine.SetLastNumber(3);
  EXPECT_EQ(bench.Expand(U"\\T"), "RD");
  EXPECT_EQ(bench.Expand(U"(22)\\t"), "22nd");
}

TEST(expansion_escapes, leading_zeros_pad_to_the_digit) {
  const std::tuple<std::u32string, int, std::string> cases[] = {
      {U"\\3", 7, "00"},    {U"\\3", 1234, ""},  {U"\\3", -5, "0"},   {U"\\3", 100, ""},
      {U"\\3", -10, ""},    {U"\\2", 5, "0"},    {U"\\2", 10, ""},    {U"\\9", 1, "00000000"},
  };
  for (const auto& [input, n, expected] : cases) {
    SCOPED_TRACE(ToUtf8(input) + " with N = " + std::to_string(n));
    EXPECT_EQ(ExpandedBothWays(input, n), expected);
  }
}

// An integer variable is written from its truncated value; within an int the
// plan writes it from the int. Values at the edges of an int and past them,
// negative fractions and a negative zero must read the same both ways.
TEST(expansion_variables, integers_at_the_edges_of_an_int_read_the_same_both_ways) {
  struct Case {
    const char* set;  // statements that give v its value
    std::string expected;
    int number;  // the last number after
  };
  const Case cases[] = {
      {".set v 2147483647\n", "2147483647 coins", INT_MAX},
      {".set v 0-2147483647\n", "-2147483647 coins", -INT_MAX},
      {".set v 2147483648\n", "2147483648 coins", INT_MAX},
      {".set v 0-2147483648\n", "-2147483648 coins", INT_MIN},
      {".set v 0-2147483649\n", "-2147483649 coins", INT_MIN},
      {".set v 0-79\n.divide v by 10\n", "-7 coins", -7},
      {".set v 0-1\n.divide v by 2\n", "0 coins", 0},
      {".set v 3\n.divide v by 2\n", "1 coin", 1},
      {".set v 0\n", "0 coins", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    const std::string path = testing::WriteTempFile("Int.tbl", std::string(".var v\n.table t\n") + c.set);
    testing::KeptRun plain(path), planned(path);
    ASSERT_TRUE(plain.finished && planned.finished) << plain.error;
    const Text text = U"{v} coin\\s";
    plain.engine.ExpandTextPlus(text);
    const std::unique_ptr<TextPlan> plan = MakeTextPlan(text, planned.engine.Compiled());
    planned.engine.ExpandTextPlus(text, plan.get());
    EXPECT_EQ(plain.engine.Output().ExpandedString.view(), c.expected);
    EXPECT_EQ(planned.engine.Output().ExpandedString.view(), c.expected);
    EXPECT_EQ(plain.engine.Output().EffectiveNumber, c.number);
    EXPECT_EQ(planned.engine.Output().EffectiveNumber, c.number);
  }
}

TEST(expansion_state, last_char_survives_an_empty_start) {
  ExpansionBench bench;
  Engine& e = bench.engine;
  bench.Expand(U"box");
  EXPECT_EQ(e.Output().LastChar, U'x');
  bench.Expand(U"\\C");  // writes nothing: LastChar keeps its value
  EXPECT_EQ(e.Output().LastChar, U'x');
  e.SetLastNumber(2);
  EXPECT_EQ(bench.Expand(U"\\s"), "es");  // the pending capital does not touch suffixes
  EXPECT_TRUE(e.Output().UpperFlag);
}

TEST(expansion_state, expanding_a_text_made_of_its_own_result_reads_the_input_first) {
  ExpansionBench bench;
  Engine& e = bench.engine;
  bench.Expand(U"{gold} x");
  e.ExpandTextPlus(FromUtf8(e.Output().ExpandedString.view()));
  EXPECT_EQ(e.Output().ExpandedString.view(), "7 x");
  EXPECT_EQ(e.Output().ExpandedString.characters, 3u);
}

// A compiled text is expanded straight onto the line in progress
// (ExpandIntoLine); any other text is kept apart in ExpandedString until it
// is added (ExpandTextPlus). The same texts through both must leave the same
// line and state, emit the same wrapped lines at table calls, and, when the
// text ends the run, write the same output: what an unfinished expansion
// wrote never reaches the line.
TEST(expansion_into_line, leaves_what_the_expansion_kept_apart_leaves) {
  const Text wide = U"\u00e9t\u00e9 \u0431\u043e\u0440 e\u0301t\u00e9 \U0001F600 ";
  const std::u32string texts[] = {
      U"plain words, no forms",
      U"<2d6>",  // one dice term alone: no walk over the plan
      U"<1d1-101>",
      U"a\\n apple and a\\n  pear, a\\n \\Cx-ray and A\\n orc",
      U"\\Cword \\cWORD \\C\u00e9t\u00e9",
      U"<2d6> coin\\s, (3) box\\s, {gold}\\t, {fruit}\\_x\\_ y",
      U"\u00e9ch\\s a\u00e9h\\s \u0431z\\s \U0001F600sh\\s x\U0001F600\\s",
      U"[t]z\\s ab[t]\\s, a\\n[t] apple\\, end",
      U"tab\there\tand e\u0301 combining\\s",
      wide + wide + wide + wide + U"[t]" + wide + wide + wide + wide + U"[t]\\s",
      Text(130, U'x') + U"[t] " + Text(90, U'y') + U" z[t]",
      U"ab {nosuch} cd",
      U"x[t] y (1/0) z",
      U"one " + wide + U"[t] two {empty}{nosuch}",
      Text(999'990, U'a') + U"[t]" + Text(20, U'b'),
      // A plural ending that reaches the length bound, and one that passes it.
      U"(2)" + Text(999'997, U'x') + U"\\s",
      U"(2)" + Text(999'998, U'x') + U"\\s",
  };
  for (const Text& text : texts) {
    SCOPED_TRACE(ToUtf8(text.substr(0, 80)));
    ExpansionBench apart(5), into(5);
    const std::unique_ptr<TextPlan> plan = MakeTextPlan(text, into.engine.Compiled());
    const auto errorApart = testing::EngineErrorOf([&] { apart.engine.ExpandTextPlus(text); });
    const auto errorInto = testing::EngineErrorOf([&] { into.engine.ExpandIntoLine(text, *plan); });
    ASSERT_EQ(errorApart.has_value(), errorInto.has_value());
    if (errorApart) {
      EXPECT_EQ(std::string(errorApart->what()), std::string(errorInto->what()));
    }
    EXPECT_EQ(apart.host.lines, into.host.lines) << testing::Joined(into.host.lines);
    if (errorApart) continue;
    const OutputState& a = apart.engine.Output();
    const OutputState& b = into.engine.Output();
    EXPECT_EQ(std::string(a.PrintBuffer.view()) + std::string(a.ExpandedString.view()), b.PrintBuffer.view());
    EXPECT_EQ(a.PrintBuffer.characters + a.ExpandedString.characters, b.PrintBuffer.characters);
    EXPECT_TRUE(b.ExpandedString.empty());
    EXPECT_EQ(a.LastChar, b.LastChar);
    EXPECT_EQ(a.EffectiveNumber, b.EffectiveNumber);
    EXPECT_EQ(a.Hanging_N, b.Hanging_N);
    EXPECT_EQ(a.StoredWhitespace, b.StoredWhitespace);
    EXPECT_EQ(a.UpperFlag, b.UpperFlag);
    EXPECT_EQ(a.LowerFlag, b.LowerFlag);
  }
}

// Rolls predicted with the same generator the engine uses.
int PredictRoll(RandomGenerator& g, int dice, int sides) {
  int total = 0;
  for (int k = 0; k < dice; ++k) total += int(g.Draw(uint32_t(sides))) + 1;
  return total;
}

TEST(expansion_dice, angle_terms_roll_and_set_the_last_number) {
  for (uint32_t seed : {1u, 7u, 12345u}) {
    SCOPED_TRACE(seed);
    ExpansionBench bench(seed);
    RandomGenerator predict(seed);
    int roll = PredictRoll(predict, 1, 6);
    EXPECT_EQ(bench.Expand(U"<1d6> arrow\\s"),
              std::to_string(roll) + " arrow" + (roll == 1 ? "" : "s"));
    EXPECT_EQ(bench.engine.Output().EffectiveNumber, roll);

    int sum = PredictRoll(predict, 2, 6) + PredictRoll(predict, 1, 4);
    EXPECT_EQ(bench.Expand(U"<2d6>+<1d4>."), std::to_string(sum) + ".");

    // The word stops at whitespace: "<3d6" rolls, the rest is literal text.
    int three = PredictRoll(predict, 3, 6);
    EXPECT_EQ(bench.Expand(U"<3d6 + 2>"), std::to_string(three) + " + 2>");

    int tens = PredictRoll(predict, 1, 10);
    std::string ordinal = tens == 1 ? "st" : tens == 2 ? "nd" : tens == 3 ? "rd" : "th";
    EXPECT_EQ(bench.Expand(U"the <1d10>\\t"), "the " + std::to_string(tens) + ordinal);
  }
}

TEST(expansion_dice, article_before_a_roll_is_dropped) {
  ExpansionBench bench(3);
  RandomGenerator predict(3);
  int roll = PredictRoll(predict, 1, 8);
  EXPECT_EQ(bench.Expand(U"a\\n <1d8>"), "a " + std::to_string(roll));
  EXPECT_EQ(bench.engine.Output().Hanging_N, NULLCHAR);
}

// Errors end the run through the error path with the exact message.
struct ErrorCase {
  const char* name;
  std::u32string input;
  ErrorType code;
  std::string message;
};

TEST(expansion_errors, end_the_run_with_the_exact_message) {
  const ErrorCase cases[] = {
      {"undefined variable", U"a {nothing} b", erInvalidUserVar,
       "ERROR: Invalid user variable nothing in Expand.tbl at line 33"},
      {"unclosed brace", U"a {gold", erInvalidUserVar,
       "ERROR: Invalid user variable  in Expand.tbl at line 33"},
      {"empty braces", U"{}", erInvalidUserVar,
       "ERROR: Invalid user variable  in Expand.tbl at line 33"},
      {"lone angle bracket", U"1 < 2", erEvalExIssue,
       "ERROR: Expression evaluator issue: End of string, no there there in Expand.tbl at line 33"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpansionBench bench;
    auto error = testing::ExpectEngineError([&] { bench.Expand(c.input); }, c.message);
    if (error) {
      EXPECT_EQ(error->Code(), c.code);
    }
  }
}

TEST(expansion_limits, expanded_text_is_bounded) {
  const std::string message =
      "ERROR: Limit exceeded: expanded text longer than 1000000 characters in Expand.tbl at line "
      "33";
  ExpansionBench atLimit;
  atLimit.engine.ExpandTextPlus(Text(1'000'000, U'a'));
  EXPECT_EQ(atLimit.engine.Output().ExpandedString.characters, 1'000'000u);

  ExpansionBench literal;  // one literal character too many
  auto error = testing::ExpectEngineError(
      [&] { literal.engine.ExpandTextPlus(Text(1'000'001, U'a')); }, message);
  if (error) {
    EXPECT_EQ(error->Code(), erLimitExceeded);
  }

  // A literal and the ending a plan writes with it: one character of the
  // ending past the limit fails as the ending's own check does, and one at
  // the limit does not.
  for (const bool planned : {false, true}) {
    ExpansionBench endingAtLimit, endingPastLimit;
    const Text fits = Text(999'999, U'a') + U"\\s";
    const Text tooLong = Text(999'998, U'a') + U"sh\\s";  // "es" crosses it
    const auto expand = [&](ExpansionBench& bench, const Text& text) {
      bench.engine.SetLastNumber(2);
      if (planned) bench.ExpandPlanned(text);
      else bench.Expand(text);
    };
    expand(endingAtLimit, fits);
    EXPECT_EQ(endingAtLimit.engine.Output().ExpandedString.characters, 1'000'000u) << planned;
    testing::ExpectEngineError([&] { expand(endingPastLimit, tooLong); }, message);
  }

  ExpansionBench value;  // a value that crosses the limit
  testing::ExpectEngineError([&] { value.engine.ExpandTextPlus(Text(999'999, U'a') + U"{fruit}"); },
                             message);

  // Integer variables ("7", "-5") reaching the limit and one past it, and a
  // literal after them, both ways; the last number changes only when the
  // digits were written.
  for (const bool planned : {false, true}) {
    SCOPED_TRACE(planned ? "planned" : "plain");
    const auto expand = [&](ExpansionBench& bench, const Text& text) {
      bench.engine.SetLastNumber(3);
      if (planned) bench.ExpandPlanned(text);
      else bench.Expand(text);
    };
    ExpansionBench gold, neg;
    expand(gold, Text(999'999, U'a') + U"{gold}");
    EXPECT_EQ(gold.engine.Output().ExpandedString.characters, 1'000'000u);
    EXPECT_EQ(gold.engine.Output().EffectiveNumber, 7);
    expand(neg, Text(999'998, U'a') + U"{neg}");
    EXPECT_EQ(neg.engine.Output().ExpandedString.characters, 1'000'000u);
    for (const Text& tooLong : {Text(1'000'000, U'a') + U"{gold}", Text(999'999, U'a') + U"{neg}",
                                Text(999'998, U'a') + U"{neg}b", Text(999'999, U'a') + U"{gold}\\t"}) {
      ExpansionBench past;
      testing::ExpectEngineError([&] { expand(past, tooLong); }, message);
      if (tooLong.back() != U'b' && tooLong.back() != U't') {
        EXPECT_EQ(past.engine.Output().EffectiveNumber, 3) << "the number whose digits did not fit";
      }
    }
  }
}

// ---- Whole runs: table calls join the line being built -----------------------

struct RunCase {
  const char* name;
  std::string source;
  std::vector<std::string> expected;
  int count = 1;
};

class expansion_runs : public ::testing::TestWithParam<RunCase> {};

TEST_P(expansion_runs, produce_the_expected_lines) {
  const RunCase& c = GetParam();
  auto result = RunSource(c.source, {.count = c.count, .seed = 42});
  ASSERT_TRUE(result.finished) << result.error << "\n" << testing::Joined(result.lines);
  EXPECT_EQ(result.lines, c.expected) << testing::Joined(result.lines);
}

const RunCase kRunCases[] = {
    {"called_output_joins_the_line",
     ".table Main\nYou meet a [Monster] here.\n.table Monster\nbig\norc\n",
     {"You meet a bigorc here."}},
    {"called_output_settles_the_article",
     ".table Main\nYou find a\\n [Fruit].\n.table Fruit\norange\n",
     {"You find an orange."}},
    {"called_output_takes_the_capital",
     ".table Main\n\\C[Race] warriors\n.table Race\norc\n",
     {"Orc warriors"}},
    {"table_names_ignore_case", ".table Main\n[FRUIT]!\n.table Fruit\npear\n", {"pear!"}},
    {"plural_looks_at_the_called_output",
     ".table Main\n(2) [Thing]\\s\n.table Thing\n\\Cbox\n",
     {"2 Boxes"}},
    {"list_comma_between_results", ".table Main\ngem\\,\n", {"gem, ", "gem, ", "gem"}, 3},
    {"list_comma_in_a_repeated_gosub",
     ".table Main\nLoot: +\n.gosub Items 3\n.table Items\n+gem\\,+\n",
     {"Loot: gem, gem, gem"}},
    {"caller_table_restored_after_call", ".table Main\n[Sub]\\,\n.table Sub\nx\n", {"x, ", "x"}, 2},
    {"more_rolls_restored_after_call",
     ".table Main\n[Sub]{$more_rolls}\n.table Sub\nx\n",
     {"x2", "x1", "x0"},
     3},
    {"an_expanded_piece_ending_in_plus_joins_the_next",
     ".variable gold\n.table Main\n.set gold 7\n{gold} coins +\nfound\n",
     {"7 coins found"}},
    {"joining_plus_survives_a_call", ".table Main\na[Sub]+\nb\n.table Sub\nx\n", {"axb"}},
    {"nested_calls_join", ".table Main\n'[A]'\n.table A\n(1) [B] (3)\n.table B\nx\n", {"'1 x 3'"}},
    // Compiled texts are cut into pieces once; these mix every kind of piece.
    {"an_expression_that_ends_early_before_a_call",
     ".table Main\n(3 apples) [Sub]\\s\n.table Sub\nbox\n",
     {"3apples) boxs"}},
    {"dice_terms_between_calls",
     ".table Main\na\\n <1d1> [Sub] <2d1+1> a\\n <1d1+0> x (2)[Sub]\\s {$roll}\n.table Sub\nowl\n",
     {"a 1 owl 3 a 1 x 2owls 0"}},
    {"roll_texts_with_dice_and_with_expressions",
     ".table Main\n.roll <1d1+1>\n1 one\n2 two <1d1*2> [Sub] \\C[Sub]\n.table Sub\n.roll (1+1)\n1 "
     "x\n2 ogre\n",
     {"two 2 ogre Ogre"}},
    {"variables_and_articles_in_a_run",
     ".variable gold\n.variable fruit text\n.table Main\n.set gold 3\n.text fruit is apple\n"
     "{gold} coin\\s and a\\n {fruit}, a\\n ogre\n",
     {"3 coins and a apple, an ogre"}},
};

INSTANTIATE_TEST_SUITE_P(cases, expansion_runs, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RunErrorCase {
  const char* name;
  std::string source;
  std::string errorLine;
  std::string lineBefore;  // what was already in the line being built
  int width = 80;
};

// A caller whose text ends in an error right after a leaf's one literal
// ("efgh" or longer) joined its line: on a page of 10 the line holds 9
// characters and wraps at 10, when the literal is written, so the error
// finds only what lies after the wrap in progress.
std::string LeafThenError(const std::string& literal) {
  std::string source = ".table Main\nabcd [Leaf]{nosuch}\n.table Leaf\n.roll <1d4>\n";
  for (int k = 1; k <= 4; ++k) source += std::to_string(k) + " " + literal + "\n";
  return source;
}

TEST(expansion_run_errors, undefined_tables_and_runaway_calls_end_the_run) {
  const RunErrorCase cases[] = {
      {"undefined table", ".table Main\nsee [Nowhere] now\n",
       "%% ERROR: No such table as  Nowhere  called during run in test.tbl at line 2", "see "},
      {"unclosed bracket", ".table Main\nsee [Main now\n",
       "%% ERROR: No such table as    called during run in test.tbl at line 2", "see "},
      {"self call", ".table Main\nx[Main]\n",
       "%% ERROR: Recursion too deep in table Main in test.tbl at line 2", std::string(63, 'x')},
      {"undefined variable after a call", ".table Main\nsee [Sub] {nothing}\n.table Sub\nx\n",
       "%% ERROR: Invalid user variable nothing in test.tbl at line 2", "see x"},
      {"a leaf's literal one short of the page width", LeafThenError("efgh"),
       "%% ERROR: Invalid user variable nosuch in test.tbl at line 2", "abcd efgh", 10},
      {"a leaf's literal reaching the page width", LeafThenError("efghi"),
       "%% ERROR: Invalid user variable nosuch in test.tbl at line 2", "efghi", 10},
      {"a leaf's literal one past the page width", LeafThenError("efghij"),
       "%% ERROR: Invalid user variable nosuch in test.tbl at line 2", "efghij", 10},
      {"a leaf's literal settling an article at the page width",
       ".table Main\nabc a\\n [Leaf]{nosuch}\n.table Leaf\n.roll <1d4>\n1 owl\n2 owl\n3 owl\n4 owl\n",
       "%% ERROR: Invalid user variable nosuch in test.tbl at line 2", "owl", 10},
      {"a leaf's literal taking a capital past the page width",
       ".table Main\nabcd \\C[Leaf]{nosuch}\n.table Leaf\n.roll <1d4>\n1 owlet\n2 owlet\n3 owlet\n"
       "4 owlet\n",
       "%% ERROR: Invalid user variable nosuch in test.tbl at line 2", "Owlet", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = RunSource(c.source, {.width = c.width});
    ASSERT_FALSE(result.finished);
    std::vector<std::string> tail = {c.lineBefore, c.errorLine, ""};
    ASSERT_GE(result.lines.size(), 3u) << testing::Joined(result.lines);
    EXPECT_EQ(std::vector<std::string>(result.lines.end() - 3, result.lines.end()), tail)
        << testing::Joined(result.lines);
  }
}

}  // namespace
}  // namespace rollwright
