// The compiled program's look-ups, its named records and what is derived from
// it once a file is read: ordered entry ranges and the plans of its texts.
// Owners: Program alone.
#include "program.h"

namespace rollwright {
namespace {

// Points operand 1, 2 or 3 of a compiled line at a value; other positions
// change nothing.
void PointOperandAt(TableLineType& line, int operand, OperandFlavorType flavor, int link) {
  switch (operand) {
    case 1:
      line.Operand1Flavor = flavor;
      line.Operand1Link = link;
      break;
    case 2:
      line.Operand2Flavor = flavor;
      line.Operand2Link = link;
      break;
    case 3:
      line.Operand3Flavor = flavor;
      line.Operand3Link = link;
      break;
    default: break;
  }
}

}  // namespace

Text Program::CleanedUserVarName(const Text& name) {
  // A one-character name is taken exactly as written, not even lower-cased.
  if (name.size() < 2) return name;
  Text cleaned = LowerCase(name);
  if (cleaned.front() == U'{') cleaned.erase(0, 1);
  if (!cleaned.empty() && cleaned.back() == U'}') cleaned.pop_back();
  return cleaned;
}

int Program::UserVarNamed(const Text& name) const {
  auto found = userVarIndex_.find(CleanedUserVarName(name));
  return found == userVarIndex_.end() ? 0 : found->second;
}

int Program::AddTable(const Text& name) {
  const int n = TableHeader.Add();
  TableHeaderType& header = TableHeader[n];
  header.Name = CutTo(LowerCase(name), kNameLimit);
  header.OriginalName = CutTo(name, kNameLimit);
  tableIndex_.Set(header.Name, n);  // a later table of the same name wins
  return n;
}

int Program::AddList(const Text& name) {
  const int n = ListHeader.Add();
  ListHeaderType& list = ListHeader[n];
  list.Name = CutTo(LowerCase(name), kNameLimit);
  list.OriginalName = CutTo(name, kNameLimit);
  listIndex_.Set(list.Name, n);
  return n;
}

int Program::AddUserVar(const Text& name, UserVarFlavorType flavor) {
  const int n = UserVar.Add();
  UserVarType& var = UserVar[n];
  var.Name = CutTo(name, kNameLimit);
  var.Flavor = flavor;
  var.Places = kDefaultVarPlaces;
  userVarIndex_[var.Name] = n;  // a later variable of the same name wins
  return n;
}

void Program::KeepSourceText(int statement, TextView text) {
  while (SourceTexts.Count() < statement) SourceTexts.Add();
  SourceTexts.Set(statement, text);
}

void Program::PointLastStatementAt(int operand, OperandFlavorType flavor, int link) {
  if (NumTableLines() >= 1) PointOperandAt(TableLine[NumTableLines()], operand, flavor, link);
}

void Program::CreateNumberOp(double number, int operand) {
  const int n = NumberOp.Add();
  NumberOp[n] = number;
  PointLastStatementAt(operand, ofNumber, n);
}

void Program::CreateTextOp(const Text& text, int operand) {
  const int n = TextOp.Add();
  TextOp.Set(n, text);
  PointLastStatementAt(operand, ofTextPlus, n);
}

void Program::CreateExpressionOp(const Text& text, int operand) {
  // Counts may be written as words: "gosub Loot twice".
  Text lower = LowerCase(text);
  Text value = lower == U"once"     ? U"1"
               : lower == U"twice"  ? U"2"
               : lower == U"thrice" ? U"3"
                                    : text;
  const int n = TextOp.Add();
  TextOp.Set(n, value);
  PointLastStatementAt(operand, ofExpression, n);
}

void Program::StuffUserVar(const Text& name, int operand) {
  // An unknown name links to the spare variable 0; running the statement reports it.
  const int var = UserVarNamed(name);
  if (var == 0) UnknownVariables.push_back({NumTableLines(), name});
  PointLastStatementAt(operand, ofVar, var);
}

void Program::OrderEntryRanges() {
  for (int t = 1; t <= NumTableHeaders(); ++t) {
    TableHeaderType& table = TableHeader[t];
    table.OrderedFrom = 0;
    table.RollIndex.clear();
    if (table.NumRegulars < 1) continue;
    const int first = table.FirstRegular;
    const int last = first + table.NumRegulars - 1;
    int from = last;
    while (from > first && TableEntry[from - 1].Low <= TableEntry[from].Low &&
           TableEntry[from - 1].High <= TableEntry[from].High)
      --from;
    if (last - from + 1 < 4) continue;  // a search pays only over a few entries
    table.OrderedFrom = from;
  }
}

void Program::IndexEntryRolls() {
  for (int t = 1; t <= NumTableHeaders(); ++t) {
    TableHeaderType& table = TableHeader[t];
    table.RollIndex.clear();
    if (table.OrderedFrom == 0) continue;
    const int from = table.OrderedFrom;
    const int last = table.FirstRegular + table.NumRegulars - 1;
    // Ranges that cover a span not much wider than their number get a direct
    // index by roll; sparse ones are searched.
    const long long low = TableEntry[from].Low, high = TableEntry[last].High;
    if (high < low || high - low >= 64 + 8LL * (last - from + 1)) continue;
    table.RollIndexLow = int(low);
    table.RollIndex.resize(size_t(high - low + 1));
    int e = from;
    for (long long roll = low; roll <= high; ++roll) {
      while (TableEntry[e].High < roll) ++e;  // the last entry's high end is `high`
      table.RollIndex[size_t(roll - low)] = e;
    }
  }
}

// A plan is never remade while it may be in use: a text asked for with other
// bounds than it was cut with is expanded as it stands (see PlanFor).
const TextPlan* Program::FirstPlanFor(int number, TextView text) const {
  // A plan costs several times its text; a text this long is run rarely and
  // is expanded as it stands, which costs no memory beyond the text.
  if (!TextOp.Holds(number) || text.size() > kMaxPlannedText) return nullptr;
  if (textPlans_.size() <= size_t(number)) textPlans_.resize(size_t(TextOp.Count()) + 1);
  std::unique_ptr<TextPlan>& plan = textPlans_[size_t(number)];
  if (plan == nullptr) plan = MakeTextPlan(text, *this);
  return plan.get();
}

}  // namespace rollwright
