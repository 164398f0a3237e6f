// The output formatter: joining, wrapping, margins, numbered lines and the line limit.
#include "formatter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "capture_host.h"
#include "program.h"
#include "text_plan.h"

namespace rollwright {
namespace {

using testing::CaptureHost;

// Stands in for the engine's error path: the formatter must not write past a limit.
class LimitReached : public OutputLimitHandler {
 public:
  [[noreturn]] void ExceedOutputLimit(const Text& what) override {
    throw std::runtime_error("limit reached: " + ToUtf8(what));
  }
  [[noreturn]] void AbortWhileWriting() override { throw std::runtime_error("aborted"); }
};

// A formatter as a run starts it, writing to a capture host.
struct FormatterBench {
  explicit FormatterBench(int width = 80, bool debug = false, const RunLimits& limits = {}) {
    formatter.BeginRun(width, limits, debug);
  }
  CaptureHost host;
  LimitReached limits;
  Formatter formatter{host, limits};
};

using Step = std::function<void(Formatter&)>;

// How Write steps reach the formatter: as WriteText gives a piece, or as a
// compiled text's plan does, with the piece's UTF-8 and its first letters
// known beforehand (WritePlannedLiteral), or as a leaf table's one-literal
// text writes its piece (WritePlannedLiteralPiece, which may settle an article
// in one append). Every scenario runs all three ways.
enum class LiteralPath { Plain, Encoded, EncodedPiece };
LiteralPath literalPath = LiteralPath::Plain;

Step Write(Text text) {
  return [=](Formatter& f) {
    if (literalPath == LiteralPath::Plain) {
      f.WriteText(text);
      return;
    }
    TextView piece = text;
    if (!f.StartPiece(piece, ofText)) return;
    const std::unique_ptr<TextPlan> plan = MakeTextPlan(piece, Program());
    ASSERT_TRUE(plan->IsOneLiteral()) << "a literal with no expansion characters";
    if (literalPath == LiteralPath::EncodedPiece) {
      f.WritePlannedLiteralPiece(piece, *plan);
      return;
    }
    f.WritePlannedLiteral(piece, *plan);
    f.FinishPiece();
  };
}
Step Width(int width) {
  return [=](Formatter& f) { f.SetLineWidth(width); };
}
Step Indent(int margin) {
  return [=](Formatter& f) { f.Indent(margin); };
}
Step Hang(int margin) {
  return [=](Formatter& f) { f.HangingIndent(margin); };
}
Step Cancel() {
  return [](Formatter& f) { f.CancelIndent(); };
}
Step Numbered() {
  return [](Formatter& f) { f.StartNumberedLine(); };
}
Step LineNumber(int n) {
  return [=](Formatter& f) { f.SetLineNumber(n); };
}
Step Format(Text pre, Text post) {
  return [=](Formatter& f) { f.SetLineNumberFormat(pre, post); };
}
Step FormFeed() {
  return [](Formatter& f) { f.FormFeed(); };
}
Step Blank() {
  return [](Formatter& f) { f.BlankLine(); };
}
Step Direct(Text text) {
  return [=](Formatter& f) { f.DirectLine(text); };
}
Step Flush() {
  return [](Formatter& f) { f.FlushPrintBuffer(); };
}
// What text expansion leaves behind in the state it shares with the formatter:
// an "a\n" request with the whitespace it held, a "\C" or "\c" request, or a
// table called from text.
Step Article(char32_t letter, Text whitespace) {
  return [=](Formatter& f) {
    f.State().Hanging_N = letter;
    f.State().StoredWhitespace = ToUtf8(whitespace);
  };
}
Step Upper() {
  return [](Formatter& f) { f.State().UpperFlag = true; };
}
Step Lower() {
  return [](Formatter& f) { f.State().LowerFlag = true; };
}
Step Embedded(int depth) {
  return [=](Formatter& f) { f.State().EmbedDepth = depth; };
}
// A table called from no other table starts afresh at this width.
Step TopLevel(int width) {
  return [=](Formatter& f) { f.ResetForTopLevel(width); };
}

struct FormatCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> lines;  // emitted, margins and trailing spaces included
  std::string buffer;              // left in PrintBuffer afterwards
  // A run that ends early: the limits on output, the host's abort request
  // (after this many checks), and how the run ends: "" for not at all, else
  // the message the formatter reported. The lines above then include those
  // the error path writes: for a limit the line in progress if it still fits,
  // an empty line, "E" and an empty line (WriteErrorLine); for an abort the
  // line in progress if it fits (KeepLineInProgress).
  RunLimits limits = {};
  long long abortAfterChecks = -1;
  std::string error = "";
};

RunLimits OutputLimits(long long lines, long long characters) {
  RunLimits limits;
  limits.maxOutputLines = lines;
  limits.maxOutputCharacters = characters;
  return limits;
}

// `count` copies of `line`, then `last`.
std::vector<std::string> Repeated(const std::string& line, int count, std::vector<std::string> last = {}) {
  std::vector<std::string> lines(size_t(count), line);
  lines.insert(lines.end(), last.begin(), last.end());
  return lines;
}

const std::string kE = "limit reached: more than ";  // the start of every limit's message

const FormatCase kCases[] = {
    // Wrapping at the width.
    {"breaks_after_the_last_space_within_the_width",
     {Width(20), Write(U"the quick brown fox jumps")},
     {"the quick brown fox "},
     "jumps"},
    {"cuts_a_word_longer_than_the_width_hard",
     {Width(10), Write(U"abcdefghijklmnopqrstuvwxyz")},
     {"abcdefghij", "klmnopqrst"},
     "uvwxyz"},
    {"emits_a_text_of_exactly_the_width_at_once",
     {Width(10), Write(U"abcdefghij")},
     {"abcdefghij"},
     ""},
    {"keeps_a_text_one_shorter_than_the_width", {Width(10), Write(U"abcdefghi")}, {}, "abcdefghi"},
    {"a_line_may_be_a_single_leading_space", {Width(5), Write(U" abcdefg")}, {" ", "abcde"}, "fg"},
    {"a_new_width_applies_from_the_next_append_without_a_flush",
     {Write(U"abcdef"), Width(4), Write(U"+gh")},
     {"abcd", "efgh"},
     ""},
    {"non_ascii_characters_count_as_one_column_each",
     {Width(4), Write(U"\u00E9\u00E9\u00E9\u00E9\u00E9")},
     {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
     "\xC3\xA9"},
    {"wide_words_break_after_the_last_space_by_characters",
     {Width(6), Write(U"\u00E9t\u00E9 \u0431\u043E\u0440 \U0001F600\U0001F600\U0001F600 e\u0301e\u0301")},
     {"\xC3\xA9t\xC3\xA9 ", "\xD0\xB1\xD0\xBE\xD1\x80 ", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80 "},
     "e\xCC\x81" "e\xCC\x81"},
    {"a_wide_text_joins_an_ascii_line_and_wraps_with_it",
     {Width(5), Write(U"ab+"), Write(U"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9")},
     {"ab\xC3\xA9\xC3\xA9\xC3\xA9"},
     "\xC3\xA9\xC3\xA9\xC3\xA9"},
    {"wide_first_characters_take_the_case_request",
     {Upper(), Write(U"\u00E9t\u00E9"), Write(U"+ "), Lower(), Write(U"+\u0416\u0416")},
     {},
     "\xC3\x89t\xC3\xA9 \xD0\xB6\xD0\x96"},

    // Margins.
    {"a_margin_narrows_every_line_and_prefixes_its_spaces",
     {Width(20), Indent(4), Write(U"one two three four five six seven eight nine ten")},
     {"    one two three ", "    four five six ", "    seven eight "},
     "nine ten"},
    {"indent_finishes_the_line_in_progress_at_the_old_margin",
     {Write(U"first"), Indent(2), Write(U"second"), Flush()},
     {"first", "  second"},
     ""},
    {"cancel_indent_finishes_the_line_and_returns_to_margin_0",
     {Indent(4), Write(U"a"), Cancel(), Write(U"b"), Flush()},
     {"    a", "b"},
     ""},
    {"cancel_indent_drops_a_pending_hanging_indent",
     {Width(6), Hang(2), Cancel(), Write(U"abcdefghijklm")},
     {"abcdef", "ghijkl"},
     "m"},
    {"a_negative_margin_writes_no_spaces_and_widens_the_line",
     {Width(10), Indent(-3), Write(U"abcdefghijklmnop")},
     {"abcdefghijklm"},
     "nop"},
    {"a_width_of_0_wraps_after_every_character", {Width(0), Write(U"abc")}, {"a", "b", "c"}, ""},
    {"a_negative_width_wraps_after_every_character", {Width(-5), Write(U"ab")}, {"a", "b"}, ""},
    {"a_margin_beyond_the_width_wraps_after_every_character",
     {Width(10), Indent(12), Write(U"ab")},
     {"            a", "            b"},
     ""},

    // Hanging indent.
    {"hanging_indent_gives_margins_0_3_3_and_stays_for_the_next_paragraph",
     {Width(20), Hang(3), Write(U"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj"),
      Write(U"kkkk"), Write(U"")},
     {"aaaa bbbb cccc dddd ", "   eeee ffff gggg ", "   hhhh iiii jjjj", "   kkkk", "   "},
     ""},
    {"a_flushed_line_does_not_take_in_a_hanging_indent",
     {Width(8), Hang(3), Write(U"short"), Write(U"abcdefghijk"), Write(U"")},
     {"short", "abcdefgh", "   ijk", "   "},
     ""},

    // Joining pieces with "+".
    {"trailing_plus_joins_the_next_piece", {Write(U"Hello +"), Write(U"world")}, {}, "Hello world"},
    {"leading_plus_joins_the_previous_piece",
     {Write(U"Hello"), Write(U"+ world")},
     {},
     "Hello world"},
    {"a_piece_without_plus_starts_a_new_line",
     {Write(U"Hello"), Write(U"world")},
     {"Hello"},
     "world"},
    {"joining_lasts_for_one_piece_only", {Write(U"a+"), Write(U"b"), Write(U"c")}, {"ab"}, "c"},
    {"empty_piece_after_a_line_emits_it_and_an_empty_line",
     {Write(U"Hello"), Write(U"")},
     {"Hello", ""},
     ""},
    {"empty_piece_after_a_joining_line_emits_only_the_line",
     {Write(U"Hello+"), Write(U"")},
     {"Hello"},
     ""},
    {"empty_piece_on_an_empty_buffer_emits_the_margin_alone", {Indent(2), Write(U"")}, {"  "}, ""},
    {"a_lone_plus_is_an_empty_piece", {Write(U"Hello"), Write(U"+")}, {"Hello", ""}, ""},

    // Numbered lines.
    {"numbered_lines_count_from_1_and_each_starts_a_new_line",
     {Numbered(), Write(U"goblin"), Numbered(), Write(U"orc")},
     {"1: goblin"},
     "2: orc"},
    {"line_number_format_and_start_number",
     {Format(U"#", U". "), LineNumber(9), Numbered(), Write(U"troll")},
     {},
     "#10. troll"},
    {"a_format_ending_in_a_backslash_still_joins_the_numbered_line",
     {Format(U"", U"\\"), Numbered(), Write(U"x")},
     {},
     "1\\x"},

    // Lines without margin.
    {"form_feed_finishes_the_partial_line_then_writes_a_form_feed_line",
     {Indent(2), Write(U"partial"), FormFeed()},
     {"  partial", "\f"},
     ""},
    {"form_feed_on_an_empty_buffer_writes_only_the_form_feed", {FormFeed()}, {"\f"}, ""},
    {"blank_line_finishes_the_partial_line_then_writes_an_empty_line",
     {Indent(2), Write(U"partial"), Blank()},
     {"  partial", ""},
     ""},
    {"direct_line_has_no_margin_and_no_wrapping",
     {Width(10), Indent(4), Write(U"x"), Direct(U"a direct line longer than the width")},
     {"    x", "a direct line longer than the width"},
     ""},

    // Article requests settled by a literal piece.
    {"article_before_a_vowel_gets_its_n",
     {Write(U"a+"), Article(U'n', U" "), Write(U"apple")},
     {},
     "an apple"},
    {"article_before_a_consonant_gets_no_n",
     {Write(U"a+"), Article(U'n', U" "), Write(U"pear")},
     {},
     "a pear"},
    {"article_letter_keeps_its_own_case_in_literal_text",
     {Write(U"A+"), Article(U'N', U" "), Write(U"apple")},
     {},
     "AN apple"},
    {"article_looks_past_leading_whitespace",
     {Write(U"a+"), Article(U'n', U" "), Write(U"\t elf")},
     {},
     "an \t elf"},
    {"article_x_rule_belongs_to_expansion_only",
     {Write(U"a+"), Article(U'n', U" "), Write(U"X-ray")},
     {},
     "a X-ray"},
    // The settled article's letter, its whitespace and the piece go on in
    // one append: no whitespace held, pieces of 32 bytes (copied as one
    // block) and of 33 and more, and a piece of wide characters.
    {"article_with_no_whitespace_held",
     {Write(U"a+"), Article(U'n', U""), Write(U"owl")},
     {},
     "anowl"},
    {"article_before_a_piece_of_32_bytes",
     {Write(U"a+"), Article(U'n', U" "), Write(U"old sword of the northern ridges")},
     {},
     "an old sword of the northern ridges"},
    {"article_before_a_piece_of_33_bytes",
     {Write(U"a+"), Article(U'n', U" "), Write(U"old sword of the northern kingdom")},
     {},
     "an old sword of the northern kingdom"},
    {"article_before_a_long_piece_then_more",
     {Write(U"a+"), Article(U'n', U" "), Write(U"ancient and very long sword of the north+"), Write(U"!")},
     {},
     "an ancient and very long sword of the north!"},
    {"article_before_wide_characters",
     {Write(U"a+"), Article(U'n', U" "), Write(U"\u00e9p\u00e9e \u0431\u043e\u0440 \U0001F600+"), Write(U".")},
     {},
     "a \xC3\xA9p\xC3\xA9" "e \xD0\xB1\xD0\xBE\xD1\x80 \xF0\x9F\x98\x80."},
    {"article_is_dropped_by_a_piece_of_whitespace_only",
     {Write(U"a+"), Article(U'n', U" "), Write(U"  +"), Write(U"owl")},
     {},
     "a   owl"},

    // Case requests on the first character of a literal piece.
    {"upper_request_capitalises_the_first_character", {Upper(), Write(U"the end")}, {}, "The end"},
    {"lower_request_lowers_the_first_character", {Lower(), Write(U"THE END")}, {}, "tHE END"},
    {"case_request_is_used_up_by_leading_whitespace",
     {Upper(), Write(U" the"), Write(U"+ end")},
     {},
     " the end"},
    {"case_request_skips_the_joining_plus", {Write(U"a+"), Upper(), Write(U"+b")}, {}, "aB"},
    {"case_request_waits_through_an_empty_piece", {Upper(), Write(U""), Write(U"x")}, {""}, "X"},
    {"upper_request_on_a_two_byte_first_character",
     {Upper(), Write(U"\u00e9t\u00e9 \u0431")},
     {},
     "\xC3\x89t\xC3\xA9 \xD0\xB1"},
    {"lower_request_leaves_a_four_byte_first_character",
     {Lower(), Write(U"\U0001F600X")},
     {},
     "\xF0\x9F\x98\x80X"},
    {"article_n_that_fills_the_line_wraps_before_the_rest",
     {Width(7), Write(U"take a+"), Article(U'n', U" "), Write(U"owl")},
     {"take "},
     "an owl"},
    {"article_settled_one_short_of_the_width_stays_on_the_line",
     {Width(12), Write(U"take a+"), Article(U'n', U" "), Write(U"owl")},
     {},
     "take an owl"},
    {"article_settled_reaching_the_width_wraps_at_its_space",
     {Width(11), Write(U"take a+"), Article(U'n', U" "), Write(U"owl")},
     {"take an "},
     "owl"},
    {"article_before_a_consonant_keeps_its_tab_and_spaces",
     {Write(U"a+"), Article(U'N', U"\t  "), Write(U"pear")},
     {},
     "a\t  pear"},
    {"article_is_decided_before_the_case_change",
     {Write(U"a+"), Article(U'n', U" "), Upper(), Write(U"apple")},
     {},
     "an Apple"},

    // Pieces written by a table called from text.
    {"embedded_pieces_join_whatever_their_plus_signs",
     {Write(U"You meet a "), Embedded(1), Write(U"big"), Write(U"orc")},
     {},
     "You meet a bigorc"},
    {"embedded_empty_piece_still_breaks_the_line",
     {Embedded(1), Write(U"big"), Write(U""), Write(U"orc")},
     {"big"},
     "orc"},
    {"embedded_blank_line_still_breaks_the_line",
     {Embedded(2), Write(U"big"), Blank(), Write(U"orc")},
     {"big", ""},
     "orc"},
    {"embedded_pieces_still_wrap",
     {Width(6), Embedded(1), Write(U"abcd"), Write(U"efgh")},
     {"abcdef"},
     "gh"},

    // Wrapping at the width and one past it.
    {"a_text_of_exactly_the_width_ending_in_a_space_is_one_line", {Width(6), Write(U"abcde ")}, {"abcde "}, ""},
    {"one_past_the_width_breaks_after_the_space", {Width(5), Write(U"abcd ef")}, {"abcd "}, "ef"},
    {"one_past_the_width_with_the_space_last_cuts_hard", {Width(5), Write(U"abcde ")}, {"abcde"}, " "},
    {"one_past_the_width_without_a_space_cuts_hard", {Width(5), Write(U"abcdef")}, {"abcde"}, "f"},
    {"joined_pieces_reaching_the_width_emit_the_line",
     {Width(6), Write(U"abc+"), Write(U"de+"), Write(U"f")},
     {"abcdef"},
     ""},
    {"joined_pieces_one_short_of_the_width_stay", {Width(6), Write(U"abc+"), Write(U"de")}, {}, "abcde"},
    {"a_long_word_after_a_space_takes_lines_of_its_own",
     {Width(5), Write(U"a bcdefgh")},
     {"a ", "bcdef"},
     "gh"},
    {"a_tab_is_one_column_and_no_place_to_break", {Width(5), Write(U"ab\tcdefg")}, {"ab\tcd"}, "efg"},
    {"wide_pieces_reach_the_width_by_characters_not_bytes",
     {Width(4), Write(U"ab+"), Write(U"\u00e9+"), Write(U"\u0416")},
     {"ab\xC3\xA9\xD0\x96"},
     ""},

    // The width, margins and hanging indents changing between lines.
    {"an_indent_narrows_the_next_line_at_once",
     {Width(10), Write(U"abc"), Indent(5), Write(U"defghij")},
     {"abc", "     defgh"},
     "ij"},
    {"a_hanging_indent_narrows_the_pieces_after_the_first_wrapped_line",
     {Width(10), Hang(4), Write(U"aaaaaaaaaa+"), Write(U"bbbbbb+"), Write(U"c")},
     {"aaaaaaaaaa", "    bbbbbb"},
     "c"},
    {"a_hanging_indent_past_the_width_leaves_a_character_a_line",
     {Width(4), Hang(5), Write(U"abcdefg")},
     {"abcd", "     e", "     f", "     g"},
     ""},
    {"a_top_level_reset_widens_the_page_for_the_line_in_progress",
     {Width(5), Write(U"abc+"), TopLevel(10), Write(U"+defgh")},
     {},
     "abcdefgh"},
    {"a_narrower_width_wraps_the_line_in_progress_at_the_next_piece",
     {Write(U"abcdefgh+"), Width(3), Write(U"i")},
     {"abc", "def", "ghi"},
     ""},

    // Very small widths.
    {"a_width_of_1_emits_each_character_and_a_space_alone", {Width(1), Write(U"a b")}, {"a", " ", "b"}, ""},
    {"a_margin_as_wide_as_the_page_leaves_a_character_a_line",
     {Width(3), Indent(3), Write(U"ab")},
     {"   a", "   b"},
     ""},

    // The limits on output, struck within a line and at its end.
    {"the_character_limit_strikes_mid_line_once_emitted_lines_used_it_up",
     {Width(10), Write(U"aaaaaaaaaa+"), Write(U"bbbbbbbbbb+"), Write(U"cccc+"), Write(U"cc")},
     {"aaaaaaaaaa", "bbbbbbbbbb", "", "E", ""},
     "",
     OutputLimits(100, 25),
     -1,
     kE + "25 characters of output"},
    {"the_character_limit_counts_the_margins_of_emitted_lines",
     {Width(12), Indent(2), Write(U"aaaaaaaaaa+"), Write(U"bbbbbbbbb"), Flush(), Write(U"c"), Write(U"+c")},
     {"  aaaaaaaaaa", "  bbbbbbbbb", "", "E", ""},
     "",
     OutputLimits(100, 24),
     -1,
     kE + "24 characters of output"},
    {"the_character_limit_reached_exactly_lets_the_line_and_empty_lines_through",
     {Width(10), Write(U"aaaaaaaaaa"), Write(U""), Write(U"b")},
     {"aaaaaaaaaa", "", "", "E", ""},
     "",
     OutputLimits(100, 10),
     -1,
     kE + "10 characters of output"},
    {"the_character_limit_counts_characters_not_bytes",
     {Write(U"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"), Flush()},
     {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
     "",
     OutputLimits(100, 6)},
    {"a_wide_piece_past_the_character_limit_is_dropped",
     {Write(U"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9")},
     {"", "E", ""},
     "",
     OutputLimits(100, 5),
     -1,
     kE + "5 characters of output"},
    {"the_line_limit_strikes_while_wrapping",
     {Width(5), Write(U"aaaaabbbbbccccc")},
     {"aaaaa", "bbbbb", "", "E", ""},
     "",
     OutputLimits(2, 1000),
     -1,
     kE + "2 output lines"},
    {"the_line_limit_struck_by_a_flush_drops_the_line_in_progress",
     {Width(5), Write(U"aaaaabbbbbcc"), Flush()},
     {"aaaaa", "bbbbb", "", "E", ""},
     "",
     OutputLimits(2, 1000),
     -1,
     kE + "2 output lines"},
    {"an_article_settled_exactly_at_the_character_limit_stays_on_the_line",
     {Write(U"a+"), Article(U'n', U" "), Write(U"owl")},
     {},
     "an owl",
     OutputLimits(100, 6)},
    {"an_article_settled_one_past_the_character_limit_strikes_it",
     {Write(U"a+"), Article(U'n', U" "), Write(U"owl")},
     {"", "E", ""},
     "",
     OutputLimits(100, 5),
     -1,
     kE + "5 characters of output"},
    {"a_margin_past_the_character_limit_is_left_off_the_error_lines",
     {Indent(3), Write(U"ab"), Flush()},
     {"", "E", ""},
     "",
     OutputLimits(100, 4),
     -1,
     kE + "4 characters of output"},

    // The host asked to stop while a long text is cut into lines: it is asked
    // once every 64 wrapped lines.
    {"an_abort_while_wrapping_keeps_the_rest_when_it_fits",
     {Width(2), Write(Text(128, U'a') + U"b")},
     Repeated("aa", 64, {"b"}),
     "",
     {},
     0,
     "aborted"},
    {"an_abort_while_wrapping_leaves_a_rest_too_long_for_a_line",
     {Width(1), Write(Text(64, U'a') + U"bc")},
     Repeated("a", 64),
     "bc",
     {},
     0,
     "aborted"},
    {"the_host_is_asked_again_64_lines_later",
     {Width(1), Write(Text(130, U'a'))},
     Repeated("a", 128),
     "aa",
     {},
     1,
     "aborted"},
};

class formatter_scenarios : public ::testing::TestWithParam<FormatCase> {
 protected:
  void TearDown() override { literalPath = LiteralPath::Plain; }
  void Check();
};

TEST_P(formatter_scenarios, emit_the_expected_lines) { Check(); }

TEST_P(formatter_scenarios, emit_the_same_lines_from_pieces_encoded_beforehand) {
  literalPath = LiteralPath::Encoded;
  Check();
}

TEST_P(formatter_scenarios, emit_the_same_lines_from_encoded_pieces_written_at_once) {
  literalPath = LiteralPath::EncodedPiece;
  Check();
}

void formatter_scenarios::Check() {
  const FormatCase& c = GetParam();
  FormatterBench bench(80, false, c.limits);
  bench.host.abortAfterChecks = c.abortAfterChecks;
  std::string error;
  try {
    for (const Step& step : c.steps) step(bench.formatter);
  } catch (const std::runtime_error& e) {
    error = e.what();
    if (error == "aborted")
      bench.formatter.KeepLineInProgress();
    else
      bench.formatter.WriteErrorLine(U"E", true);
  }
  EXPECT_EQ(error, c.error);
  const OutputState& state = bench.formatter.State();
  EXPECT_EQ(bench.host.lines, c.lines) << testing::Joined(bench.host.lines);
  EXPECT_EQ(state.PrintBuffer.view(), c.buffer);
  EXPECT_EQ(state.Hanging_N, NULLCHAR);  // every request above is settled
  EXPECT_TRUE(state.StoredWhitespace.empty());
  EXPECT_TRUE(state.ExpandedString.empty());
  EXPECT_FALSE(state.UpperFlag || state.LowerFlag);  // every case request is used up
}

INSTANTIATE_TEST_SUITE_P(formatter, formatter_scenarios, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(formatter, debug_line_shows_the_whole_buffer_before_each_cut) {
  FormatterBench bench(5, /*debug=*/true);
  bench.formatter.WriteText(U"abcdefghijkl");
  std::vector<std::string> expected = {"ADDTOPRINTBUFFER: abcdefghijkl", "abcde",
                                       "ADDTOPRINTBUFFER: fghijkl", "fghij"};
  EXPECT_EQ(bench.host.lines, expected) << testing::Joined(bench.host.lines);
  EXPECT_EQ(bench.formatter.State().PrintBuffer.view(), "kl");
}

TEST(formatter, resets_take_the_width_given_and_keep_the_case_flags) {
  FormatterBench bench(33);
  Formatter& f = bench.formatter;
  OutputState& s = f.State();
  EXPECT_EQ(s.OutputWidth, 33);
  EXPECT_EQ(s.LineNumberPostString, U": ");

  s.PrintBuffer.AppendAscii("pending");
  s.OutputWidth = 5;
  s.LeftMargin = s.NewLeftMargin = 4;
  s.AppendFlag = s.TrailingPlus = true;
  s.EmbedDepth = 2;
  s.Hanging_N = U'n';
  s.StoredWhitespace = " ";
  s.UpperFlag = true;
  s.OutputLineNumber = 7;
  f.ResetForTopLevel(33);
  EXPECT_EQ(s.PrintBuffer.view(), "pending");
  EXPECT_EQ(s.OutputWidth, 33);
  EXPECT_EQ(s.LeftMargin, 0);
  EXPECT_EQ(s.NewLeftMargin, 0);
  EXPECT_FALSE(s.AppendFlag || s.TrailingPlus);
  EXPECT_EQ(s.EmbedDepth, 2);  // only the run reset clears it
  EXPECT_EQ(s.Hanging_N, NULLCHAR);
  EXPECT_TRUE(s.StoredWhitespace.empty());
  EXPECT_EQ(s.OutputLineNumber, 7);
  EXPECT_TRUE(s.UpperFlag);

  s.LineNumberPreString = U"#";
  s.EffectiveNumber = 9;
  s.LastChar = U'x';
  f.BeginRun(40, RunLimits{}, false);
  EXPECT_TRUE(s.PrintBuffer.empty());
  EXPECT_EQ(s.OutputWidth, 40);
  EXPECT_EQ(s.EmbedDepth, 0);
  EXPECT_EQ(s.OutputLineNumber, 0);
  EXPECT_TRUE(s.LineNumberPreString.empty());
  EXPECT_EQ(s.EffectiveNumber, 0);
  EXPECT_EQ(s.LastChar, NULLCHAR);
  EXPECT_TRUE(s.UpperFlag);
  EXPECT_TRUE(bench.host.lines.empty());  // nothing pending is ever emitted by a reset
}

TEST(formatter, a_limit_stops_the_line_that_would_pass_it) {
  CaptureHost host;
  LimitReached limits;
  Formatter f(host, limits);
  RunLimits tight;
  tight.maxOutputLines = 2;
  f.BeginRun(80, tight, false);
  f.DirectLine(U"one");
  f.DirectLine(U"two");
  EXPECT_THROW(f.DirectLine(U"three"), std::runtime_error);
  EXPECT_EQ(host.lines, (std::vector<std::string>{"one", "two"}));
  f.WriteErrorLine(U"the error", true);  // the error path writes past the limit
  EXPECT_EQ(host.lines, (std::vector<std::string>{"one", "two", "", "the error", ""}));

  // The next run keeps its own limits again.
  host.lines.clear();
  f.BeginRun(5, tight, false);
  f.WriteText(U"abcd");
  f.WriteText(U"efghijkl");
  EXPECT_THROW(f.WriteText(U"m"), std::runtime_error);
  EXPECT_EQ(host.lines, (std::vector<std::string>{"abcd", "efghi"}));
}

TEST(formatter, before_any_run_wraps_at_80_within_the_default_limits) {
  CaptureHost host;
  LimitReached limits;
  Formatter f(host, limits);
  f.WriteText(Text(85, U'a'));
  f.FlushPrintBuffer();
  EXPECT_EQ(host.lines, (std::vector<std::string>{std::string(80, 'a'), "aaaaa"}));
}

// Whichever limit stops a run, the output ends as every limit ends it: lines
// wrapped at the page width, an empty line, the error line, an empty line.
struct LimitEnding {
  const char* name;
  std::string source;
  RunLimits limits;
  size_t maxOutputLines;  // output lines before the error's three
};

const std::string kStory =
    "The quick brown fox jumps over the lazy dog and runs far away into the dark forest";

RunLimits Limits(long long lines, long long characters, long long steps) {
  RunLimits limits;
  limits.maxOutputLines = lines;
  limits.maxOutputCharacters = characters;
  limits.maxSteps = steps;
  return limits;
}

const LimitEnding kLimitEndings[] = {
    {"lines_of_whole_paragraphs", ".table Story\n" + kStory + "\n", Limits(7, 100'000, 100'000), 7},
    {"lines_of_one_joined_paragraph", ".table Story\n" + kStory + " +\n", Limits(7, 100'000, 100'000),
     7},
    {"characters", ".table Story\n" + kStory + " +\n", Limits(1000, 300, 100'000), 10},
    {"steps", ".table Story\n" + kStory + " +\n", Limits(1000, 100'000, 300), 1000},
};

class limit_ending : public ::testing::TestWithParam<LimitEnding> {};

TEST_P(limit_ending, is_the_output_an_empty_line_the_error_line_and_an_empty_line) {
  const LimitEnding& c = GetParam();
  auto result = testing::RunSource(c.source, {.count = 9999, .width = 40, .limits = c.limits});
  const std::vector<std::string>& lines = result.lines;
  ASSERT_GE(lines.size(), 5u) << testing::Joined(lines);
  const size_t output = lines.size() - 3;
  EXPECT_LE(output, c.maxOutputLines);
  EXPECT_EQ(lines[output], "") << testing::Joined(lines);
  EXPECT_EQ(lines[output + 1].rfind("%% ERROR: Limit exceeded: ", 0), 0u) << lines[output + 1];
  EXPECT_EQ(lines[output + 2], "");
  for (size_t i = 0; i < output; ++i) {
    EXPECT_FALSE(lines[i].empty()) << "line " << i;
    EXPECT_LE(lines[i].size(), 40u) << lines[i];
  }
}

INSTANTIATE_TEST_SUITE_P(cases, limit_ending, ::testing::ValuesIn(kLimitEndings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(last_number, is_kept_in_step_with_the_system_variable) {
  CaptureHost host;
  RandomGenerator random(1);
  Engine engine(host, random);
  engine.PrepareForEvaluation();
  engine.SetLastNumber(7);
  EXPECT_EQ(engine.Output().EffectiveNumber, 7);
  EXPECT_EQ(engine.Running().Vars[size_t(engine.Compiled().SVlast_number)].NumberContent, 7);
  // A numbered line makes it 1.
  auto result = testing::RunSource(".table t\n(7) \\s\n.linenumber\n+{$last_number} box\\s\n");
  ASSERT_TRUE(result.finished) << result.error;
  EXPECT_EQ(result.lines, (std::vector<std::string>{"7 s", "1: 1 box"}));
}

TEST(last_number, never_writes_the_spare_variable) {
  CaptureHost host;
  RandomGenerator random(1);
  Engine engine(host, random);  // no system variables: $last_number has no number
  engine.SetLastNumber(5);
  EXPECT_EQ(engine.Output().EffectiveNumber, 5);
  EXPECT_EQ(engine.Running().Vars[0].NumberContent, 0);
}

// Pieces as runs write them: expanded texts, and the line limit ending a run.
struct RunCase {
  const char* name;
  std::string source;
  long long maxLines;
  std::vector<std::string> lines;  // with the error path's last three when the limit ends the run
};

const RunCase kRunCases[] = {
    {"escaped_plus_does_not_join_and_shows_a_plus",
     ".table t\nHello\\+\nworld\n",
     100,
     {"Hello+", "world"}},
    {"escaped_backslash_before_a_plus_still_joins", ".table t\na\\\\+\nb\n", 100, {"a\\b"}},
    // The called table writes nothing: finishing the caller's piece still wraps
    // the line in progress at the width it set.
    {"a_width_set_by_a_called_table_applies_when_the_calling_text_ends",
     ".table t\naaaa bbbb cccc dddd eeee ffff [Narrow]\nnext\n.table Narrow\n.linewidth 10\n",
     100,
     {"aaaa bbbb ", "cccc dddd ", "eeee ffff ", "next"}},
    // The fourth line is refused; the error path flushes what was not yet emitted, once.
    {"limit_while_wrapping",
     ".table t\n.linewidth 10\naaaa bbbb cccc dddd eeee ffff gggg hhhh iiii\n",
     3,
     {"aaaa bbbb ", "cccc dddd ", "eeee ffff ", "",
      "%% ERROR: Limit exceeded: more than 3 output lines in test.tbl at line 3", ""}},
    {"limit_while_flushing",
     ".table t\na\nb\nc\nd\ne\n",
     3,
     {"a", "b", "c", "",
      "%% ERROR: Limit exceeded: more than 3 output lines in test.tbl at line 6", ""}},
    {"limit_on_direct_lines",
     ".table t\n.blankline\n.blankline\n.blankline\n.indent 2\n.blankline\n",
     3,
     {"", "", "", "  ", "%% ERROR: Limit exceeded: more than 3 output lines in test.tbl at line 6",
      "  "}},
};

class formatter_runs : public ::testing::TestWithParam<RunCase> {};

TEST_P(formatter_runs, write_the_expected_lines) {
  const RunCase& c = GetParam();
  testing::RunOptions options;
  options.limits.maxOutputLines = c.maxLines;
  auto result = testing::RunSource(c.source, options);
  EXPECT_EQ(result.lines, c.lines) << testing::Joined(result.lines);
}

INSTANTIATE_TEST_SUITE_P(formatter, formatter_runs, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A host that lends its own buffer for output lines ------------------------

// Gathers lines as the command line's host does: in one block that the
// formatter fills directly, handed on once 16 bytes are gathered, so that a
// block ends between lines and in the middle of a run. The block is small:
// a long line does not fit into the rest of it and comes through
// AppendOutputLine, as debug lines do; both join the same block.
class LendingHost : public CaptureHost {
 public:
  void AppendOutputLine(std::string_view line) override {
    const std::string bytes = std::string(line) + "\n";
    if (bytes.size() > sizeof block - used) {
      OutputGathered();
      written += bytes;  // longer than the whole block
      ++longLines;
      return;
    }
    std::copy(bytes.begin(), bytes.end(), block + used);
    used += bytes.size();
  }
  OutputBuffer LendOutputBuffer() override { return {block, sizeof block, &used, 16}; }
  void OutputGathered() override {
    written.append(block, used);
    used = 0;
    ++blocks;
  }
  std::string Gathered() const { return std::string(block, used); }
  char block[24] = {};
  std::size_t used = 0;
  std::string written;
  int blocks = 0, longLines = 0;
};

TEST(formatter_lent_buffer, gives_the_lines_a_host_gets_one_by_one) {
  struct Case {
    const char* name;
    std::string source;
    testing::RunOptions options;
    bool linesLongerThanTheBlock = false;
  };
  const std::string margins =
      ".table Main\n.indent 4\nA line long enough to wrap at the narrow width of this case, twice over.\n"
      ".hangindent 2\nAnother long line that wraps, now with a hanging indent after its first line.\n"
      ".outdent\n\u00c4rger und \u00dcbel \u2014 beyond ASCII\n";
  for (const Case& c : {
           Case{"margins_wrapping_and_text_beyond_ascii", margins, {.width = 30}, true},
           Case{"debug_lines_between_output_lines", ".table Main\n.roll <1d3>\n1-3 [Sub]!\n.table Sub\nsub\n",
                {.count = 3, .debug = true}},
           Case{"a_limit_ends_the_run_with_its_error_line", ".table Main\nline <1d6>\n",
                {.count = 50, .limits = RunLimits{.maxOutputLines = 20}}},
       }) {
    SCOPED_TRACE(c.name);
    const std::string path = testing::WriteTempFile("test.tbl", c.source);
    const testing::RunResult oneByOne = testing::RunFile(path, c.options);

    LendingHost host;
    host.prefs.debugcode = c.options.debug;
    host.prefs.PrefWidth = c.options.width;
    RandomGenerator random(c.options.seed);
    Engine engine(host, random);
    RunRequest request = testing::Request(path, c.options.count);
    request.limits = c.options.limits;
    const std::optional<EngineError> error = testing::EngineErrorOf([&] { engine.ProcessTable(request); });
    EXPECT_EQ(error.has_value(), !oneByOne.finished);

    std::string expected;
    for (const std::string& line : oneByOne.lines) expected += line + "\n";
    EXPECT_EQ(host.written + host.Gathered(), expected);
    EXPECT_GT(host.blocks, 0);
    if (c.linesLongerThanTheBlock) {
      EXPECT_GT(host.longLines, 0);
    }
    EXPECT_TRUE(host.lines.empty());
  }
}

}  // namespace
}  // namespace rollwright
