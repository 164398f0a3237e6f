// The odds calculator: exact distributions of the largest terms people ask
// about. Target: any term of up to 100 dice of 100 sides in under 0.1 s.
#include <benchmark/benchmark.h>

#include "expression_odds.h"

namespace rollwright {
namespace {

void Run(benchmark::State& state, const char* expression) {
  for (auto _ : state) {
    OddsAnswer answer = ExpressionOdds(expression);
    if (answer.problem != OddsAnswer::Problem::None) state.SkipWithError(answer.message.c_str());
    benchmark::DoNotOptimize(answer);
  }
}

void BM_OddsHundredD100(benchmark::State& state) { Run(state, "<100d100>"); }
BENCHMARK(BM_OddsHundredD100)->Unit(benchmark::kMillisecond);

void BM_OddsHighestHalfOfHundredD100(benchmark::State& state) { Run(state, "<h50|100d100+7>"); }
BENCHMARK(BM_OddsHighestHalfOfHundredD100)->Unit(benchmark::kMillisecond);

void BM_OddsLowestThreeOfHundredD100(benchmark::State& state) { Run(state, "<l3|100d100>"); }
BENCHMARK(BM_OddsLowestThreeOfHundredD100)->Unit(benchmark::kMillisecond);

void BM_OddsHighestNinetyNineOfHundredD100(benchmark::State& state) { Run(state, "<h99|100d100>"); }
BENCHMARK(BM_OddsHighestNinetyNineOfHundredD100)->Unit(benchmark::kMillisecond);

void BM_OddsTenOpenEndedD100(benchmark::State& state) { Run(state, "<10o100>"); }
BENCHMARK(BM_OddsTenOpenEndedD100)->Unit(benchmark::kMillisecond);

void BM_OddsHighestThreeOfFourD6(benchmark::State& state) { Run(state, "<h3|4d6>"); }
BENCHMARK(BM_OddsHighestThreeOfFourD6)->Unit(benchmark::kMillisecond);

void BM_OddsProductOfTwoTerms(benchmark::State& state) { Run(state, "<10d100>*<1d100>"); }
BENCHMARK(BM_OddsProductOfTwoTerms)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rollwright
