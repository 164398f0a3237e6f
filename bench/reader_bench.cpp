// Reader throughput: lines of a generated 100,000-line table file read per
// second in a parse-only run with debug lines off.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine.h"

namespace rollwright {
namespace {

class SilentHost : public EngineHost {
 public:
  explicit SilentHost(EnginePreferences prefs) : prefs_(prefs) {}
  void AppendOutputLine(std::string_view) override {}
  void ClearOutput() override {}
  EnginePreferences Preferences() const override { return prefs_; }

 private:
  EnginePreferences prefs_;
};

constexpr int kLines = 100'000;

// A file of 1,000 tables of 100 lines each, with the line kinds a real file
// mixes: comments, variables, rolls, ranges, conditions, statements and lists.
std::string WriteBenchFile() {
  auto path = std::filesystem::temp_directory_path() /
              ("rollwright-reader-bench-" + std::to_string(getpid()) + ".tbl");
  std::ofstream out(path, std::ios::binary);
  int written = 0;
  for (int t = 0; written < kLines; ++t) {
    out << ".table Table" << t << "\n"
        << ".var gold" << t << "\n"
        << ": rolls and entries\n"
        << ".roll 1d80\n";
    written += 4;
    for (int e = 1; e <= 80 && written < kLines; ++e, ++written)
      out << e << " You find " << e << " gold pieces and a {gold" << t << "} in the "
          << (e % 2 ? "cellar" : "attic") << ".\n";
    for (int s = 0; s < 6 && written < kLines; ++s, ++written)
      out << (s % 2 ? ".add 5 to gold" : ".if gold > 3 .print Rich ") << t << "\n";
    if (written + 10 > kLines) continue;
    out << ".list Colors" << t << "\n";
    for (int l = 1; l <= 9; ++l) out << l << " colour" << l << " unused words\n";
    written += 10;
  }
  return path.string();
}

void BM_ReadHundredThousandLines(benchmark::State& state) {
  static const std::string path = WriteBenchFile();
  EnginePreferences prefs;
  prefs.parseonly = true;
  prefs.debugcode = false;
  SilentHost host(prefs);
  RandomGenerator random(1);
  Engine engine(host, random);
  RunRequest request;
  request.path = path;
  for (auto _ : state) {
    engine.ProcessTable(request);
    benchmark::DoNotOptimize(engine.Compiled().NumTableLines());
  }
  state.counters["lines"] =
      benchmark::Counter(double(state.iterations()) * kLines, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadHundredThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rollwright
