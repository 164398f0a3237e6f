// Output formatter throughput: lines per second through joining, wrapping and emitting.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdlib>

#include "formatter.h"

namespace rollwright {
namespace {

// A host that throws every line away, so only the formatter's own cost is measured.
class DiscardHost : public EngineHost {
 public:
  void AppendOutputLine(std::string_view line) override {
    ++lines;
    benchmark::DoNotOptimize(line.data());
  }
  void ClearOutput() override {}
  EnginePreferences Preferences() const override { return {}; }
  long long lines = 0;
};

// No limit is reached here, and no abort is asked for.
class NoLimit : public OutputLimitHandler {
 public:
  [[noreturn]] void ExceedOutputLimit(const Text&) override { std::abort(); }
  [[noreturn]] void AbortWhileWriting() override { std::abort(); }
};

struct Bench {
  Bench() {
    RunLimits limits;
    limits.maxOutputLines = LLONG_MAX;
    limits.maxOutputCharacters = LLONG_MAX;
    formatter.BeginRun(80, limits, false);
  }
  void Report(benchmark::State& state) {
    state.counters["lines"] = benchmark::Counter(double(host.lines), benchmark::Counter::kIsRate);
  }
  DiscardHost host;
  NoLimit noLimit;
  Formatter formatter{host, noLimit};
};

const Text kWords[] = {U"the ", U"goblin ", U"carries ", U"a ", U"rusty ", U"lantern ",
                       U"and ", U"three ", U"silver ", U"coins "};

// Many short pieces joined with "+" into paragraphs that wrap at 80 columns.
void BM_FormatterJoinedProse(benchmark::State& state) {
  Bench b;
  Text pieces[std::size(kWords)];
  for (size_t i = 0; i < std::size(kWords); ++i) pieces[i] = kWords[i] + U"+";
  size_t i = 0;
  for (auto _ : state) {
    b.formatter.WriteText(pieces[i]);
    if (++i == std::size(pieces)) i = 0;
  }
  b.Report(state);
}
BENCHMARK(BM_FormatterJoinedProse);

// One long piece: the cost must grow with its length, not with its square.
void BM_FormatterLongPiece(benchmark::State& state) {
  Bench b;
  Text piece;
  while (piece.size() < size_t(state.range(0))) piece += kWords[piece.size() % std::size(kWords)];
  for (auto _ : state) {
    b.formatter.WriteText(piece);
    b.formatter.FlushPrintBuffer();
  }
  state.SetComplexityN(state.range(0));
  b.Report(state);
}
BENCHMARK(BM_FormatterLongPiece)->RangeMultiplier(8)->Range(1 << 10, 1 << 19)->Complexity();

// Numbered lines with a margin and a hanging indent, one short line each.
void BM_FormatterNumberedLines(benchmark::State& state) {
  Bench b;
  b.formatter.Indent(4);
  b.formatter.HangingIndent(2);
  const Text item = U"a rusty lantern";
  for (auto _ : state) {
    b.formatter.StartNumberedLine();
    b.formatter.WriteText(item);
  }
  b.Report(state);
}
BENCHMARK(BM_FormatterNumberedLines);

}  // namespace
}  // namespace rollwright
