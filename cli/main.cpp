// rollwright-cli: runs a table file and writes its output to standard output,
// evaluates one expression with dice (--roll) and prints its value, or prints
// the exact odds of its values (--odds). For table authors it checks a file
// without running it (--check) and counts how often each entry comes up over
// many runs (--stats).
//
// Exit status: 0 finished (--check: no findings), 1 ended by an error line
// (STOP included) or another run failure (--check: findings), 2 usage error,
// 130 stopped by Ctrl+C.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <string_view>

#include <CLI/CLI.hpp>

#include "author_reports.h"
#include "cli_host.h"
#include "engine.h"
#include "expression_odds.h"
#include "odds_text.h"
#include "plain_dice.h"

using namespace rollwright;

namespace {

void OnInterrupt(int) { CliHost::interrupted.store(true); }

// A time limit beyond this many seconds (about 31 years) is no limit: the
// deadline must not overflow the clock and stop the run at once.
constexpr double kMaxSecondsBound = 1e9;

// Writes a message and a line break to standard error whole, whatever bytes it holds.
void WriteErrorMessage(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
}

// Output that could not be written fails the run. A closed pipe ends it
// quietly, as a reader such as `head` expects, but never with status 0.
int OutputFailure(int error) {
  if (error != EPIPE)
    std::fprintf(stderr, "rollwright-cli: cannot write the output: %s\n", std::strerror(error));
  return 1;
}

struct Options {
  std::string tableFile;
  int count = 1;
  std::optional<long long> seed;
  int width = 80;
  bool debug = false;
  bool parseOnly = false;
  bool verbosePaths = false;
  double maxSeconds = 0;
  long long maxLines = RunLimits{}.maxOutputLines;
  long long maxSteps = RunLimits{}.maxSteps;
  std::optional<std::string> roll;
  std::optional<std::string> odds;
  std::string format = "human";  // of --odds and --stats: "human" or "tsv"
  bool check = false;
  std::optional<int> stats;  // the run count of --stats
};

// The engine's surroundings for --roll: only the value is shown, so the error
// line meant for the output panel is dropped (the message goes to stderr).
class RollHost : public EngineHost {
 public:
  void AppendOutputLine(std::string_view) override {}
  void ClearOutput() override {}
  EnginePreferences Preferences() const override { return {}; }
};

int RollExpression(const Options& options) {
  RollHost host;
  RandomGenerator random(RandomGenerator::ClockSeed());
  if (options.seed) random.Seed(uint32_t(uint64_t(*options.seed)));
  Engine engine(host, random);
  RunRequest request;
  request.path = "--roll";
  try {
    const double value = engine.EvaluateStandalone(FromUtf8(WithDiceBrackets(*options.roll)), request);
    std::printf("%s\n", ShortestNumber(value).c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return OutputFailure(errno);
    return 0;
  } catch (const EngineError& error) {
    // Without its place: an expression has no file and no line.
    WriteErrorMessage(error.Headline());
    return 1;
  }
}

int PrintOdds(const Options& options) {
  const OddsAnswer answer = ExpressionOdds(WithDiceBrackets(*options.odds));
  if (answer.problem != OddsAnswer::Problem::None) {
    std::fprintf(stderr, "%s\n", answer.message.c_str());
    return 1;
  }
  const std::string text = options.format == "tsv" ? OddsTsv(answer.odds) : OddsTable(answer.odds);
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return OutputFailure(errno);
  return 0;
}

int RunTableFile(const Options& options) {
  EnginePreferences prefs;
  prefs.parseonly = options.parseOnly || options.check;  // a check reads and runs nothing
  prefs.debugcode = options.debug || options.parseOnly;
  prefs.PrefWidth = options.width;
  prefs.prefVerbose = options.verbosePaths;

  // The statistics replace the generated text, which nobody reads.
  // Declared before the host, which flushes into it when it goes.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> discard(
      options.stats ? std::fopen("/dev/null", "w") : nullptr, &std::fclose);
  if (options.stats && discard == nullptr) {
    std::perror("/dev/null");
    return 1;
  }
  CliHost host(prefs, options.stats ? discard.get() : stdout);
  RandomGenerator random(RandomGenerator::ClockSeed());
  if (options.seed) random.Seed(uint32_t(uint64_t(*options.seed)));
  if (options.maxSeconds > 0 && options.maxSeconds <= kMaxSecondsBound)
    host.SetDeadline(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options.maxSeconds)));

  Engine engine(host, random);
  RunRequest request;
  request.path = options.tableFile;
  request.timesToRun = options.stats ? *options.stats : options.count;
  request.countChoices = options.stats.has_value();
  request.limits.maxOutputLines = options.maxLines;
  request.limits.maxSteps = options.maxSteps;

  std::signal(SIGINT, OnInterrupt);
  try {
    engine.ProcessTable(request);
    host.Flush();
    if (host.OutputError() != 0) return OutputFailure(host.OutputError());
    int status = 0;
    if (options.check) status = WriteCheckReport(engine, options.verbosePaths);
    if (options.stats)
      WriteStatistics(engine, options.format == "tsv" ? StatisticsFormat::Tsv : StatisticsFormat::Human);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return OutputFailure(errno);
    return status;
  } catch (const EngineError& error) {
    host.Flush();
    // A failed write stops the run as an abort does; it is the one to report.
    if (host.OutputError() != 0) return OutputFailure(host.OutputError());
    if (error.Kind() == RunEndKind::Aborted) {
      if (host.DeadlinePassed()) {
        std::fprintf(stderr, "Run stopped: it took longer than %g seconds (--max-seconds)\n",
                     options.maxSeconds);
        return 1;
      }
      std::fprintf(stderr, "Run stopped by the user\n");
      return 130;
    }
    WriteErrorMessage(error.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Runs a Rollwright table file and writes the generated text to standard output."};
  app.set_version_flag("--version", std::string("rollwright-cli ") + ROLLWRIGHT_VERSION);
  Options options;
  auto* tableFile = app.add_option("TABLE_FILE", options.tableFile, "Table file (.tbl) to run");
  auto* roll = app.add_option("--roll", options.roll,
                              "Evaluate EXPR (numbers, + - * /, parentheses, dice such as <3d6+2>; "
                              "plain dice such as 3d6+2 are one dice term) and print its value "
                              "instead of running a table file")
                   ->option_text("EXPR")
                   ->excludes(tableFile);
  auto* odds = app.add_option("--odds", options.odds,
                              "Print every value EXPR can take with its exact probability, and "
                              "its minimum, maximum, mean, standard deviation and median")
                   ->option_text("EXPR")
                   ->excludes(tableFile)
                   ->excludes(roll);
  auto* format = app.add_option("--format", options.format,
                                "Form of --odds and --stats: human (tables for reading) or tsv "
                                "(tab-separated rows)")
                     ->check(CLI::IsMember({"human", "tsv"}))
                     ->capture_default_str();
  auto* count = app.add_option("-n,--count", options.count, "How many times to run the first table")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_option("-s,--seed", options.seed,
                 "Seed the random generator (its state becomes the low 32 bits of N)");
  app.add_option("-w,--width", options.width, "Page width in characters")->capture_default_str();
  auto* debug = app.add_flag("--debug", options.debug, "Write debug lines: a test run");
  auto* parseOnly = app.add_flag("--parse-only", options.parseOnly,
                                 "Read and list the file, execute nothing (debug lines on)");
  auto* check = app.add_flag("--check", options.check,
                             "Read the file, run nothing, and report its mistakes as "
                             "FILE:LINE: warning: TEXT lines (exit status 1 when there are any)")
                    ->excludes(debug)
                    ->excludes(parseOnly);
  auto* stats = app.add_option("--stats", options.stats,
                               "Run the first table N times with the output discarded, and show "
                               "how often each table ran and each entry was chosen")
                    ->option_text("N")
                    ->check(CLI::Range(1, std::numeric_limits<int>::max()))
                    ->excludes(count)
                    ->excludes(check)
                    ->excludes(debug)
                    ->excludes(parseOnly);
  app.add_flag("--verbose-paths", options.verbosePaths,
               "Error lines name the whole path of the table file");
  app.add_option("--max-seconds", options.maxSeconds,
                 "Give up on a run that takes longer than this (above 1e9: no limit)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--max-steps", options.maxSteps,
                 "Stop a run that takes more steps of work than this (long runs need more)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_option("--max-lines", options.maxLines,
                 "Stop a run that writes more output lines than this")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();

  try {
    roll->excludes(check)->excludes(stats);
    odds->excludes(check)->excludes(stats);
    app.parse(argc, argv);
    if (format->count() > 0 && !options.odds && !options.stats)
      throw CLI::ValidationError("--format", "is for --odds and --stats only");
    if (!options.roll && !options.odds && options.tableFile.empty())
      throw CLI::RequiredError("TABLE_FILE");
  } catch (const CLI::ParseError& e) {
    int status = app.exit(e);
    return status == 0 ? 0 : 2;
  }
  if (options.odds) return PrintOdds(options);
  return options.roll ? RollExpression(options) : RunTableFile(options);
}
