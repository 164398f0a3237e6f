// User variables: names, declaration checks, the system variables that steer a
// run, reading numbers and texts, and the errors of reading them.
#include "numbers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "capture_host.h"
#include "system_texts.h"

namespace rollwright {
namespace {

using testing::KeptRun;
using testing::RunSource;

// The program read from `source` (parse-only), kept for look-ups.
struct Declared {
  // Compiles the source in a parse-only run, so no table is played; EXPECT_TRUE records a parse
  // error without stopping the test, and the look-ups that follow then see whatever was compiled.
  explicit Declared(const std::string& source)
      : run(testing::WriteTempFile("test.tbl", source), {.parseOnly = true}) {
    EXPECT_TRUE(run.finished) << run.error;
  }
  const Program& program() const { return run.engine.Compiled(); }
  // Holds the engine that owns the compiled program, so the reference from program() stays good
  // only while this Declared lives.
  KeptRun run;
};

// ---- Names -------------------------------------------------------------------

TEST(variables_names, cleaned_user_var_name) {
  struct Case {
    Text name, cleaned;
  };
  // Worked cases: one-character names such as "X" or "{" come back unchanged and not lowered;
  // longer ones lose one brace from each end where present and are lowered, so "{{a}}" gives
  // "{a}", "Gold}" gives "gold" and "{$Roll}" gives "$roll".
  for (const Case& c : {Case{U"X", U"X"}, Case{U"{", U"{"}, Case{U"", U""}, Case{U"{A}", U"a"},
                        Case{U"Gold}", U"gold"}, Case{U"{Gold", U"gold"}, Case{U"{}", U""},
                        Case{U"{{a}}", U"{a}"}, Case{U"\u00C4RGER", U"\u00E4rger"},
                        Case{U"{$Roll}", U"$roll"}}) {
    SCOPED_TRACE(ToUtf8(c.name));
    EXPECT_EQ(Program::CleanedUserVarName(c.name), c.cleaned);
  }
}

TEST(variables_names, a_declared_name_is_found_in_any_case_with_or_without_braces) {
  Declared d(".var Gold\n.table t\n");
  // The only declared variable is the last user variable, so the count is its index.
  const int gold = d.program().NumUserVars();
  for (Text name : {U"Gold", U"gold", U"GOLD", U"{gold}", U"{Gold}", U"{GOLD"})
    EXPECT_EQ(d.program().UserVarNamed(name), gold) << ToUtf8(name);
  // Near misses find index 0: a trailing space or extra letter differs, doubled braces clean only
  // to "{gold}", and "" or "{}" clean to nothing.
  for (Text name : {U"gold ", U"golds", U"{{gold}}", U"", U"{}"})
    EXPECT_EQ(d.program().UserVarNamed(name), 0) << ToUtf8(name);
}

TEST(variables_names, a_one_letter_name_is_found_only_in_lower_case_or_braces) {
  Declared d(".var X\n.table t\n");
  const int x = d.program().NumUserVars();
  EXPECT_EQ(d.program().UserVar[x].Name, U"x");
  // "X" is one character, so it is looked up as written and misses the stored "x", while "{X}" is
  // cleaned to "x" first.
  EXPECT_EQ(d.program().UserVarNamed(U"X"), 0);  // too short to be cleaned
  EXPECT_EQ(d.program().UserVarNamed(U"x"), x);
  EXPECT_EQ(d.program().UserVarNamed(U"{X}"), x);
}

TEST(variables_names, a_one_letter_name_in_capitals_declares_it_again_and_the_last_wins) {
  Declared d(".var x\n.var X text\n.table t\n");
  // The two declarations take slots 6 and 7, and a look-up of "x" finds the later one, whose
  // flavor is text.
  ASSERT_EQ(d.program().NumUserVars(), 7);
  EXPECT_EQ(d.program().UserVarNamed(U"x"), 7);
  EXPECT_EQ(d.program().UserVar[7].Flavor, uvText);
}

TEST(variables_names, a_long_name_is_stored_cut_to_32_characters) {
  const std::string forty = "treasure_of_the_ancient_dragon_kings_123";
  Declared d(".var " + forty + " decimal\n.table t\n");
  const int n = d.program().NumUserVars();
  // The 40-character name is cut to its first 32 when stored, but a look-up is not cut, so only
  // the cut name finds it.
  EXPECT_EQ(ToUtf8(d.program().UserVar[n].Name), forty.substr(0, 32));
  EXPECT_EQ(d.program().UserVarNamed(FromUtf8(forty)), 0);
  EXPECT_EQ(d.program().UserVarNamed(FromUtf8(forty.substr(0, 32))), n);
}

TEST(variables_declaration, a_new_variable_takes_the_default_places_and_no_value) {
  Declared d(".var {Weight} decimal\n.table t\n");
  const int n = d.program().NumUserVars();
  const UserVarType& v = d.program().UserVar[n];
  EXPECT_EQ(v.Name, U"weight");
  EXPECT_EQ(v.Flavor, uvDecimal);
  // Two places is the decimal default, which is why a decimal 2.5 prints "2.50" further down.
  EXPECT_EQ(v.Places, 2);
  // Running values share the program's variable indexes and exist even after a parse-only run,
  // with zero and an empty text.
  const VariableValue& value = d.run.engine.Running().Vars[size_t(n)];
  EXPECT_EQ(value.NumberContent, 0);
  EXPECT_EQ(value.TextContent, U"");
}

TEST(variables_declaration, valid_names) {
  // Accepted: braces on either side, even unbalanced, a "$" that is not first, and a non-ASCII
  // letter given in UTF-8.
  for (const char* name : {"gold", "{gold}", "x$", "{{a}", "G\xC3\xB6ld", "}a"}) {
    SCOPED_TRACE(name);
    auto result = RunSource(std::string(".var ") + name + "\n.table t\n", {.parseOnly = true});
    EXPECT_TRUE(result.finished) << result.error;
  }
}

TEST(variables_declaration, empty_and_system_names_are_rejected_on_the_reader_line) {
  for (const char* name : {"", "{}", "}", "{", "$gold", "{$x}", "$"}) {
    SCOPED_TRACE(name);
    auto result = RunSource(std::string(".table t\n.var ") + name + "\n", {.parseOnly = true});
    EXPECT_EQ(result.kind, RunEndKind::Error);
    EXPECT_EQ(result.error,
              std::string("ERROR: Bad user variable name: ") + name + " in test.tbl at line 2");
  }
}

// ---- The system variables steer the run -----------------------------------------

struct SteerCase {
  const char* name;
  // Added after ".roll 3", so an entry numbered 3 is chosen unless the statements change $roll.
  std::string statements;  // of the table Main, which rolls 3 and runs twice
  std::vector<std::string> lines;
};

// Traces: 127/10 stores 12.7, which the .if sees as above 12, while the entry chosen is 12, its
// whole part; $last_number 1.9 reads as 1 and gives "box", -1.9 reads as -1 and gives "boxes"; 300
// nines steer as 2147483647 and a negative 300 nines as the low end, ending the run after one
// pass.
const SteerCase kSteerCases[] = {
    {"roll_picks_the_entries_that_follow_with_its_whole_part",
     ".set $roll 127/10\n.if $roll > 12 the stored value keeps its fraction\n12 twelve\n3 three\n",
     {"the stored value keeps its fraction", "twelve", "the stored value keeps its fraction",
      "twelve"}},
    {"more_rolls_0_makes_this_pass_the_last", ".set $more_rolls 0\npass\n", {"pass"}},
    {"last_number_is_its_whole_part",
     ".set $last_number 19/10\nbox\\s\n.set $last_number 0-19/10\nbox\\s\n",
     {"box", "boxes", "box", "boxes"}},
    {"ordinary_variables_and_the_spare_steer_nothing",
     ".set roll 12\n.set undeclared 12\n.set $rolltext 12\n3 three\n",
     {"three", "three"}},
    {"numbers_beyond_32_bits_steer_to_the_nearest_end",
     ".set $roll " + std::string(300, '9') + "\n2147483647 the largest roll\n.set $more_rolls 0-" +
         std::string(300, '9') + "\n",
     {"the largest roll"}},
};

class variables_system : public ::testing::TestWithParam<SteerCase> {};

TEST_P(variables_system, writing_them_takes_effect_at_once) {
  const SteerCase& c = GetParam();
  // The declared ".var roll" is an ordinary variable with a system-like name; count 2 makes each
  // pass's lines appear twice unless $more_rolls stops it.
  auto result = RunSource(".var roll\n.table Main\n.roll 3\n" + c.statements, {.count = 2});
  ASSERT_TRUE(result.finished) << result.error;
  EXPECT_EQ(result.lines, c.lines) << testing::Joined(result.lines);
}

INSTANTIATE_TEST_SUITE_P(variables, variables_system, ::testing::ValuesIn(kSteerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The text system variables ------------------------------------------------
// A run stores $table_name and $RollText only when its program can read them
// (MayReadSystemTexts); reading them must then give what a run always gave.

TEST(variables_system_texts, read_in_texts_and_conditions_they_hold_the_call_and_the_roll) {
  struct Case {
    const char* name;
    std::string source;
    std::vector<std::string> lines;
  };
  // A text call keeps the name as written ("Sub"), a gosub passes "SUB" as written and the caller
  // gets back "main", the roll text keeps its angle brackets, and "main" has length 4, which is
  // greater than 3.
  for (const Case& c : {
           Case{"a_text_call_leaves_the_name_as_written",
                ".table Main\n[Sub] then {$table_name}\n.table Sub\nin {$table_name}\n",
                {"in Sub then Sub"}},
           Case{"a_gosub_gives_the_caller_its_own_name_back",
                ".table Main\n.gosub SUB once\nback in {$table_name}\n.table Sub\nin {$Table_Name}\n",
                {"in SUB", "back in main"}},
           Case{"the_roll_text", ".table Main\n.roll <1d1+2>\n3 rolled {$RollText}\n",
                {"rolled <1d1+2>"}},
           Case{"a_condition_on_the_length_of_the_name",
                ".table Main\n.if $table_name > 3 long\n.otherwise short\n", {"long"}},
       }) {
    SCOPED_TRACE(c.name);
    auto result = RunSource(c.source);
    ASSERT_TRUE(result.finished) << result.error;
    EXPECT_EQ(result.lines, c.lines) << testing::Joined(result.lines);
  }
}

TEST(variables_system_texts, a_program_may_read_them_when_it_names_them_anywhere) {
  struct Case {
    const char* name;
    std::string source;
    bool mayRead;
  };
  // A program may read them when a "$" appears in a printed text, a roll text, a statement
  // operand, a list line or a table name; a "$" in a ": " comment line does not count.
  for (const Case& c : {
           Case{"no_dollar_anywhere",
                ".var x\n.table Main\n.roll <1d6>\n1 [Sub] {x} <1d4>\n.table Sub\nx\n: a $ in a comment\n",
                false},
           Case{"in_a_printed_text", ".table Main\n{$table_name}\n", true},
           Case{"in_a_roll_text", ".table Main\n.roll <1d6+{$RollText}>\n", true},
           Case{"as_a_statement_operand", ".table Main\n.if $rolltext > 3 long\n", true},
           Case{"in_a_list_line", ".var v\n.table Main\n.lookup v L\n.list L\n1 {$roll}\n", true},
           Case{"in_a_table_name", ".table Pay$\nx\n", true},
       }) {
    SCOPED_TRACE(c.name);
    Declared d(c.source);
    EXPECT_EQ(MayReadSystemTexts(d.program()), c.mayRead);
  }
}

// ---- Reading numbers and texts -------------------------------------------------

TEST(variables_reading, numbers_by_flavor) {
  // An integer variable keeps a fraction for arithmetic, shows its whole part
  // and reads as it in expressions; a decimal variable keeps its fraction.
  auto result = RunSource(
      ".var whole\n.var negative\n.var dec decimal\n.table t\n"
      ".set whole 79\n.divide whole by 10\n.set negative 0-79\n.divide negative by 10\n"
      ".set dec 5\n.divide dec by 2\n"
      "{whole} {negative} {dec} ({whole}*10) ({negative}*10) ({dec}*10)\n"
      ".add 1 to whole\n.multiply whole by 10\n{whole}\n");
  ASSERT_TRUE(result.finished) << result.error;
  // whole is 7.9 and negative -7.9, shown and read as 7 and -7, hence 70 and -70; dec is 2.5,
  // giving 25; the kept fraction makes (7.9 + 1) * 10 = 89.
  EXPECT_EQ(result.lines, (std::vector<std::string>{"7 -7 2.50 70 -70 25", "89"}));
}

TEST(variables_reading, number_texts_of_whole_and_decimal_numbers) {
  struct Case {
    const char* name;
    double value;
    Text whole, shortest;
  };
  // WholeNumberText cuts toward zero (-7.9 gives -7) and prints zero without a sign;
  // ShortestNumberText keeps 15 significant digits, so 0.1 + 0.2 shows as 0.3; beyond 64 bits both
  // use the exponent form.
  for (const Case& c :
       {Case{"fraction", 7.9, U"7", U"7.9"}, Case{"negative fraction", -7.9, U"-7", U"-7.9"},
        Case{"big", 3e10, U"30000000000", U"30000000000"},
        Case{"without float noise", 0.1 + 0.2, U"0", U"0.3"},
        Case{"15 digits", 1.0 / 3, U"0", U"0.333333333333333"}, Case{"whole", 4, U"4", U"4"},
        Case{"negative zero", -0.0, U"0", U"0"},
        Case{"beyond 64 bits", 1e20, U"1e+20", U"1e+20"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WholeNumberText(c.value), c.whole);
    EXPECT_EQ(ShortestNumberText(c.value), c.shortest);
  }
}

// ---- Errors of reading variables -------------------------------------------------

struct ReadErrorCase {
  const char* name;
  const char* statement;  // line 4 of the file
  std::string error;
};

// Variable 6 is the text variable "name", variable 7 the number "gold".
const ReadErrorCase kReadErrors[] = {
    {"number_of_a_text_variable", "({name})",
     "ERROR: Invalid user variable  in test.tbl at line 4"},
    {"number_by_an_unknown_name", "({ghost})",
     "ERROR: No such user variable: {ghost} in test.tbl at line 4"},
    {"text_of_the_spare", ".join ghost with x",
     "ERROR: Invalid user variable  in test.tbl at line 4"},
    {"arithmetic_on_the_spare", ".add 1 to ghost",
     "ERROR: %% Invalid user variable index: 0 in test.tbl at line 4"},
    {"arithmetic_on_an_unknown_name_in_a_dice_term", "<{ghost}d6>",
     "ERROR: %% Invalid user variable index: 0 in test.tbl at line 4"},
    {"arithmetic_on_a_text_variable", ".add 1 to name",
     "ERROR: Incorrect user var type, user var number 6 in test.tbl at line 4"},
};

class variables_read_errors : public ::testing::TestWithParam<ReadErrorCase> {};

TEST_P(variables_read_errors, stop_the_run_on_the_running_line) {
  const ReadErrorCase& c = GetParam();
  auto result =
      RunSource(std::string(".var name text\n.var gold\n.table t\n") + c.statement + "\n");
  // Each read error ends the run as an error whose message names the file and the line being run.
  EXPECT_EQ(result.kind, RunEndKind::Error);
  EXPECT_EQ(result.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(variables, variables_read_errors, ::testing::ValuesIn(kReadErrors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rollwright
