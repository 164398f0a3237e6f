// Expression evaluation: values, where the scan ends, variable references and error lines.
#include <gtest/gtest.h>

#include <string>

#include "capture_host.h"

namespace rollwright {
namespace {

using testing::CaptureHost;

// An engine after a run of a file that gives a few variables; errors name the
// file's last statement, on line 11.
struct EvalFixture : testing::KeptRun {
  EvalFixture()
      : KeptRun(testing::WriteTempFile(
            "test.tbl",
            ".var n\n.var Gold\n.var rate decimal\n.var name text\n.table t\n"
            ".set n 4\n"
            ".set gold 79\n.divide gold by 10\n"  // an integer variable holding 7.9
            ".set rate 5\n.divide rate by 2\n"
            ".text name is Bob\n")) {
    EXPECT_TRUE(finished) << error;
  }
};

std::string ErrorLine(const std::string& message) {
  return "%% ERROR: " + message + " in test.tbl at line 11";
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

// A variable reference and the look at the next character inside a dice term
// are the dice parser's: their values and errors are in dice_test.cpp.

TEST(evaluate_standalone, prepares_the_engine_and_evaluates) {
  CaptureHost host;
  RandomGenerator random(1);
  Engine engine(host, random);
  EXPECT_DOUBLE_EQ(engine.EvaluateStandalone(U"<3d6+2>"), 11);  // rolls 1, 6, 2 from seed 1
  EXPECT_EQ(engine.Compiled().NumUserVars(), 5);                // the system variables exist
  EXPECT_THROW(engine.EvaluateStandalone(U"<3d6d6>"), EngineError);
  EXPECT_DOUBLE_EQ(engine.EvaluateStandalone(U"(1+2)*3"), 9);  // usable again after an error
}

}  // namespace
}  // namespace rollwright
