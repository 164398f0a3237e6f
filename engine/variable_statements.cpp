// Variable statements: arithmetic, rounding and limits on number variables,
// translation of a number through a list, and the text statements.
// Owners: reads Program, writes RunState (variable values).
#include <algorithm>
#include <cmath>

#include "engine.h"
#include "numbers.h"

namespace rollwright {

void Engine::ExecuteVariableStatement(const TableLineType& line) {
  using enum OpCodeType;
  const int var = program_.UserVar.Holds(line.Operand1Link) ? line.Operand1Link : 0;
  // The variable is read before the expression, except where noted.
  switch (line.Opcode) {
    case assignment: StoreNumber(line, var, OperandValue(line, 2), true); break;
    case add: {
      double v = VarAsReal(var);
      StoreNumber(line, var, v + OperandValue(line, 2), true);
      break;
    }
    case subtract: {
      double v = VarAsReal(var);
      StoreNumber(line, var, v - OperandValue(line, 2), true);
      break;
    }
    case multiply: {
      double v = VarAsReal(var);
      StoreNumber(line, var, OperandValue(line, 2) * v, false);
      break;
    }
    case divide: {
      double e = OperandValue(line, 2);  // the divisor first
      if (e == 0) DropDeadOf(erDivideByZero, Text(), run_.CurrentLine);
      StoreNumber(line, var, VarAsReal(var) / e, false);
      break;
    }
    case square: {
      double v = VarAsReal(var);
      StoreNumber(line, var, v * v, false);
      break;
    }
    case squareroot: {
      double v = VarAsReal(var);
      if (v < 0)
        DropDeadOf(erBadArithmetic, U"square root of a negative number (" + NumberToText(v) + U")",
                   run_.CurrentLine);
      StoreNumber(line, var, std::sqrt(v), false);
      break;
    }
    case increase:
    case decrease: {
      double percent = std::fabs(OperandValue(line, 2));  // the percentage first
      double v = VarAsReal(var);
      double factor = line.Opcode == increase ? 1 + percent / 100 : 1 - percent / 100;
      StoreNumber(line, var, v * factor, false);
      break;
    }
    case forcepos: StoreNumber(line, var, std::fabs(VarAsReal(var)), false); break;
    case forceneg: StoreNumber(line, var, -std::fabs(VarAsReal(var)), false); break;
    case constrain:
    case maximize:
    case minimize: DoConstrain(line, var); break;
    case truncate:
      // Only number variables change; any other is left alone without an error.
      if (program_.UserVar[var].Flavor == uvInteger || program_.UserVar[var].Flavor == uvDecimal)
        run_.Vars[var].NumberContent = std::trunc(run_.Vars[var].NumberContent);
      break;
    case roundvar: StoreNumber(line, var, RoundHalfEven(VarAsReal(var)), false); break;
    case lookup: DoLookup(line); break;

    case assigns: run_.Vars[var].TextContent = CutTo(OperandText(line, 2), kLineTextLimit); break;
    case joins: {
      Text joined = TextValue(var) + OperandText(line, 2);
      run_.Vars[var].TextContent = CutTo(joined, kLineTextLimit);
      break;
    }
    case erases: run_.Vars[var].TextContent.clear(); break;
    case spacebefore:
    case spaceafter: DoSpaces(line); break;
    default: break;
  }
}

// Stores a computed number, through SetUserVarNumber (so that $roll, $more_rolls
// and $last_number reach the state they stand for) or directly. A result that
// is no finite number ends the run instead of spreading through the tables.
void Engine::StoreNumber(const TableLineType& line, int var, double value, bool throughSet) {
  if (!std::isfinite(value)) {
    Text what = FromUtf8(ShowOpcode(line.Opcode));
    DropDeadOf(erBadArithmetic,
               std::isnan(value) ? U"the result of " + what + U" is not a number"
                                 : U"the result of " + what + U" is too large",
               run_.CurrentLine);
  }
  if (throughSet)
    SetUserVarNumber(var, value);
  else run_.Vars[var].NumberContent = value;
}

// The variable, then the low and high limits; maximize and minimize arrive as
// a constrain with the other limit at the end of the integer range.
void Engine::DoConstrain(const TableLineType& line, int var) {
  double v = VarAsReal(var);
  double low = OperandValue(line, 2);
  double high = OperandValue(line, 3);
  if (high < low) DropDeadOf(erInvalidLimitValues, Text(), run_.CurrentLine);
  if (v < low)
    StoreNumber(line, var, low, false);
  else if (v > high)
    StoreNumber(line, var, high, false);
}

void Engine::DoLookup(const TableLineType& line) {
  const Text& varName = OperandText(line, 1);
  const Text& listName = OperandText(line, 2);
  const int list = program_.ListNamed(listName);
  if (list == ERRORCODE) DropDeadOf(erNoSuchListRT, listName, run_.CurrentLine);
  const int var = program_.UserVarNamed(varName);
  if (var == 0) DropDeadOf(erNoSuchUserVar, varName, run_.CurrentLine);
  if (program_.UserVar[var].Flavor != uvInteger && program_.UserVar[var].Flavor != uvDecimal)
    DropDeadOf(erWrongUserVarFlavor, program_.UserVar[var].Name, run_.CurrentLine);

  // Every matching line applies, tested against the value read before any of them.
  const double value = run_.Vars[var].NumberContent;
  const int first = program_.ListHeader[list].FirstLine;
  Spend(program_.ListHeader[list].NumLines / 8);
  for (int n = first; n < first + program_.ListHeader[list].NumLines; ++n) {
    if (program_.ListLine[n].Low <= value && value <= program_.ListLine[n].High)
      StoreNumber(line, var, PlainEvaluate(program_.ListLine[n].Xlate), true);
  }
}

void Engine::DoSpaces(const TableLineType& line) {
  // More spaces than a text can hold would only be cut off again.
  const int count = std::clamp(OperandInteger(line, 1), 0, int(kLineTextLimit));
  const int var = program_.UserVar.Holds(line.Operand2Link) ? line.Operand2Link : 0;
  Text& text = run_.Vars[var].TextContent;
  Text spaces(size_t(count), U' ');
  text = CutTo(line.Opcode == OpCodeType::spacebefore ? spaces + text : text + spaces,
               kLineTextLimit);
}

}  // namespace rollwright
