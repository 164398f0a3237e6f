// Table and statement execution: golden runs of the fixture folder, the bundled
// examples, and the limits, abort and state checks that need the engine itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "capture_host.h"

namespace rollwright {
namespace {

namespace fs = std::filesystem;
using testing::CaptureHost;
using testing::Joined;

// ---- Golden runs -------------------------------------------------------------

const fs::path kRunFixtures = fs::path(ROLLWRIGHT_FIXTURES) / "run";

// Each parameter is a fixture's base name: the test appends ".tbl" and ".expected" to it, and the
// instantiation below reuses it as the test's name.
class golden_run : public ::testing::TestWithParam<std::string> {};

TEST_P(golden_run, writes_exactly_the_expected_output) {
  fs::path table = kRunFixtures / (GetParam() + ".tbl");
  fs::path expected = kRunFixtures / (GetParam() + ".expected");
  ASSERT_TRUE(fs::exists(expected)) << expected;
  // The run options come from the table's own text through OptionsOf, so each fixture carries its
  // own run settings.
  auto result = testing::RunFile(table.string(), testing::OptionsOf(testing::ReadWhole(table)));
  // The joined output lines must equal the expected file byte for byte, so any extra, missing or
  // reordered line fails.
  EXPECT_EQ(Joined(result.lines), testing::ReadWhole(expected));
}

// Naming each instance after its parameter makes a failure point straight at the fixture file.
INSTANTIATE_TEST_SUITE_P(fixtures, golden_run,
                         ::testing::ValuesIn(testing::TableFilesIn(kRunFixtures)),
                         [](const auto& info) { return info.param; });

// ---- The bundled examples ----------------------------------------------------

const fs::path kExamples = fs::path(ROLLWRIGHT_EXAMPLES);

class example_table : public ::testing::TestWithParam<std::string> {};

TEST_P(example_table, runs_cleanly) {
  // Two seeds give each example two different sets of dice rolls, with five passes each, so an
  // error that only some rolls reach has two chances to appear.
  for (uint32_t seed : {7u, 1234u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto result = testing::RunFile((kExamples / (GetParam() + ".tbl")).string(),
                                   {.count = 5, .seed = seed});
    EXPECT_TRUE(result.finished) << result.error << "\n" << Joined(result.lines);
    EXPECT_FALSE(result.lines.empty());
    for (const auto& line : result.lines) {
      // Finishing is not enough: any written line that carries an error marker or the stop message
      // also fails the example.
      EXPECT_EQ(line.find("%% ERROR"), std::string::npos) << line;
      EXPECT_EQ(line.find("STOP command executed"), std::string::npos) << line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(examples, example_table,
                         ::testing::ValuesIn(testing::TableFilesIn(kExamples)),
                         [](const auto& info) { return info.param; });

// ---- Runs that look inside the engine ----------------------------------------

// A run whose engine is kept, for tests that inspect state after it.
struct EngineRun : testing::KeptRun {
  // The source goes to a temporary file named run.tbl, which is why the error messages below name
  // run.tbl.
  explicit EngineRun(const std::string& source, int count = 1, bool debug = false)
      : KeptRun(testing::WriteTempFile("run.tbl", source), {.count = count, .debug = debug}) {}
  double Number(const char32_t* name) const {
    // The variable's index is looked up by name in the compiled program, then its number is read
    // from the running state at that index.
    return engine.Running().Vars[size_t(engine.Compiled().UserVarNamed(name))].NumberContent;
  }
  const TableRun& Table(const char32_t* name) const {
    return engine.Running().Tables[size_t(engine.Compiled().TableNamed(name))];
  }
};

TEST(table_execution, runs_every_requested_pass_even_beyond_the_pass_limit) {
  // 9999 requested passes are more than the pass limit, yet every one runs and adds to the
  // variable.
  EngineRun run(".var passes\n.table Spin\n.add 1 to passes\n", 9999);
  ASSERT_TRUE(run.finished) << run.error;
  EXPECT_EQ(run.Number(U"passes"), 9999);
}

TEST(table_execution, fails_at_the_5001st_pass_beyond_the_requested_ones) {
  // Each pass asks for one more: only the pass limit can end this table.
  EngineRun run(".var passes\n.table Spin\n.add 1 to passes\n.set $more_rolls 1\n", 3);
  ASSERT_FALSE(run.finished);
  // This message names the table in lower case, while the recursion message below keeps "Self" as
  // written; both are compared in full.
  EXPECT_EQ(run.error, "ERROR: Infinite loop detected in table spin in run.tbl at line 4");
  EXPECT_EQ(run.Number(U"passes"), 5003);
}

TEST(table_execution, allows_63_open_executions_and_fails_at_the_64th) {
  EngineRun run(".var depth\n.table Self\n.add 1 to depth\n.gosub Self\n");
  ASSERT_FALSE(run.finished);
  EXPECT_EQ(run.error, "ERROR: Recursion too deep in table Self in run.tbl at line 4");
  EXPECT_EQ(run.Number(U"depth"), 63);
}

TEST(table_execution, a_count_of_zero_or_less_runs_only_the_init_entry) {
  // A count of zero or less still runs Sub's .init block once, but its regular entry "pass" is
  // never written.
  for (const char* count : {"0", "-2"}) {
    SCOPED_TRACE(count);
    auto result = testing::RunSource(std::string(".table Main\n.gosub Sub ") + count +
                                     "\n.table Sub\n.init\ninit\n.endinit\npass\n");
    ASSERT_TRUE(result.finished) << result.error;
    EXPECT_EQ(result.lines, std::vector<std::string>{"init"});
  }
}

TEST(table_execution, a_roll_override_holds_for_every_pass_of_its_call_only) {
  // <1d1> always rolls 1, so all 3 passes of the first call pick "one"; the second call has no
  // override and takes ".roll 2", which picks "two".
  auto result = testing::RunSource(
      ".table Main\n.gosub Sub 3 <1d1>\n.gosub Sub\n"
      ".table Sub\n.roll 2\n1 one\n2 two\n");
  ASSERT_TRUE(result.finished) << result.error;
  EXPECT_EQ(result.lines, (std::vector<std::string>{"one", "one", "one", "two"}));
}

TEST(table_execution, more_rolls_counts_down_and_returns_to_the_callers_value) {
  // Main runs 2 passes: $more_rolls reads 1 and then 0 in Main, counts 2, 1, 0 inside each call of
  // Sub, and is back to Main's value after each call returns.
  auto result = testing::RunSource(
      ".table Main\nmain has {$more_rolls} to go\n.gosub Sub 3\nback to {$more_rolls}\n"
      ".table Sub\nsub has {$more_rolls} to go\n",
      {.count = 2});
  ASSERT_TRUE(result.finished) << result.error;
  std::vector<std::string> expected = {
      "main has 1 to go", "sub has 2 to go", "sub has 1 to go", "sub has 0 to go", "back to 1",
      "main has 0 to go", "sub has 2 to go", "sub has 1 to go", "sub has 0 to go", "back to 0"};
  EXPECT_EQ(result.lines, expected);
}

TEST(table_execution, bound_statements_are_recorded_without_changing_the_choice) {
  // The roll of 8 lies outside both recorded bounds, yet the entry 8 is still chosen; the bounds
  // only show up in the table's run state.
  EngineRun run(".table Main\n.over 3 reroll\n.under 5 ignore\n.roll 8\n8 eight\n");
  ASSERT_TRUE(run.finished) << run.error;
  EXPECT_EQ(run.host.lines, std::vector<std::string>{"eight"});
  const TableRun& table = run.Table(U"main");
  EXPECT_EQ(table.LowerBound, 3);
  EXPECT_EQ(table.LowerOOB, OOBreroll);
  EXPECT_EQ(table.UpperBound, 5);
  EXPECT_EQ(table.UpperOOB, OOBignore);
}

TEST(table_execution, reset_restores_the_defaults_of_the_named_table) {
  // Other changes its limits and locks entry 1 out; Main then resets it by its lower-case name
  // after the call, so the checks below see only the defaults.
  EngineRun run(
      ".table Main\n.gosub Other\n.reset other\n"
      ".table Other\n.morethan 1 next\n.over 2 ignore\n.under 9 reroll\n.roll 1\n1 .lockout\n");
  ASSERT_TRUE(run.finished) << run.error;
  const TableRun& table = run.Table(U"other");
  EXPECT_EQ(table.MaxUses, MaxInt);
  EXPECT_EQ(table.MaxOOB, OOBnone);
  EXPECT_EQ(table.LowerBound, ERRORCODE);
  EXPECT_EQ(table.UpperBound, MaxInt);
  EXPECT_EQ(table.UpperOOB, OOBnone);
  EXPECT_EQ(table.EntriesLocked, 0);
  const TableHeaderType& header =
      run.engine.Compiled().TableHeader[run.engine.Compiled().TableNamed(U"other")];
  // Every regular entry, from FirstRegular over NumRegulars entries, must have its lockout and its
  // use count cleared by the reset.
  for (int e = header.FirstRegular; e < header.FirstRegular + header.NumRegulars; ++e) {
    EXPECT_FALSE(run.engine.Running().Entries[e].Lockout);
    EXPECT_EQ(run.engine.Running().Entries[e].Used, 0);
  }
}

TEST(table_execution, debug_runs_trace_each_pass_and_statement) {
  // With debug on, the trace lines are written to the host among the output, so each one is looked
  // for by exact text.
  EngineRun run(".table Main\n.chanceof 1 2 skipped\n.roll 3\n", 1, /*debug=*/true);
  ASSERT_TRUE(run.finished) << run.error;
  const auto& lines = run.host.lines;
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has(std::string(30, '-')));
  EXPECT_TRUE(has("Executing table main 1 times"));
  EXPECT_TRUE(has("Keyword : chanceeq"));
  // The printout keyword is traced even though the chance test leaves its line unwritten.
  EXPECT_TRUE(has("Keyword : printout"));  // written also for the skipped line
  EXPECT_TRUE(has("Keyword : roll"));
  EXPECT_TRUE(has("ROLL - result: 3"));
}

TEST(table_execution, timestamp_names_the_table_in_lower_case) {
  auto result = testing::RunSource(".table Treasure\nbefore\n.timestamp\n");
  ASSERT_TRUE(result.finished) << result.error;
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_EQ(result.lines[0], "before");
  // rfind at position 0 is a starts-with test: the line must begin with the table name in lower
  // case followed by ".tbl ".
  EXPECT_EQ(result.lines[1].rfind("treasure.tbl ", 0), 0u) << result.lines[1];
  // More than 8 characters must follow that prefix.
  EXPECT_GT(result.lines[1].size(), std::string("treasure.tbl ").size() + 8);
}

// ---- Arithmetic that has no finite result --------------------------------------

struct ArithmeticCase {
  const char* name;
  std::string statements;
  std::string info;
};

// GoogleTest prints a parameter through PrintTo, so a failing case shows its name rather than the
// hundreds of digits in its statements.
void PrintTo(const ArithmeticCase& c, std::ostream* os) { *os << c.name; }

class arithmetic_failure : public ::testing::TestWithParam<ArithmeticCase> {};

TEST_P(arithmetic_failure, ends_the_run_with_an_error_line) {
  const auto& c = GetParam();
  // x is declared decimal, and RunSource names the file test.tbl, which the expected message
  // includes.
  auto result = testing::RunSource(".var x decimal\n.table Main\n" + c.statements + "\n");
  ASSERT_FALSE(result.finished);
  EXPECT_EQ(result.kind, RunEndKind::Error);
  // Only the start of the error is compared, because the message goes on with the line it came
  // from.
  EXPECT_EQ(result.error.rfind("ERROR: Invalid arithmetic result: " + c.info + " in test.tbl", 0), 0u)
      << result.error;
}

const std::string kHuge(300, '9');  // about 1e300: finite, but its square is not
const std::string kHugest(308, '9');  // about 1e308, near the largest double

// Worked numbers: 1e300 times 1e300 is 1e600; 1e308 plus 1e308 is about 2e308; -1e308 minus 1e308
// is about -2e308. The largest double is about 1.8e308, so each of these results overflows.
INSTANTIATE_TEST_SUITE_P(
    cases, arithmetic_failure,
    ::testing::Values(
        ArithmeticCase{"square_root_of_a_negative", ".set x -9\n.squareroot x",
                       "square root of a negative number (-9)"},
        ArithmeticCase{"product", ".set x " + kHuge + "\n.multiply x by {x}",
                       "the result of multiply is too large"},
        ArithmeticCase{"square", ".set x " + kHuge + "\n.square x", "the result of square is too large"},
        ArithmeticCase{"sum", ".set x " + kHugest + "\n.add {x} to x", "the result of add is too large"},
        ArithmeticCase{"difference", ".set x -" + kHugest + "\n.subtract 0-{x} from x",
                       "the result of subtract is too large"},
        ArithmeticCase{"increase", ".set x " + kHugest + "\n.increase x by 500",
                       "the result of increase is too large"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Stopping a runaway run ----------------------------------------------------

// Asks to stop once the run has written a given number of lines.
class StopAfterLines : public CaptureHost {
 public:
  explicit StopAfterLines(size_t limit) : limit_(limit) {}
  // The abort is requested once the captured lines reach the limit and on every check after that.
  bool AbortRequested() override { return lines.size() >= limit_; }
  bool LetMessagesThrough() override { return false; }

 private:
  size_t limit_;
};

TEST(abort_request, stops_a_runaway_table_and_keeps_the_output) {
  // The table keeps $more_rolls up and calls another table on every pass, so
  // neither the pass limit nor the nesting limit ever ends it.
  StopAfterLines host(500);
  RandomGenerator random(1);
  Engine engine(host, random);
  std::string path = testing::WriteTempFile(
      "runaway.tbl", ".table Forever\n.set $more_rolls 5\n.gosub Line\n.table Line\nagain\n");
  // The run must end with the "Run aborted" message and the Aborted kind, and not with an ordinary
  // error.
  testing::ExpectEngineError([&] { engine.ProcessTable(testing::Request(path)); }, "Run aborted",
                             RunEndKind::Aborted);
  // At least the limit is asserted, not exactly it, because lines can be written before the next
  // abort check.
  ASSERT_GE(host.lines.size(), 500u);
  for (const auto& line : host.lines) EXPECT_EQ(line, "again");
}

TEST(abort_request, keeps_the_line_in_progress_as_an_error_does) {
  // Every pass joins a word to one line that wraps at the page width: the
  // abort comes while a partial line is pending.
  StopAfterLines host(3);
  RandomGenerator random(1);
  Engine engine(host, random);
  std::string path = testing::WriteTempFile(
      "joined.tbl", ".table Forever\n.set $more_rolls 5\n.gosub Word\n.table Word\nword +\n");
  testing::ExpectEngineError([&] { engine.ProcessTable(testing::Request(path)); }, "Run aborted",
                             RunEndKind::Aborted);
  ASSERT_GE(host.lines.size(), 4u);
  const std::string& last = host.lines.back();
  EXPECT_FALSE(last.empty());
  // A last line shorter than the first full wrapped line shows that the partial joined line was
  // written out and not dropped.
  EXPECT_LT(last.size(), host.lines.front().size()) << "the partial line was dropped";
  EXPECT_EQ(last.rfind("word ", 0), 0u) << last;
}

TEST(abort_request, is_answered_while_one_long_text_is_cut_into_lines) {
  // One print statement of a million characters makes 12,500 lines at width 80.
  auto result = testing::RunSource(".table Long\n" + std::string(1'000'000, 'y') + "\n",
                                   {.abortAfterChecks = 10});
  EXPECT_EQ(result.kind, RunEndKind::Aborted);
  EXPECT_FALSE(result.finished);
  EXPECT_LT(result.lines.size(), 12'500u);
}

// ---- Streaming ---------------------------------------------------------------

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
// Keeps no lines; notes how much heap is in use at two points of the run.
class MeasuringHost : public EngineHost {
 public:
  // mallinfo2 needs glibc 2.33 or later, hence the guard; uordblks is the heap in use, sampled at
  // the 100th and 9900th line.
  void AppendOutputLine(std::string_view) override {
    ++count;
    if (count == 100) early = mallinfo2().uordblks;
    if (count == 9900) late = mallinfo2().uordblks;
  }
  void ClearOutput() override {}
  EnginePreferences Preferences() const override { return {}; }

  long long count = 0;
  size_t early = 0, late = 0;
};

TEST(streaming, memory_does_not_grow_with_the_run_count) {
  MeasuringHost host;
  RandomGenerator random(1);
  Engine engine(host, random);
  std::string path = testing::WriteTempFile(
      "stream.tbl",
      ".table Many\n.gosub Line\n.table Line\n.roll <1d6>\nline {$roll} of a long run, "
      "written and forgotten\n");
  // Each of the 9999 passes of Many calls Line once, which writes one line.
  engine.ProcessTable(testing::Request(path, 9999));
  EXPECT_EQ(host.count, 9999);
  // 9800 lines of about 45 characters would hold several hundred kilobytes.
  EXPECT_LT(host.late, host.early + 16 * 1024) << "heap grew from " << host.early << " to " << host.late;
}

// Notes the heap in use whenever a line has been read; keeps no output.
class ReadingMeasuringHost : public EngineHost {
 public:
  void AppendOutputLine(std::string_view) override {}
  void ClearOutput() override {}
  // The first sample is kept as the baseline and the largest sample as the peak; returning false
  // lets nothing through.
  bool LetMessagesThrough() override {
    const struct mallinfo2 heap = mallinfo2();
    const size_t used = heap.uordblks + heap.hblkhd;  // large blocks are mapped apart
    if (first == 0) first = used;
    most = std::max(most, used);
    return false;
  }
  EnginePreferences Preferences() const override { return {}; }

  size_t first = 0, most = 0;
};

TEST(streaming, a_long_line_is_read_without_copies_of_it) {
  // Read, the line is four bytes a character. The reader kept it as read, as
  // prepared and as the words left, at 14 bytes a character in all; one copy
  // and the statement's text take 9.
  constexpr size_t kCharacters = 4'000'000;
  ReadingMeasuringHost host;
  RandomGenerator random(1);
  Engine engine(host, random);
  std::string path = testing::WriteTempFile(
      "long.tbl", ".table Long\n" + std::string(kCharacters, 'y') + "\n.table Next\nx\n");
  engine.ProcessTable(testing::Request(path));
  // 11 bytes a character, 44 MB in all, lies above the 9 of one copy plus the statement's text and
  // below the 14 of keeping three copies.
  EXPECT_LT(host.most - host.first, 11 * kCharacters) << "heap grew by " << host.most - host.first;
}
#endif

}  // namespace
}  // namespace rollwright
