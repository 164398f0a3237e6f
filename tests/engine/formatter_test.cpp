// The output formatter: joining, wrapping, margins, numbered lines and the line limit.
#include <gtest/gtest.h>

#include <functional>

#include "capture_host.h"

namespace rollwright {
namespace {

using testing::CaptureHost;

using Step = std::function<void(Engine&)>;

Step Write(Text text) { return [=](Engine& e) { e.WriteOut(text, ofText); }; }
Step WriteExpanded(Text text) { return [=](Engine& e) { e.WriteOut(text, ofTextPlus); }; }
Step Width(int width) { return [=](Engine& e) { e.SetLineWidth(width); }; }
Step Indent(int margin) { return [=](Engine& e) { e.Indent(margin); }; }
Step Hang(int margin) { return [=](Engine& e) { e.HangingIndent(margin); }; }
Step Cancel() { return [](Engine& e) { e.CancelIndent(); }; }
Step Numbered() { return [](Engine& e) { e.NextNumberedLine(); }; }
Step LineNumber(int n) { return [=](Engine& e) { e.SetLineNumber(n); }; }
Step Format(Text pre, Text post) { return [=](Engine& e) { e.SetLineNumberFormat(pre, post); }; }
Step FormFeed() { return [](Engine& e) { e.FormFeed(); }; }
Step Blank() { return [](Engine& e) { e.BlankLine(); }; }
Step Direct(Text text) { return [=](Engine& e) { e.DirectLine(text); }; }
Step Flush() { return [](Engine& e) { e.FlushPrintBuffer(); }; }
// What text expansion leaves behind: an "a\n" request with the whitespace it held,
// a "\C" or "\c" request, or a table called from text.
Step Article(char32_t letter, Text whitespace) {
  return [=](Engine& e) {
    e.Hanging_N = letter;
    e.StoredWhitespace = whitespace;
  };
}
Step Upper() { return [](Engine& e) { e.UpperFlag = true; }; }
Step Lower() { return [](Engine& e) { e.LowerFlag = true; }; }
Step Embedded(int depth) {
  return [=](Engine& e) { e.EmbedDepth = depth; };
}

struct FormatCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> lines;  // emitted, margins and trailing spaces included
  std::string buffer;              // left in PrintBuffer afterwards
};

const FormatCase kCases[] = {
    // Wrapping at the width.
    {"breaks_after_the_last_space_within_the_width",
     {Width(20), Write(U"the quick brown fox jumps")},
     {"the quick brown fox "}, "jumps"},
    {"cuts_a_word_longer_than_the_width_hard",
     {Width(10), Write(U"abcdefghijklmnopqrstuvwxyz")},
     {"abcdefghij", "klmnopqrst"}, "uvwxyz"},
    {"emits_a_text_of_exactly_the_width_at_once",
     {Width(10), Write(U"abcdefghij")},
     {"abcdefghij"}, ""},
    {"keeps_a_text_one_shorter_than_the_width",
     {Width(10), Write(U"abcdefghi")},
     {}, "abcdefghi"},
    {"a_line_may_be_a_single_leading_space",
     {Width(5), Write(U" abcdefg")},
     {" ", "abcde"}, "fg"},
    {"a_new_width_applies_from_the_next_append_without_a_flush",
     {Write(U"abcdef"), Width(4), Write(U"+gh")},
     {"abcd", "efgh"}, ""},
    {"non_ascii_characters_count_as_one_column_each",
     {Width(4), Write(U"\u00E9\u00E9\u00E9\u00E9\u00E9")},
     {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"}, "\xC3\xA9"},

    // Margins.
    {"a_margin_narrows_every_line_and_prefixes_its_spaces",
     {Width(20), Indent(4), Write(U"one two three four five six seven eight nine ten")},
     {"    one two three ", "    four five six ", "    seven eight "}, "nine ten"},
    {"indent_finishes_the_line_in_progress_at_the_old_margin",
     {Write(U"first"), Indent(2), Write(U"second"), Flush()},
     {"first", "  second"}, ""},
    {"cancel_indent_finishes_the_line_and_returns_to_margin_0",
     {Indent(4), Write(U"a"), Cancel(), Write(U"b"), Flush()},
     {"    a", "b"}, ""},
    {"cancel_indent_drops_a_pending_hanging_indent",
     {Width(6), Hang(2), Cancel(), Write(U"abcdefghijklm")},
     {"abcdef", "ghijkl"}, "m"},
    {"a_negative_margin_writes_no_spaces_and_widens_the_line",
     {Width(10), Indent(-3), Write(U"abcdefghijklmnop")},
     {"abcdefghijklm"}, "nop"},
    {"a_width_of_0_wraps_after_every_character",
     {Width(0), Write(U"abc")},
     {"a", "b", "c"}, ""},
    {"a_negative_width_wraps_after_every_character",
     {Width(-5), Write(U"ab")},
     {"a", "b"}, ""},
    {"a_margin_beyond_the_width_wraps_after_every_character",
     {Width(10), Indent(12), Write(U"ab")},
     {"            a", "            b"}, ""},

    // Hanging indent.
    {"hanging_indent_gives_margins_0_3_3_and_stays_for_the_next_paragraph",
     {Width(20), Hang(3), Write(U"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj"),
      Write(U"kkkk"), Write(U"")},
     {"aaaa bbbb cccc dddd ", "   eeee ffff gggg ", "   hhhh iiii jjjj", "   kkkk", "   "}, ""},
    {"a_flushed_line_does_not_take_in_a_hanging_indent",
     {Width(8), Hang(3), Write(U"short"), Write(U"abcdefghijk"), Write(U"")},
     {"short", "abcdefgh", "   ijk", "   "}, ""},

    // Joining pieces with "+".
    {"trailing_plus_joins_the_next_piece",
     {Write(U"Hello +"), Write(U"world")},
     {}, "Hello world"},
    {"leading_plus_joins_the_previous_piece",
     {Write(U"Hello"), Write(U"+ world")},
     {}, "Hello world"},
    {"a_piece_without_plus_starts_a_new_line",
     {Write(U"Hello"), Write(U"world")},
     {"Hello"}, "world"},
    {"joining_lasts_for_one_piece_only",
     {Write(U"a+"), Write(U"b"), Write(U"c")},
     {"ab"}, "c"},
    {"escaped_plus_does_not_join_and_shows_a_plus",
     {WriteExpanded(U"Hello\\+"), Write(U"world")},
     {"Hello+"}, "world"},
    {"escaped_backslash_before_a_plus_still_joins",
     {WriteExpanded(U"a\\\\+"), Write(U"b")},
     {}, "a\\b"},
    {"empty_piece_after_a_line_emits_it_and_an_empty_line",
     {Write(U"Hello"), Write(U"")},
     {"Hello", ""}, ""},
    {"empty_piece_after_a_joining_line_emits_only_the_line",
     {Write(U"Hello+"), Write(U"")},
     {"Hello"}, ""},
    {"empty_piece_on_an_empty_buffer_emits_the_margin_alone",
     {Indent(2), Write(U"")},
     {"  "}, ""},
    {"a_lone_plus_is_an_empty_piece",
     {Write(U"Hello"), Write(U"+")},
     {"Hello", ""}, ""},

    // Numbered lines.
    {"numbered_lines_count_from_1_and_each_starts_a_new_line",
     {Numbered(), Write(U"goblin"), Numbered(), Write(U"orc")},
     {"1: goblin"}, "2: orc"},
    {"line_number_format_and_start_number",
     {Format(U"#", U". "), LineNumber(9), Numbered(), Write(U"troll")},
     {}, "#10. troll"},
    {"a_format_ending_in_a_backslash_still_joins_the_numbered_line",
     {Format(U"", U"\\"), Numbered(), Write(U"x")},
     {}, "1\\x"},

    // Lines without margin.
    {"form_feed_finishes_the_partial_line_then_writes_a_form_feed_line",
     {Indent(2), Write(U"partial"), FormFeed()},
     {"  partial", "\f"}, ""},
    {"form_feed_on_an_empty_buffer_writes_only_the_form_feed",
     {FormFeed()},
     {"\f"}, ""},
    {"blank_line_finishes_the_partial_line_then_writes_an_empty_line",
     {Indent(2), Write(U"partial"), Blank()},
     {"  partial", ""}, ""},
    {"direct_line_has_no_margin_and_no_wrapping",
     {Width(10), Indent(4), Write(U"x"), Direct(U"a direct line longer than the width")},
     {"    x", "a direct line longer than the width"}, ""},

    // Article requests settled by a literal piece.
    {"article_before_a_vowel_gets_its_n",
     {Write(U"a+"), Article(U'n', U" "), Write(U"apple")},
     {}, "an apple"},
    {"article_before_a_consonant_gets_no_n",
     {Write(U"a+"), Article(U'n', U" "), Write(U"pear")},
     {}, "a pear"},
    {"article_letter_keeps_its_own_case_in_literal_text",
     {Write(U"A+"), Article(U'N', U" "), Write(U"apple")},
     {}, "AN apple"},
    {"article_looks_past_leading_whitespace",
     {Write(U"a+"), Article(U'n', U" "), Write(U"\t elf")},
     {}, "an \t elf"},
    {"article_x_rule_belongs_to_expansion_only",
     {Write(U"a+"), Article(U'n', U" "), Write(U"X-ray")},
     {}, "a X-ray"},
    {"article_is_dropped_by_a_piece_of_whitespace_only",
     {Write(U"a+"), Article(U'n', U" "), Write(U"  +"), Write(U"owl")},
     {}, "a   owl"},

    // Case requests on the first character of a literal piece.
    {"upper_request_capitalises_the_first_character",
     {Upper(), Write(U"the end")},
     {}, "The end"},
    {"lower_request_lowers_the_first_character",
     {Lower(), Write(U"THE END")},
     {}, "tHE END"},
    {"case_request_is_used_up_by_leading_whitespace",
     {Upper(), Write(U" the"), Write(U"+ end")},
     {}, " the end"},
    {"case_request_skips_the_joining_plus",
     {Write(U"a+"), Upper(), Write(U"+b")},
     {}, "aB"},
    {"case_request_waits_through_an_empty_piece",
     {Upper(), Write(U""), Write(U"x")},
     {""}, "X"},
    {"article_is_decided_before_the_case_change",
     {Write(U"a+"), Article(U'n', U" "), Upper(), Write(U"apple")},
     {}, "an Apple"},

    // Pieces written by a table called from text.
    {"embedded_pieces_join_whatever_their_plus_signs",
     {Write(U"You meet a "), Embedded(1), Write(U"big"), Write(U"orc")},
     {}, "You meet a bigorc"},
    {"embedded_empty_piece_still_breaks_the_line",
     {Embedded(1), Write(U"big"), Write(U""), Write(U"orc")},
     {"big"}, "orc"},
    {"embedded_blank_line_still_breaks_the_line",
     {Embedded(2), Write(U"big"), Blank(), Write(U"orc")},
     {"big", ""}, "orc"},
    {"embedded_pieces_still_wrap",
     {Width(6), Embedded(1), Write(U"abcd"), Write(U"efgh")},
     {"abcdef"}, "gh"},
};

class formatter_scenarios : public ::testing::TestWithParam<FormatCase> {};

TEST_P(formatter_scenarios, emit_the_expected_lines) {
  const FormatCase& c = GetParam();
  CaptureHost host;
  RandomGenerator random(1);
  Engine engine(host, random);
  engine.ResetOutputForRun();
  for (const Step& step : c.steps) step(engine);
  EXPECT_EQ(host.lines, c.lines) << testing::Joined(host.lines);
  EXPECT_EQ(ToUtf8(engine.PrintBuffer), c.buffer);
  EXPECT_EQ(engine.Hanging_N, NULLCHAR);  // every request above is settled
  EXPECT_TRUE(engine.StoredWhitespace.empty());
  EXPECT_TRUE(engine.ExpandedString.empty());
  EXPECT_FALSE(engine.UpperFlag || engine.LowerFlag);  // every case request is used up
}

INSTANTIATE_TEST_SUITE_P(formatter, formatter_scenarios, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An engine whose preferences were taken from the host, as a run takes them.
struct PreparedEngine {
  explicit PreparedEngine(EnginePreferences prefs) {
    host.prefs = prefs;
    host.prefs.parseonly = true;
    std::string path = testing::WriteTempFile("Empty.tbl", "");
    try {
      engine.ProcessTable(testing::Request(path));
    } catch (const EngineError&) {
      // Only the preferences matter here.
    }
    host.lines.clear();
    engine.LinesWritten = 0;
    engine.ReportingError = false;
    engine.ResetOutputForRun();
  }
  CaptureHost host;
  RandomGenerator random{1};
  Engine engine{host, random};
};

TEST(formatter, debug_line_shows_the_whole_buffer_before_each_cut) {
  PreparedEngine p({.debugcode = true, .PrefWidth = 5});
  p.engine.WriteOut(U"abcdefghijkl", ofText);
  std::vector<std::string> expected = {"ADDTOPRINTBUFFER: abcdefghijkl", "abcde",
                                       "ADDTOPRINTBUFFER: fghijkl", "fghij"};
  EXPECT_EQ(p.host.lines, expected) << testing::Joined(p.host.lines);
  EXPECT_EQ(p.engine.PrintBuffer, U"kl");
}

TEST(formatter, resets_take_the_width_from_the_preferences_and_keep_the_case_flags) {
  PreparedEngine p({.PrefWidth = 33});
  Engine& e = p.engine;
  EXPECT_EQ(e.OutputWidth, 33);
  EXPECT_EQ(e.LineNumberPostString, U": ");

  e.PrintBuffer = U"pending";
  e.OutputWidth = 5;
  e.LeftMargin = e.NewLeftMargin = 4;
  e.AppendFlag = e.TrailingPlus = true;
  e.EmbedDepth = 2;
  e.Hanging_N = U'n';
  e.StoredWhitespace = U" ";
  e.UpperFlag = true;
  e.OutputLineNumber = 7;
  e.ResetOutputForTopLevel();
  EXPECT_EQ(e.PrintBuffer, U"pending");
  EXPECT_EQ(e.OutputWidth, 33);
  EXPECT_EQ(e.LeftMargin, 0);
  EXPECT_EQ(e.NewLeftMargin, 0);
  EXPECT_FALSE(e.AppendFlag || e.TrailingPlus);
  EXPECT_EQ(e.EmbedDepth, 2);  // only the run reset clears it
  EXPECT_EQ(e.Hanging_N, NULLCHAR);
  EXPECT_TRUE(e.StoredWhitespace.empty());
  EXPECT_EQ(e.OutputLineNumber, 7);
  EXPECT_TRUE(e.UpperFlag);

  e.LineNumberPreString = U"#";
  e.EffectiveNumber = 9;
  e.LastChar = U'x';
  e.ResetOutputForRun();
  EXPECT_TRUE(e.PrintBuffer.empty());
  EXPECT_EQ(e.EmbedDepth, 0);
  EXPECT_EQ(e.OutputLineNumber, 0);
  EXPECT_TRUE(e.LineNumberPreString.empty());
  EXPECT_EQ(e.EffectiveNumber, 0);
  EXPECT_EQ(e.LastChar, NULLCHAR);
  EXPECT_TRUE(e.UpperFlag);
  EXPECT_TRUE(p.host.lines.empty());  // nothing pending is ever emitted by a reset
}

TEST(formatter, last_number_is_kept_in_step_with_the_system_variable) {
  PreparedEngine p({});
  Engine& e = p.engine;
  ASSERT_GE(e.Compiled().SVlast_number, 1);
  e.SetLastNumber(7);
  EXPECT_EQ(e.EffectiveNumber, 7);
  EXPECT_EQ(e.Running().Vars[e.Compiled().SVlast_number].NumberContent, 7);
  e.NextNumberedLine();
  EXPECT_EQ(e.EffectiveNumber, 1);
  EXPECT_EQ(e.Running().Vars[e.Compiled().SVlast_number].NumberContent, 1);
}

TEST(formatter, last_number_never_writes_the_spare_variable) {
  CaptureHost host;
  RandomGenerator random(1);
  Engine engine(host, random);  // no system variables: SVlast_number is 0
  engine.SetLastNumber(5);
  EXPECT_EQ(engine.EffectiveNumber, 5);
  EXPECT_EQ(engine.Running().Vars[0].NumberContent, 0);
}

struct LimitCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> lines;  // the last three are the error path's
};

const LimitCase kLimitCases[] = {
    // The fourth line is refused; the error path flushes what was not yet emitted, once.
    {"wrapping",
     {Width(10), Write(U"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii")},
     {"aaaa bbbb ", "cccc dddd ", "eeee ffff ", "gggg hhhh iiii",
      "%% ERROR: Limit exceeded: more than 3 output lines in Limits.tbl at line 7", ""}},
    {"flushing",
     {Write(U"a"), Write(U"b"), Write(U"c"), Write(U"d"), Write(U"e")},
     {"a", "b", "c", "d",
      "%% ERROR: Limit exceeded: more than 3 output lines in Limits.tbl at line 7", ""}},
    {"direct_lines",
     {Direct(U"1"), Direct(U"2"), Direct(U"3"), Indent(2), Direct(U"4")},
     {"1", "2", "3", "  ",
      "%% ERROR: Limit exceeded: more than 3 output lines in Limits.tbl at line 7", "  "}},
};

class formatter_output_limit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(formatter_output_limit, ends_the_run_with_an_error_line) {
  const LimitCase& c = GetParam();
  CaptureHost host;
  RandomGenerator random(1);
  Engine engine(host, random);
  RunRequest request = testing::Request("/tables/Limits.tbl");
  request.limits.maxOutputLines = 3;
  engine.PrepareForEvaluation(request);
  engine.Running().CurrentLine = 7;
  try {
    for (const Step& step : c.steps) step(engine);
    FAIL() << "the limit did not end the run";
  } catch (const EngineError& error) {
    EXPECT_EQ(error.Kind(), RunEndKind::Error);
    EXPECT_EQ(error.Code(), erLimitExceeded);
    EXPECT_STREQ(error.what(),
                 "ERROR: Limit exceeded: more than 3 output lines in Limits.tbl at line 7");
  }
  EXPECT_EQ(host.lines, c.lines) << testing::Joined(host.lines);
}

INSTANTIATE_TEST_SUITE_P(formatter, formatter_output_limit, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rollwright
