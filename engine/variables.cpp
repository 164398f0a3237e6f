// STUB: replaced by the real implementation of this stage.
#include "engine.h"

namespace rollwright {

Text Engine::CleanedUserVarName(const Text& name) { return name; }
int Engine::UserVarNamed(const Text& name) const { return 0; }
bool Engine::ValidUserVarName(const Text& name) { return true; }
void Engine::AddNewUserVar(const Text& name, UserVarFlavorType flavor) { int n = UserVar.Add(); UserVar[n].Name = LowerCase(name); UserVar[n].Flavor = flavor; UserVar[n].Places = DefaultVarPlaces; }
void Engine::SetUserVarNumber(int var, double value) {}
double Engine::NumberValue(int var) { return 0; }
double Engine::UserVarNumber(const Text& name) { return 0; }
Text Engine::TextValue(int var) { return {}; }
double Engine::VarAsReal(int var) { return 0; }
double Engine::VarAsReal(const Text& name) { return 0; }
int Engine::VarAsInteger(int var) { return 0; }

}  // namespace rollwright
