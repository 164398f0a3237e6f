// The --check and --stats reports of rollwright-cli.
#include "author_reports.h"

#include <cstdio>

#include "choice_statistics.h"
#include "table_check.h"

namespace rollwright {
namespace {

// Writes each line by its size, so every byte of it goes out, then a line break; stdout is flushed
// once, after the last line.
void WriteLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
}

}  // namespace

int WriteCheckReport(const Engine& engine, bool verbosePaths) {
  const std::vector<CheckFinding> findings = CheckProgram(engine.Compiled());
  WriteLines(CheckReport(engine.Compiled(), findings, verbosePaths));
  // The status depends only on whether there are findings: none gives 0, one or more give 1.
  return findings.empty() ? 0 : 1;
}

void WriteStatistics(const Engine& engine, StatisticsFormat format) {
  const std::vector<TableStatistics> tables =
      ChoiceStatistics(engine.Compiled(), engine.Running().Counts);
  // Tsv selects the tab-separated rows; any other format gets the report for reading.
  WriteLines(format == StatisticsFormat::Tsv ? StatisticsTsv(tables) : StatisticsReport(tables));
}

}  // namespace rollwright
