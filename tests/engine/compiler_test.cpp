// The statement compiler: what each statement compiles to, as the listing shows
// it, its trace lines, chance states, print flavors and the test statement.
#include <gtest/gtest.h>

#include <memory>

#include "capture_host.h"

namespace rollwright {
namespace {

// Declarations that the statements of the cases refer to.
constexpr char kHeader[] = ".var gold\n.var hp decimal\n.var name text\n.table t\n";

// A parse-only run of kHeader + source, with the engine left for inspection.
struct Compiled : testing::KeptRun {
  explicit Compiled(const std::string& source)
      : KeptRun(testing::WriteTempFile("compile.tbl", kHeader + source), {.parseOnly = true}) {}

  // Each compiled statement as the listing shows it, from its opcode to its operands.
  std::vector<std::string> Statements() const {
    std::vector<std::string> out;
    for (const std::string& line : host.lines) {
      // Only listing rows start with four spaces and line; every other output line is skipped.
      if (line.rfind("    line ", 0) != 0) continue;
      // 8 is the length of OpCode: plus its space, so the kept text starts at the opcode name and
      // runs up to the last source note.
      size_t from = line.find("OpCode: ") + 8;
      out.push_back(line.substr(from, line.rfind(" (source: ") - from));
    }
    return out;
  }

  // Trace lines written while the statements were read, without the builders' lines.
  std::vector<std::string> Traces() const {
    std::vector<std::string> out;
    // inTable turns true at the trace for the header's .table t, so traces of the header's
    // declarations are never collected.
    bool inTable = false;
    // Builder lines for table lines, entries and ranges are dropped, leaving each case only its
    // statements' own traces.
    for (const std::string& line : host.lines) {
      // A row of 46 asterisks ends the collection; no line after it is taken as a reading trace.
      if (line == std::string(46, '*')) break;
      if (line == "TABLE(pre)> .table t") inTable = true;
      else if (inTable && line.rfind("Adding line ", 0) != 0 && line.rfind("AttachEntryTo", 0) != 0 &&
               line.rfind("RANGE> ", 0) != 0)
        out.push_back(line);
    }
    return out;
  }
};

// One parameter of the compiler suite: name becomes the test's name, source is appended to
// kHeader, and both lists are compared whole, so their order and length matter.
struct CompileCase {
  const char* name;
  const char* source;
  std::vector<std::string> statements;
  std::vector<std::string> traces;
};

// Text a listing row shows for an unused operand; an expected row appends it once for each operand
// slot the statement leaves empty, up to three.
const std::string kNone = ", (other) ";

// What the cases pin down: count words such as twice or Once become numbers, but only as whole
// words; an unknown variable leaves the var operand empty; .clear with no range, or with ALL,
// spans -2147483647 to 2147483647, and a single number clears just that entry; .linenumber 10
// stores 9; .maximize and .minimize become constrain, with the open side set to the limit.
const CompileCase kCases[] = {
    {"seed", ".seed 42", {"seed, Operand1 (expr): 42" + kNone + kNone}, {"SEED"}},
    // Counts may be written as words, in any case; only the whole word counts.
    {"count_words",
     ".seed TWICE\n.seed Thrice\n.seed onceover",
     {"seed, Operand1 (expr): 2" + kNone + kNone, "seed, Operand1 (expr): 3" + kNone + kNone,
      "seed, Operand1 (expr): onceover" + kNone + kNone},
     {"SEED", "SEED", "SEED"}},
    {"variable_in_braces_and_unknown_variable",
     ".add 5 to {GOLD}\n.add 5 to silver",
     {"add, Operand1 (var): gold, Operand2 (expr): 5" + kNone,
      "add, Operand1 (var): , Operand2 (expr): 5" + kNone},
     {"ADD or SUBTRACT", "ADD or SUBTRACT"}},
    {"truncate",
     ".truncate Gold",
     {"truncate, Operand1 (var): gold" + kNone + kNone},
     {"TRUNCATE"}},
    {"round", ".round hp", {"roundvar, Operand1 (var): hp" + kNone + kNone}, {"ROUNDVAR"}},
    {"roll_keeps_its_text",
     ".roll 2d6+1",
     {"roll, Operand1 (text): 2d6+1" + kNone + kNone},
     {"ROLL> 2d6+1"}},
    {"over", ".over 3 reroll", {"over, Operand1 (num): 3, Operand2 (num): 1" + kNone}, {"OVER"}},
    {"under",
     ".under 10 ignore",
     {"under, Operand1 (expr): 10, Operand2 (num): 2" + kNone},
     {"UNDER"}},
    {"morethan",
     ".morethan twice next",
     {"morethan, Operand1 (expr): 2, Operand2 (num): 3" + kNone},
     {"MORETHAN"}},
    {"morethan_without_action",
     ".morethan 1",
     {"morethan, Operand1 (expr): 1, Operand2 (num): 0" + kNone},
     {"MORETHAN"}},
    {"lockout_names_its_own_entry",
     "5-8 .lockout",
     {"lockout, Operand1 (num): 5, Operand2 (num): 8" + kNone},
     {"LOCKOUT"}},
    {"lockout_two_numbers",
     "5-8 .lockout 7 9",
     {"lockout, Operand1 (num): 7, Operand2 (num): 9" + kNone},
     {"LOCKOUT"}},
    {"lockout_one_number",
     "5-8 .lockout 7",
     {"lockout, Operand1 (num): 7, Operand2 (num): 8" + kNone},
     {"LOCKOUT"}},
    {"clear_its_own_entry",
     "3-4 .clear",
     {"clear, Operand1 (num): 3, Operand2 (num): 4" + kNone},
     {"CLEAR"}},
    {"clear_from_the_unranged_entry",
     ".clear",
     {"clear, Operand1 (num): -2147483647, Operand2 (num): 2147483647" + kNone},
     {"CLEAR"}},
    {"clear_all",
     ".clear ALL",
     {"clear, Operand1 (num): -2147483647, Operand2 (num): 2147483647" + kNone},
     {"CLEAR"}},
    {"clear_range",
     ".clear 12 - 15",
     {"clear, Operand1 (num): 12, Operand2 (num): 15" + kNone},
     {"CLEAR"}},
    {"clear_one_number_is_that_entry",
     ".clear 4",
     {"clear, Operand1 (num): 4, Operand2 (num): 4" + kNone},
     {"CLEAR"}},
    {"reset_own_table", ".reset", {"resettable, Operand1 (text): t" + kNone + kNone}, {"RESET"}},
    {"reset_named_table",
     ".reset Loot",
     {"resettable, Operand1 (text): Loot" + kNone + kNone},
     {"RESET"}},
    {"print_tildes_keep_spaces",
     ".print ~  Hello  ~",
     {"printout, Operand1 (text):   Hello  " + kNone + kNone},
     {"PRINTOUT> ~  Hello  ~"}},
    {"print_lone_tilde", "~", {"printout, Operand1 (text): ~" + kNone + kNone}, {"PRINTOUT> ~"}},
    {"timestamp", ".timestamp", {"timestamp" + kNone + kNone + kNone}, {"TIMESTAMP"}},
    {"line_number",
     ".linenumber",
     {"linenumber" + kNone + kNone + kNone},
     {"LINENUMBER> ", "-PRINT LINE NUMBER"}},
    {"line_number_format_two_words",
     ".linenumber format [ ]",
     {"linenumberformat, Operand1 (text): [, Operand2 (text): ]" + kNone},
     {"LINENUMBER> format [ ]", "-SET LINENUMBER FORMAT"}},
    {"line_number_format_one_word",
     ".linenumber FORMAT ~#~",
     {"linenumberformat, Operand1 (text): , Operand2 (text):  # " + kNone},
     {"LINENUMBER> FORMAT ~#~", "-SET LINENUMBER FORMAT"}},
    {"line_number_value",
     ".linenumber 10",
     {"linenumberset, Operand1 (num): 9" + kNone + kNone},
     {"LINENUMBER> 10", "-SET LINENUMBER VALUE"}},
    {"layout",
     ".linewidth 60\n.indent 4\n.hang 2\n.outdent\n.formfeed\n.blankline",
     {"linewidth, Operand1 (expr): 60" + kNone + kNone,
      "indent, Operand1 (expr): 4" + kNone + kNone,
      "hangindent, Operand1 (expr): 2" + kNone + kNone, "outdent" + kNone + kNone + kNone,
      "formfeed" + kNone + kNone + kNone, "blankline" + kNone + kNone + kNone},
     {"LINEWIDTH", "INDENT", "HANG", "OUTDENT", "FORMFEED", "BLANKLINE"}},
    {"set",
     ".set gold to 3",
     {"assignment, Operand1 (var): gold, Operand2 (expr): 3" + kNone},
     {"ASSIGNMENT (set)"}},
    {"lookup",
     ".lookup <1d3> Hues",
     {"lookup, Operand1 (expr): <1d3>, Operand2 (text): hues" + kNone},
     {"LOOKUP"}},
    {"add_and_subtract_name_the_amount_first",
     ".add 5 to gold\n.subtract 2 from hp",
     {"add, Operand1 (var): gold, Operand2 (expr): 5" + kNone,
      "subtract, Operand1 (var): hp, Operand2 (expr): 2" + kNone},
     {"ADD or SUBTRACT", "ADD or SUBTRACT"}},
    {"multiply_and_divide",
     ".multiply gold by 2\n.divide hp by 4",
     {"multiply, Operand1 (var): gold, Operand2 (expr): 2" + kNone,
      "divide, Operand1 (var): hp, Operand2 (expr): 4" + kNone},
     {"MULTIPLY or DIVIDE", "MULTIPLY or DIVIDE"}},
    {"increase_and_decrease_read_count_words",
     ".increase gold by twice\n.decrease hp by Once",
     {"increase, Operand1 (var): gold, Operand2 (expr): 2" + kNone,
      "decrease, Operand1 (var): hp, Operand2 (expr): 1" + kNone},
     {"INCREASE or DECREASE", "INCREASE or DECREASE"}},
    {"square_and_signs",
     ".square hp\n.squareroot hp\n.forcepos gold\n.forceneg gold",
     {"square, Operand1 (var): hp" + kNone + kNone,
      "squareroot, Operand1 (var): hp" + kNone + kNone,
      "forcepos, Operand1 (var): gold" + kNone + kNone,
      "forceneg, Operand1 (var): gold" + kNone + kNone},
     {"SQUARE", "SQUAREROOT", "FORCEPOS", "FORCENEG"}},
    {"maximize",
     ".maximize hp 10",
     {"constrain, Operand1 (var): hp, Operand2 (expr): 10, Operand3 (expr): 2147483647"},
     {"MAXIMIZE"}},
    {"minimize",
     ".minimize hp 10",
     {"constrain, Operand1 (var): hp, Operand2 (expr): -2147483647, Operand3 (expr): 10"},
     {"MINIMIZE"}},
    {"constrain",
     ".constrain hp 1 20",
     {"constrain, Operand1 (var): hp, Operand2 (expr): 1, Operand3 (expr): 20"},
     {"CONSTRAIN"}},
    {"text_drops_is",
     ".text name is Bob the Bold",
     {"assigns, Operand1 (var): name, Operand2 (text): Bob the Bold" + kNone},
     {"ASSIGNS (text)"}},
    {"join_drops_with",
     ".join name with the Bold",
     {"joins, Operand1 (var): name, Operand2 (text): the Bold" + kNone},
     {"JOINS (join)"}},
    {"erase", ".erase name", {"erases, Operand1 (var): name" + kNone + kNone}, {"ERASES (erase)"}},
    {"spaces_after",
     ".spaces 3 after name",
     {"spaceafter, Operand1 (expr): 3, Operand2 (var): name" + kNone},
     {}},
    {"spaces_before",
     ".spaces 1 BEFORE name",
     {"spacebefore, Operand1 (expr): 1, Operand2 (var): name" + kNone},
     {}},
    {"spaces_with_another_word",
     ".spaces 3 around name",
     {"dummy, Operand1 (expr): 3, Operand2 (var): name" + kNone},
     {}},
    {"gosub_once",
     ".gosub Loot",
     {"gosubtable, Operand1 (text): Loot, Operand2 (text): 1, Operand3 (expr): "},
     {"GOSUB> Loot"}},
    {"gosub_count",
     ".gosub Loot 3",
     {"gosubtable, Operand1 (text): Loot, Operand2 (expr): 3, Operand3 (expr): "},
     {"GOSUB> Loot 3"}},
    {"gosub_count_times",
     ".gosub Loot thrice Times",
     {"gosubtable, Operand1 (text): Loot, Operand2 (expr): 3, Operand3 (expr): "},
     {"GOSUB> Loot thrice Times"}},
    {"gosub_with_roll",
     ".gosub Loot with <1d4>",
     {"gosubtable, Operand1 (text): Loot, Operand2 (expr): 1, Operand3 (expr): <1d4>"},
     {"GOSUB> Loot with <1d4>"}},
    {"gosub_count_and_roll",
     ".gosub Loot 2 <1d4>",
     {"gosubtable, Operand1 (text): Loot, Operand2 (expr): 2, Operand3 (expr): <1d4>"},
     {"GOSUB> Loot 2 <1d4>"}},
    {"do_nothing", ".Do Nothing", {"noop" + kNone + kNone + kNone}, {"GOSUB> Nothing"}},
    {"return_behind_a_condition",
     ".if gold > 1 .return",
     {"ifthen, Operand1 (var): gold, Operand2 (num): 1, Operand3 (expr): 1",
      "return" + kNone + kNone + kNone},
     {"IF/IFYES/IFNO> .if gold > 1 .return", "RETURN> "}},
    {"unknown_operator_is_none",
     ".if gold => 1 Text",
     {"ifthen, Operand1 (var): gold, Operand2 (num): 0, Operand3 (expr): 1",
      "printout, Operand1 (text): Text" + kNone + kNone},
     {"IF/IFYES/IFNO> .if gold => 1 Text", "PRINTOUT> Text"}},
    {"stop_and_noop",
     ".stop\n.noop",
     {"stop" + kNone + kNone + kNone, "noop" + kNone + kNone + kNone},
     {"STOP", "NOOP"}},
    {"recognised_statement_behind_otherwise",
     ".otherwise .ask Name?",
     {"dummy" + kNone + kNone + kNone},
     {"OTHERWISE> .otherwise .ask Name?", "NOT IMPLEMENTED (ask)> Name?"}},
    {"recognised_statement_alone_compiles_nothing",
     ".pause 3",
     {},
     {"NOT IMPLEMENTED (pause)> .pause 3"}},
    {"test_statement_stays_dummy", ".test to the castle", {"dummy" + kNone + kNone + kNone}, {}},
};

// More of what the cases show: a statement that is recognised but not implemented compiles nothing
// alone and a dummy behind .otherwise; .spaces with a word other than after or before, and .test,
// compile to dummy and leave no trace line.
class compiler : public ::testing::TestWithParam<CompileCase> {};

TEST_P(compiler, compiles_the_statement_as_listed) {
  const CompileCase& c = GetParam();
  // Each case gets a fresh parse-only run, so no state carries over between cases.
  Compiled run(c.source);
  // A compile error stops this case at once and prints the engine's message.
  ASSERT_TRUE(run.error.empty()) << run.error;
  // On a mismatch, the whole captured output, listing included, is printed.
  EXPECT_EQ(run.Statements(), c.statements) << testing::Joined(run.host.lines);
  EXPECT_EQ(run.Traces(), c.traces);
}

// Test names come from each case's name, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(statements, compiler, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The statement behind a .chanceof or .ifno test gets csTrue, the test itself csNone, .also takes
// the state of the statement before it, .otherwise gives csOtherwise, and a plain line resets to
// csNone.
TEST(compiler_state, statements_behind_predicates_get_their_chance_state) {
  Compiled run(
      ".chanceof 35% .print Ambush!\n"  // 1 test, 2 behind it
      ".also More\n"                     // 3
      ".otherwise Quiet\n"               // 4
      ".also Still quiet\n"              // 5
      "Plain\n"                          // 6
      ".also After plain\n"              // 7
      ".ifno hp   Dead\n");              // 8 test, 9 behind it (any run of spaces before it)
  ASSERT_TRUE(run.error.empty()) << run.error;
  const ChanceStateType expected[] = {csNone, csTrue, csTrue, csOtherwise, csOtherwise,
                                      csNone, csNone, csNone, csTrue};
  // Two source lines each hold two statements, the test and what stands behind it, so seven lines
  // compile to nine statements.
  ASSERT_EQ(run.engine.Compiled().NumTableLines(), 9);
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(run.engine.Compiled().TableLine[n].AlsoState, expected[n - 1]) << "statement " << n;
    EXPECT_EQ(run.engine.Compiled().TableLine[n].SourceLine, 4 + (n <= 2   ? 1
                                                                  : n <= 7 ? n - 1
                                                                           : 7))
        << "statement " << n;
  }
  // Reading must not finish with a predicate still marked as in progress.
  EXPECT_FALSE(run.engine.Reading().DoingPredicate);
}

// A print text with none of ( { < [ or a backslash keeps the plain ofText flavor; any one of them
// gives ofTextPlus.
TEST(compiler_state, print_texts_with_template_characters_are_expanded) {
  struct Case {
    const char* text;
    OperandFlavorType flavor;
  } cases[] = {{"You find gold", ofText},   {"You find (gold)", ofTextPlus},
               {"{name} waits", ofTextPlus}, {"A <1d6> coins", ofTextPlus},
               {"A [list] item", ofTextPlus}, {"Back\\slash", ofTextPlus}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Compiled run(std::string(c.text) + "\n");
    // Exactly one statement for each text; otherwise the engine's error, if any, is printed.
    ASSERT_EQ(run.engine.Compiled().NumTableLines(), 1) << run.error;
    EXPECT_EQ(run.engine.Compiled().TableLine[1].Operand1Flavor, c.flavor);
  }
}

TEST(compiler_state, a_roll_other_than_even_cancels_a_pending_even_roll) {
  // .roll Even in a table with no entries compiles to the roll text <1d0>, which the statement's
  // first operand links to in TextOp.
  Compiled even(".roll Even\n");
  EXPECT_GT(even.engine.Compiled().NumTextOps(), 0);
  EXPECT_EQ(even.engine.Compiled().TextOp[even.engine.Compiled().TableLine[1].Operand1Link],
            U"<1d0>");  // no entries

  Compiled cancelled(".roll even\n.roll 1d6\n.e Sword\n");
  EXPECT_EQ(cancelled.error, "ERROR: Invalid keyword .e found in compile.tbl at line 7");
}

TEST(compiler_state, the_test_statement_writes_three_screen_lines) {
  // The test statement writes to the screen, not to the output: it echoes its own text, then names
  // the first two words that count as valid; to is passed over, so the comes first.
  Compiled run(".test to the castle gate\n");
  ASSERT_TRUE(run.error.empty()) << run.error;
  std::vector<std::string> expected = {"TEST> to the castle gate", "first valid word is the",
                                       "second valid word is castle"};
  EXPECT_EQ(run.host.screen, expected);

  Compiled shortOne(".test is to\n");
  EXPECT_EQ(shortOne.error, "ERROR: Not enough valid words found in compile.tbl at line 5");
  EXPECT_EQ(shortOne.host.screen, std::vector<std::string>{"TEST> is to"});
}

}  // namespace
}  // namespace rollwright
