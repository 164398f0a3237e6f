// The table file reader: golden parse-only listings, reading errors, include
// files, conversion errors, aborts and the line counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include <sys/stat.h>

#include "capture_host.h"

namespace rollwright {
namespace {

namespace fs = std::filesystem;
using testing::CaptureHost;
using testing::RunFile;
using testing::RunSource;

const fs::path kFixtures = fs::path(ROLLWRIGHT_FIXTURES) / "reader";

// Reads in binary mode so a carriage return before a newline stays in the line and takes part in
// the comparison; getline drops each newline, and a missing or empty file gives an empty vector.
std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using TempTree = testing::TempFolder;

// The error line of a run that ended with one: it stands between two empty lines.
std::string ErrorLine(const testing::RunResult& result) {
  // With lines {..., "%% ERROR: x", ""} this takes the one before the last; with fewer than two
  // lines it returns an empty string, so the comparison fails instead of indexing out of range.
  return result.lines.size() >= 2 ? result.lines[result.lines.size() - 2] : std::string();
}

// A parse-only run of a file with an engine the test can look into afterwards.
struct Inspected : testing::KeptRun {
  // Runs the file parse-only and keeps the engine for inspection, forwarding the abort count to
  // KeptRun.
  explicit Inspected(const std::string& path, long long abortAfterChecks = -1)
      : KeptRun(path, {.parseOnly = true, .abortAfterChecks = abortAfterChecks}) {}
  // Walks the reader's table files; runs that end early inside an include are expected to leave
  // none of them open.
  bool AnyFileOpen() const {
    for (const TableFile& file : engine.Reading().TableFiles)
      if (file.IsOpen()) return true;
    return false;
  }
};

// ---- Golden listings ---------------------------------------------------------

class reader_golden : public ::testing::TestWithParam<std::string> {};

// Compares up to the shorter length so each differing line is reported with its 1-based position,
// then checks the counts, printing all the output when they differ.
TEST_P(reader_golden, parse_only_trace_and_listing_match_the_expected_file) {
  fs::path table = kFixtures / (GetParam() + ".tbl");
  std::vector<std::string> expected = ReadLines(kFixtures / (GetParam() + ".expected"));
  // An empty expected file reads the same as a missing one, and the assert stops the test before
  // it compares against nothing.
  ASSERT_FALSE(expected.empty()) << "missing " << GetParam() << ".expected";
  auto result = RunFile(table.string(), {.parseOnly = true});
  for (size_t i = 0; i < std::min(expected.size(), result.lines.size()); ++i)
    EXPECT_EQ(result.lines[i], expected[i]) << "at output line " << i + 1;
  EXPECT_EQ(result.lines.size(), expected.size()) << testing::Joined(result.lines);
}

// One test per table file that TableFilesIn finds in the fixture folder; the parameter string
// becomes the test name as it stands, so fixture names must be valid gtest names.
INSTANTIATE_TEST_SUITE_P(fixtures, reader_golden,
                         ::testing::ValuesIn(testing::TableFilesIn(kFixtures)),
                         [](const auto& info) { return info.param; });

// The two fixtures hold the same tables in different encodings; both must give the same parse-only
// listing, and the UTF-8 listing must name the table with its accented letter.
TEST(reader_text, windows_1252_and_utf8_files_read_to_the_same_tables) {
  auto cp1252 = RunFile((kFixtures / "encoding_cp1252.tbl").string(), {.parseOnly = true});
  auto utf8 = RunFile((kFixtures / "encoding_utf8.tbl").string(), {.parseOnly = true});
  // Only the cp1252 run is required to finish; equal listings then mean the UTF-8 run matches it
  // line for line.
  ASSERT_TRUE(cp1252.finished) << cp1252.error;
  EXPECT_EQ(cp1252.lines, utf8.lines);
  EXPECT_NE(std::find(utf8.lines.begin(), utf8.lines.end(), "TABLE: café, entries: 0/1"),
            utf8.lines.end());
}

// ---- Reading errors ----------------------------------------------------------

struct ReadingErrorCase {
  // Used as the test name.
  const char* name;
  // The whole table file, read as test.tbl, as the expected lines show.
  const char* source;
  // Expected line just before the final empty line of the output.
  const char* errorLine;
};

// Each source must end the parse at the given line of test.tbl with exactly this error text. In
// one source two adjoining literals keep the hex escape from absorbing the following c, which is
// itself a hex digit.
const ReadingErrorCase kReadingErrors[] = {
    {"range_before_first_table", "1-6 Goblin\n",
     "%% ERROR: Range found before first .Table in test.tbl at line 1"},
    {"plain_text_before_first_table", ": notes\nHello there\n",
     "%% ERROR: Invalid keyword Hello found in test.tbl at line 2"},
    {"statement_before_first_table", ".Print hi\n",
     "%% ERROR: Keyword .Print not valid before first .Table in test.tbl at line 1"},
    {"unknown_keyword", ".table a\n\n.Bogus x\n",
     "%% ERROR: Invalid keyword .Bogus found in test.tbl at line 3"},
    {"auto_entry_without_even_roll", ".table a\n.roll 1d6\n.e Sword\n",
     "%% ERROR: Invalid keyword .e found in test.tbl at line 3"},
    {"statement_beginning_with_another_character", ".table a\n\xC3\x89" "cole\n",
     "%% ERROR: Invalid keyword undefined found in test.tbl at line 2"},
    {"duplicate_table_in_other_case", ".table Loot\n.table LOOT\n",
     "%% ERROR: There is already a table named LOOT in test.tbl at line 2"},
    {"duplicate_variable", ".var gold\n.table a\n.var Gold\n",
     "%% ERROR: There is already a variable named Gold in test.tbl at line 3"},
    {"variable_type_is_case_sensitive", ".var gold Decimal\n",
     "%% ERROR: Invalid user variable type: Decimal in test.tbl at line 1"},
    {"variable_named_like_a_system_variable", ".var $gold\n",
     "%% ERROR: Bad user variable name: $gold in test.tbl at line 1"},
    {"range_without_statement", ".table a\n1 - 5\n",
     "%% ERROR: No valid command found after range \"1-5\" in test.tbl at line 2"},
    {"list_line_without_value", ".table a\n.list c\n3\n",
     "%% ERROR: No valid command found after range \"3\" in test.tbl at line 3"},
    {"condition_without_statement", ".table a\n.var x\n.if x = 5\n",
     "%% ERROR: No command found after .if x = 5 in test.tbl at line 3"},
    {"otherwise_without_statement", ".table a\n.otherwise\n",
     "%% ERROR: No command found after .otherwise in test.tbl at line 2"},
    {"table_header_behind_condition", ".table a\n.ifyes x .table b\n",
     "%% ERROR: Keyword table not valid after .if or .chanceof in test.tbl at line 2"},
    {"statement_behind_predicate_begins_with_digit", ".table a\n.also 5 more\n",
     "%% ERROR: Invalid keyword also found in test.tbl at line 2"},
    {"chance_line_runs_out_of_words", ".table a\n.chanceof\n",
     "%% ERROR: Not enough valid words found in test.tbl at line 2"},
    {"chance_without_roll", ".table a\n.chanceof 3 to\n",
     "%% ERROR: Not enough valid words found in test.tbl at line 2"},
    {"duplicate_list", ".table a\n.list Hues\n1 red\n.list HUES\n2 blue\n",
     "%% ERROR: There is already a list named HUES in test.tbl at line 4"},
    {"text_in_a_list", ".table a\n.list Hues\n1 red\nblue\n",
     "%% ERROR: Invalid line in list Hues in test.tbl at line 4"},
    {"statement_in_a_list", ".table a\n.list Hues\n.print red\n",
     "%% ERROR: Invalid line in list Hues in test.tbl at line 3"},
    {"unknown_keyword_in_a_list", ".table a\n.list Hues\n.colour red\n",
     "%% ERROR: Invalid keyword .colour found in test.tbl at line 3"},
    {"statement_runs_out_of_words", ".table a\n.set gold to\n",
     "%% ERROR: Not enough valid words found in test.tbl at line 2"},
};

class reading_error : public ::testing::TestWithParam<ReadingErrorCase> {};

// Reading errors end the run unfinished with kind Error and print their line between empty lines.
TEST_P(reading_error, ends_the_run_with_its_error_line) {
  const ReadingErrorCase& c = GetParam();
  auto result = RunSource(c.source, {.parseOnly = true});
  ASSERT_FALSE(result.finished);
  EXPECT_EQ(result.kind, RunEndKind::Error);
  EXPECT_EQ(ErrorLine(result), c.errorLine) << testing::Joined(result.lines);
  // The error line must be followed by an empty last line, which is what ErrorLine relies on.
  EXPECT_EQ(result.lines.back(), "");
}

INSTANTIATE_TEST_SUITE_P(cases, reading_error, ::testing::ValuesIn(kReadingErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Conversion errors -------------------------------------------------------

struct ConversionCase {
  // Used as the test name.
  const char* name;
  // The table file, read as test.tbl.
  const char* source;
  // Exact text of the conversion error the run records.
  const char* message;
};

// A word where an integer is needed ends the run as a conversion error that quotes the word, not
// as a reading error that names a file and a line.
const ConversionCase kConversions[] = {
    {"list_range_word", ".table a\n.list c\n1x-3 gold\n", "'x' is not a valid integer value"},
    {"auto_entry_weight", ".table a\n.roll even\n.5x Sword\n", "'5x' is not a valid integer value"},
    {"over_bound", ".table a\n.over high reroll\n", "'high' is not a valid integer value"},
    {"lockout_bound", ".table a\n.lockout 7 nine\n", "'nine' is not a valid integer value"},
    {"line_number_value", ".table a\n.linenumber ten\n", "'ten' is not a valid integer value"},
};

class conversion_error : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(conversion_error, ends_the_run_without_an_error_line) {
  const ConversionCase& c = GetParam();
  auto result = RunSource(c.source, {.parseOnly = true});
  ASSERT_FALSE(result.finished);
  EXPECT_EQ(result.kind, RunEndKind::ConversionError);
  EXPECT_EQ(result.error, c.message);
  // rfind from position 0 can match only at the start, so npos means the line does not begin with
  // %%.
  for (const std::string& line : result.lines) EXPECT_EQ(line.rfind("%%", 0), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(cases, conversion_error, ::testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

// The bad range sits in an included list; after the conversion error no table file may remain open
// and TFtop must be back at 0.
TEST(conversion_error, inside_an_include_file_closes_every_open_file) {
  TempTree tree;
  tree.Write("inner.tbl", ".list c\n1 one\n2-x two\n");
  Inspected run(tree.Write("top.tbl", ".table a\n.include inner\n"));
  EXPECT_EQ(run.kind, RunEndKind::ConversionError);
  EXPECT_EQ(run.error, "'x' is not a valid integer value");
  EXPECT_FALSE(run.AnyFileOpen());
  EXPECT_EQ(run.engine.Reading().TFtop, 0);
}

// ---- Include files -------------------------------------------------------------

TEST(reader_include, nested_names_resolve_from_the_top_file_folder) {
  TempTree tree;
  // Inside parts/a.tbl the name parts/b still resolves from the top file's folder, so parts/b.tbl
  // is read and parts/parts/b.tbl never is.
  tree.Write("parts/a.tbl", ".table A\n.include parts/b\n");
  tree.Write("parts/b.tbl", ".table B\nFrom b\n");
  tree.Write("parts/parts/b.tbl", ".table Wrong\n");
  auto result = RunFile(tree.Write("top.tbl", ".table Top\n.include parts/a\n"), {.parseOnly = true});
  ASSERT_TRUE(result.finished) << testing::Joined(result.lines);
  // Table names are listed in lower case: B appears as b, and no listing line may name wrong.
  EXPECT_NE(std::find(result.lines.begin(), result.lines.end(), "TABLE: b, entries: 0/1"),
            result.lines.end());
  EXPECT_EQ(std::find(result.lines.begin(), result.lines.end(), "TABLE: wrong, entries: 0/0"),
            result.lines.end());
}

TEST(reader_include, before_the_first_table_a_table_name_is_used_as_written) {
  TempTree tree;
  // Both files exist; only the one named exactly as written may be read, which the listing of
  // danger shows.
  tree.Write("Common.TBL", ".var danger\n");
  tree.Write("Common.TBL.tbl", ".var wrong\n");
  auto result = RunFile(tree.Write("top.tbl", ".include Common.TBL\n.table t\n"), {.parseOnly = true});
  ASSERT_TRUE(result.finished) << testing::Joined(result.lines);
  // The listing line is matched whole, index and type included.
  EXPECT_NE(std::find(result.lines.begin(), result.lines.end(), "#6: danger (uvInteger)"),
            result.lines.end());
}

TEST(reader_include, names_with_dot_dot_reach_a_shared_folder) {
  TempTree tree;
  // The shared folder sits beside collection and is reached from top.tbl's folder with ../ both
  // times.
  tree.Write("shared/monsters.tbl", ".table Monster\nOgre\n");
  const std::string top = tree.Write("collection/top.tbl",
                                     ".include ../shared/monsters.tbl\n.table Top\n.include ../shared/monsters\n");
  auto result = RunFile(top, {.parseOnly = true});
  // Read twice: before the first table as written, after it with .tbl added;
  // the second time its own first line repeats the table name.
  EXPECT_EQ(ErrorLine(result), "%% ERROR: There is already a table named Monster in top.tbl at line 1");
}

// What an include may not read: anything but a regular file whose name ends in
// .tbl. The run ends before the file is opened, so no line of it is quoted.
struct RefusedInclude {
  const char* name;
  std::string source;                        // the top file
  std::function<void(TempTree&)> prepare;    // what else the folder holds
  // Builds the expected error line from the folder, since the paths in these messages are absolute
  // paths inside it.
  std::function<std::string(const TempTree&)> errorLine;
};

const RefusedInclude kRefusedIncludes[] = {
    {"a_name_without_tbl_before_the_first_table", ".include secrets\n.table t\n",
     [](TempTree& t) { t.Write("secrets", "root:x:0:0:root:/root:/bin/bash\n"); },
     [](const TempTree&) {
       // Before the first table the name is used as written, and without a .tbl ending it is
       // refused, so the prepared file's text is never read.
       return std::string("%% ERROR: Invalid INCLUDE file name: secrets (the name of an included "
                          "file must end in .tbl) in top.tbl at line 1");
     }},
    {"an_absolute_path_of_a_system_file", ".include /etc/passwd\n.table t\n",
     [](TempTree&) {},
     [](const TempTree&) {
       // Absolute paths get the same name check, and /etc/passwd has no .tbl ending.
       return std::string("%% ERROR: Invalid INCLUDE file name: /etc/passwd (the name of an "
                          "included file must end in .tbl) in top.tbl at line 1");
     }},
    {"a_folder", ".table t\n.include folder\n",
     [](TempTree& t) { t.Write("folder.tbl/inside.tbl", ".table x\n"); },
     [](const TempTree& t) {
       // The folder holds a file only so that it exists as a folder whose name ends in .tbl.
       return "%% ERROR: Not a table file: " + t.Path("folder.tbl") +
              " is a folder in top.tbl at line 2";
     }},
    {"a_named_pipe", ".table t\n.include pipe.TBL\n",
     [](TempTree& t) { ASSERT_EQ(mkfifo(t.Path("pipe.TBL").c_str(), 0600), 0); },
     [](const TempTree& t) {
       // Opening a FIFO for reading blocks until a writer appears, so this case also shows that
       // the file type is checked before any open.
       return "%% ERROR: Not a table file: " + t.Path("pipe.TBL") +
              " is a named pipe in top.tbl at line 2";
     }},
    {"a_link_to_a_device", ".table t\n.include null\n",
     [](TempTree& t) { fs::create_symlink("/dev/null", t.Path("null.tbl")); },
     [](const TempTree& t) {
       // The link named null.tbl is followed, and the message names its target's type.
       return "%% ERROR: Not a table file: " + t.Path("null.tbl") +
              " is a device in top.tbl at line 2";
     }},
    {"a_missing_file_of_a_huge_name_is_quoted_in_part",
     ".table t\n.include " + std::string(100, 'a') + "\n", [](TempTree&) {},
     [](const TempTree& t) {
       // The 100-character name is shown after the folder path up to its first 64 characters and
       // an ellipsis, so the added .tbl never appears.
       return "%% ERROR: No such file: " + t.Path("") + std::string(64, 'a') +
              "\u2026 in top.tbl at line 2";
     }},
};

class include_refused : public ::testing::TestWithParam<RefusedInclude> {};

// Each case prepares the folder first, since the include resolves against what is there when the
// run starts.
TEST_P(include_refused, ends_the_run_naming_what_was_refused) {
  const RefusedInclude& c = GetParam();
  TempTree tree;
  c.prepare(tree);
  auto result = RunFile(tree.Write("top.tbl", c.source), {.parseOnly = true});
  EXPECT_EQ(ErrorLine(result), c.errorLine(tree)) << testing::Joined(result.lines);
  // No output line may carry the text that the secrets file holds.
  for (const std::string& line : result.lines) EXPECT_EQ(line.find("root:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(cases, include_refused, ::testing::ValuesIn(kRefusedIncludes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(reader_include, a_missing_file_is_reported_at_the_include_line) {
  TempTree tree;
  tree.Write("mid.tbl", ".table Mid\n: comment\n.include gone\n");
  auto result = RunFile(tree.Write("top.tbl", ".table Top\n.include mid\n"), {.parseOnly = true});
  EXPECT_EQ(ErrorLine(result),
            "%% ERROR: No such file: " + tree.Path("gone.tbl") + " in top.tbl at line 3");
}

TEST(reader_include, a_file_over_the_size_limit_ends_the_run) {
  TempTree tree;
  // Written empty, then grown to one byte over kMaxTableFileBytes, so only the size check can
  // refuse it.
  std::string huge = tree.Write("huge.tbl", "");
  fs::resize_file(huge, kMaxTableFileBytes + 1);  // sparse: costs no disk space
  auto result = RunFile(tree.Write("top.tbl", ".table t\n.include huge\n"), {.parseOnly = true});
  EXPECT_EQ(ErrorLine(result), "%% ERROR: Limit exceeded: table file larger than 64 MiB: " + huge +
                                   " in top.tbl at line 2");
}

TEST(reader_include, seven_open_files_are_read_and_an_eighth_is_refused) {
  TempTree tree;
  // top includes f2, which includes f3, ... up to f7: seven files open at once.
  for (int k = 2; k <= 6; ++k)
    tree.Write("f" + std::to_string(k) + ".tbl", "Line of f" + std::to_string(k) +
                                                     "\n.include f" + std::to_string(k + 1) + "\n");
  // f2 to f6 each print a line and include the next one, and f7 ends the chain: top plus six
  // included files.
  tree.Write("f7.tbl", "Deepest\n");
  std::string top = tree.Write("top.tbl", ".table t\n.include f2\n");
  auto fine = RunFile(top, {.parseOnly = true});
  ASSERT_TRUE(fine.finished) << testing::Joined(fine.lines);

  tree.Write("f7.tbl", "Deepest\n: one more\n.include f8\n");
  tree.Write("f8.tbl", "Too deep\n");
  auto deep = RunFile(top, {.parseOnly = true});
  EXPECT_EQ(ErrorLine(deep), "%% ERROR: INCLUDE greater than 7 files in top.tbl at line 3");
}

TEST(reader_include, errors_name_the_line_within_the_file_being_read) {
  TempTree tree;
  tree.Write("inner.tbl", ".table Inner\nOne\nTwo\n.bogus\n");
  tree.Write("fine.tbl", ".table Fine\nOne\n");
  auto inner = RunFile(tree.Write("top.tbl", ".table t\n.include inner\n"), {.parseOnly = true});
  EXPECT_EQ(ErrorLine(inner), "%% ERROR: Invalid keyword .bogus found in top.tbl at line 4");
  auto after = RunFile(tree.Write("top2.tbl", ".table t\n\n.include fine\n.bogus\n"),
                       {.parseOnly = true});
  EXPECT_EQ(ErrorLine(after), "%% ERROR: Invalid keyword .bogus found in top2.tbl at line 4");
}

TEST(reader_include, exclusion_is_set_only_by_the_top_file) {
  TempTree tree;
  // An .exclude read inside an include has no effect: Inner is still listed with its entry.
  tree.Write("inner.tbl", ".exclude\n.table Inner\nRead\n");
  auto result = RunFile(tree.Write("top.tbl", ".table t\n.include inner\n"), {.parseOnly = true});
  ASSERT_TRUE(result.finished) << testing::Joined(result.lines);
  EXPECT_NE(std::find(result.lines.begin(), result.lines.end(), "TABLE: inner, entries: 0/1"),
            result.lines.end());
}

TEST(reader_include, consecutive_includes_keep_the_entries_of_the_table_before) {
  TempTree tree;
  tree.Write("v1.tbl", ".var one\n");
  tree.Write("v2.tbl", ".var two\n");
  // v1 and v2 hold only variables; table t before them must still be listed with both of its
  // entries.
  auto result = RunFile(tree.Write("top.tbl", ".table t\n1 x\n2 y\n.include v1\n.include v2\n"),
                        {.parseOnly = true});
  ASSERT_TRUE(result.finished) << testing::Joined(result.lines);
  EXPECT_NE(std::find(result.lines.begin(), result.lines.end(), "TABLE: t, entries: 0/2"),
            result.lines.end())
      << testing::Joined(result.lines);
}

// ---- Reading loop ----------------------------------------------------------------

TEST(reader_loop, a_table_header_after_a_list_is_read_again_exactly_once) {
  // The .table b line ends list c and is read again as a header, and .list e ends list d the same
  // way; each echo must appear once, and the tables and lists after them must still be listed.
  auto result = RunSource(".table a\n.list c\n1 x\n.table b\nAfter\n.list d\n2 y\n.list e\n3 z\n",
                          {.parseOnly = true});
  ASSERT_TRUE(result.finished) << testing::Joined(result.lines);
  EXPECT_EQ(std::count(result.lines.begin(), result.lines.end(), "TABLE> .table b"), 1);
  EXPECT_EQ(std::count(result.lines.begin(), result.lines.end(), "LIST> .list e"), 1);
  for (const char* line : {"TABLE: b, entries: 0/1", "LIST: d", "2, 2, y", "LIST: e", "3, 3, z"})
    EXPECT_NE(std::find(result.lines.begin(), result.lines.end(), line), result.lines.end()) << line;
}

TEST(reader_loop, a_list_header_on_the_last_line_declares_no_list) {
  // The header has no newline and no lines after it.
  auto result = RunSource(".table a\n.list c", {.parseOnly = true});
  ASSERT_TRUE(result.finished) << testing::Joined(result.lines);
  EXPECT_EQ(std::find(result.lines.begin(), result.lines.end(), "LIST: c"), result.lines.end());
}

TEST(reader_loop, an_even_roll_is_completed_when_a_list_ends_the_table) {
  // .e counts one and .2 counts two, so when the list closes the table, the even roll is written
  // out as <1d3>.
  auto result = RunSource(".table a\n.roll even\n.e x\n.2 y\n.list c\n1 z\n", {.parseOnly = true});
  ASSERT_TRUE(result.finished) << testing::Joined(result.lines);
  EXPECT_NE(std::find(result.lines.begin(), result.lines.end(),
                      "    line 1(1) OpCode: roll, Operand1 (text): <1d3>, (other) , (other)  "
                      "(source: .roll even)"),
            result.lines.end())
      << testing::Joined(result.lines);
}

TEST(reader_loop, a_list_ends_the_auto_entries_of_the_table_before_it) {
  auto result = RunSource(".table a\n.roll even\n.e x\n.list c\n1 z\n.endlist\n.e y\n",
                          {.parseOnly = true});
  EXPECT_EQ(ErrorLine(result), "%% ERROR: Invalid keyword .e found in test.tbl at line 7");
}

TEST(reader_loop, a_weight_beyond_the_number_range_is_refused) {
  auto result = RunSource(".table a\n.roll even\n.2147483647 x\n.1 y\n", {.parseOnly = true});
  EXPECT_EQ(ErrorLine(result),
            "%% ERROR: Limit exceeded: auto entries numbered beyond 2147483647 in test.tbl at line 4");
}

TEST(reader_loop, statements_keep_the_lines_and_files_they_come_from) {
  TempTree tree;
  tree.Write("inner.tbl", ": inner\nInner text\n");
  tree.Write("hues.tbl", ".list Hues\n1 red\n");
  // top.tbl holds .table t, First, .include inner, an empty line, Last and .include hues;
  // inner.tbl holds a comment and Inner text; hues.tbl holds a list header and one list line.
  Inspected run(tree.Write("top.tbl", ".table t\nFirst\n.include inner\n\nLast\n.include hues\n"));
  ASSERT_TRUE(run.finished) << run.error;
  const Program& program = run.engine.Compiled();
  EXPECT_EQ(program.SourceFiles,
            (std::vector<std::string>{tree.Path("top.tbl"), tree.Path("inner.tbl"),
                                      tree.Path("hues.tbl")}));
  ASSERT_EQ(program.NumTableLines(), 3);
  struct Where {
    int line, file;
  };
  // The statements First, Inner text and Last, each as its line within its own file and its index
  // into SourceFiles; TableLine starts at 1.
  const Where expected[] = {{2, 0}, {2, 1}, {5, 0}};
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(program.TableLine[n].SourceLine, expected[n - 1].line);
    EXPECT_EQ(program.TableLine[n].SourceFile, expected[n - 1].file);
  }
  ASSERT_EQ(program.NumListLines(), 1);
  EXPECT_EQ(program.ListLine[1].SourceLine, 2);
  EXPECT_EQ(program.ListLine[1].SourceFile, 2);
  // The six lines of top.tbl plus two from each include.
  EXPECT_EQ(run.engine.Reading().CumulativeLineNum, 10);
}

// Records the line counter; recycled lines must not be counted again.
class CountingHost : public CaptureHost {
 public:
  void SetLineCounter(std::string_view text) override { counters.emplace_back(text); }
  bool LetMessagesThrough() override {
    ++letThrough;
    return CaptureHost::LetMessagesThrough();
  }
  std::vector<std::string> counters;
  int letThrough = 0;
};

TEST(reader_loop, counts_every_line_read_once) {
  CountingHost host;
  host.prefs.parseonly = true;
  RandomGenerator random(1);
  Engine engine(host, random);
  // Six lines; .table b ends the list and is read again, yet the counter must go from 1 to 6 with
  // no repeat.
  std::string path = testing::WriteTempFile("count.tbl", ".table a\n.list c\n1 x\n.table b\n\nText\n");
  engine.ProcessTable(testing::Request(path));
  std::vector<std::string> expected;
  for (int n = 1; n <= 6; ++n) expected.push_back(std::to_string(n) + " lines read.");
  EXPECT_EQ(host.counters, expected);
  EXPECT_EQ(host.letThrough, 6 + 2);  // once per line, plus the driver's phase changes
}

TEST(reader_loop, an_abort_stops_reading_without_an_error_line) {
  TempTree tree;
  tree.Write("inner.tbl", ".table Inner\nOne\nTwo\nThree\n");
  // The driver's first check passes; the reader's third line read sees the abort.
  Inspected run(tree.Write("top.tbl", ".table t\n.include inner\nNever\n"), 3);
  // The abort ends the run as Aborted, closes the include it stopped in, and prints no %% line.
  EXPECT_FALSE(run.finished);
  EXPECT_EQ(run.kind, RunEndKind::Aborted);
  EXPECT_FALSE(run.AnyFileOpen());
  EXPECT_EQ(run.engine.Reading().TFtop, 0);
  for (const std::string& line : run.host.lines) EXPECT_EQ(line.rfind("%%", 0), std::string::npos);
}


// The line counter's text, counted up in place, against the number written
// afresh: across added digits, at the largest count, and after jumps.
TEST(reader_loop, line_counter_text_matches_the_number_written_out) {
  LineCounterText counter;
  auto expect = [&counter](int lines) {
    EXPECT_EQ(counter.For(lines), std::to_string(lines) + " lines read.") << lines;
  };
  // Counting from 1 to 1200 steps across each added digit: 9 to 10, 99 to 100 and 999 to 1000.
  for (int n = 1; n <= 1200; ++n) expect(n);
  // Then jumps: up across 99,999 to 100,000, back down to 7, the same count twice, zero, the
  // largest int, and a drop from it to 3.
  for (int n : {99'998, 99'999, 100'000, 100'001, 7, 8, 8, 0, 1, 2'147'483'646, 2'147'483'647, 3})
    expect(n);
}

// ---- Plain entry lines: the fast path against the plain one -----------------

// A line of a range and a print text in printable ASCII is read from its
// bytes; any other line takes the plain path. A tab at the end of a line keeps
// it off the fast path and is trimmed away when the line is prepared, so each
// source is read once as written and once with a tab after every line: both
// must compile to the same program and print the same lines.
struct PlainEntryCase {
  const char* name;
  const char* source;
};
// Long lines, so that what the fast path looks for in a line's bytes (a
// character that expands, a byte outside printable ASCII) stands at every
// place of its sixteen-byte steps and of the bytes left after them.
const std::string kLongLines = [] {
  // Eight marks, each placed after 0 to 39 x's on an entry of its own, give 320 entries numbered 1
  // to 320; the growing range digits shift the offsets further.
  std::string source = ".variable v\n.table t\n";
  const char* const marks[] = {"[u]", "{v}", "<1d6>", "(2+3)", "a\\n", "\x7f", "\xc3\xa9", "\x01"};
  int n = 0;
  for (const char* mark : marks)
    for (int at = 0; at < 40; ++at) source += std::to_string(++n) + " " + std::string(size_t(at), 'x') + mark + " end\n";
  // Table u makes the [u] calls resolve.
  return source + ".table u\n1 called\n";
}();

// The cases cover negative and falling ranges, spaces around a line, a carriage return before the
// newline, statements between entries, bytes outside printable ASCII, a range past the int range,
// a range with nothing after it and a range padded with spaces; where there is an error, both
// paths must give the same one.
const PlainEntryCase kPlainEntryCases[] = {
    {"ranges", ".table t\n1 one\n2-3 two\n-2--1 negative\n4 5 spaced digits\n7-5 falling\n"
               "  8   spaces around   \n9 carriage return\r\n"},
    {"texts", ".table t\n1 ~  kept spaces  ~\n2 ~\n3 ~~\n4 {v} and <1d6> and (2+3)\n5 back\\slash\n"
              "6 a\\n [u] call\n7 !#$%&'*+,/;=>?@^_`|} marks\n.table u\n1 called\n"},
    {"around_other_statements",
     ".variable v\n.table t\n.roll <1d4>\n.init\n10 init text\n.endinit\n1 one\n.set v = 2\n"
     "2 two\n.chanceof 50% .print three\n3 after a chance\n.if v >= 1 Rich\n4 after a condition\n"
     ".also four\nNo range\n5 five\n"},
    {"not_plain", ".table t\n1 caf\xc3\xa9\n2 .print keyword\n3 \x7f\n"},
    {"range_too_large", ".table t\n1 fine\n99999999999 refused\n"},
    {"range_alone", ".table t\n1 fine\n2  \n"},
    {"range_and_colon", ".table t\n1 fine\n2 :text\n"},
    {"long_lines", kLongLines.c_str()},
    {"range_of_many_spaces", ".table t\n1                                  -   4 wide\n5-6 fine\n"},
};

class plain_entry_line : public ::testing::TestWithParam<PlainEntryCase> {};

TEST_P(plain_entry_line, compiles_as_the_plain_path_does) {
  std::string tabbed;
  // Every newline becomes a tab and a newline, so each line of the copy ends in a tab and is read
  // on the plain path.
  for (const char* c = GetParam().source; *c != '\0'; ++c) tabbed += *c == '\n' ? "\t\n" : std::string(1, *c);
  // Both runs use the same count and seed, so their printed lines can be compared one for one.
  const testing::RunOptions options{.count = 5, .seed = 7};
  // The same name, in folders of their own: error lines name the file.
  testing::KeptRun fast(testing::WriteTempFile("entries.tbl", GetParam().source), options);
  testing::KeptRun plain(testing::WriteTempFile("entries.tbl", tabbed), options);
  // The error text and the printed lines must match before the compiled programs are compared.
  EXPECT_EQ(fast.error, plain.error);
  EXPECT_EQ(fast.host.lines, plain.host.lines);

  const Program& a = fast.engine.Compiled();
  const Program& b = plain.engine.Compiled();
  // Equal counts are asserted first so that indexing b within a's bounds stays inside b.
  ASSERT_EQ(a.NumTableHeaders(), b.NumTableHeaders());
  for (int t = 1; t <= a.NumTableHeaders(); ++t) {
    SCOPED_TRACE("table " + std::to_string(t));
    const TableHeaderType &x = a.TableHeader[t], &y = b.TableHeader[t];
    // std::tie builds tuples of references, so one EXPECT_EQ compares all the listed fields and
    // prints both tuples when they differ.
    EXPECT_EQ(std::tie(x.FirstInit, x.NumInits, x.FirstRegular, x.NumRegulars, x.TotalRangedEntries),
              std::tie(y.FirstInit, y.NumInits, y.FirstRegular, y.NumRegulars, y.TotalRangedEntries));
  }
  ASSERT_EQ(a.NumTableEntries(), b.NumTableEntries());
  for (int e = 1; e <= a.NumTableEntries(); ++e) {
    SCOPED_TRACE("entry " + std::to_string(e));
    const TableEntryType &x = a.TableEntry[e], &y = b.TableEntry[e];
    EXPECT_EQ(std::tie(x.Low, x.High, x.FirstLine, x.NumLines, x.Backlink, x.Ranged),
              std::tie(y.Low, y.High, y.FirstLine, y.NumLines, y.Backlink, y.Ranged));
  }
  ASSERT_EQ(a.NumTableLines(), b.NumTableLines());
  for (int n = 1; n <= a.NumTableLines(); ++n) {
    SCOPED_TRACE("statement " + std::to_string(n));
    const TableLineType &x = a.TableLine[n], &y = b.TableLine[n];
    EXPECT_EQ(std::tie(x.SourceLine, x.SourceFile, x.AlsoState, x.Opcode, x.Operand1Flavor,
                       x.Operand2Flavor, x.Operand3Flavor, x.Operand1Link, x.Operand2Link,
                       x.Operand3Link),
              std::tie(y.SourceLine, y.SourceFile, y.AlsoState, y.Opcode, y.Operand1Flavor,
                       y.Operand2Flavor, y.Operand3Flavor, y.Operand1Link, y.Operand2Link,
                       y.Operand3Link));
  }
  ASSERT_EQ(a.NumTextOps(), b.NumTextOps());
  // Text operations are compared whole, with their own equality.
  for (int n = 1; n <= a.NumTextOps(); ++n) EXPECT_EQ(a.TextOp[n], b.TextOp[n]) << "text " << n;
}

INSTANTIATE_TEST_SUITE_P(cases, plain_entry_line, ::testing::ValuesIn(kPlainEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rollwright
