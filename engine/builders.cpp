// STUB: replaced by the real implementation of this stage.
#include "engine.h"

namespace rollwright {

int Engine::TableNamed(const Text& name) const { return ERRORCODE; }
void Engine::AddNewTable(const Text& name) {}
void Engine::AddNewTableEntry() {}
void Engine::AddNewTableLine() {}
void Engine::IncTempEntryLinecount() {}
void Engine::ClearEntry(TableEntryType& entry) {}
void Engine::AttachEntryTo(SectionType section) {}
void Engine::CloseoutTable() {}
void Engine::ClearAutoEntry() {}
int Engine::ListNamed(const Text& name) const { return ERRORCODE; }
void Engine::AddNewList(const Text& name) {}
void Engine::AddNewListLine() {}
void Engine::AddNewNumberOp() {}
void Engine::AddNewTextOp() {}
void Engine::CreateNumberOp(double number, int operand) {}
void Engine::CreateTextOp(const Text& text, int operand) {}
void Engine::CreateExpressionOp(const Text& text, int operand) {}
void Engine::StuffUserVar(const Text& name, int operand) {}

}  // namespace rollwright
