// STUB: replaced by the real implementation of this stage.
#include "engine.h"

namespace rollwright {

double Engine::Evaluate_Expression(const Text& InputText, int& Index) { return 0; }
double Engine::PlainEvaluate(const Text& Text_String) { return 0; }
double Engine::VariableNumberValue(const Text& PassedString, int Index) { return 0; }
char32_t Engine::TestNextChar(const Text& TextToCheck, int WhereToLook) { return 0; }

}  // namespace rollwright
