// The compiled program: everything reading a table file produces and running
// never changes. Plain data in numbered pools, with the look-ups by name.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "name_index.h"
#include "pool.h"
#include "records.h"
#include "text_plan.h"
#include "text_store.h"

namespace rollwright {

struct Program {
  // ---- Records (records.h), numbered from 1 ---------------------------------
  Pool<TableHeaderType> TableHeader;
  Pool<TableEntryType> TableEntry;
  Pool<TableLineType> TableLine;
  Pool<ListHeaderType> ListHeader;
  Pool<ListLineType> ListLine;
  Pool<UserVarType> UserVar;  // slot 0 is the spare that undeclared names share
  Pool<double> NumberOp;
  TextStore TextOp;
  // The listing's copies of the statements' source lines, numbered like the
  // statements; kept only with debug lines on (KeepSourceText).
  TextStore SourceTexts;
  // The paths of the files read, numbered from 0 in the order they were opened
  // (a file included twice is there twice): statements and list lines name theirs.
  std::vector<std::string> SourceFiles;
  // The variable operands that named no variable when they were compiled (they
  // link to the spare, 0): a checker can still name them and find the variable
  // a one-letter name or a later declaration meant.
  struct UnknownVariable {
    int statement = 0;  // in TableLine
    Text name;          // as written
  };
  std::vector<UnknownVariable> UnknownVariables;

  // Numbers in UserVar of the system variables, set when they are created:
  // $roll, $RollText, $more_rolls, $last_number, $table_name.
  int SVroll = 0, SVrolltext = 0, SVmore_rolls = 0, SVlast_number = 0, SVtable_name = 0;

  int NumTableHeaders() const { return TableHeader.Count(); }
  int NumTableEntries() const { return TableEntry.Count(); }
  int NumTableLines() const { return TableLine.Count(); }
  int NumListHeaders() const { return ListHeader.Count(); }
  int NumListLines() const { return ListLine.Count(); }
  int NumUserVars() const { return UserVar.Count(); }
  int NumNumberOps() const { return NumberOp.Count(); }
  int NumTextOps() const { return TextOp.Count(); }
  // Tables, entries, statements, lists, list lines and variables together.
  long long ItemCount() const {
    return (long long)NumTableHeaders() + NumTableEntries() + NumTableLines() + NumListHeaders() +
           NumListLines() + NumUserVars();
  }

  // ---- Look-ups by name, without regard to letter case ----------------------
  // The last of equal names wins. A table or list not found is ERRORCODE, a
  // variable 0 (the spare).
  int TableNamed(TextView name) const { return tableIndex_.Find(name, ERRORCODE); }
  int ListNamed(TextView name) const { return listIndex_.Find(name, ERRORCODE); }
  int UserVarNamed(const Text& name) const;
  // A variable's name as it is looked up: lower case, without one pair of
  // braces; a one-character name is taken exactly as written.
  static Text CleanedUserVarName(const Text& name);

  // ---- Named records: adding one teaches the look-up its name ----------------
  // A table with `name` cut to the name limit and no entries; returns its number.
  int AddTable(const Text& name);
  int AddList(const Text& name);
  // `name`: lower case, without braces.
  int AddUserVar(const Text& name, UserVarFlavorType flavor);

  // ---- Operands of the statement compiled last --------------------------------
  // Each adds a value and points operand 1, 2 or 3 of the last statement at it.
  void CreateNumberOp(double number, int operand);
  void CreateTextOp(const Text& text, int operand);        // a text, expanded when run
  void CreateExpressionOp(const Text& text, int operand);  // "once" to "thrice" read as 1 to 3
  // A variable by name; a name that is not declared links to the spare, 0.
  void StuffUserVar(const Text& name, int operand);

  // ---- Source lines of statements, for the debug listing ----------------------
  void KeepSourceText(int statement, TextView text);
  // The source line of `statement` as UTF-8; empty when it was not kept.
  std::string_view SourceTextOf(int statement) const {
    return SourceTexts.Holds(statement) ? SourceTexts.Utf8(statement) : std::string_view();
  }

  // ---- Reading compiled statements -------------------------------------------
  // The text of text operand 1, 2 or 3 of a statement; empty for any other
  // operand. Every statement with a text reads it, so it is inline.
  const Text& OperandText(const TableLineType& line, int operand) const {
    static const Text kNone;
    const OperandFlavorType flavor = operand == 1   ? line.Operand1Flavor
                                     : operand == 2 ? line.Operand2Flavor
                                                    : line.Operand3Flavor;
    const int link = operand == 1   ? line.Operand1Link
                     : operand == 2 ? line.Operand2Link
                                    : line.Operand3Link;
    const bool isText = flavor == ofText || flavor == ofTextPlus || flavor == ofExpression;
    return isText && TextOp.Holds(link) ? TextOp[link] : kNone;
  }

  // Finds, for every table, where its entries' ranges start to rise in order.
  // Called once the file is read.
  void OrderEntryRanges();
  // Indexes by roll the dense ranges of the entries OrderEntryRanges found in
  // order (a table without one is searched). Called after it, and only when
  // passes may be made: the index of a big file is as long as its entries.
  void IndexEntryRolls();

  // Texts longer than this are never cut into a plan.
  static constexpr size_t kMaxPlannedText = 1 << 16;
  // The plan of compiled text `number` (in TextOp), whose view `text` is, or
  // null when the text cannot have one or is too long for one. The plans are a cache, made as texts
  // are first run: they derive from the program and never change it.
  const TextPlan* PlanFor(int number, TextView text) const {
    // Inline: every printed and rolled statement asks, nearly always for a plan
    // made already.
    if (size_t(number) < textPlans_.size() && textPlans_[size_t(number)] != nullptr) {
      const TextPlan* plan = textPlans_[size_t(number)].get();
      const bool same = plan->text.data() == text.data() && plan->text.size() == text.size();
      return same ? plan : nullptr;
    }
    return FirstPlanFor(number, text);
  }

 private:
  void PointLastStatementAt(int operand, OperandFlavorType flavor, int link);
  const TextPlan* FirstPlanFor(int number, TextView text) const;

  NameIndex tableIndex_;
  NameIndex listIndex_;
  std::unordered_map<Text, int> userVarIndex_;                // one-letter names keep their case
  mutable std::vector<std::unique_ptr<TextPlan>> textPlans_;  // by text number
};

}  // namespace rollwright
