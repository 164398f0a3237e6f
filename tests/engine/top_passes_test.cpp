// The passes of a run's top table (Engine::MakePlainPasses and the passes it
// makes in budget) against the general passes: the same table, seed and
// limit must leave the same output, error, generator and run state either
// way, wherever a limit strikes, the host stops the run or a text ends it.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "capture_host.h"
#include "engine.h"

namespace rollwright {
namespace {

using testing::CaptureHost;

// Which limit moves with the seed, so that over the seeds it strikes at many
// points of the first passes: steps, requests to the host and lines one by
// one, characters nine at a time.
enum class Moving { nothing, steps, abort, lines, characters };

struct Case {
  const char* name;
  const char* source;
  int count;         // passes of the top table
  Moving moving;
  long long base;    // the limit at seed 0 (steps, lines, characters) or unused
  int width = 80;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A top table of one chosen entry: prints that call a leaf and a table of one
// chosen entry, read the system variables, roll dice, hold two statements,
// or miss a roll (5).
const char kOneChoiceTop[] =
    ".table Top\n.roll <1d9>\n"
    "1 a\\n [Leaf] and [Mid] {$roll} {$more_rolls}\n"
    "2 <1d6> [Leaf]\\s {$RollText} {$table_name}\n"
    "3 first [Mid]\nsecond {$roll}\n"
    "4 \\C[Leaf]+\n6 +[Mid] joined\n7 <2d6+1> plain\n8-9 [Leaf] [Leaf] {$last_number}\n"
    ".table Mid\n.roll <1d4>\n1 [Leaf]\n2 m {$roll}\n3 plain\n4 [Leaf] end\n"
    ".table Leaf\n.roll <1d4>\n1 one\n2 apple\n3 Owl\n4 four <1d8>\n";

// A top table plain but for its sets, whose texts read what the same entry set.
const char kSetsTop[] =
    ".var guards\n.var other\n.table Vault\n.roll <1d6>\n"
    "1 .set guards <1d6>\n{guards} [Leaf] keep\\z watch {$roll}\n"
    "2 .set guards <2d6+1>\n.set other <1d4>\n{guards} and {other} [Leaf]\\s\n"
    "3 a\\n [Leaf]\n.set guards <h1|2d6>\n{guards} {$more_rolls}\n"
    "4 .set other <1d6>\n5 {other} alone\n6 .set guards <1d6>\n{guards}\n\n"
    ".table Leaf\n.roll <1d4>\n1 one\n2 two\n3 three {$roll}\n4 four\n";

// A top table whose entries call it again, so that a pass walks on with the
// roll the call left; the depth guard may stop it.
const char kSelfTop[] =
    ".table Top\n.roll <1d6>\n1 x[Top]\n2 y\n3 z[Top][Top]\n4-5 w {$roll}\n6 v [Leaf]\n"
    ".table Leaf\n.roll <1d4>\n1 one\n2 two\n3 three\n4 four\n";

// A top table that a table of its texts runs again with a gosub roll: the
// passes of that call roll the gosub's roll, and the top table's next passes
// its own again.
const char kGosubTop[] =
    ".table Top\n.roll <1d4>\n1 a [Again]\n2 b {$roll}\n3 c [Leaf]\n4 d {$more_rolls}\n"
    ".table Again\n.roll <1d2>\n1 .gosub Top 2 <1d2>+1\nagain\n2 not again\n"
    ".table Leaf\n.roll <1d4>\n1 one\n2 two\n3 three\n4 four\n";

const Case kCases[] = {
    {"one chosen entry, run once", kOneChoiceTop, 1, Moving::nothing, 0},
    {"one chosen entry, run many times", kOneChoiceTop, 40, Moving::nothing, 0},
    {"one chosen entry, on a narrow page", kOneChoiceTop, 20, Moving::nothing, 0, 11},
    {"one chosen entry, at every step limit", kOneChoiceTop, 20, Moving::steps, 0},
    {"one chosen entry, aborted at every request", kOneChoiceTop, 40, Moving::abort, 0},
    {"one chosen entry, at every line limit", kOneChoiceTop, 40, Moving::lines, 0, 11},
    {"one chosen entry, at every character limit", kOneChoiceTop, 40, Moving::characters, 0},
    {"sets read by their entry's text, run many times", kSetsTop, 40, Moving::nothing, 0},
    {"sets, at every step limit", kSetsTop, 20, Moving::steps, 0},
    {"sets, aborted at every request", kSetsTop, 40, Moving::abort, 0},
    {"sets, at every character limit", kSetsTop, 40, Moving::characters, 0},
    {"a top table called again from its texts", kSelfTop, 30, Moving::nothing, 0},
    {"a top table called again, at every step limit", kSelfTop, 30, Moving::steps, 0},
    {"a top table run again with a gosub roll", kGosubTop, 30, Moving::nothing, 0},
    {"a top table run again with a gosub roll, at every step limit", kGosubTop, 30, Moving::steps, 0},
};

struct Outcome {
  std::string text;  // everything compared, one item a line
  bool topPlain = false;
};

std::string Snapshot(const Engine& engine, const RandomGenerator& random, const CaptureHost& host,
                     const std::string& error) {
  std::ostringstream s;
  for (const std::string& line : host.lines) s << "| " << line << "\n";
  const RunState& run = engine.Running();
  s << "error " << error << "\nhost asked " << host.checks << " generator " << random.State()
    << " steps " << run.StepsTaken << "\nat " << run.CurrentTable << "/" << run.CurrentEntry << "/"
    << run.CurrentLine << " depth " << run.GosubDepth << " loops " << run.LoopCounter << "/"
    << run.LoopLimit << " chance " << int(run.ChanceResult) << " abort checks "
    << run.CallsToAbortCheck << "\n";
  for (size_t t = 1; t < run.Tables.size(); ++t)
    s << "table " << t << ": " << run.Tables[t].RollsToGo << " " << run.Tables[t].CurrentRoll << " "
      << ToUtf8(run.Tables[t].OverrideRoll) << "\n";
  for (size_t e = 1; e < run.Entries.size(); ++e) s << "entry " << e << ": " << run.Entries[e].Used << "\n";
  for (size_t v = 1; v < run.Vars.size(); ++v)
    s << "var " << v << ": " << run.Vars[v].NumberContent << " " << ToUtf8(run.Vars[v].TextContent) << "\n";
  return s.str();
}

Outcome RunOnce(const std::string& path, const Case& c, uint32_t seed, bool allowPlain, bool counted) {
  CaptureHost host;
  // With a moving limit the dice are those of one seed, so that each seed
  // moves the limit alone.
  RandomGenerator random(c.moving == Moving::nothing ? seed : 7);
  Engine engine(host, random);
  engine.AllowPlainPasses(allowPlain);
  host.prefs.PrefWidth = c.width;
  RunRequest request = testing::Request(path, c.count);
  request.countChoices = counted;
  switch (c.moving) {
    case Moving::nothing: break;
    case Moving::steps: request.limits.maxSteps = c.base + seed; break;
    case Moving::abort: host.abortAfterChecks = seed - 1; break;
    case Moving::lines: request.limits.maxOutputLines = c.base + seed - 1; break;
    case Moving::characters: request.limits.maxOutputCharacters = c.base + 9 * (seed - 1); break;
  }
  std::string error;
  if (auto e = testing::EngineErrorOf([&] { engine.ProcessTable(request); })) error = e->what();
  Outcome outcome{Snapshot(engine, random, host, error)};
  if (engine.Running().Tables.size() > 1) outcome.topPlain = engine.Running().Tables[1].PlainPasses;
  return outcome;
}

class top_passes : public ::testing::TestWithParam<Case> {};

TEST_P(top_passes, leave_the_run_as_the_general_passes_do) {
  const Case& c = GetParam();
  const std::string path = testing::WriteTempFile("top.tbl", c.source);
  bool anyPlain = false;
  for (uint32_t seed = 1; seed <= 160; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Outcome plain = RunOnce(path, c, seed, true, false);
    const Outcome general = RunOnce(path, c, seed, false, false);
    ASSERT_EQ(plain.text, general.text);
    anyPlain = anyPlain || plain.topPlain;
    // A counted run takes the general passes: its choices and output are
    // those of the general passes.
    const Outcome counted = RunOnce(path, c, seed, true, true);
    EXPECT_FALSE(counted.topPlain);
    ASSERT_EQ(counted.text, RunOnce(path, c, seed, false, true).text);
  }
  EXPECT_TRUE(anyPlain) << "the top table never took the plain passes";
}

// A test name of the case's name, with an underscore for each character
// gtest does not take.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(tables, top_passes, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace rollwright
