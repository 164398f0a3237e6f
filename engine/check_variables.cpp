// Checks of variables: names used that no declaration gives (the one-letter
// rule included: a name of one character is looked up exactly as written),
// names a statement uses before their declaration, and declarations nothing uses.
// Owners: reads Program only.
#include <vector>

#include "table_check.h"

namespace rollwright {
namespace {

class VariableUses : public ProgramUses {
 public:
  VariableUses(const Program& program, std::vector<CheckFinding>& findings)
      : program_(program), findings_(findings), used_(size_t(program.NumUserVars()) + 1, false) {}

  void VariableNamed(TextView reference, SourcePlace place) override {
    const Text name(reference);
    const int var = program_.UserVarNamed(name);
    if (var != 0) used_[size_t(var)] = true;
    else AddUndeclared(name, place);
  }
  void VariableOperand(int var, SourcePlace) override {
    if (program_.UserVar.Holds(var)) used_[size_t(var)] = true;
  }

  // The statements whose variable was not declared when they were read: they
  // work on the spare and fail when they run.
  void AddUnknownOperands() {
    for (const Program::UnknownVariable& unknown : program_.UnknownVariables) {
      const SourcePlace place = PlaceOf(program_.TableLine[unknown.statement]);
      const int var = program_.UserVarNamed(unknown.name);
      if (var == 0) {
        AddUndeclared(unknown.name, place);
        continue;
      }
      used_[size_t(var)] = true;  // meant, and reported here once
      const UserVarType& declared = program_.UserVar[var];
      Add(place, U"variable " + unknown.name + U" is used before its declaration at line " +
                     IntToText(declared.SourceLine) + U": this statement finds no variable");
    }
  }
  void AddUnused() {
    for (int var = 1; var <= program_.NumUserVars(); ++var) {
      const UserVarType& declared = program_.UserVar[var];
      if (used_[size_t(var)] || declared.SourceLine == 0) continue;  // line 0: the engine's own
      Add({declared.SourceFile, declared.SourceLine},
          U"variable " + declared.Name + U" is declared but never used");
    }
  }

 private:
  void AddUndeclared(const Text& name, SourcePlace place) {
    Text message = U"variable " + Shown(name) + U" is not declared";
    // A bare name of one character keeps its case, while declarations are
    // stored in lower case.
    if (name.size() == 1 && LowerCase(name) != name && program_.UserVarNamed(LowerCase(name)) != 0)
      message += U" (a one-letter name keeps its case; " + LowerCase(name) + U" is declared)";
    Add(place, std::move(message));
  }
  // A name as the author knows it: without the braces of a reference.
  static Text Shown(const Text& name) {
    if (name.size() >= 2 && name.front() == U'{' && name.back() == U'}') return name.substr(1, name.size() - 2);
    return name;
  }
  void Add(SourcePlace place, Text message) { findings_.push_back({place, std::move(message)}); }

  const Program& program_;
  std::vector<CheckFinding>& findings_;
  std::vector<bool> used_;  // by variable
};

}  // namespace

void CheckVariables(const Program& program, std::vector<CheckFinding>& findings) {
  VariableUses uses(program, findings);
  VisitUses(program, uses);
  uses.AddUnknownOperands();
  uses.AddUnused();
}

}  // namespace rollwright
