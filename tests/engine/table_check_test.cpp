// The checks of a table file: each kind of finding beside its expected report
// (fixtures/check), the bundled examples checking clean, and a check that
// reads a file without running any of it.
#include <gtest/gtest.h>

#include <filesystem>

#include "capture_host.h"
#include "table_check.h"

namespace rollwright {
namespace {

namespace fs = std::filesystem;
using testing::Joined;

const fs::path kChecks = fs::path(ROLLWRIGHT_FIXTURES) / "check";

// The report of a check of the file at `path`, read as --check reads it.
std::string CheckReportOf(const std::string& path) {
  testing::KeptRun run(path, {.parseOnly = true});
  if (!run.finished) return "(read error) " + run.error;
  const Program& program = run.engine.Compiled();
  return Joined(CheckReport(program, CheckProgram(program), false));
}

class table_check : public ::testing::TestWithParam<std::string> {};

TEST_P(table_check, reports_the_expected_findings) {
  const fs::path table = kChecks / (GetParam() + ".tbl");
  const fs::path expected = kChecks / (GetParam() + ".expected");
  ASSERT_TRUE(fs::exists(expected)) << expected;
  EXPECT_EQ(CheckReportOf(table.string()), testing::ReadWhole(expected));
}

INSTANTIATE_TEST_SUITE_P(fixtures, table_check, ::testing::ValuesIn(testing::TableFilesIn(kChecks)),
                         [](const auto& info) { return info.param; });

class bundled_example : public ::testing::TestWithParam<std::string> {};

TEST_P(bundled_example, checks_clean) {
  const fs::path table = fs::path(ROLLWRIGHT_EXAMPLES) / (GetParam() + ".tbl");
  EXPECT_EQ(CheckReportOf(table.string()), GetParam() + ".tbl: no warnings\n");
}

INSTANTIATE_TEST_SUITE_P(examples, bundled_example,
                         ::testing::ValuesIn(testing::TableFilesIn(ROLLWRIGHT_EXAMPLES)),
                         [](const auto& info) { return info.param; });

TEST(table_check, reads_the_file_without_running_a_statement) {
  // A run would stop at once and write text; reading alone does neither.
  const std::string path = testing::WriteTempFile("stops.tbl", ".table Main\n.stop\nwritten\n");
  testing::KeptRun run(path, {.parseOnly = true});
  ASSERT_TRUE(run.finished) << run.error;
  for (const std::string& line : run.host.lines) {
    EXPECT_EQ(line.find("STOP command executed"), std::string::npos) << line;
    EXPECT_NE(line, "written");
  }
  EXPECT_EQ(Joined(CheckReport(run.engine.Compiled(), CheckProgram(run.engine.Compiled()), false)),
            "stops.tbl: no warnings\n");
}

TEST(table_check, names_whole_paths_when_asked) {
  testing::TempFolder folder;
  const std::string path =
      folder.Write("top.tbl", ".table Top\n[Part]\n.include more\n");
  folder.Write("more.tbl", ".table Part\n[Gone]\n");
  testing::KeptRun run(path, {.parseOnly = true});
  ASSERT_TRUE(run.finished) << run.error;
  const Program& program = run.engine.Compiled();
  EXPECT_EQ(Joined(CheckReport(program, CheckProgram(program), true)),
            folder.Path("more.tbl") + ":2: warning: call of [Gone]: there is no table named Gone\n" +
                path + ": 1 warning\n");
}

}  // namespace
}  // namespace rollwright
