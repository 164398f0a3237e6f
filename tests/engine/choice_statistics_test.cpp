// Counting a run's choices: the counts agree with what the run did, a counted
// run writes what an uncounted one writes, and the two written forms.
#include <gtest/gtest.h>

#include "capture_host.h"
#include "choice_statistics.h"

namespace rollwright {
namespace {

using testing::Joined;

// Runs one table source through a fresh engine and keeps the host, generator and engine alive, so
// a test can read both the written lines and the counts afterwards.
struct CountedRun {
  CountedRun(const std::string& source, int count, bool counted, uint32_t seed = 7) : random(seed) {
    RunRequest request = testing::Request(testing::WriteTempFile("stats.tbl", source), count);
    request.countChoices = counted;
    engine.ProcessTable(request);
  }
  std::vector<TableStatistics> Statistics() const {
    // Joins the compiled tables with the counts the finished run kept, so it only means something
    // after the constructor's run.
    return ChoiceStatistics(engine.Compiled(), engine.Running().Counts);
  }
  // host and random must stay declared before engine, because members are built in declaration
  // order and engine's initializer takes both.
  testing::CaptureHost host;
  RandomGenerator random;
  Engine engine{host, random};
};

// Each pass of Main prints its entry, so the output tells which were chosen.
const std::string kTwoTables =
    ".table Main\n.roll <1d4>\n1-2 low [Sub]\n3 three\n4 four\n5-9 never\n"
    ".table Sub\n.roll <1d2>\n1 a\n2 b\n.table Unused\nnothing\n";

TEST(choice_statistics, counts_what_the_run_chose) {
  CountedRun run(kTwoTables, 400, true);
  const std::vector<TableStatistics> tables = run.Statistics();
  ASSERT_EQ(tables.size(), 2u);  // Unused never ran
  const TableStatistics& main = tables[0];
  EXPECT_EQ(main.name, U"Main");
  EXPECT_EQ(main.calls, 1);
  EXPECT_EQ(main.passes, 400);
  ASSERT_EQ(main.entries.size(), 4u);
  long long low = 0, three = 0, four = 0;
  for (const std::string& line : run.host.lines) {
    // A prefix test rather than equality, because the 1-2 entry's text is low [Sub], so its line
    // goes on past the word.
    low += line.rfind("low", 0) == 0;
    three += line == "three";
    four += line == "four";
  }
  EXPECT_EQ(main.entries[0].range, U"1-2");
  EXPECT_EQ(main.entries[0].chosen, low);
  EXPECT_EQ(main.entries[1].chosen, three);
  EXPECT_EQ(main.entries[2].chosen, four);
  EXPECT_EQ(main.entries[3].range, U"5-9");
  EXPECT_EQ(main.entries[3].chosen, 0);
  // Percent is chosen over passes times 100: for example, 190 lows out of 400 give 47.5.
  EXPECT_DOUBLE_EQ(main.entries[0].percent, 100.0 * double(low) / 400);
  // Sub runs once for every low roll of Main.
  EXPECT_EQ(tables[1].calls, low);
  EXPECT_EQ(tables[1].passes, low);
  EXPECT_EQ(tables[1].entries[0].chosen + tables[1].entries[1].chosen, low);
}

TEST(choice_statistics, expects_what_a_roll_fixed_by_its_text_gives) {
  // Varies is never called from Main, so only two tables come back despite the extra text.
  CountedRun run(kTwoTables + ".variable bonus\n.table Varies\n.roll <1d4>+{bonus}\n1-2 x\n", 10, true);
  const std::vector<TableStatistics> tables = run.Statistics();
  ASSERT_EQ(tables.size(), 2u);
  std::vector<double> expected;
  for (const EntryStatistics& entry : tables[0].entries) expected.push_back(entry.expected.value_or(-1));
  // A 1d4 over ranges 1-2, 3, 4 and 5-9 covers 2, 1, 1 and 0 of its 4 faces, hence 50, 25, 25 and
  // 0.
  EXPECT_EQ(expected, (std::vector<double>{50, 25, 25, 0}));
  EXPECT_EQ(tables[1].entries[0].expected, std::optional<double>(50));

  // A roll that reads a variable has no expected share.
  CountedRun varies(".variable bonus\n.table Varies\n.roll <1d4>+{bonus}\n1-2 x\n", 10, true);
  ASSERT_EQ(varies.Statistics().size(), 1u);
  EXPECT_FALSE(varies.Statistics()[0].entries[0].expected.has_value());
}

TEST(choice_statistics, counting_changes_nothing_a_run_writes) {
  CountedRun counted(kTwoTables, 200, true, 11);
  CountedRun plain(kTwoTables, 200, false, 11);
  // Both runs use seed 11, so any difference in the joined output could only come from counting.
  EXPECT_EQ(Joined(counted.host.lines), Joined(plain.host.lines));
  EXPECT_TRUE(plain.engine.Running().Counts.Calls.empty());
}

TEST(choice_statistics, a_pass_that_chooses_nothing_counts_as_a_pass) {
  // Called three times, two passes each; entry 2 may be chosen only once in the run.
  CountedRun run(
      ".table Main\n.gosub Pair 2\n.table Pair\n.morethan 1 ignore\n.roll 2\n1 one\n2 two\n", 3, true);
  const std::vector<TableStatistics> tables = run.Statistics();
  ASSERT_EQ(tables.size(), 2u);
  // .roll 2 always lands on entry 2, and .morethan 1 ignore lets it be chosen once, so only one of
  // the 6 passes chooses; the other five still count as passes.
  EXPECT_EQ(tables[1].calls, 3);
  EXPECT_EQ(tables[1].passes, 6);
  EXPECT_EQ(tables[1].entries[0].chosen, 0);
  EXPECT_EQ(tables[1].entries[1].chosen, 1);
  EXPECT_NEAR(tables[1].entries[1].percent, 100.0 / 6, 1e-9);
}

TEST(choice_statistics, writes_a_block_per_table_and_a_row_per_entry) {
  std::vector<TableStatistics> tables{
      {1, U"Hoard", 1, 4, {{2, U"1-3", 3, 75, 75.0}, {3, U"4", 1, 25, 25.0}, {4, U"21+", 0, 0, 0.0}}},
      {5, U"Gem", 2, 2, {{7, U"1", 2, 100, std::nullopt}}}};
  // The report puts a header and one row per entry under each table, writes time in the singular
  // for one call, marks zero-count rows never chosen, shows a missing expected share as a dash,
  // and separates tables with a blank line.
  EXPECT_EQ(Joined(StatisticsReport(tables)),
            "Table Hoard: called 1 time, 4 passes\n"
            "  range      chosen  percent  expected\n"
            "  1-3             3    75.0%     75.0%\n"
            "  4               1    25.0%     25.0%\n"
            "  21+             0     0.0%      0.0%  never chosen\n"
            "\n"
            "Table Gem: called 2 times, 2 passes\n"
            "  range      chosen  percent  expected\n"
            "  1               2   100.0%         -\n");
  // The tab-separated form has one header and one row per entry naming its table, with three
  // decimals and an empty last field where there is no expected share; the leading record numbers
  // appear in neither form.
  EXPECT_EQ(Joined(StatisticsTsv(tables)),
            "table\trange\tcount\tpercent\texpected_percent\n"
            "Hoard\t1-3\t3\t75.000\t75.000\n"
            "Hoard\t4\t1\t25.000\t25.000\n"
            "Hoard\t21+\t0\t0.000\t0.000\n"
            "Gem\t1\t2\t100.000\t\n");
}

}  // namespace
}  // namespace rollwright
