// STUB: replaced by the real implementation of this stage.
#include "engine.h"

namespace rollwright {

void Engine::WriteOut(const Text& OutputText, OperandFlavorType OutputFlavor) { AddToPrintBuffer(OutputText); }
void Engine::AddToPrintBuffer(const Text& text) { PrintBuffer += text; }
void Engine::FlushPrintBuffer() { ActuallyPrint(Text(LeftMargin, U' ') + PrintBuffer); PrintBuffer.clear(); }
void Engine::ActuallyPrint(const Text& text) { ++LinesWritten; outputScratch_.clear(); AppendUtf8(outputScratch_, text); host_.AppendOutputLine(outputScratch_); }
void Engine::SetLastNumber(int TheNumber) { EffectiveNumber = TheNumber; }
void Engine::ResetOutputForRun() {}
void Engine::ResetOutputForTopLevel() {}

}  // namespace rollwright
