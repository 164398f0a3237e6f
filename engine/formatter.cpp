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
void Engine::NextNumberedLine() {}
void Engine::SetLineNumber(int number) {}
void Engine::SetLineNumberFormat(const Text& pre, const Text& post) {}
void Engine::SetLineWidth(int width) {}
void Engine::Indent(int margin) {}
void Engine::HangingIndent(int margin) {}
void Engine::CancelIndent() {}
void Engine::FormFeed() {}
void Engine::BlankLine() {}
void Engine::DirectLine(const Text& text) {}

}  // namespace rollwright
