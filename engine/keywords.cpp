// STUB: replaced by the real implementation of this stage.
#include "engine.h"

namespace rollwright {

OpCodeType Engine::Xlate(const Text& word) { return OpCodeType::invalid; }
ExtraCodeType Engine::XlateExtra(const Text& word) { return ekInvalid; }
MorethanActionType Engine::XlateMorethan(const Text& word) { return moInvalid; }
OperatorType Engine::XlateOperator(const Text& text) { return opNone; }

}  // namespace rollwright
