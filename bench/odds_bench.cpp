// The odds calculator: exact distributions of the largest terms people ask
// about. Target: any term of up to 100 dice of 100 sides in under 0.1 s.
#include <benchmark/benchmark.h>

#include <string>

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

// Every kind of term of up to 100 dice of 100 sides: plain, keeping some,
// open-ended, keeping some of open-ended dice, with bonuses.
struct Term {
  const char* name;
  const char* expression;
};
constexpr Term kTerms[] = {
    {"HundredD100", "<100d100>"},
    {"HundredD100TimesThree", "<100d100*3>"},
    {"HighestHalfOfHundredD100", "<h50|100d100+7>"},
    {"LowestThreeOfHundredD100", "<l3|100d100>"},
    {"HighestNinetyNineOfHundredD100", "<h99|100d100>"},
    {"HighestThreeOfFourD6", "<h3|4d6>"},
    {"TenOpenEndedD100", "<10o100>"},
    {"TwentyOpenEndedD100", "<20o100>"},
    {"HundredOpenEndedD20", "<100o20>"},
    {"HundredOpenEndedD100", "<100o100>"},
    {"HundredOpenEndedD100Plus50", "<100o100+50>"},
    {"HundredRisingD100", "<100o+100>"},
    {"HundredFallingD100", "<100o-100>"},
    {"HighestThreeOfTenOpenEndedD100", "<h3|10o100>"},
    {"HighestHalfOfHundredOpenEndedD100", "<h50|100o100+7>"},
    {"LowestThreeOfHundredOpenEndedD100", "<l3|100o100>"},
    {"HighestNinetyNineOfHundredOpenEndedD20", "<h99|100o20>"},
    {"HighestSixtyOfHundredOpenEndedD100", "<h60|100o100>"},
    {"HighestNinetyNineOfHundredOpenEndedD100", "<h99|100o100>"},
    {"LowestSeventyFiveOfHundredOpenEndedD100Plus7", "<l75|100o100+7>"},
    {"LowestNinetyNineOfHundredOpenEndedD100", "<l99|100o100>"},
    {"HighestEightyOfHundredRisingD100", "<h80|100o+100>"},
    {"ProductOfTwoTerms", "<10d100>*<1d100>"},
};

const bool kRegistered = [] {
  for (const Term& term : kTerms)
    benchmark::RegisterBenchmark((std::string("BM_Odds") + term.name).c_str(),
                                 [expression = term.expression](benchmark::State& state) { Run(state, expression); })
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace rollwright
