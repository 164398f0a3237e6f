// User variables: names, declaration checks, system variables, reading numbers and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "capture_host.h"

namespace rollwright {
namespace {

using testing::CaptureHost;

struct VariableFixture {
  CaptureHost host;
  RandomGenerator random{1};
  Engine engine{host, random};

  // The five system variables every run starts with are variables 1 to 5.
  VariableFixture() {
    engine.PrepareForEvaluation(testing::Request("/tables/Test.tbl"));
    engine.Reading().CurrentLineNum = 3;  // the reader's line
    engine.Running().CurrentLine = 9;     // the running statement's line
  }

  // One table being run.
  void SystemVariables() {
    engine.AddNewTable(U"Loot");
    engine.Running().MakeRoomFor(1, 0, engine.Compiled().NumUserVars());
    engine.Running().CurrentTable = 1;
  }

  int Declare(const Text& name, UserVarFlavorType flavor, double number = 0, const Text& text = {}) {
    engine.AddNewUserVar(name, flavor);
    int n = engine.Compiled().NumUserVars();
    engine.Running().Vars[n].NumberContent = number;
    engine.Running().Vars[n].TextContent = text;
    return n;
  }
};

template <class Action>
EngineError ErrorOf(Action&& action) {
  try {
    action();
  } catch (const EngineError& e) {
    return e;
  }
  ADD_FAILURE() << "the engine raised no error";
  return EngineError(RunEndKind::Error, erTestError, "no error", "", -1);
}

void ExpectError(const EngineError& e, ErrorType code, int line, const std::string& message) {
  EXPECT_EQ(e.Kind(), RunEndKind::Error);
  EXPECT_EQ(e.Code(), code);
  EXPECT_EQ(e.Line(), line);
  EXPECT_EQ(std::string(e.what()), message);
}

// ---- Names -------------------------------------------------------------------

TEST(variables_names, cleaned_user_var_name) {
  struct Case {
    Text name, cleaned;
  };
  for (const Case& c : {Case{U"X", U"X"}, Case{U"{", U"{"}, Case{U"", U""}, Case{U"{A}", U"a"},
                        Case{U"Gold}", U"gold"}, Case{U"{Gold", U"gold"}, Case{U"{}", U""},
                        Case{U"{{a}}", U"{a}"}, Case{U"\u00C4RGER", U"\u00E4rger"},
                        Case{U"{$Roll}", U"$roll"}}) {
    SCOPED_TRACE(ToUtf8(c.name));
    EXPECT_EQ(Program::CleanedUserVarName(c.name), c.cleaned);
  }
}

TEST(variables_names, a_declared_name_is_found_in_any_case_with_or_without_braces) {
  VariableFixture f;
  int gold = f.Declare(U"Gold", uvInteger);
  for (Text name : {U"Gold", U"gold", U"GOLD", U"{gold}", U"{Gold}", U"{GOLD"})
    EXPECT_EQ(f.engine.Compiled().UserVarNamed(name), gold) << ToUtf8(name);
  for (Text name : {U"gold ", U"golds", U"{{gold}}", U"", U"{}"})
    EXPECT_EQ(f.engine.Compiled().UserVarNamed(name), 0) << ToUtf8(name);
}

TEST(variables_names, a_one_letter_name_is_found_only_in_lower_case_or_braces) {
  VariableFixture f;
  int x = f.Declare(U"X", uvInteger);
  EXPECT_EQ(f.engine.Compiled().UserVar[x].Name, U"x");
  EXPECT_EQ(f.engine.Compiled().UserVarNamed(U"X"), 0);  // too short to be cleaned
  EXPECT_EQ(f.engine.Compiled().UserVarNamed(U"x"), x);
  EXPECT_EQ(f.engine.Compiled().UserVarNamed(U"{X}"), x);
}

TEST(variables_names, a_long_name_is_stored_cut_to_32_characters) {
  VariableFixture f;
  Text forty = U"treasure_of_the_ancient_dragon_kings_123";
  int n = f.Declare(forty, uvDecimal);
  EXPECT_EQ(f.engine.Compiled().UserVar[n].Name, forty.substr(0, 32));
  EXPECT_EQ(f.engine.Compiled().UserVarNamed(forty), 0);
  EXPECT_EQ(f.engine.Compiled().UserVarNamed(forty.substr(0, 32)), n);
}

TEST(variables_names, the_last_of_equal_names_wins) {
  VariableFixture f;
  f.Declare(U"Gold", uvInteger);
  int second = f.Declare(U"{GOLD}", uvText);
  EXPECT_EQ(f.engine.Compiled().UserVarNamed(U"gold"), second);
}

TEST(variables_declaration, a_new_variable_takes_the_default_places) {
  VariableFixture f;
  f.engine.AddNewUserVar(U"{Weight}", uvDecimal);
  const UserVarType& v = f.engine.Compiled().UserVar[f.engine.Compiled().NumUserVars()];
  EXPECT_EQ(v.Name, U"weight");
  EXPECT_EQ(v.Flavor, uvDecimal);
  EXPECT_EQ(v.Places, 2);
  EXPECT_EQ(f.engine.Running().Vars[f.engine.Compiled().NumUserVars()].NumberContent, 0);
  EXPECT_EQ(f.engine.Running().Vars[f.engine.Compiled().NumUserVars()].TextContent, U"");
}

TEST(variables_declaration, valid_names) {
  VariableFixture f;
  for (Text name : {U"gold", U"{gold}", U"x$", U"{{a}", U"G\u00F6ld", U"}a"})
    EXPECT_TRUE(f.engine.ValidUserVarName(name)) << ToUtf8(name);
}

TEST(variables_declaration, empty_and_system_names_are_rejected_on_the_reader_line) {
  for (Text name : {U"", U"{}", U"}", U"{", U"$roll", U"{$x}", U"$"}) {
    SCOPED_TRACE(ToUtf8(name));
    VariableFixture f;
    ExpectError(ErrorOf([&] { f.engine.ValidUserVarName(name); }), erBadUserVarName, 3,
                "ERROR: Bad user variable name: " + ToUtf8(name) + " in Test.tbl at line 3");
  }
}

TEST(variables_declaration, adding_a_name_that_is_empty_without_braces_is_rejected) {
  for (Text name : {U"", U"{}", U"}", U"{"}) {
    SCOPED_TRACE(ToUtf8(name));
    VariableFixture f;
    ExpectError(ErrorOf([&] { f.engine.AddNewUserVar(name, uvInteger); }), erBadUserVarName, 3,
                "ERROR: Bad user variable name: " + ToUtf8(name) + " in Test.tbl at line 3");
    EXPECT_EQ(f.engine.Compiled().NumUserVars(), 5);
  }
}

// ---- Writing numbers ---------------------------------------------------------

TEST(variables_system, writing_the_steering_variables_takes_effect_at_once) {
  VariableFixture f;
  f.SystemVariables();
  f.engine.SetUserVarNumber(f.engine.Compiled().SVroll, 12.7);
  f.engine.SetUserVarNumber(f.engine.Compiled().SVmore_rolls, 0);
  f.engine.SetUserVarNumber(f.engine.Compiled().SVlast_number, -3.9);
  EXPECT_EQ(f.engine.Running().Tables[1].CurrentRoll, 12);
  EXPECT_EQ(f.engine.Running().Tables[1].RollsToGo, 0);
  EXPECT_EQ(f.engine.Output().EffectiveNumber, -3);
  EXPECT_EQ(f.engine.Running().Vars[f.engine.Compiled().SVroll].NumberContent, 12.7);  // stored as given
}

TEST(variables_system, ordinary_variables_steer_nothing) {
  VariableFixture f;
  f.SystemVariables();
  f.engine.Running().Tables[1].CurrentRoll = 4;
  f.engine.Running().Tables[1].RollsToGo = 2;
  f.engine.Output().EffectiveNumber = 1;
  int roll = f.Declare(U"roll", uvInteger);
  f.engine.SetUserVarNumber(roll, 99);
  f.engine.SetUserVarNumber(0, 99);  // the spare slot may be written
  f.engine.SetUserVarNumber(f.engine.Compiled().SVrolltext, 99);
  EXPECT_EQ(f.engine.Running().Tables[1].CurrentRoll, 4);
  EXPECT_EQ(f.engine.Running().Tables[1].RollsToGo, 2);
  EXPECT_EQ(f.engine.Output().EffectiveNumber, 1);
  EXPECT_EQ(f.engine.Running().Vars[0].NumberContent, 99);
}

TEST(variables_system, numbers_beyond_32_bits_steer_to_the_nearest_end) {
  VariableFixture f;
  f.SystemVariables();
  f.engine.SetUserVarNumber(f.engine.Compiled().SVroll, 1e300);
  EXPECT_EQ(f.engine.Running().Tables[1].CurrentRoll, MaxInt);
  f.engine.SetUserVarNumber(f.engine.Compiled().SVmore_rolls, -1e300);
  EXPECT_EQ(f.engine.Running().Tables[1].RollsToGo, INT_MIN);
  f.engine.SetUserVarNumber(f.engine.Compiled().SVlast_number, std::nan(""));
  EXPECT_EQ(f.engine.Output().EffectiveNumber, 0);
}

TEST(variables_system, writing_a_variable_that_does_not_exist_is_an_error) {
  VariableFixture f;
  f.SystemVariables();
  ExpectError(ErrorOf([&] { f.engine.SetUserVarNumber(6, 1); }), erInvalidUserVarIndex, 9,
              "ERROR: %% Invalid user variable index: 6 in Test.tbl at line 9");
}

// ---- Reading numbers and texts -----------------------------------------------

TEST(variables_reading, number_value_by_flavor) {
  VariableFixture f;
  struct Case {
    const char* name;
    UserVarFlavorType flavor;
    double stored, value;
  };
  for (Case c : {Case{"integer drops the fraction", uvInteger, 7.9, 7},
                 Case{"negative integer towards zero", uvInteger, -7.9, -7},
                 Case{"decimal as stored", uvDecimal, 2.5, 2.5}}) {
    SCOPED_TRACE(c.name);
    int n = f.Declare(U"v", c.flavor, c.stored);
    EXPECT_EQ(f.engine.NumberValue(n), c.value);
    EXPECT_EQ(f.engine.UserVarNumber(U"{V}"), c.value);
  }
}

TEST(variables_reading, text_value_by_flavor) {
  VariableFixture f;
  struct Case {
    const char* name;
    UserVarFlavorType flavor;
    double number;
    Text text, value;
  };
  for (const Case& c : {Case{"integer digits", uvInteger, 7.9, U"", U"7"},
                        Case{"negative integer", uvInteger, -7.9, U"", U"-7"},
                        Case{"big integer", uvInteger, 3e10, U"", U"30000000000"},
                        Case{"decimal", uvDecimal, 2.5, U"", U"2.5"},
                        Case{"decimal without float noise", uvDecimal, 0.1 + 0.2, U"", U"0.3"},
                        Case{"decimal of 15 digits", uvDecimal, 1.0 / 3, U"", U"0.333333333333333"},
                        Case{"whole decimal", uvDecimal, 4, U"", U"4"},
                        Case{"negative zero", uvDecimal, -0.0, U"", U"0"},
                        Case{"text", uvText, 5, U"a ~ruby~", U"a ~ruby~"}}) {
    SCOPED_TRACE(c.name);
    int n = f.Declare(U"v", c.flavor, c.number, c.text);
    EXPECT_EQ(f.engine.TextValue(n), c.value);
  }
}

TEST(variables_reading, as_real_keeps_the_fraction) {
  VariableFixture f;
  int whole = f.Declare(U"whole", uvInteger, 7.9);
  f.Declare(U"dec", uvDecimal, -2.5);
  EXPECT_EQ(f.engine.VarAsReal(whole), 7.9);  // the fraction is kept for arithmetic
  EXPECT_EQ(f.engine.VarAsReal(U"{DEC}"), -2.5);
}

struct ReadErrorCase {
  const char* name;
  std::function<void(Engine&)> read;
  ErrorType code;
  std::string message;
};

// Variable 6 is the text variable "name"; no other variable is declared.
const ReadErrorCase kReadErrors[] = {
    {"number_of_a_text_variable", [](Engine& e) { e.NumberValue(6); }, erInvalidUserVar,
     "ERROR: Invalid user variable  in Test.tbl at line 9"},
    {"number_of_the_spare_slot", [](Engine& e) { e.NumberValue(0); }, erInvalidUserVar,
     "ERROR: Invalid user variable  in Test.tbl at line 9"},
    {"number_by_an_unknown_name", [](Engine& e) { e.UserVarNumber(U"Ghost"); }, erNoSuchUserVar,
     "ERROR: No such user variable: Ghost in Test.tbl at line 9"},
    {"text_of_the_spare_slot", [](Engine& e) { e.TextValue(0); }, erInvalidUserVar,
     "ERROR: Invalid user variable  in Test.tbl at line 9"},
    {"arithmetic_on_the_spare_slot", [](Engine& e) { e.VarAsReal(0); }, erInvalidUserVarIndex,
     "ERROR: %% Invalid user variable index: 0 in Test.tbl at line 9"},
    {"arithmetic_on_an_unknown_name", [](Engine& e) { e.VarAsReal(U"ghost"); },
     erInvalidUserVarIndex, "ERROR: %% Invalid user variable index: 0 in Test.tbl at line 9"},
    {"arithmetic_on_a_text_variable", [](Engine& e) { e.VarAsReal(6); }, erWrongUserVarFlavor,
     "ERROR: Incorrect user var type, user var number 6 in Test.tbl at line 9"},
    {"arithmetic_beyond_the_pool", [](Engine& e) { e.VarAsReal(7); }, erInvalidUserVarIndex,
     "ERROR: %% Invalid user variable index: 7 in Test.tbl at line 9"},
    {"number_beyond_the_pool", [](Engine& e) { e.NumberValue(-4); }, erInvalidUserVarIndex,
     "ERROR: %% Invalid user variable index: -4 in Test.tbl at line 9"},
    {"text_beyond_the_pool", [](Engine& e) { e.TextValue(8); }, erInvalidUserVarIndex,
     "ERROR: %% Invalid user variable index: 8 in Test.tbl at line 9"},
};

class variables_read_errors : public ::testing::TestWithParam<ReadErrorCase> {};

TEST_P(variables_read_errors, stop_the_run_on_the_running_line) {
  const ReadErrorCase& c = GetParam();
  VariableFixture f;
  f.Declare(U"name", uvText, 0, U"Bob");
  ExpectError(ErrorOf([&] { c.read(f.engine); }), c.code, 9, c.message);
}

INSTANTIATE_TEST_SUITE_P(variables, variables_read_errors, ::testing::ValuesIn(kReadErrors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rollwright
