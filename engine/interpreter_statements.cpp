// Statement execution: walks the compiled lines of one entry, applies the chance
// gating, and dispatches each line by its opcode.
// Owners: reads Program, writes RunState and the Formatter.
#include <cmath>
#include <ctime>

#include "engine.h"
#include "numbers.h"

namespace rollwright {

void Engine::ExecuteEntry(int entry) {
  using enum OpCodeType;
  const int first = program_.TableEntry[entry].FirstLine;
  const int last = first + program_.TableEntry[entry].NumLines - 1;
  for (int n = first; n <= last; ++n) {
    // The pools do not grow while tables run, so this reference stays valid.
    const TableLineType& line = program_.TableLine[n];
    run_.CurrentLine = line.SourceLine;
    Spend(1);
    run_.CurrentTable =
        program_.TableEntry[entry].Backlink;  // statements act on the entry's own table
    if (DebugOn()) TraceKeyword(line.Opcode);
    if (!LineMayRun(line.AlsoState)) continue;

    // Printing and rolling are nearly all the work of a typical table: tested
    // first, they are predicted better than through the jump table.
    if (line.Opcode == printout) {
      WriteOut(OperandText(line, 1), line.Operand1Flavor, line.Operand1Link);
      continue;
    }
    if (line.Opcode == roll) {
      DoRoll(line);
      continue;
    }
    switch (line.Opcode) {
      // ---- Steering ------------------------------------------------------
      case seed: Random().Seed(SeedState(OperandValue(line, 1))); break;
      case chanceeq:
      case chancele:
      case chancege: DoChance(line); break;
      case ifthen: DoIf(line); break;
      case gosubtable: DoGosub(line); break;
      case stop: DropDeadOf(erStopExecuted, Text(), run_.CurrentLine);
      case over:
        run_.Tables[run_.CurrentTable].LowerBound = OperandInteger(line, 1);
        run_.Tables[run_.CurrentTable].LowerOOB = ActionOperand(line, 2);
        break;
      case under:
        run_.Tables[run_.CurrentTable].UpperBound = OperandInteger(line, 1);
        run_.Tables[run_.CurrentTable].UpperOOB = ActionOperand(line, 2);
        break;
      case morethan:
        run_.Tables[run_.CurrentTable].MaxUses = OperandInteger(line, 1);
        run_.Tables[run_.CurrentTable].MaxOOB = ActionOperand(line, 2);
        break;
      case lockout: DoLockout(OperandInteger(line, 1), OperandInteger(line, 2)); break;
      case clear: DoClear(OperandInteger(line, 1), OperandInteger(line, 2)); break;
      case resettable: DoResetTable(OperandText(line, 1)); break;

      // ---- Variables -----------------------------------------------------
      case truncate: case roundvar: case assignment: case lookup: case add:
      case subtract: case multiply: case divide: case square: case squareroot:
      case increase: case decrease: case forcepos: case forceneg: case maximize:
      case minimize: case constrain: case assigns: case joins: case erases:
      case spacebefore: case spaceafter:
        ExecuteVariableStatement(line);
        break;

      // ---- Output --------------------------------------------------------
      case timestamp: DoTimestamp(); break;
      case linenumber:
        SetLastNumber(1);
        out_.StartNumberedLine();
        break;
      case linenumberset: out_.SetLineNumber(OperandInteger(line, 1)); break;
      case linenumberformat:
        out_.SetLineNumberFormat(OperandText(line, 1), OperandText(line, 2));
        break;
      case linewidth: out_.SetLineWidth(OperandInteger(line, 1)); break;
      case indent: out_.Indent(OperandInteger(line, 1)); break;
      case hangindent: out_.HangingIndent(OperandInteger(line, 1)); break;
      case outdent: out_.CancelIndent(); break;
      case formfeed: out_.FormFeed(); break;
      case blankline: out_.BlankLine(); break;

      default: break;  // structure keywords and statements without an action
    }
  }
}

// Out of line, so that the statement loop does not keep the trace's text in its frame.
[[gnu::cold, gnu::noinline]] void Engine::TraceKeyword(OpCodeType opcode) {
  std::string trace = "Keyword : ";
  trace += ShowOpcode(opcode);
  DebugReport(std::string_view(trace));
}

// A test line and every unconditional line clear the last result; a dependent
// line runs only under the result it depends on.
bool Engine::LineMayRun(ChanceStateType state) {
  switch (state) {
    case csTrue: return run_.ChanceResult == crTrue;
    case csOtherwise: return run_.ChanceResult == crFalse;
    case csNone:
    default: run_.ChanceResult = crNone; return true;
  }
}

// ---- Operands --------------------------------------------------------------

// The value of a number operand as stored, of any text operand as evaluated.
double Engine::OperandValue(const TableLineType& line, int operand) {
  OperandFlavorType flavor = operand == 1 ? line.Operand1Flavor
                             : operand == 2 ? line.Operand2Flavor
                                            : line.Operand3Flavor;
  int link = operand == 1 ? line.Operand1Link : operand == 2 ? line.Operand2Link : line.Operand3Link;
  if (flavor == ofNumber) return program_.NumberOp.Holds(link) ? program_.NumberOp[link] : 0.0;
  return PlainEvaluate(OperandText(line, operand));
}

int Engine::OperandInteger(const TableLineType& line, int operand) {
  return IntegerPart(OperandValue(line, operand));
}

OOBactionType Engine::ActionOperand(const TableLineType& line, int operand) {
  // The action words reroll, ignore and next are numbered as the OOB actions are.
  switch (OperandInteger(line, operand)) {
    case moReroll: return OOBreroll;
    case moIgnore: return OOBignore;
    case moNext: return OOBnext;
    default: return OOBnone;
  }
}

// Truncation toward zero. A value beyond the integer range stands for its
// nearest end; a value that is no number at all cannot stand for any.
int Engine::IntegerPart(double value) {
  if (std::isnan(value))
    DropDeadOf(erBadArithmetic, U"a value that is not a number was used as a whole number",
               run_.CurrentLine);
  return TruncatedToInt(value);
}

int Engine::RoundedFarInteger(double value) { return IntegerPart(RoundHalfEven(value)); }

// The generator's state becomes the low 32 bits of the truncated value; the
// remainder is exact for every finite double, however large.
uint32_t Engine::SeedState(double value) {
  if (!std::isfinite(value))
    DropDeadOf(erBadArithmetic, U"the seed is not a finite number", run_.CurrentLine);
  double low = std::fmod(std::trunc(value), 4294967296.0);
  if (low < 0) low += 4294967296.0;
  return uint32_t(low);
}

// ---- Steering statements ---------------------------------------------------

void Engine::DoRoll(const TableLineType& line) {
  const Text& overrideRoll = run_.Tables[run_.CurrentTable].OverrideRoll;
  // Evaluating runs no table, so neither text can change under this reference.
  const bool compiled = overrideRoll.empty();
  const Text& rollText = compiled ? OperandText(line, 1) : overrideRoll;
  if (run_.KeepSystemTexts)
    StoreCut(run_.Vars[program_.SVrolltext].TextContent, rollText, kLineTextLimit);
  double value;
  if (compiled && !rollText.empty()) {
    Spend((long long)rollText.size());  // as PlainEvaluate does
    const TextPlan* plan = program_.PlanFor(line.Operand1Link, rollText);
    int index = 1;
    value = plan != nullptr && plan->loneDice ? RollDice(plan->dice) : Evaluate_Expression(rollText, index);
  } else {
    value = PlainEvaluate(rollText);
  }
  int result = RoundedInteger(value);
  // The evaluation may have run other tables; index afresh.
  run_.Tables[run_.CurrentTable].CurrentRoll = result;
  run_.Vars[program_.SVroll].NumberContent = result;
  if (DebugOn()) DebugReport(U"ROLL - result: " + IntToText(result));
}

// A chance value written with "-" or "%" wins on a roll at most the value, one
// written with "+" on a roll at least the value, one written bare on exactly it.
void Engine::DoChance(const TableLineType& line) {
  const int roll = OperandInteger(line, 2);
  const int chance = OperandInteger(line, 1);
  bool won = line.Opcode == OpCodeType::chancele   ? roll <= chance
             : line.Opcode == OpCodeType::chancege ? roll >= chance
                                                   : roll == chance;
  run_.ChanceResult = won ? crTrue : crFalse;
}

void Engine::DoIf(const TableLineType& line) {
  const int var = program_.UserVar.Holds(line.Operand1Link) ? line.Operand1Link : 0;
  const VariableValue& value = run_.Vars[var];
  // A text variable is compared by its length, any other by its stored number.
  const double left = program_.UserVar[var].Flavor == uvText ? double(value.TextContent.size())
                                                             : value.NumberContent;
  const int op = IntegerPart(OperandValue(line, 2));
  const double right = OperandValue(line, 3);
  bool holds = false;
  switch (op) {
    case opGT: holds = left > right; break;
    case opGE: holds = left >= right; break;
    case opEQ: holds = left == right; break;
    case opNE: holds = left != right; break;
    case opLE: holds = left <= right; break;
    case opLT: holds = left < right; break;
    default: break;
  }
  run_.ChanceResult = holds ? crTrue : crFalse;
}

void Engine::DoGosub(const TableLineType& line) {
  const int count = OperandInteger(line, 2);
  const Text name = OperandText(line, 1);
  const int caller = run_.CurrentTable;
  // An unknown table records nothing; ExecuteTable reports it.
  const int called = program_.TableNamed(name);
  if (called != ERRORCODE) run_.Tables[called].OverrideRoll = OperandText(line, 3);

  ExecuteTable(name, count);

  // The caller becomes current before $more_rolls is written, so the write
  // lands on the caller's own count rather than on the table just run.
  run_.CurrentTable = caller;
  SetUserVarNumber(program_.SVmore_rolls, run_.Tables[caller].RollsToGo);
  if (called != ERRORCODE) run_.Tables[called].OverrideRoll.clear();
  if (run_.KeepSystemTexts)
    run_.Vars[program_.SVtable_name].TextContent = program_.TableHeader[caller].Name;
}

// ---- Choosing entries ------------------------------------------------------

void Engine::DoLockout(int from, int to) {
  const TableHeaderType& table = program_.TableHeader[run_.CurrentTable];
  TableRun& tableRun = run_.Tables[run_.CurrentTable];
  const int first = table.FirstRegular;
  Spend(table.NumRegulars / 8);
  for (int e = first; e < first + table.NumRegulars; ++e) {
    const TableEntryType& entry = program_.TableEntry[e];
    if (!entry.Ranged || entry.Low <= ERRORCODE || entry.High < from || entry.Low > to) continue;
    run_.Entries[e].Lockout = true;
    if (run_.Entries[e].Used < tableRun.MaxUses) tableRun.EntriesLocked += 1;
  }
}

void Engine::DoClear(int from, int to) {
  // A single number ("clear 4") arrives as 4..0: like a range line, a range
  // whose upper end lies below its lower end stands for the lower end alone.
  if (to < from) to = from;
  const TableHeaderType& table = program_.TableHeader[run_.CurrentTable];
  TableRun& tableRun = run_.Tables[run_.CurrentTable];
  const int first = table.FirstRegular;
  Spend(table.NumRegulars / 8);
  for (int e = first; e < first + table.NumRegulars; ++e) {
    const TableEntryType& entry = program_.TableEntry[e];
    if (entry.Ranged && (entry.High < from || entry.Low > to)) continue;
    run_.Entries[e] = EntryRun{};
    if (entry.Ranged) tableRun.EntriesLocked -= 1;
  }
}

void Engine::DoResetTable(const Text& name) {
  const int target = program_.TableNamed(name);
  if (target == ERRORCODE) DropDeadOf(erNoSuchTableRT, name, run_.CurrentLine);
  const TableHeaderType& table = program_.TableHeader[target];
  TableRun& tableRun = run_.Tables[target];
  Spend(table.NumRegulars / 8);
  tableRun.MaxUses = MaxInt;
  tableRun.MaxOOB = OOBnone;
  tableRun.LowerBound = ERRORCODE;
  tableRun.LowerOOB = OOBnone;
  tableRun.UpperBound = MaxInt;
  tableRun.UpperOOB = OOBnone;
  tableRun.EntriesLocked = 0;
  for (int e = table.FirstRegular; e < table.FirstRegular + table.NumRegulars; ++e)
    run_.Entries[e] = EntryRun{};
  // The current table's own entries are unlocked too, their use counts kept.
  const TableHeaderType& current = program_.TableHeader[run_.CurrentTable];
  for (int e = current.FirstRegular; e < current.FirstRegular + current.NumRegulars; ++e)
    run_.Entries[e].Lockout = false;
}

// ---- Output ----------------------------------------------------------------

void Engine::DoTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  size_t length = std::strftime(stamp, sizeof stamp, "%x %X", &local);
  out_.DirectLine(program_.TableHeader[run_.CurrentTable].Name + U".tbl " +
                  FromUtf8(std::string_view(stamp, length)));
}

}  // namespace rollwright
