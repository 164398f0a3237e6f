// What rollwright-cli writes for table authors: the findings of --check and the
// statistics of --stats, on standard output.
#pragma once

#include "engine.h"

namespace rollwright {

// Writes the findings of the program the engine read; returns the exit status:
// 0 without findings, 1 with.
int WriteCheckReport(const Engine& engine, bool verbosePaths);

enum class StatisticsFormat { Human, Tsv };
// Writes the statistics of the run the engine made.
void WriteStatistics(const Engine& engine, StatisticsFormat format);

}  // namespace rollwright
