// Dice and expression throughput: terms and expressions evaluated per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "engine.h"

namespace rollwright {
namespace {

class SilentHost : public EngineHost {
 public:
  void AppendOutputLine(std::string_view) override {}
  void ClearOutput() override {}
  EnginePreferences Preferences() const override { return {}; }
};

// An engine after a run of a small file that sets one variable, for the
// expressions that read one.
struct Bench {
  Bench() {
    const auto path = std::filesystem::temp_directory_path() /
                      ("rollwright-dice-bench-" + std::to_string(getpid()) + ".tbl");
    std::ofstream(path, std::ios::binary) << ".var level\n.table t\n.set level 5\n";
    RunRequest request;
    request.path = path.string();
    // Every die is a step of the run: millions of iterations must not end it.
    request.limits.maxSteps = LLONG_MAX;
    engine.ProcessTable(request);
    std::filesystem::remove(path);
  }
  // Evaluates `text` once per iteration and reports the rate as "evaluations".
  void Run(benchmark::State& state, const Text& text) {
    for (auto _ : state) benchmark::DoNotOptimize(engine.PlainEvaluate(text));
    state.counters["evaluations"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  }
  SilentHost host;
  RandomGenerator random{1};
  Engine engine{host, random};
};

void BM_DiceThreeD6PlusTwo(benchmark::State& state) { Bench().Run(state, U"<3d6+2>"); }
BENCHMARK(BM_DiceThreeD6PlusTwo);

void BM_DiceHighestThreeOfFour(benchmark::State& state) { Bench().Run(state, U"<h3|4d6>"); }
BENCHMARK(BM_DiceHighestThreeOfFour);

void BM_DiceOpenEndedPercentile(benchmark::State& state) { Bench().Run(state, U"<1o100>"); }
BENCHMARK(BM_DiceOpenEndedPercentile);

// A selection over a thousand dice: a bounded heap of 500 results.
void BM_DiceKeepHalfOfThousand(benchmark::State& state) { Bench().Run(state, U"<h500|1000d6>"); }
BENCHMARK(BM_DiceKeepHalfOfThousand);

// Terms already read, as a text plan keeps its lone dice terms: the roll alone,
// through RollDice's shortcuts and through the general roll they stand in for.
void RollReadTerm(benchmark::State& state, const char32_t* text, bool general) {
  Bench bench;
  const DiceType dice = bench.engine.ParseDice(text);
  Engine& engine = bench.engine;
  for (auto _ : state)
    benchmark::DoNotOptimize(general ? engine.RollAnyDice(dice) : engine.RollDice(dice));
  state.counters["rolls"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_RollReadTerm(benchmark::State& state, const char32_t* text) {
  RollReadTerm(state, text, false);
}
void BM_RollReadTermGenerally(benchmark::State& state, const char32_t* text) {
  RollReadTerm(state, text, true);
}
BENCHMARK_CAPTURE(BM_RollReadTerm, three_d6_plus_two, U"<3d6+2>");
BENCHMARK_CAPTURE(BM_RollReadTermGenerally, three_d6_plus_two, U"<3d6+2>");
BENCHMARK_CAPTURE(BM_RollReadTerm, highest_three_of_four, U"<h3|4d6>");
BENCHMARK_CAPTURE(BM_RollReadTermGenerally, highest_three_of_four, U"<h3|4d6>");
BENCHMARK_CAPTURE(BM_RollReadTerm, lowest_two_of_five, U"<l2|5d10+3>");
BENCHMARK_CAPTURE(BM_RollReadTermGenerally, lowest_two_of_five, U"<l2|5d10+3>");

void BM_ExpressionArithmetic(benchmark::State& state) { Bench().Run(state, U"(12+30)*2-40/8"); }
BENCHMARK(BM_ExpressionArithmetic);

void BM_ExpressionWithVariableAndDice(benchmark::State& state) {
  Bench().Run(state, U"{level}*10+<2d6>+(<1d4>+1)*2");
}
BENCHMARK(BM_ExpressionWithVariableAndDice);

}  // namespace
}  // namespace rollwright
