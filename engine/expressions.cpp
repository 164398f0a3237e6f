// Expression evaluation: whole numbers, variable references, dice terms and
// parentheses joined by + - * /, read forgivingly from one line of text (the
// rules of expression_reading.h).
// Owners: reads Program, writes RunState (evaluation depth, steps).
#include "engine.h"
#include "expression_reading.h"
#include "rolling.h"

namespace rollwright {

double Engine::Evaluate_Expression(TextView InputText, int& Index) {
  Rolling reading(*this);
  return ReadExpression(reading, InputText, Index);
}

double Engine::PlainEvaluate(const Text& Text_String) {
  Spend((long long)Text_String.size());
  int Index = 1;
  return Evaluate_Expression(Text_String, Index);
}

char32_t Engine::TestNextChar(TextView TextToCheck, int WhereToLook) {
  if (WhereToLook < 1 || WhereToLook > int(TextToCheck.size()))
    DropDeadOf(erEvalExIssue, U"TestNextChar trying to check after end", run_.CurrentLine);
  return TextToCheck[size_t(WhereToLook - 1)];
}

double Engine::EvaluateStandalone(const Text& expression, const RunRequest& request) {
  PrepareForEvaluation(request);
  return PlainEvaluate(expression);
}

}  // namespace rollwright
