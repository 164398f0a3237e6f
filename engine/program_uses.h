// What a compiled program names and computes, statement by statement, without
// running it: the tables it calls and resets, the lists it looks up, the
// variables it reads or writes and the expressions it evaluates, each with the
// place in its file. The checks of a table file are built on this walk.
// Owners: reads Program only.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "program.h"
#include "text.h"

namespace rollwright {

// A line of a table file: its number in the program's SourceFiles and its line.
struct SourcePlace {
  int file = 0;
  int line = 0;
};

// Receives the uses of one program; every call has a default that ignores it.
class ProgramUses {
 public:
  virtual ~ProgramUses() = default;
  // `from` calls the table named `name` (as written), in a text or by gosub;
  // `inText`: the call stands in a printed text.
  virtual void TableCall(int from, TextView name, bool inText, SourcePlace) {}
  // A "[" in a printed text that no "]" closes.
  virtual void UnclosedCall(SourcePlace) {}
  virtual void TableReset(TextView name, SourcePlace) {}
  virtual void ListLookup(TextView name, SourcePlace) {}
  // A variable the run looks up by name ("{gold}" in a text or an expression,
  // the name a lookup writes).
  virtual void VariableNamed(TextView reference, SourcePlace) {}
  // A variable a statement names; `var` is 0 when the name found no variable
  // as the statement was read (Program::UnknownVariables holds it).
  virtual void VariableOperand(int var, SourcePlace) {}
  // A "{" that no "}" closes in a printed text.
  virtual void UnclosedBrace(SourcePlace) {}
  // An expression the run evaluates: an operand, a dice term or a
  // parenthesised value in a printed text, a list line's value.
  virtual void Expression(TextView text, SourcePlace) {}
  // The roll statement of table `table` with its text (empty for an even roll
  // still to be filled in).
  virtual void Roll(int table, int statement, SourcePlace) {}
};

// A map keyed by text that is looked up by a view without making a text: a
// check that meets the same reference a hundred thousand times asks for it
// that often.
struct TextHash {
  using is_transparent = void;
  size_t operator()(TextView text) const { return std::hash<TextView>{}(text); }
};
template <class Value>
using TextMap = std::unordered_map<Text, Value, TextHash, std::equal_to<>>;

// Walks every table's statements in file order, then every list line.
void VisitUses(const Program& program, ProgramUses& uses);

// Hands every use to each of several receivers, so that one walk serves them all.
class UsesFanOut : public ProgramUses {
 public:
  explicit UsesFanOut(std::vector<ProgramUses*> receivers) : receivers_(std::move(receivers)) {}
  void TableCall(int from, TextView name, bool inText, SourcePlace place) override {
    for (ProgramUses* r : receivers_) r->TableCall(from, name, inText, place);
  }
  void UnclosedCall(SourcePlace place) override {
    for (ProgramUses* r : receivers_) r->UnclosedCall(place);
  }
  void TableReset(TextView name, SourcePlace place) override {
    for (ProgramUses* r : receivers_) r->TableReset(name, place);
  }
  void ListLookup(TextView name, SourcePlace place) override {
    for (ProgramUses* r : receivers_) r->ListLookup(name, place);
  }
  void VariableNamed(TextView reference, SourcePlace place) override {
    for (ProgramUses* r : receivers_) r->VariableNamed(reference, place);
  }
  void VariableOperand(int var, SourcePlace place) override {
    for (ProgramUses* r : receivers_) r->VariableOperand(var, place);
  }
  void UnclosedBrace(SourcePlace place) override {
    for (ProgramUses* r : receivers_) r->UnclosedBrace(place);
  }
  void Expression(TextView text, SourcePlace place) override {
    for (ProgramUses* r : receivers_) r->Expression(text, place);
  }
  void Roll(int table, int statement, SourcePlace place) override {
    for (ProgramUses* r : receivers_) r->Roll(table, statement, place);
  }

 private:
  std::vector<ProgramUses*> receivers_;
};

// The places of a compiled statement and of a table's first line.
inline SourcePlace PlaceOf(const TableLineType& line) { return {line.SourceFile, line.SourceLine}; }
inline SourcePlace PlaceOf(const TableHeaderType& table) { return {table.SourceFile, table.SourceLine}; }

}  // namespace rollwright
