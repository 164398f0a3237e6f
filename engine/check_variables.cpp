// Checks of variables: names used that no declaration gives (the one-letter
// rule included: a name of one character is looked up exactly as written),
// names a statement uses before their declaration, and declarations nothing uses.
// Owners: reads Program only.
#include <unordered_map>
#include <vector>

#include "table_check.h"

namespace rollwright {
namespace {

class VariableUses : public UsesCheck {
 public:
  VariableUses(const Program& program, std::vector<CheckFinding>& findings)
      : program_(program), findings_(findings), used_(size_t(program.NumUserVars()) + 1, false) {}

  void VariableNamed(TextView reference, SourcePlace place) override {
    auto known = found_.find(reference);
    if (known == found_.end()) {
      const Text name(reference);
      const int var = program_.UserVarNamed(name);
      known = found_.emplace(name, var != 0 ? var : -1 - long(AddUndeclared(name, place))).first;
      if (var == 0) return;  // counted as it was added
    }
    if (known->second > 0) used_[size_t(known->second)] = true;
    else ++undeclared_[size_t(-1 - known->second)].uses;
  }
  void VariableOperand(int var, SourcePlace) override {
    if (program_.UserVar.Holds(var)) used_[size_t(var)] = true;
  }

  void Finish() override {
    AddUnknownOperands();
    AddUndeclaredFindings();
    AddUnused();
  }

 private:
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
  // An undeclared name is reported once, where it is first used (as a
  // compiler reports an undeclared name once): a file that uses it a
  // thousand times gets one finding, not a thousand.
  // Returns the name's number among the undeclared ones.
  size_t AddUndeclared(const Text& name, SourcePlace place) {
    auto [known, added] = undeclaredIndex_.try_emplace(Program::CleanedUserVarName(name), undeclared_.size());
    if (added) undeclared_.push_back({name, place, 0});
    ++undeclared_[known->second].uses;
    return known->second;
  }
  void AddUndeclaredFindings() {
    for (const Undeclared& undeclared : undeclared_) {
      const Text& name = undeclared.name;
      Text message = U"variable " + Shown(name) + U" is not declared";
      if (undeclared.uses > 1) message += U" (used " + IntToText(undeclared.uses) + U" times; this is the first)";
      // A bare name of one character keeps its case, while declarations are
      // stored in lower case.
      if (name.size() == 1 && LowerCase(name) != name && program_.UserVarNamed(LowerCase(name)) != 0)
        message += U" (a one-letter name keeps its case; " + LowerCase(name) + U" is declared)";
      Add(undeclared.place, std::move(message));
    }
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
  // Each reference met: its variable, or -1 - its number among the undeclared.
  TextMap<long> found_;
  struct Undeclared {
    Text name;  // as first written
    SourcePlace place;
    long long uses;
  };
  std::vector<Undeclared> undeclared_;                // in the order of first use
  std::unordered_map<Text, size_t> undeclaredIndex_;  // by the name as looked up
};

}  // namespace

std::unique_ptr<UsesCheck> VariableCheck(const Program& program, std::vector<CheckFinding>& findings) {
  return std::make_unique<VariableUses>(program, findings);
}

}  // namespace rollwright
