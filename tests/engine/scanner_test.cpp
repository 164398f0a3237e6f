// The scanners: words, null words, ranges, clear ranges, whole numbers; and the
// errors the reader raises when a word is wrong.
#include "scanner.h"

#include <gtest/gtest.h>

#include "capture_host.h"

namespace rollwright {
namespace {

using testing::RunSource;

// ---- Words -------------------------------------------------------------------

struct WordCase {
  // One input line, the word all three scanners must give, and what NextWord must leave.
  const char* name;
  Text line;
  Text word;
  Text rest;  // what NextWord leaves
};

// NextWord takes the word and exactly one separator after it, so "alpha   beta" leaves "  beta"; a
// blank line gives an empty word and loses only its first space.
const WordCase kWordCases[] = {
    {"leading_spaces_are_skipped", U"  alpha beta", U"alpha", U"beta"},
    {"only_one_character_after_the_word_goes", U"alpha   beta", U"alpha", U"  beta"},
    {"last_word_empties_the_line", U"alpha", U"alpha", U""},
    {"trailing_space_goes_with_the_word", U"alpha ", U"alpha", U""},
    {"tab_separates_words", U"alpha\tbeta", U"alpha", U"beta"},
    {"punctuation_belongs_to_the_word", U"Gold, 5", U"Gold,", U"5"},
    {"empty_line_stays_empty", U"", U"", U""},
    {"blank_line_loses_its_first_character", U"   ", U"", U"  "},
    // Only tab, line feed, carriage return and space separate words.
    {"no_break_space_is_part_of_a_word", U"a\u00A0b c", U"a\u00A0b", U"c"},
    {"ideographic_space_is_part_of_a_word", U"\u53E4\u3000\u5B9D \u7BB1", U"\u53E4\u3000\u5B9D",
     U"\u7BB1"},
};

class scanner_words : public ::testing::TestWithParam<WordCase> {};

TEST_P(scanner_words, next_word_test_next_word_and_remove_first_word_agree) {
  const WordCase& c = GetParam();
  Text line = c.line;
  // The second argument is the 1-based position where the scan starts.
  EXPECT_EQ(TestNextWord(line, 1), c.word);
  // TestNextWord must leave the line as it was.
  EXPECT_EQ(line, c.line);
  EXPECT_EQ(NextWord(line, 1), c.word);
  EXPECT_EQ(line, c.rest);
  Text removed = c.line;
  RemoveFirstWord(removed);
  EXPECT_EQ(removed, c.rest);
}

INSTANTIATE_TEST_SUITE_P(scanner, scanner_words, ::testing::ValuesIn(kWordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Start 3 is the space after "ab": it is skipped, "cd" is taken with one space, and "ab" is
// dropped too, leaving " ef".
TEST(scanner_words, a_later_start_drops_everything_before_the_word) {
  Text line = U"ab cd  ef";
  EXPECT_EQ(TestNextWord(line, 3), U"cd");
  EXPECT_EQ(NextWord(line, 3), U"cd");
  EXPECT_EQ(line, U" ef");
}

TEST(scanner_words, repeated_next_word_walks_a_line_to_its_end) {
  Text line = U".gosub Loot 3 times";
  std::vector<Text> words;
  while (!line.empty()) words.push_back(NextWord(line, 1));
  EXPECT_EQ(words, (std::vector<Text>{U".gosub", U"Loot", U"3", U"times"}));
}

// ---- Valid words -------------------------------------------------------------

struct ValidWordCase {
  const char* name;
  Text line;
  Text word;
  Text rest;
};

// Null words are skipped in any case and the word found is lower-cased; a blank line still gives
// true, with an empty word and one space gone.
const ValidWordCase kValidWordCases[] = {
    {"null_word_is_skipped", U"to the castle", U"the", U"castle"},
    {"word_is_lower_cased", U"Gold", U"gold", U""},
    {"every_null_word_is_skipped", U"and by from is on percent times to with Orc", U"orc", U""},
    {"null_words_match_in_any_case", U"TO Gold coins", U"gold", U"coins"},
    {"non_ascii_word_is_lower_cased", U"\u00C4RGER", U"\u00E4rger", U""},
    {"word_that_only_starts_like_a_null_word", U"tower", U"tower", U""},
    {"blank_line_gives_an_empty_word", U"   ", U"", U"  "},
};

class scanner_valid_words : public ::testing::TestWithParam<ValidWordCase> {};

TEST_P(scanner_valid_words, take_valid_word) {
  const ValidWordCase& c = GetParam();
  Text line = c.line;
  Text word;
  EXPECT_TRUE(TakeValidWord(line, word));
  EXPECT_EQ(word, c.word);
  EXPECT_EQ(line, c.rest);
}

INSTANTIATE_TEST_SUITE_P(scanner, scanner_valid_words, ::testing::ValuesIn(kValidWordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(scanner_valid_words, running_out_of_words_is_an_error_on_the_reader_line) {
  for (Text line : {Text(U"is to"), Text(U""), Text(U"with ")}) {
    Text word;
    EXPECT_FALSE(TakeValidWord(line, word)) << ToUtf8(line);
  }
  for (const char* statement : {".set is to", ".set", ".add 3 with"}) {
    SCOPED_TRACE(statement);
    auto result = RunSource(std::string(".table t\n\n") + statement + "\n", {.parseOnly = true});
    EXPECT_EQ(result.kind, RunEndKind::Error);
    EXPECT_EQ(result.error, "ERROR: Not enough valid words found in test.tbl at line 3");
  }
}

// ---- Positions ---------------------------------------------------------------

TEST(scanner_positions, test_next_non_blank) {
  struct Case {
    Text text;
    int position;
  };
  for (const Case& c : {Case{U"   a", 4}, Case{U"   ", -1}, Case{U"", -1}, Case{U"a", 1},
                        Case{U"\t\r\n x", 5}, Case{U"\u00A0x", 1}}) {
    SCOPED_TRACE(ToUtf8(c.text));
    EXPECT_EQ(TestNextNonBlank(c.text), c.position);
  }
}

// ---- Ranges ------------------------------------------------------------------

TEST(scanner_ranges, get_range_string_takes_range_characters_and_drops_spaces) {
  struct Case {
    Text line;
    int start;
    Text range, rest;
  };
  // Spaces are dropped as the range is read, so in "1-5 3 orcs" the 3 joins to give "1-53"; at
  // start 2, "x 4-6 y" loses the range and both spaces around it, leaving "xy"; an Arabic-Indic
  // digit ends the range.
  for (const Case& c : {Case{U"1 - 5 Gold", 1, U"1-5", U"Gold"},
                        Case{U"1-5 3 orcs", 1, U"1-53", U"orcs"},  // the 3 joins the range
                        Case{U"12", 1, U"12", U""}, Case{U"Gold", 1, U"", U"Gold"},
                        Case{U"-3--1 x", 1, U"-3--1", U"x"}, Case{U"x 4-6 y", 2, U"4-6", U"xy"},
                        Case{U"7\u0662 x", 1, U"7", U"\u0662 x"}}) {
    SCOPED_TRACE(ToUtf8(c.line));
    Text line = c.line;
    EXPECT_EQ(GetRangeString(line, c.start), c.range);
    EXPECT_EQ(line, c.rest);
  }
}

struct RangeCase {
  const char* name;
  Text range;
  int low, high;
};

// "5-3" raises high to low, giving 5 to 5; a lone "-5" gives low -5 but high 0, while a lone "12"
// gives 12 to 12; "3-" leaves high at low.
const RangeCase kRangeCases[] = {
    {"zero", U"0", 0, 0},
    {"single_number", U"12", 12, 12},
    {"low_and_high", U"1-100", 1, 100},
    {"both_negative", U"-3--1", -3, -1},
    {"repeated_minus_keeps_high_negative", U"-3---1", -3, -1},
    {"high_below_low_becomes_low", U"5-3", 5, 5},
    {"negative_low_alone", U"-5", -5, 0},
    {"open_high_end", U"3-", 3, 3},
    {"empty_range", U"", 0, 0},
    {"largest_bound", U"1-2147483647", 1, 2147483647},
    {"leading_zeros", U"007-010", 7, 10},
};

class scanner_parse_range : public ::testing::TestWithParam<RangeCase> {};

TEST_P(scanner_parse_range, reads_low_and_high) {
  const RangeCase& c = GetParam();
  // -99 is no expected value, so a bound the reading does not set fails the checks.
  int low = -99, high = -99;
  EXPECT_EQ(ParseRange(c.range, low, high).result, RangeReading::Read);
  EXPECT_EQ(low, c.low);
  EXPECT_EQ(high, c.high);
}

INSTANTIATE_TEST_SUITE_P(scanner, scanner_parse_range, ::testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(scanner_parse_range, a_character_that_is_no_digit_is_named) {
  struct Case {
    Text range;
    char32_t character;
  };
  for (const Case& c :
       {Case{U"1a", U'a'}, Case{U"1+2", U'+'}, Case{U"x", U'x'}, Case{U"1-\u0662", U'\u0662'}}) {
    SCOPED_TRACE(ToUtf8(c.range));
    int low = 0, high = 0;
    const RangeReading reading = ParseRange(c.range, low, high);
    EXPECT_EQ(reading.result, RangeReading::NotADigit);
    EXPECT_EQ(reading.character, c.character);
  }
  // The reader ends the run with the platform's conversion error, without an error line.
  auto result = RunSource(".table t\n.list c\n1+2 x\n", {.parseOnly = true});
  EXPECT_EQ(result.kind, RunEndKind::ConversionError);
  EXPECT_EQ(result.error, "'+' is not a valid integer value");
}

TEST(scanner_parse_range, a_bound_beyond_32_bits_is_a_bad_range_not_a_wrapped_one) {
  for (Text range : {Text(U"2147483648"), Text(U"1-99999999999"), Text(U"-2147483648")}) {
    SCOPED_TRACE(ToUtf8(range));
    int low = 0, high = 0;
    EXPECT_EQ(ParseRange(range, low, high).result, RangeReading::TooLarge);
    auto result = RunSource(".table t\n\n" + ToUtf8(range) + " x\n", {.parseOnly = true});
    EXPECT_EQ(result.error, "ERROR: Invalid range: " + ToUtf8(range) + " in test.tbl at line 3");
  }
}

struct ClearCase {
  const char* name;
  Text text;
  int from, to;
};

// "all" in any case as the first word gives ERRORCODE to MaxInt, but "allies" gives 0 to 0; one
// number gives to 0; empty text gives MaxInt to MaxInt; signs and stray letters are skipped, so
// "x7-9y1" joins 9 and 1 into 91; whitespace ends the high number.
const ClearCase kClearCases[] = {
    {"low_and_high", U"12-15", 12, 15},
    {"all", U"all", ERRORCODE, MaxInt},
    {"all_in_any_case", U"All", ERRORCODE, MaxInt},
    {"all_as_first_word", U"ALL of them", ERRORCODE, MaxInt},
    {"one_number", U"4", 4, 0},
    {"empty", U"", MaxInt, MaxInt},
    {"spaces_around_the_dash", U" 3 - 9", 3, 9},
    {"signs_are_skipped", U"+5-+7", 5, 7},
    {"minus_in_place_of_a_first_digit", U"-5", 5, 0},
    {"whitespace_ends_the_high_number", U"12-15 20", 12, 15},
    {"stray_letters_are_skipped", U"x7-9y1", 7, 91},
    {"word_that_starts_with_all", U"allies", 0, 0},
    {"huge_number_stays_at_maxint", U"99999999999-3", MaxInt, 3},
};

class scanner_clear_range : public ::testing::TestWithParam<ClearCase> {};

TEST_P(scanner_clear_range, get_range_to_clear) {
  const ClearCase& c = GetParam();
  // -99 shows any bound that GetRangeToClear leaves unset.
  int from = -99, to = -99;
  GetRangeToClear(c.text, from, to);
  EXPECT_EQ(from, c.from);
  EXPECT_EQ(to, c.to);
}

INSTANTIATE_TEST_SUITE_P(scanner, scanner_clear_range, ::testing::ValuesIn(kClearCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Whole numbers -----------------------------------------------------------

TEST(scanner_str_to_int, reads_signed_32_bit_numbers) {
  struct Case {
    Text word;
    int value;
  };
  // Leading spaces and one sign are accepted; "-0" gives 0, and INT_MIN is read without overflow.
  for (const Case& c : {Case{U"42", 42}, Case{U"-7", -7}, Case{U"+7", 7}, Case{U"  12", 12},
                        Case{U"007", 7}, Case{U"2147483647", 2147483647},
                        Case{U"-2147483648", INT_MIN}, Case{U"-0", 0}}) {
    SCOPED_TRACE(ToUtf8(c.word));
    EXPECT_EQ(WholeNumberOf(c.word), c.value);
  }
}

TEST(scanner_str_to_int, anything_else_is_no_whole_number) {
  // A trailing space, a leading tab, a lone sign, a "$" prefix, a non-ASCII digit and any value
  // past the int range all give nullopt.
  for (Text word : {Text(U""), Text(U"12 "), Text(U"1.5"), Text(U"abc"), Text(U"+"), Text(U"-"),
                    Text(U"$1F"), Text(U"2147483648"), Text(U"-2147483649"),
                    Text(U"99999999999999999999999"), Text(U"\u0663"), Text(U"\t5")}) {
    SCOPED_TRACE(ToUtf8(word));
    EXPECT_EQ(WholeNumberOf(word), std::nullopt);
  }
}

}  // namespace
}  // namespace rollwright
