// The run driver and the error path: listing format, phases, error lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "capture_host.h"

namespace rollwright {
namespace {

using testing::CaptureHost;
using testing::RunSource;

// An empty source has no tables, so the listing holds only its bars (46 asterisks, 92 dashes) and
// the five user variables that exist with no .var statement, numbered from #1 with their kinds.
TEST(run_driver, parse_only_of_an_empty_file_lists_the_system_variables) {
  // parseOnly reads the file and lists what it found without running any table.
  auto result = RunSource("", {.parseOnly = true});
  ASSERT_TRUE(result.finished) << result.error;
  std::vector<std::string> expected = {
      std::string(46, '*'),
      "0 tables found",
      std::string(92, '-'),
      std::string(92, '-'),
      "5 user variables found.",
      "#1: $roll (uvInteger)",
      "#2: $rolltext (uvText)",
      "#3: $more_rolls (uvInteger)",
      "#4: $last_number (uvInteger)",
      "#5: $table_name (uvText)",
      std::string(46, '*'),
  };
  EXPECT_EQ(result.lines, expected) << testing::Joined(result.lines);
}

// The title is built from the request's count and the file name without ".tbl": "Dungeon
// Rooms.tbl" with 12 gives "Generating 12 Dungeon Rooms"; a parse-only run still ends in the
// completed phase with the Done button.
TEST(run_driver, phases_and_title_of_a_parse_only_run) {
  CaptureHost host;
  host.prefs.parseonly = true;
  RandomGenerator random(1);
  Engine engine(host, random);
  std::string path = testing::WriteTempFile("Dungeon Rooms.tbl", "");
  engine.ProcessTable(testing::Request(path, 12));
  EXPECT_EQ(host.title, "Generating 12 Dungeon Rooms");
  EXPECT_EQ(host.phase, "Table execution complete.");
  EXPECT_EQ(host.button, RunButtonState::Done);
  EXPECT_TRUE(host.lines.empty());  // debug off: no listing
}

// A run of no passes makes room for the entries' run values only when an init
// block of the table it calls can run entries; each case must run as a run
// with passes would, whichever table the call finds.
TEST(run_driver, a_run_of_no_passes_still_runs_the_init_block_and_what_it_calls) {
  // Each case is a source, the pass count given to the run, and the exact lines it must write.
  struct Case {
    const char* name;
    const char* source;
    int count;
    std::vector<std::string> lines;
  };
  // In the third case "<1d1>" always rolls 1, and the init's .gosub runs Sub twice, which must
  // write "one" then "two".
  const Case cases[] = {
      {"no init: nothing runs", ".table Main\n1 never\n", 0, {}},
      {"no init, negative count", ".table Main\n1 never\n", -3, {}},
      {"the init calls a table whose passes choose and lock entries",
       ".table Main\n.init\n.gosub Sub 2\n.endinit\n1 never\n"
       ".table Sub\n.roll <1d1>\n.morethan 1 next\n1 one\n2 two\n",
       0, {"one", "two"}},
      // Names are cut to 32 characters, so these two share one.
      {"the call finds the last table of the first table's name, and its init",
       ".table MainTableOfTheTreasureHoardsAndGemsOne\n1 never\n.table Other\nother\n"
       ".table MainTableOfTheTreasureHoardsAndGemsTwo\n.init\n[Other] and [Other]\n.endinit\n1 never\n",
       0, {"other and other"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counts of 0 and -3 both mean no passes; the run must still finish with no error.
    auto result = RunSource(c.source, {.count = c.count});
    ASSERT_TRUE(result.finished) << result.error;
    EXPECT_EQ(result.lines, c.lines) << testing::Joined(result.lines);
  }
}

// Table calls and dice terms of compiled texts are remembered by where the text
// stands; a second run on the same engine may get its texts at the very same
// addresses, and must still use its own tables and dice.
TEST(run_driver, a_second_run_on_the_same_engine_uses_its_own_tables_and_dice) {
  CaptureHost host;
  RandomGenerator random(1);
  Engine engine(host, random);
  // One engine serves both runs; host.lines is cleared first so each call returns only the lines
  // of its own run.
  auto run = [&](const std::string& source) {
    std::string path = testing::WriteTempFile("again.tbl", source);
    host.lines.clear();
    engine.ProcessTable(testing::Request(path));
    return host.lines;
  };
  // Texts of the same sizes in the same order, so that the second run is likely
  // to get the addresses of the first; Find is table 3, then table 2.
  EXPECT_EQ(run(".table Main\n.roll <1d1+1>\n2 [Find]\n.table Other\nother\n.table Find\nfirst find\n"),
            std::vector<std::string>{"first find"});
  // "<1d1+2>" always rolls 3, so entry 3 calls [Find], now the second table; had the run reused
  // what the first run remembered, it would write "first find" or "other" in place of "found".
  EXPECT_EQ(run(".table Main\n.roll <1d1+2>\n3 [Find]\n.table Find\nfound\n.table Other\nother file\n"),
            std::vector<std::string>{"found"});
}

TEST(error_path, missing_file_gives_an_error_line_between_margin_lines) {
  auto result = testing::RunFile("/nonexistent/folder/Missing.tbl");
  ASSERT_FALSE(result.finished);
  EXPECT_EQ(result.kind, RunEndKind::Error);
  EXPECT_EQ(result.error, "ERROR: No such file: /nonexistent/folder/Missing.tbl in Missing.tbl at line 0");
  // An error line stands between two empty lines, and is written with a "%% " prefix that the
  // error text lacks.
  ASSERT_EQ(result.lines.size(), 3u) << testing::Joined(result.lines);
  EXPECT_EQ(result.lines[0], "");
  EXPECT_EQ(result.lines[1],
            "%% ERROR: No such file: /nonexistent/folder/Missing.tbl in Missing.tbl at line 0");
  EXPECT_EQ(result.lines[2], "");
}

// code and info go to DropDeadOf; expected is the error line it must write, the second of three
// host lines.
struct ErrorLineCase {
  const char* name;
  ErrorType code;
  std::u32string info;
  std::string expected;
};

class error_lines : public ::testing::TestWithParam<ErrorLineCase> {};

TEST_P(error_lines, are_built_exactly) {
  const auto& c = GetParam();
  CaptureHost host;
  RandomGenerator random(1);
  Engine engine(host, random);
  // Readies the engine for the request without running it, so the error lines name Dungeon.tbl.
  engine.PrepareForEvaluation(testing::Request("/tables/Dungeon.tbl"));
  // DropDeadOf throws, with 12 as the line number; EngineErrorOf catches the error, empty when
  // nothing was thrown.
  auto error = testing::EngineErrorOf([&] { engine.DropDeadOf(c.code, c.info, 12); });
  ASSERT_TRUE(error.has_value());
  ASSERT_EQ(host.lines.size(), 3u);
  EXPECT_EQ(host.lines[1], c.expected);
  EXPECT_EQ(error->Code(), c.code);
  EXPECT_EQ(error->Line(), 12);
  EXPECT_EQ(error->File(), "Dungeon.tbl");
}

// The info text is put into each message as given; the stop line has no "%% ERROR:" prefix, and
// erTooManyElements gets the general "Unknown error" text with its info.
INSTANTIATE_TEST_SUITE_P(
    codes, error_lines,
    ::testing::Values(
        ErrorLineCase{"division_by_zero", erDivideByZero, U"", "%% ERROR: Attempted division by zero in Dungeon.tbl at line 12"},
        ErrorLineCase{"stop", erStopExecuted, U"", "STOP command executed in Dungeon.tbl at line 12"},
        ErrorLineCase{"invalid_index", erInvalidUserVarIndex, U"{x}",
                      "%% ERROR: %% Invalid user variable index: {x} in Dungeon.tbl at line 12"},
        ErrorLineCase{"no_such_table", erNoSuchTableRT, U"gems",
                      "%% ERROR: No such table as  gems  called during run in Dungeon.tbl at line 12"},
        ErrorLineCase{"fallback_text", erTooManyElements, U"abc",
                      "%% ERROR: Unknown error, possible information: abc in Dungeon.tbl at line 12"},
        ErrorLineCase{"include_too_deep", erIncludeTooDeep, U"",
                      "%% ERROR: INCLUDE greater than 7 files in Dungeon.tbl at line 12"},
        ErrorLineCase{"zero_length", erZeroLength, U"1-5",
                      "%% ERROR: No valid command found after range \"1-5\" in Dungeon.tbl at line 12"},
        ErrorLineCase{"test_error", erTestError, U"", "%% ERROR: Test error raised in Dungeon.tbl at line 12"}));

// With prefVerbose the error names the whole path; the trailing "+" holds "half a line "
// unfinished, and that text is written before the stop line, in place of the first empty line.
TEST(error_path, verbose_paths_name_the_whole_file_and_pending_text_comes_first) {
  CaptureHost host;
  host.prefs.prefVerbose = true;
  RandomGenerator random(1);
  Engine engine(host, random);
  const std::string path =
      testing::WriteTempFile("Dungeon.tbl", ".table t\nhalf a line +\n.stop\n");
  EXPECT_THROW(engine.ProcessTable(testing::Request(path)), EngineError);
  EXPECT_EQ(host.lines,
            (std::vector<std::string>{"half a line ",
                                      "STOP command executed in " + path + " at line 3", ""}));
}

// Without debug only the chosen entry "one" is written; with it, a report of more than ten lines,
// naming the table in lower case.
TEST(debug_report, writes_only_while_debug_is_on) {
  const std::string source = ".table Main\n.roll 1\n1 one\n";
  EXPECT_EQ(RunSource(source).lines, std::vector<std::string>{"one"});
  auto debug = RunSource(source, {.debug = true});
  EXPECT_GT(debug.lines.size(), 10u);
  EXPECT_NE(std::find(debug.lines.begin(), debug.lines.end(), "Executing table main 1 times"),
            debug.lines.end());
}

TEST(error_path, the_error_keeps_its_parts) {
  CaptureHost host;
  RandomGenerator random(1);
  Engine engine(host, random);
  auto divide = testing::EngineErrorOf([&] {
    engine.ProcessTable(
        testing::Request(testing::WriteTempFile("Parts.tbl", ".var x\n.table t\n\n.set x 1/0\n")));
  });
  ASSERT_TRUE(divide.has_value());
  EXPECT_EQ(divide->Kind(), RunEndKind::Error);
  EXPECT_EQ(divide->Code(), erDivideByZero);
  EXPECT_EQ(divide->Message(), "Attempted division by zero");
  EXPECT_EQ(divide->File(), "Parts.tbl");
  EXPECT_EQ(divide->Line(), 4);
  EXPECT_EQ(divide->Headline(), "ERROR: Attempted division by zero");
  EXPECT_STREQ(divide->what(), "ERROR: Attempted division by zero in Parts.tbl at line 4");
  auto stop = testing::EngineErrorOf([&] {
    engine.ProcessTable(testing::Request(testing::WriteTempFile("Stop.tbl", ".table t\n.stop\n")));
  });
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(stop->Headline(), "STOP command executed");
  EXPECT_STREQ(stop->what(), "STOP command executed in Stop.tbl at line 2");
}

}  // namespace
}  // namespace rollwright
