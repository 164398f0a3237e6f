// Plain passes (plain_tables.h, Engine::MakePlainPass) against the general
// passes: the same tables, seeds and limits must leave the same output, error,
// generator state and run state either way, for tables that take plain passes
// and for tables beside them that do not.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "capture_host.h"
#include "engine.h"

namespace rollwright {
namespace {

using testing::CaptureHost;

struct Case {
  const char* name;
  const char* source;
  int count;
  std::vector<std::string> plain;     // tables that must take plain passes
  std::vector<std::string> notPlain;  // tables that must not
  std::vector<std::string> leaves = {};  // plain tables whose calls from texts must take leaf calls
  long long maxSteps = 100'000'000;
  // Limits that move with the seed, so that over the seeds they strike at many
  // points of the calls: the step limit at maxSteps + seed, with the dice of
  // seed 1 every time (so every charge of the first steps ends one run), and
  // the host's abort at its (seed % abortRequests + 1)th request.
  bool stepsBySeed = false;
  bool abortBySeed = false;
  std::vector<std::string> oneChoice = {};     // plain tables whose passes must take the one chosen entry
  std::vector<std::string> notOneChoice = {};  // plain tables whose passes must walk their entries
  int width = 80;  // the page width
  int abortRequests = 8;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Leaf calls beside one-pass calls of a plain table that calls the leaf, on
// every line.
const char kLeavesAndCallers[] =
    ".table Main\n.roll <1d4>\n1 [Leaf] and [Long]\n2 <2d6> [Long] [Leaf]\n3 [Long]\n4 [Long] [Leaf]\n"
    ".table Leaf\n.roll <1d4>\n1 one\n2 two\n3 three\n4 four <1d8>\n"
    ".table Long\n.roll <1d20>\n1-10 [Leaf] short\n11-20 long {$roll}\n";

// Tables whose prints call only tables that cannot call them back, one of
// them (Overlap) without the entries that let a pass take one chosen entry.
const char kOneChoice[] =
    ".table Main\n.roll <1d6>\n1 [Mid] and [Leaf]\n2 [Mid]\\, [Overlap]\n3 <1d6> [Leaf]\\s {$roll}\n"
    "4-5 [Mid] {$more_rolls} {$table_name}\n6 nothing\n"
    ".table Mid\n.roll <1d4>\n1 [Leaf]\n2 a\\n [Leaf] {$roll}\n3 plain\n4 [Leaf] [Leaf]\n"
    ".table Overlap\n.roll <1d4>\n1-3 [Leaf] low\n2-4 high\n"
    ".table Leaf\n.roll <1d4>\n1 one\n2 two\n3 three\n4 four\n";

// Leaf calls from texts whose entries settle the requests left before them
// (articles before vowels, consonants and spaces; capitals and small letters
// asked for), join pieces with "+", end the line with an empty piece, have
// two lines, and read the system variables; the callers read them back after
// the calls. On a narrow page the line wraps at every point of a call.
const char kLeafTexts[] =
    ".table Main\n.roll <1d8>\n"
    "1 a\\n [Word] and a\\n [Word], \\C[Word] \\c[Word]\n"
    "2 A\\n  [Word] a\\n[Word]\\s a\\n \\C[Word]\n"
    "3 x[Word]y[Word][Word]+\n+[Word] joined\n"
    "4 \\Ca\\n [Word] {$roll} {$more_rolls} {$table_name} [Word]\n"
    "5 [Odd] [Word] a\\n [Odd] \\C[Odd]\\c\n"
    "6 \\c[Word][Word]\\C[Word][Word] x\\C[Word]\n"
    "7 <1d6> [Word]\\s and a\\n [Word] \\C [Word] a\\n\t \\c [Word]\n"
    "8 a\\n\n[Word] on a line of its own\n"
    ".table Word\n.roll <1d8>\n1 apple\n2 pear\n3 b\u00e2ton\n4  egg\n5 x-ray\n6 Owl\n"
    "7 yew tree branch\n8 HEY\n"
    ".table Odd\n.roll <1d7>\n1 +joined\n2 joining+\n3 +\n4 first\nsecond\n"
    "5 roll {$roll}\n6 more {$more_rolls} of {$table_name}\n7 plain\n";

// Errors right after leaf calls from texts: what the calls wrote is on the
// line, wrapped as it was written, and the rest of the text never reaches it.
const char kLeafThenError[] =
    ".table Main\n.roll <1d4>\n1 [Word] [Word](1/0)\n2 \\C[Word]{nosuch}\n3 a\\n [Word](1/0)\n4 [Word]\\c\n"
    ".table Word\n.roll <1d4>\n1 apple\n2 pear\n3 yew tree branch\n4 Owl\n";

// A text that reaches the bound on expanded text (1,000,000 characters)
// right before a leaf call and right after it: the call starts the count
// again. Variables of 255 characters make it up within a planned text.
std::string LongLeafTexts() {
  std::string many;
  for (int k = 0; k < 3921; ++k) many += "{t}";  // 999,855 characters
  const std::string fits(145, 'x'), over(146, 'x');
  return ".var t text\n.table Main\n.roll <1d4>\n1 .text t is " + std::string(255, 'a') + "\n" + many +
         fits + "[Leaf]" + many + fits + "\n2 .text t is " + std::string(255, 'b') + "\n" + many + over +
         "[Leaf] z\n3 .text t is " + std::string(255, 'c') + "\n[Leaf]" + many + over +
         "\n4 [Leaf] short\n.table Leaf\n.roll <1d4>\n1 one\n2 two\n3 three\n4 four\n";
}
const std::string kLongLeafTexts = LongLeafTexts();

// Calls from texts of tables of one chosen entry that are no leaves (Mid,
// Two): their entries call a leaf and each other, join pieces with "+" at
// either end, settle the caller's article and capital, hold two lines, and
// read the system variables; the caller reads them back after the calls, with
// a $more_rolls that is not a whole number, and once runs Two with a gosub
// roll in place of its own. Two's roll is of two dice.
const char kOneChoiceTexts[] =
    ".table Main\n.roll <1d6>\n"
    "1 a\\n [Mid] and \\C[Mid]{$more_rolls}\n"
    "2 x[Mid]y[Two]+\n+[Mid] joined\n"
    "3 .set $more_rolls 1.5\n[Mid] {$more_rolls} {$roll}\n"
    "4 [Two] [Two] {$table_name} {$roll}\n"
    "5 .gosub Two 1 <1d2>+4\n[Two]\n"
    "6 [Mid]\\, a\\n [Two]\n"
    ".table Mid\n.roll <1d4>\n1 [Leaf]+\n2 +[Leaf] {$roll} {$more_rolls}\n"
    "3 a\\n [Leaf]\nsecond [Leaf]\n4 plain \\c[Leaf]\n"
    ".table Two\n.roll <2d6>\n1-3 [Leaf] low\n4-6 [Mid]\\s\n7-9 [Leaf][Leaf] {$table_name}\n"
    "10-12 plain {$roll}\n"
    ".table Leaf\n.roll <1d4>\n1 one\n2 apple\n3 Owl\n4 four <1d8>\n";

// A table calling itself from its texts until the depth guard stops it,
// each level calling first a table of one chosen entry that calls a leaf, or
// the leaf itself: the guard strikes at either call, or inside the first.
const char kOneChoiceDepth[] =
    ".table Main\n.roll <1d2>\n1 [Down]\n2 [Mid] [Down]\n"
    ".table Down\n.roll <1d3>\n1 a [Mid] [Down]\n2 b [Leaf] [Down]\n3 c [Down] [Mid]\n"
    ".table Mid\n.roll <1d4>\n1 [Leaf]\n2 m [Leaf]\n3 plain\n4 [Leaf] end\n"
    ".table Leaf\n.roll <1d4>\n1 one\n2 two\n3 three\n4 four\n";

// Calls from texts of tables of one chosen entry whose rolls may hold no
// entry: ranges with gaps, a die larger than the entries reach, entries that
// start above 1 (Gaps, High: leaves), and a table of such entries that calls
// both (Mixed). The callers read $roll and $more_rolls after the calls.
const char kGappedChoices[] =
    ".table Main\n.roll <1d4>\n1 [Gaps] and a\\n [High]\n2 \\C[High] [Gaps]{$roll}\n"
    "3 [Mixed] {$more_rolls}\n4 a\\n [Mixed] [Gaps] {$roll}\n"
    ".table Gaps\n.roll <1d12>\n2 two\n4-5 four\n6 six\n7-9 seven {$roll}\n"
    ".table High\n.roll <1d10>\n4 apple\n5-6 pear\n7 egg\n8 fig\n"
    ".table Mixed\n.roll <1d20>\n3-4 [Gaps]\n5 oak\n6-9 [High] elm\n12 ash\n15-16 yew\n";

const Case kCases[] = {
    {"leaf calls with missing rolls, escapes and the system variables",
     ".table Main\n.roll <1d4>\n"
     "1 [Leaf] {$roll} {$more_rolls} {$last_number}\n"
     "2 [Leaf]\\, [Leaf] {$table_name}\n"
     "3 a\\n [Leaf] and <1d6> [Leaf]\\s\n"
     "4 {$RollText} [Leaf]\n"
     ".table Leaf\n.roll <1d12>\n1 one\\,\n2-3 two {$roll} {$more_rolls}\n5 five <1d6>\n"
     "6-8 eight {$table_name} {$RollText}\n9 nine\\s\n",
     5, {"main", "leaf"}, {}, {"leaf"}},
    {"leaf tables called from texts, reading the system variables",
     ".table Main\n.roll <1d6>\n"
     "1 a\\n [Colour] box and <1d6> [Metal] coin\\s\n"
     "2 [Colour]\\, [Metal]\n"
     "3 {$roll} {$more_rolls} [Colour] {$roll} {$table_name} {$RollText} {$last_number}\n"
     "4-5 [Colour] [Colour] [Metal]\\s\n"
     "6 nothing\n"
     ".table Colour\n.roll <1d4>\n1 amber\n2 ochre\n3 <1d3> blue\n4 a\\n [Metal] red\n"
     ".table Metal\n.roll <1d3>\n1 iron\\,\n2 gold {$more_rolls}\n3 <h1|2d6> tin\n",
     4, {"main", "colour", "metal"}, {}},
    {"a table without a roll, every entry on every pass",
     ".table Rolls\n<3d6+2> and <h3|4d6>\n<1d20/3> {$roll}\nlast\n", 30, {"rolls"}, {}},
    {"a table that calls itself until the depth guard may stop it",
     ".table A\n.roll <1d3>\n1 x[A]\n2 y[A][A]\n3 z\n", 3, {"a"}, {}},
    {"overlapping, missing, sparse and unordered ranges",
     ".table Main\n.roll <1d4>\n1 [Overlap]\n2 [Gaps]\n3 [Sparse]\n4 [Unordered]\n"
     ".table Overlap\n.roll <1d8>\n1-4 low\n3-6 mid\n5-9 high\n"
     ".table Gaps\n.roll <1d12>\n2 two\n5-6 five\n9 nine\n"
     ".table Sparse\n.roll <1d100000>\n1-20000 a\n50000 b\n50001-99999 c\n"
     ".table Unordered\n.roll <1d6>\n5-6 high\n1-2 low\n3-4 middle\n",
     6, {"main", "overlap", "gaps", "sparse", "unordered"}, {}},
    {"use limits and lockouts beside plain tables",
     ".table Main\n.roll <1d2>\n1 [Pick] [Pick] [Locks]\n2 [Pick]\n"
     ".table Pick\n.morethan 1 reroll\n.roll <1d3>\n1 one\n2 two\n3 three\n"
     ".table Locks\n.roll <1d4>\n1-2 .lockout 3 4\nlocked\n3-4 open\n",
     3, {"main"}, {"pick", "locks"}},
    {"init lines, chances and rolls that are not one dice term",
     ".var n\n.table Main\n.roll <1d3>\n1 [Init] [Chance] [Sum]\n2 [Sum] {n}\n3 [Chance] [Tail]\n"
     ".table Init\n.init\n.set n <1d6>\n.endinit\n.roll <1d2>\n1 i{n}\n2 j\n"
     ".table Chance\n.roll <1d2>\n1 .chanceof 50% heads\n2 tails\n"
     ".table Sum\n.roll <1d4>+1\n2 two\n3 three\n4-5 more\n"
     ".table Tail\n.roll <1d2>\n1 heads\n2 tails\n",
     6, {"main", "tail"}, {"init", "chance", "sum"}},
    {"a gosub roll and $roll written elsewhere",
     ".table Main\n.roll <1d3>\n1 .gosub Leaf 2 <1d2>+3\n2 [Leaf]\n.set $roll 9\n[Leaf] {$roll}\n"
     "3 [Leaf] .gosub Leaf\n"
     ".table Leaf\n.roll <1d4>\n1 one\n2 two\n3-4 three-four {$roll}\n5 five\n",
     5, {"leaf"}, {"main"}, {"leaf"}},
    {"the step limit reached inside a plain table",
     ".table Main\n.roll <1d6>\n1-3 [Leaf] and [Leaf]\n4-6 <2d6> [Leaf]\n"
     ".table Leaf\n.roll <1d4>\n1 one\n2 two\n3 three\n4 four <1d8>\n",
     40, {"main", "leaf"}, {}, {"leaf"}, 300},
    {"the step limit at every point of one-pass calls",
     kLeavesAndCallers, 40, {"main", "leaf", "long"}, {}, {"leaf"}, 10, true},
    {"the host's abort at every point of one-pass calls",
     kLeavesAndCallers, 40, {"main", "leaf", "long"}, {}, {"leaf"}, 100'000'000, false, true},
    {"one entry without a roll, run on every pass",
     ".table Rolls\n<3d6+2> {$more_rolls} {$roll} [Leaf]\n"
     ".table Leaf\n.roll <1d4>\n1 one\n2 two\n3 three\n4 more {$more_rolls}\n",
     30, {"rolls", "leaf"}, {}, {"leaf"}, 40, true},
    {"one entry without a roll, aborted on a pass",
     ".table Rolls\n<3d6+2> [Leaf]\n.table Leaf\n.roll <1d4>\n1 one\n2 two\n3 three\n4 four\n",
     30, {"rolls", "leaf"}, {}, {"leaf"}, 100'000'000, false, true},
    {"the depth limit reached by a leaf call",
     ".table Main\n.roll <1d2>\n1 [Down]\n2 [Leaf] [Down]\n"
     ".table Down\na [Leaf] [Down]\n"
     ".table Leaf\n.roll <1d4>\n1 one\n2 two\n3 three\n4 four\n",
     2, {"main", "down", "leaf"}, {}, {"leaf"}},
    {"a caller's $more_rolls that is not a whole number",
     ".table Main\n.roll <1d4>\n1 .set $more_rolls 1.5\n[Leaf] {$more_rolls}\n"
     "2 .set $more_rolls -0.5\n[Leaf] {$more_rolls}\n"
     "3 .set $more_rolls 2.75\n[Leaf] [Leaf] {$more_rolls}\n4 [Leaf] {$more_rolls}\n"
     ".table Leaf\n.roll <1d4>\n1 one\n2 two\n3 three {$more_rolls}\n4 four\n",
     6, {"leaf"}, {"main"}, {"leaf"}},
    {"one chosen entry a pass, through calls that cannot come back",
     kOneChoice, 30, {"main", "mid", "overlap", "leaf"}, {}, {"leaf"}, 100'000'000, false, false,
     {"main", "mid", "leaf"}, {"overlap"}},
    {"one chosen entry a pass, at every step limit",
     kOneChoice, 30, {"main", "mid", "overlap", "leaf"}, {}, {"leaf"}, 10, true, false,
     {"main", "mid", "leaf"}, {"overlap"}},
    {"one chosen entry a pass, aborted by the host",
     kOneChoice, 30, {"main", "mid", "overlap", "leaf"}, {}, {"leaf"}, 100'000'000, false, true,
     {"main", "mid", "leaf"}, {"overlap"}},
    {"calls that may come back, or whose tables cannot be followed",
     ".var n\n.table Main\n.roll <1d5>\n1 [Other]\n2 [Init]\n3 [Self]\n4 [Missing]\n5 [Down]\n"
     ".table Other\n.roll <1d4>\n1 [Back]\n2 x\n3 w\n4 v\n"
     ".table Back\n.roll <1d4>\n1 [Other]\n2 y\n3 u\n4 t\n"
     ".table Init\n.init\n.set n <1d6>\n.endinit\n.roll <1d2>\n1 i{n}\n2 j\n"
     ".table Self\n.roll <1d4>\n1 s[Self]\n2 t\n3 u\n4 v\n"
     ".table Down\n.roll <1d4>\n1 [Back]\n2 z\n3 q\n4 r\n",
     8, {"main", "other", "back", "self", "down"}, {"init"}, {}, 100'000'000, false, false,
     {}, {"main", "other", "back", "self", "down"}},
    {"leaf calls from texts settling articles and capitals, on a narrow page",
     kLeafTexts, 6, {"main", "word", "odd"}, {}, {"word", "odd"}, 100'000'000, false, false, {}, {}, 13},
    {"leaf calls from texts, one character to a line",
     kLeafTexts, 3, {"main", "word", "odd"}, {}, {"word", "odd"}, 100'000'000, false, false, {}, {}, 1},
    {"leaf calls from texts at every step limit",
     kLeafTexts, 6, {"main", "word", "odd"}, {}, {"word", "odd"}, 30, true, false, {}, {}, 17},
    {"leaf calls from texts aborted by the host",
     kLeafTexts, 6, {"main", "word", "odd"}, {}, {"word", "odd"}, 100'000'000, false, true, {}, {}, 17},
    {"errors right after leaf calls from texts, on a narrow page",
     kLeafThenError, 5, {"main", "word"}, {}, {"word"}, 100'000'000, false, false, {}, {}, 4},
    {"leaf calls from texts at the bound on expanded text",
     kLongLeafTexts.c_str(), 2, {"leaf"}, {"main"}, {"leaf"}, 100'000'000, false, false, {}, {}, 1000},
    {"tables of one chosen entry called from texts, on a narrow page",
     kOneChoiceTexts, 6, {"mid", "two", "leaf"}, {"main"}, {"leaf"}, 100'000'000, false, false,
     {"mid", "two", "leaf"}, {}, 13},
    {"tables of one chosen entry called from texts at every step limit",
     kOneChoiceTexts, 6, {"mid", "two", "leaf"}, {"main"}, {"leaf"}, 20, true, false,
     {"mid", "two", "leaf"}, {}, 17},
    {"tables of one chosen entry called from texts, aborted by the host",
     kOneChoiceTexts, 6, {"mid", "two", "leaf"}, {"main"}, {"leaf"}, 100'000'000, false, true,
     {"mid", "two", "leaf"}, {}, 17},
    {"the depth limit reached by calls from texts of one chosen entry",
     kOneChoiceDepth, 2, {"main", "down", "mid", "leaf"}, {}, {"leaf"}, 100'000'000, false, false,
     {"mid", "leaf"}, {"down", "main"}},
    {"rolls of one chosen entry that hold no entry, called from texts on a narrow page",
     kGappedChoices, 8, {"main", "gaps", "high", "mixed"}, {}, {"gaps", "high"}, 100'000'000, false,
     false, {"main", "gaps", "high", "mixed"}, {}, 13},
    {"rolls of one chosen entry that hold no entry, at every step limit",
     kGappedChoices, 8, {"main", "gaps", "high", "mixed"}, {}, {"gaps", "high"}, 20, true, false,
     {"main", "gaps", "high", "mixed"}, {}, 17},
    {"rolls of one chosen entry that hold no entry, aborted by the host",
     kGappedChoices, 8, {"main", "gaps", "high", "mixed"}, {}, {"gaps", "high"}, 100'000'000, false,
     true, {"main", "gaps", "high", "mixed"}, {}, 17},
    // Long runs aborted at any of the host's first 60 requests: every call
    // from a text meets each count of the abort checks, two among them, where
    // the host is asked at the pass.
    {"calls from texts aborted at any of the host's first 60 requests",
     kGappedChoices, 400, {"main", "gaps", "high", "mixed"}, {}, {"gaps", "high"}, 100'000'000, false,
     true, {"main", "gaps", "high", "mixed"}, {}, 17, 60},
    {"calls from texts of tables rolling two dice, aborted at any of the host's first 60 requests",
     kOneChoiceTexts, 400, {"mid", "two", "leaf"}, {"main"}, {"leaf"}, 100'000'000, false, true,
     {"mid", "two", "leaf"}, {}, 17, 60},
    {"leaf calls from texts and statements, aborted at any of the host's first 60 requests",
     kLeavesAndCallers, 400, {"main", "leaf", "long"}, {}, {"leaf"}, 100'000'000, false, true, {}, {},
     80, 60},
};

// Tables plain but for sets of a variable to a roll of dice (plain_set_tables.h).
// Vault sets a variable that its own text reads and calls a leaf, Mid (called
// from texts, one pass at a time) sets two and calls Vault's leaf, Self calls
// itself until the depth guard may stop it, Count is one entry holding only
// a set, and Every has no roll entry.
const char kSets[] =
    ".var guards\n.var other\n"
    ".table Vault\n.roll <1d6>\n"
    "1 .set guards <1d6>\n{guards} [Leaf] {$roll}\n"
    "2 .set guards <2d6+1>\n[Mid] {guards} [Count] {other}\n"
    "3 a\\n [Leaf]\n.set guards <h1|2d6>\n{guards} {$more_rolls}\n"
    "4 .set guards <1d6>\n.set other <3d6-2>\n{guards}{other} [Self]\n"
    "5 [Every] {other}\n"
    "6 .set other <1d4>\n"
    ".table Mid\n.roll <1d3>\n1 .set other <1d8>\n[Leaf] {other}\n"
    "2 .set guards <1d20/2>\n.set other <1d2>\n{guards}/{other}\n3 plain [Leaf]\n"
    ".table Self\n.roll <1d3>\n1 .set other <1d6>\n{other}[Self]\n2 .set guards <1d4>\nend {guards}\n"
    "3 x[Self][Self]\n"
    ".table Count\n.set other <3d6+2>\n"
    ".table Every\n.set guards <1d6>\n{guards} and\n[Count] {other}\n"
    ".table Leaf\n.roll <1d4>\n1 one\n2 two\n3 three {$roll}\n4 four\n";

// Sets that keep their table off the plain passes: of the variables that steer
// the run, of an undeclared variable, of values that are not one dice term,
// gated by a chance, in an init entry, or beside a use limit and its rerolls.
const char kSetsNotPlain[] =
    ".var n\n.table Main\n.roll <1d8>\n1 [Roll]\n2 [More]\n3 [Last]\n4 [Undeclared]\n"
    "5 [Sum] [Number]\n6 [Chance]\n7 [Init]\n8 [Limit] [Limit] [Limit]\n"
    ".table Roll\n.roll <1d2>\n1 .set $roll <1d6>\n{$roll}\n2 r\n"
    ".table More\n.roll <1d2>\n1 .set $more_rolls <1d2>\nm {$more_rolls}\n2 m\n"
    ".table Last\n.roll <1d2>\n1 .set $last_number <1d6>\ncoin\\s\n2 l\n"
    ".table Undeclared\n.roll <1d2>\n1 .set nobody <1d6>\nu\n2 v\n"
    ".table Sum\n.roll <1d2>\n1 .set n <1d6>+1\n{n}\n2 .set n {n}\n{n}\n"
    ".table Number\n.roll <1d2>\n1 .set n 5\n{n}\n2 w\n"
    ".table Chance\n.roll <1d2>\n1 .chanceof 50% .set n <1d6>\n{n}\n2 c\n"
    ".table Init\n.init\n.set n <1d6>\n.endinit\n.roll <1d2>\n1 i{n}\n2 j\n"
    ".table Limit\n.morethan 1 reroll\n.roll <1d3>\n1 .set n <1d6>\none {n}\n2 two\n3 three\n";

const Case kSetCases[] = {
    {"sets read by their own texts, beside leaves and calls of themselves", kSets, 30,
     {"vault", "mid", "self", "count", "every", "leaf"}, {}, {"leaf"}, 100'000'000, false, false,
     {"leaf"}, {"vault", "mid", "self", "count", "every"}},
    {"sets at every step limit", kSets, 30, {"vault", "mid", "self", "count", "every", "leaf"}, {},
     {"leaf"}, 10, true},
    {"sets aborted at every request to the host", kSets, 30,
     {"vault", "mid", "self", "count", "every", "leaf"}, {}, {"leaf"}, 100'000'000, false, true},
    {"sets that keep their tables general", kSetsNotPlain, 12, {"main"},
     {"roll", "more", "last", "undeclared", "sum", "number", "chance", "init", "limit"}},
};

struct Outcome {
  std::string text;  // everything compared, one item a line
  std::vector<bool> plain;  // by table number
};

std::string Snapshot(const Engine& engine, const RandomGenerator& random, const CaptureHost& host,
                     const std::string& error) {
  std::ostringstream s;
  for (const std::string& line : host.lines) s << "line " << line << "\n";
  s << "host asked " << host.checks << "\n";
  const RunState& run = engine.Running();
  s << "error " << error << "\ngenerator " << random.State() << "\nsteps " << run.StepsTaken
    << "\nat " << run.CurrentTable << " " << run.CurrentEntry << " " << run.CurrentLine
    << "\ndepth " << run.GosubDepth << " loops " << run.LoopCounter << "/" << run.LoopLimit
    << "\nchance " << int(run.ChanceResult) << "\nabort checks " << run.CallsToAbortCheck
    << "\nlast number " << engine.Output().EffectiveNumber << "\n";
  for (size_t t = 1; t < run.Tables.size(); ++t) {
    const TableRun& table = run.Tables[t];
    s << "table " << t << ": " << table.RollsToGo << " " << table.CurrentRoll << " "
      << table.MaxUses << " " << int(table.MaxOOB) << " " << table.EntriesLocked << " "
      << ToUtf8(table.OverrideRoll) << "\n";
  }
  for (size_t e = 1; e < run.Entries.size(); ++e)
    s << "entry " << e << ": " << run.Entries[e].Used << " " << run.Entries[e].Lockout << "\n";
  for (size_t v = 0; v < run.Vars.size(); ++v)
    s << "var " << v << ": " << run.Vars[v].NumberContent << " " << ToUtf8(run.Vars[v].TextContent) << "\n";
  for (long long n : run.Counts.Calls) s << "calls " << n << "\n";
  for (long long n : run.Counts.Passes) s << "passes " << n << "\n";
  for (long long n : run.Counts.Chosen) s << "chosen " << n << "\n";
  return s.str();
}

Outcome RunOnce(const std::string& path, const Case& c, uint32_t seed, bool allowPlain, bool counted) {
  CaptureHost host;
  RandomGenerator random(c.stepsBySeed ? 1 : seed);
  Engine engine(host, random);
  engine.AllowPlainPasses(allowPlain);
  host.prefs.PrefWidth = c.width;
  RunRequest request = testing::Request(path, c.count);
  request.limits.maxSteps = c.maxSteps;
  if (c.stepsBySeed) request.limits.maxSteps += seed;
  if (c.abortBySeed) host.abortAfterChecks = seed % c.abortRequests;
  request.countChoices = counted;
  std::string error;
  if (auto e = testing::EngineErrorOf([&] { engine.ProcessTable(request); })) error = e->what();
  Outcome outcome{Snapshot(engine, random, host, error), {}};
  for (const TableRun& table : engine.Running().Tables) outcome.plain.push_back(table.PlainPasses);
  return outcome;
}

class plain_passes : public ::testing::TestWithParam<Case> {};

TEST_P(plain_passes, leave_the_run_as_the_general_passes_do) {
  const Case& c = GetParam();
  const std::string path = testing::WriteTempFile("plain.tbl", c.source);
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Outcome plain = RunOnce(path, c, seed, true, false);
    const Outcome general = RunOnce(path, c, seed, false, false);
    ASSERT_EQ(plain.text, general.text);
    for (bool p : general.plain) EXPECT_FALSE(p) << "plain passes were turned off";
    // Observed runs count what plain passes leave out, so they never take them.
    const Outcome counted = RunOnce(path, c, seed, true, true);
    for (bool p : counted.plain) EXPECT_FALSE(p);
  }

  // The tables the case is about take the passes it says they take.
  CaptureHost host;
  RandomGenerator random(1);
  Engine engine(host, random);
  RunRequest request = testing::Request(path, c.count);
  request.limits.maxSteps = c.maxSteps;
  testing::EngineErrorOf([&] { engine.ProcessTable(request); });
  const Program& program = engine.Compiled();
  auto tableRun = [&](const std::string& name) {
    const int t = program.TableNamed(FromUtf8(name));
    EXPECT_NE(t, ERRORCODE) << name;
    return t != ERRORCODE ? engine.Running().Tables[size_t(t)] : TableRun{};
  };
  for (const std::string& name : c.plain) EXPECT_TRUE(tableRun(name).PlainPasses) << name;
  for (const std::string& name : c.notPlain) EXPECT_FALSE(tableRun(name).PlainPasses) << name;
  for (const std::string& name : c.leaves) EXPECT_TRUE(tableRun(name).LeafCalls) << name;
  for (const std::string& name : c.oneChoice) EXPECT_TRUE(tableRun(name).OneChoicePasses) << name;
  for (const std::string& name : c.notOneChoice) EXPECT_FALSE(tableRun(name).OneChoicePasses) << name;
}

// A test name of the case's name, with an underscore for each character
// gtest does not take.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(tables, plain_passes, ::testing::ValuesIn(kCases), CaseName);

INSTANTIATE_TEST_SUITE_P(tables_with_sets, plain_passes, ::testing::ValuesIn(kSetCases), CaseName);

}  // namespace
}  // namespace rollwright
