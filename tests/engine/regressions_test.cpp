// Regressions and hostile input: fixture files found by fuzzing or written to
// attack a limit, and big or binary inputs generated while the test runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "capture_host.h"

namespace rollwright {
namespace {

namespace fs = std::filesystem;
using testing::Joined;

const fs::path kRegressions = fs::path(ROLLWRIGHT_FIXTURES) / "regressions";

// Far more passes and table calls than any fixture needs: a run that uses them
// up has not ended by itself (the check stands in for a hang, without a timer).
// The engine asks the host once per kCallsPerAbortCheck of them.
constexpr long long kAbortBudget = 50'000'000 / Engine::kCallsPerAbortCheck;

// A run that the host stops once it has used up the abort budget.
testing::RunResult RunLimited(const std::string& path, testing::RunOptions settings = {}) {
  settings.abortAfterChecks = kAbortBudget;
  return testing::RunFile(path, settings);
}

// ---- Fixtures ------------------------------------------------------------------

class regression : public ::testing::TestWithParam<std::string> {};

TEST_P(regression, ends_by_itself_with_the_expected_output) {
  fs::path table = kRegressions / (GetParam() + ".tbl");
  fs::path expected = kRegressions / (GetParam() + ".expected");
  ASSERT_TRUE(fs::exists(expected)) << expected;
  testing::RunResult outcome =
      RunLimited(table.string(), testing::OptionsOf(testing::ReadWhole(table)));
  EXPECT_NE(outcome.kind, RunEndKind::Aborted) << "the run only ended when the test stopped it";
  EXPECT_EQ(Joined(outcome.lines), testing::ReadWhole(expected));
}

INSTANTIATE_TEST_SUITE_P(fixtures, regression,
                         ::testing::ValuesIn(testing::TableFilesIn(kRegressions)),
                         [](const auto& info) { return info.param; });

// ---- Generated input: too big or too binary to keep as a fixture ----------------

// A fresh folder for the files of one case.
using TempFolder = testing::TempFolder;

std::string LastLine(const testing::RunResult& outcome) {
  for (auto it = outcome.lines.rbegin(); it != outcome.lines.rend(); ++it)
    if (!it->empty()) return *it;
  return {};
}

struct HostileCase {
  std::string name;
  // Writes the files into the folder and returns the path of the file to run.
  std::function<std::string(TempFolder&)> write;
  // The last non-empty output line: the error line, or the last line written.
  std::function<std::string(const TempFolder&)> lastLine;
  size_t lines;  // output lines, error lines included
  testing::RunOptions options = {};
};

const std::string kMillion(1'000'000, 'x');

const HostileCase kHostileCases[] = {
    {"a_line_of_a_million_characters_is_wrapped",
     [](TempFolder& t) { return t.Write("long.tbl", ".table Long\n" + kMillion + "\n"); },
     [](const TempFolder&) { return std::string(80, 'x'); }, 1'000'000 / 80},
    {"a_million_character_name_in_braces_is_an_unknown_variable",
     [](TempFolder& t) { return t.Write("brace.tbl", ".table Brace\n{" + kMillion + "\n"); },
     [](const TempFolder&) {
       return std::string("%% ERROR: Invalid user variable  in brace.tbl at line 2");
     },
     3},
    {"a_template_of_a_million_escapes_expands_to_nothing",
     [](TempFolder& t) {
       std::string escapes;
       for (int i = 0; i < 500'000; ++i) escapes += "\\q";
       return t.Write("escapes.tbl", ".table Quiet\n<1d1>" + escapes + "!\n");
     },
     [](const TempFolder&) { return std::string("1!"); }, 1},
    {"a_template_that_expands_beyond_a_million_characters_ends_the_run",
     [](TempFolder& t) {
       // 4000 copies of a text variable at its 255 characters: 1,020,000 characters.
       std::string copies;
       for (int i = 0; i < 4000; ++i) copies += "{tale}";
       return t.Write("tale.tbl", ".var tale text\n.table Tale\n.text tale is " +
                                      std::string(300, 't') + "\n" + copies + "\n");
     },
     [](const TempFolder&) {
       return std::string(
           "%% ERROR: Limit exceeded: expanded text longer than 1000000 characters in tale.tbl "
           "at line 4");
     },
     3},
    // Error lines quote input briefly and visibly: a huge word makes no huge
    // line, and a NUL byte cannot cut the line short where it becomes a C string.
    {"a_huge_bad_word_is_quoted_in_part",
     [](TempFolder& t) { return t.Write("word.tbl", kMillion + "\n"); },
     [](const TempFolder&) {
       return "%% ERROR: Invalid keyword " + std::string(64, 'x') +
              "\u2026 found in word.tbl at line 1";
     },
     3},
    {"a_huge_table_call_is_quoted_in_part",
     [](TempFolder& t) { return t.Write("call.tbl", ".table Call\n[" + kMillion + "]\n"); },
     [](const TempFolder&) {
       return "%% ERROR: No such table as  " + std::string(64, 'x') +
              "\u2026  called during run in call.tbl at line 2";
     },
     3},
    {"control_characters_in_a_quoted_name_are_shown",
     [](TempFolder& t) {
       static const char kSource[] = ".table Call\n.gosub a\0b\x1b[2Jc\x7f\n";
       return t.Write("control.tbl", std::string(kSource, sizeof kSource - 1));
     },
     [](const TempFolder&) {
       return std::string(
           "%% ERROR: No such table as  a\u2400b\u241b[2Jc\u2421  called during run in control.tbl "
           "at line 2");
     },
     3},
    {"nul_bytes_are_read_as_characters",
     [](TempFolder& t) {
       static const char kSource[] = ".table Nul\nbefore\0after\n\0\0\n";
       return t.Write("nul.tbl", std::string(kSource, sizeof kSource - 1));
     },
     [](const TempFolder&) { return std::string("before\0after", 12); }, 1},
    {"invalid_utf8_is_read_as_windows_1252",
     [](TempFolder& t) {
       return t.Write("latin.tbl", ".table Latin\ncaf\xe9 \xff\xfe\x80 \xc3\x28\n");
     },
     [](const TempFolder&) { return std::string("caf\u00e9 \u00ff\u00fe\u20ac \u00c3("); }, 1},
    {"nested_includes_share_one_size_limit",
     [](TempFolder& t) {
       // Each file stays below the limit, together they do not: the third file
       // is refused before it is read, so seven such levels cannot fill memory.
       const std::string first = ".include two.tbl\n";
       std::string two = t.Write("two.tbl", ".include three.tbl\n");
       fs::resize_file(two, 2u << 20);  // the rest reads as NUL bytes
       std::string three = t.Write("three.tbl", ".table Never\n");
       fs::resize_file(three, 63u << 20);  // sparse: costs no disk space
       return t.Write("one.tbl", first + ".table One\nx\n");
     },
     [](const TempFolder& t) {
       return "%% ERROR: Limit exceeded: table files of one run larger than 64 MiB together: " +
              t.Path("three.tbl") + " in one.tbl at line 1";
     },
     3},
    // The records number what they hold in fields of fixed width: a file that
    // would outgrow one ends with the limit's error, however high the item
    // limit is set, and never wraps a number.
    {"items_beyond_what_records_can_number_end_the_reading",
     [](TempFolder& t) {
       std::string lines = ".table Many\n";
       for (int i = 0; i < 524'288; ++i) lines += "1 a\n";
       return t.Write("many.tbl", lines);
     },
     [](const TempFolder&) {
       return std::string(
           "%% ERROR: Limit exceeded: table files with more than 1048575 tables, entries, "
           "statements, lists, list lines and variables in many.tbl at line 524287");
     },
     3, testing::RunOptions{.limits = {.maxItems = 100'000'000}}},
    {"files_beyond_what_statements_can_number_end_the_reading",
     [](TempFolder& t) {
       t.Write("empty.tbl", "");
       std::string includes;
       for (int i = 0; i < kMostSourceFiles + 1; ++i) includes += ".include empty.tbl\n";
       return t.Write("one.tbl", includes + ".table One\nx\n");
     },
     [](const TempFolder& t) {
       return "%% ERROR: Limit exceeded: table files that read more than 8191 files in one.tbl at line 8191";
     },
     3},
};

class hostile_input : public ::testing::TestWithParam<HostileCase> {};

TEST_P(hostile_input, ends_by_itself_with_a_clear_last_line) {
  const HostileCase& c = GetParam();
  TempFolder folder;
  testing::RunResult outcome = RunLimited(c.write(folder), c.options);
  EXPECT_NE(outcome.kind, RunEndKind::Aborted) << "the run only ended when the test stopped it";
  EXPECT_EQ(LastLine(outcome), c.lastLine(folder));
  EXPECT_EQ(outcome.lines.size(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(generated, hostile_input, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace rollwright
