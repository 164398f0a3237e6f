// Expression evaluation: values, where the scan ends, variable references and error lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "capture_host.h"

namespace rollwright {
namespace {

using testing::CaptureHost;

// An engine prepared as for a run, with a few variables and a running statement
// on line 7 of test.tbl.
struct EvalFixture {
  CaptureHost host;
  RandomGenerator random{1};
  Engine engine{host, random};

  EvalFixture() {
    engine.PrepareForEvaluation(testing::Request("/tables/test.tbl"));
    engine.Running().CurrentLine = 7;
    Declare(U"n", uvInteger, 4);
    Declare(U"Gold", uvInteger, 7.9);  // an integer variable may hold a fraction
    Declare(U"rate", uvDecimal, 2.5);
    Declare(U"name", uvText, 0, U"Bob");
  }

  int Declare(const Text& name, UserVarFlavorType flavor, double number, const Text& text = {}) {
    engine.AddNewUserVar(name, flavor);
    int var = engine.Compiled().NumUserVars();
    engine.Running().Vars[var].NumberContent = number;
    engine.Running().Vars[var].TextContent = text;
    return var;
  }

  // Runs the action, which must end the run; returns the error line written.
  template <class Action>
  std::string ErrorLineOf(Action&& action) {
    try {
      action();
    } catch (const EngineError& e) {
      EXPECT_EQ(e.Kind(), RunEndKind::Error);
      EXPECT_EQ(e.Line(), 7);
      auto it = std::find_if(host.lines.begin(), host.lines.end(),
                             [](const std::string& l) { return l.rfind("%% ERROR: ", 0) == 0; });
      if (it == host.lines.end()) return "(no error line) " + std::string(e.what());
      return *it;
    }
    return "(no error)";
  }
};

std::string ErrorLine(const std::string& message) {
  return "%% ERROR: " + message + " in test.tbl at line 7";
}

struct ValueCase {
  const char* text;
  double value;
  int finalIndex;
};

TEST(expression_evaluator, values_and_final_index) {
  const ValueCase cases[] = {
      {"10-2-3", 5, 7},
      {"2+3*4", 14, 6},
      {"12/4*3", 9, 7},
      {"2.5", 25, 4},            // digits accumulate, "." is skipped
      {"1d6", 16, 4},            // no angle brackets, no dice
      {"(2)3", 23, 5},           // digits after a value extend it
      {"(2)(3)", 3, 7},          // a value after a value replaces it
      {"-3", -3, 3},
      {"2*-3", -3, 5},           // the minus closes the factor 2 × 0
      {"*5", 0, 3},
      {"(2+3)*4", 20, 8},
      {"20/8", 2.5, 5},
      {"7-10", -3, 5},
      {"-3+1", -2, 5},
      {"1 000", 1000, 6},
      {"abc", 0, 4},
      {"(3", 3, 4},              // one more for the "(" still open
      {"((3", 3, 6},
      {"3)+4", 3, 2},            // a stray ")" ends the top level on it
      {"2*(3+4)-1", 13, 10},
      {"8/2/2", 2, 6},
      {"1+2*3-4/2", 5, 10},
      {"(1+{n})", 5, 8},         // just past the last ")"
      {"{n}", 4, 4},
      {"{n})", 4, 4},            // the ")" right after "}" still ends the level
      {"{n}5", 45, 5},
      {"{N}*2", 8, 6},           // names match without regard to case
      {"{gold}", 7, 7},          // an integer variable reads truncated
      {"{rate}*2", 5, 9},        // a decimal variable keeps its fraction
      {"<1d1>", 1, 6},           // a dice term; scanning resumes after ">"
      {"<1d1>5", 15, 7},
      {"2+<3d1>", 5, 8},
      {"<2d1+1>*2", 6, 10},
      {"<3d1", 9, 5},            // unclosed: the 1 is dropped, 3d6 rolls 1, 6, 2 from seed 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EvalFixture f;
    Text text = FromUtf8(c.text);
    int index = 1;
    EXPECT_DOUBLE_EQ(f.engine.Evaluate_Expression(text, index), c.value);
    EXPECT_EQ(index, c.finalIndex);
    EXPECT_DOUBLE_EQ(f.engine.PlainEvaluate(text), c.value);
  }
}

TEST(expression_evaluator, starts_where_the_caller_points) {
  EvalFixture f;
  Text text = U"x (2+3)*2 rest";
  int index = 4;  // just after the "(": the nested level as the caller sees it
  EXPECT_DOUBLE_EQ(f.engine.Evaluate_Expression(text, index), 5);
  EXPECT_EQ(index, 7);  // on the ")"
}

struct ErrorCase {
  const char* text;
  std::string message;
};

TEST(expression_evaluator, errors_end_the_run_with_their_line) {
  const std::string empty =
      "Expression evaluator issue: String empty or string length < Index in expression evaluator";
  const ErrorCase cases[] = {
      {"", empty},
      {"(", empty},
      {"((", empty},
      {"2*(", empty},
      {"6/0", "Attempted division by zero"},
      {"6/(3-3)", "Attempted division by zero"},
      {"5/", "Attempted division by zero"},
      {"1+2/ x", "Attempted division by zero"},
      {"{nosuch}+1", "No such user variable: {nosuch}"},
      {"{name}", "Invalid user variable "},
      {"2*{n", "Expression evaluator issue: No closing } in {n"},
      {"<>", "Expression evaluator issue: Premature end of line"},
      {"1+<1d6", "(no error)"},  // an unclosed term is no error
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EvalFixture f;
    std::string line = f.ErrorLineOf([&] { f.engine.PlainEvaluate(FromUtf8(c.text)); });
    EXPECT_EQ(line, c.message == "(no error)" ? c.message : ErrorLine(c.message));
  }
}

TEST(expression_evaluator, start_beyond_the_end_is_an_error) {
  EvalFixture f;
  int index = 3;
  EXPECT_EQ(f.ErrorLineOf([&] { f.engine.Evaluate_Expression(U"12", index); }),
            ErrorLine("Expression evaluator issue: String empty or string length < Index in "
                      "expression evaluator"));
}

TEST(expression_evaluator, a_number_too_large_for_a_double_ends_the_run) {
  EvalFixture f;
  std::string digits(400, '9');
  EXPECT_EQ(f.ErrorLineOf([&] { f.engine.PlainEvaluate(FromUtf8(digits)); }),
            ErrorLine("Invalid arithmetic result: number too large in expression"));
  EvalFixture g;
  std::string product = std::string(200, '9') + "*" + std::string(200, '9');
  EXPECT_EQ(g.ErrorLineOf([&] { g.engine.PlainEvaluate(FromUtf8(product)); }),
            ErrorLine("Invalid arithmetic result: number too large in expression"));
}

TEST(expression_evaluator, deep_nesting_ends_the_run_and_leaves_the_engine_usable) {
  EvalFixture f;
  std::string deep = std::string(5000, '(') + "1";
  EXPECT_EQ(f.ErrorLineOf([&] { f.engine.PlainEvaluate(FromUtf8(deep)); }),
            ErrorLine("Limit exceeded: expressions and dice terms nested more than 256 deep"));
  EXPECT_EQ(f.engine.Running().EvalDepth, 0);
  // 200 levels are fine: the bound only stops runaway texts.
  std::string fine = std::string(200, '(') + "2+3" + std::string(200, ')');
  EXPECT_DOUBLE_EQ(f.engine.PlainEvaluate(FromUtf8(fine)), 5);
  EXPECT_EQ(f.engine.Running().EvalDepth, 0);
}

TEST(variable_number_value, reads_the_reference_at_index_as_a_real) {
  EvalFixture f;
  EXPECT_DOUBLE_EQ(f.engine.VariableNumberValue(U"<{n}d6>", 2), 4);
  EXPECT_DOUBLE_EQ(f.engine.VariableNumberValue(U"{GOLD}", 1), 7.9);  // no truncation here
  EXPECT_DOUBLE_EQ(f.engine.VariableNumberValue(U"x{rate}}", 2), 2.5);
}

TEST(variable_number_value, errors) {
  const ErrorCase cases[] = {
      {"{nosuch}", "%% Invalid user variable index: 0"},
      {"{name}", "Incorrect user var type, user var number 9"},
      {"{n", "Expression evaluator issue: No closing } in {n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EvalFixture f;
    EXPECT_EQ(f.ErrorLineOf([&] { f.engine.VariableNumberValue(FromUtf8(c.text), 1); }),
              ErrorLine(c.message));
  }
}

TEST(test_next_char, returns_the_character_or_ends_the_run_past_the_end) {
  EvalFixture f;
  EXPECT_EQ(f.engine.TestNextChar(U"o+", 2), U'+');
  EXPECT_EQ(f.engine.TestNextChar(U"o+", 1), U'o');
  EXPECT_EQ(f.ErrorLineOf([&] { f.engine.TestNextChar(U"o+", 3); }),
            ErrorLine("Expression evaluator issue: TestNextChar trying to check after end"));
}

TEST(evaluate_standalone, prepares_the_engine_and_evaluates) {
  CaptureHost host;
  RandomGenerator random(1);
  Engine engine(host, random);
  EXPECT_DOUBLE_EQ(engine.EvaluateStandalone(U"<3d6+2>"), 11);  // rolls 1, 6, 2 from seed 1
  EXPECT_EQ(engine.Compiled().NumUserVars(), 5);  // the system variables exist
  EXPECT_THROW(engine.EvaluateStandalone(U"<3d6d6>"), EngineError);
  EXPECT_DOUBLE_EQ(engine.EvaluateStandalone(U"(1+2)*3"), 9);  // usable again after an error
}

}  // namespace
}  // namespace rollwright
