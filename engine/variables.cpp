// User variables: declaring them, and reading and writing their values.
// Owners: declarations in Program, values in RunState.
#include <charconv>
#include <climits>
#include <cmath>

#include "engine.h"
#include "numbers.h"

namespace rollwright {
namespace {

// Drops one trailing "}" and then one leading "{".
Text StripOneBracePair(Text name) {
  if (!name.empty() && name.back() == U'}') name.pop_back();
  if (!name.empty() && name.front() == U'{') name.erase(0, 1);
  return name;
}

}  // namespace

bool Engine::ValidUserVarName(const Text& name) {
  Text bare = StripOneBracePair(name);
  // "$" names belong to the engine's own variables.
  if (bare.empty() || bare.front() == U'$')
    DropDeadOf(erBadUserVarName, name, reader_.CurrentLineNum);
  return true;
}

void Engine::AddNewUserVar(const Text& name, UserVarFlavorType flavor) {
  Text bare = StripOneBracePair(LowerCase(name));
  if (bare.empty()) DropDeadOf(erBadUserVarName, name, reader_.CurrentLineNum);
  CheckItemLimit();
  UserVarType& var = program_.UserVar[program_.AddUserVar(bare, flavor)];
  var.SourceLine = reader_.CurrentLineNum;  // 0 while no file is read: a system variable
  var.SourceFile = reader_.SourceFile;
  run_.Vars.resize(size_t(program_.NumUserVars()) + 1);  // its value: 0 and the empty text
}

void Engine::SetUserVarNumber(int var, double value) {
  if (!program_.UserVar.Holds(var) && var != 0)
    DropDeadOf(erInvalidUserVarIndex, IntToText(var), run_.CurrentLine);
  run_.Vars[var].NumberContent = value;
  // Three system variables steer the run, so writing them takes effect at once.
  // Files cannot declare "$" names, so these numbers are the only ones.
  if (var == 0) return;
  const bool haveTable = program_.TableHeader.Holds(run_.CurrentTable);
  if (var == program_.SVroll) {
    if (haveTable) run_.Tables[run_.CurrentTable].CurrentRoll = TruncatedToInt(value);
  } else if (var == program_.SVmore_rolls) {
    if (haveTable) run_.Tables[run_.CurrentTable].RollsToGo = TruncatedToInt(value);
  } else if (var == program_.SVlast_number) {
    out_.State().EffectiveNumber = TruncatedToInt(value);
  }
}

double Engine::NumberValue(int var) {
  if (!program_.UserVar.Holds(var) && var != 0)
    DropDeadOf(erInvalidUserVarIndex, IntToText(var), run_.CurrentLine);
  const double number = run_.Vars[var].NumberContent;
  switch (program_.UserVar[var].Flavor) {
    case uvInteger: return std::trunc(number);
    case uvDecimal: return number;
    default: DropDeadOf(erInvalidUserVar, {}, run_.CurrentLine);
  }
}

double Engine::UserVarNumber(const Text& name) {
  int var = program_.UserVarNamed(name);
  if (var == 0) DropDeadOf(erNoSuchUserVar, name, run_.CurrentLine);
  return NumberValue(var);
}

Text Engine::TextValue(int var) {
  if (!program_.UserVar.Holds(var) && var != 0)
    DropDeadOf(erInvalidUserVarIndex, IntToText(var), run_.CurrentLine);
  const VariableValue& value = run_.Vars[var];
  switch (program_.UserVar[var].Flavor) {
    case uvInteger: return WholeNumberText(value.NumberContent);
    case uvDecimal: return ShortestNumberText(value.NumberContent);
    case uvText: return value.TextContent;
    default: DropDeadOf(erInvalidUserVar, {}, run_.CurrentLine);
  }
}

double Engine::VarAsReal(int var) {
  if (!program_.UserVar.Holds(var))
    DropDeadOf(erInvalidUserVarIndex, IntToText(var), run_.CurrentLine);
  const UserVarFlavorType flavor = program_.UserVar[var].Flavor;
  if (flavor == uvInteger || flavor == uvDecimal) return run_.Vars[var].NumberContent;
  DropDeadOf(erWrongUserVarFlavor, IntToText(var), run_.CurrentLine);
}

double Engine::VarAsReal(const Text& name) { return VarAsReal(program_.UserVarNamed(name)); }

}  // namespace rollwright
