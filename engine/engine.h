// The table engine: the one object a front end talks to. It holds the owners
// of all state of one engine, never in globals, so two engines share nothing
// but what they are given (the host and the random generator):
//   Program      what reading a file made; running never changes it (program.h)
//   ReaderState  the file stack and where reading stands (reader_state.h)
//   RunState     where a run stands and the values it gave (run_state.h)
//   Formatter    the output state and the lines it emits (formatter.h)
// A run starts from fresh owners. The operations are spread over one source
// file per stage: scanner, reader, compiler, builders, variables, interpreter,
// variable statements, text expansion, expressions, dice, formatter, errors and
// the run driver; each says which owners it reads and writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "errors.h"
#include "formatter.h"
#include "host.h"
#include "odds.h"
#include "program.h"
#include "random_generator.h"
#include "reader_state.h"
#include "records.h"
#include "run_request.h"
#include "run_state.h"
#include "text.h"
#include "text_plan.h"

namespace rollwright {

class Engine : private OutputLimitHandler {
 public:
  Engine(EngineHost& host, RandomGenerator& random);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- Runs (run_driver.cpp) -------------------------------------------------
  // Reads the request's file and, unless parse-only, runs its first table as
  // often as the request says. Ends early by throwing EngineError.
  void ProcessTable(const RunRequest& request);
  // Starts a run of `request` without reading a file: the system variables
  // exist, and expressions, dice and texts can be evaluated; an error names
  // the request's file.
  void PrepareForEvaluation(const RunRequest& request = {});
  // Evaluates one expression outside a table file run (the CLI's --roll).
  double EvaluateStandalone(const Text& expression, const RunRequest& request = {});

  // ---- The one error path (errors.cpp) -----------------------------------------
  // Writes the error line, closes the files and ends the run with EngineError.
  [[noreturn]] void DropDeadOf(ErrorType ErrorFound, const Text& InfoText, int LineFoundOn);
  // A word that had to be a whole number was not: ends the run without an error line.
  [[noreturn]] void RaiseConversionError(const Text& word);
  // The user or a time limit stopped the run: ends it without an error line.
  [[noreturn]] void RaiseAbort();
  // Checks the host's abort request; called at every pass and table call. The
  // host is asked at the first call and then once per kCallsPerAbortCheck calls:
  // asking costs more than a short pass, and this still asks many thousands
  // of times a second.
  void CheckAbort() {
    if (--run_.CallsToAbortCheck > 0) return;
    run_.CallsToAbortCheck = kCallsPerAbortCheck;
    if (host_.AbortRequested()) RaiseAbort();
  }
  static constexpr int kCallsPerAbortCheck = 16;

  // ---- Expressions, dice and texts, as a run evaluates them ----------------------
  // After PrepareForEvaluation or a run; values and tables are the run's.
  // Positions count from 1; `Index` is left after what was read.
  double PlainEvaluate(const Text& Text_String);
  double Evaluate_Expression(TextView InputText, int& Index);
  // Reads the dice term at `Index` ("<3d6+2>"; its variables and nested terms
  // are read and rolled) without rolling it.
  DiceType ParseDice(TextView PassedString, int& Index);
  DiceType ParseDice(TextView term) {
    int index = 1;
    return ParseDice(term, index);
  }
  double DiceRoll(TextView SourceText, int& Index);  // reads the term at Index and rolls it
  // Rolls a read term; common plain terms take integer shortcuts (dice_rolls.cpp).
  // One plain die without a bonus, the roll of nearly every table, is rolled
  // here in line: the call and the registers its callers save around it cost
  // more than its one draw.
  double RollDice(const DiceType& DiceToRoll) {
    if (IsOneBareDie(DiceToRoll)) {
      Spend(1);
      return double(random_.Draw(uint32_t(DiceToRoll.Sides)) + 1);
    }
    return RollShortcutDice(DiceToRoll);
  }
  // One die, not open-ended, without a bonus: it keeps itself whatever its
  // "h" or "l" says, so its total is its one draw (from 1).
  static bool IsOneBareDie(const DiceType& dice) {
    return dice.Number == 1 && dice.RollType == rfNormal && dice.Op == 0 && dice.Sides >= 1;
  }
  // RollDice of any other term: the integer shortcuts, or RollAnyDice.
  double RollShortcutDice(const DiceType& DiceToRoll);
  // Rolls any term the general way, each die a double and kept dice in a
  // bounded heap: the same draws and total as RollDice, which takes it for
  // every term without a shortcut.
  double RollAnyDice(const DiceType& DiceToRoll);
  // The exact distribution of an expression's value (odds_reading.cpp), read
  // by the same rules: an invalid expression ends the run as it would;
  // throws OddsUnavailable for a variable or too many outcomes.
  Odds OddsOf(const Text& expression);
  // Expands a text as a print statement does; the result stays in
  // Output().ExpandedString. `plan`: the text is cut up as the plan says
  // (MakeTextPlan); it must stay as it is while it is expanded.
  void ExpandTextPlus(TextView TextToExpand, const TextPlan* plan = nullptr);
  // The same for a compiled text with its plan, written straight onto the line
  // in progress (Output().PrintBuffer) instead of into ExpandedString; the
  // caller commits it to the line (Formatter::CommitExpansionToLine).
  void ExpandIntoLine(TextView text, const TextPlan& plan);
  // The last number that agreement escapes look at: EffectiveNumber and $last_number.
  // Inline: every number a text writes sets it.
  void SetLastNumber(int TheNumber) {
    // 0 only before the system variables exist (slot 0 is the spare of
    // undeclared names, never $last_number); once it is set, Vars holds it.
    if (program_.SVlast_number != 0) run_.Vars[program_.SVlast_number].NumberContent = TheNumber;
    out_.State().EffectiveNumber = TheNumber;
  }

  // Whether runs may take the plain passes of plain tables (plain_tables.h);
  // on unless a test turns it off to compare them with the general passes.
  void AllowPlainPasses(bool allow) { plainPassesAllowed_ = allow; }

  // ---- Read-only views of the owners, for tests and tools -----------------------
  const RunRequest& Request() const { return request_; }
  const EnginePreferences& Prefs() const { return prefs_; }
  const Program& Compiled() const { return program_; }
  const ReaderState& Reading() const { return reader_; }
  const RunState& Running() const { return run_; }
  const OutputState& Output() const { return out_.State(); }

  // ---- Surroundings ------------------------------------------------------------
  EngineHost& Host() { return host_; }
  RandomGenerator& Random() { return random_; }

 private:
  // ---- Runs (run_driver.cpp, listing.cpp) --------------------------------------
  // Takes the request and the host's preferences, and starts from fresh owners.
  void BeginRun(const RunRequest& request);
  void CreateSystemVariables();
  void WriteListing();
  // Counts work against the request's step limit.
  void Spend(long long steps) {
    run_.StepsTaken += steps;
    if (run_.StepsTaken > request_.limits.maxSteps) ExceedStepLimit();
  }
  [[noreturn]] void ExceedStepLimit();
  // The formatter's limits end the run through the error path.
  [[noreturn]] void ExceedOutputLimit(const Text& what) override;
  [[noreturn]] void AbortWhileWriting() override { RaiseAbort(); }
  // The debug channel: lines that reach the output only with debug lines on.
  void DebugReport(const Text& text) { out_.DebugLine(text); }
  void DebugReport(std::string_view ascii) { out_.DebugLine(ascii); }
  bool DebugOn() const { return prefs_.debugcode; }

  // ---- Words that must be right, or the run ends (scanner.cpp, keywords.cpp) ----
  Text NextValidWord(Text& line);
  void ParseRangeString(const Text& range, int& low, int& high);
  OpCodeType Xlate(const Text& word);
  int StrToInt(const Text& word);

  // ---- Reader and statement compiler (reader.cpp, reader_lines.cpp, compiler.cpp)
  void ReadTable(const std::string& path);
  // Compiles one statement; its words are taken off `statement` as they are read
  // (no copy: a statement may be as long as the file).
  void DoKeywordStuff(OpCodeType keyword, Text& statement);
  // Adds the statement that DoKeywordStuff fills in to the entry being built,
  // with its line and chance state; returns its number.
  int BeginStatement();

  // ---- Table structure builders (builders.cpp) -----------------------------------
  // Ends the run when the file holds more items than the request allows.
  void CheckItemLimit();
  // Makes room in the pools for what a file of `lines` lines and `bytes` bytes
  // will most likely add, so that reading a large file does not copy them as they grow.
  void ReserveForFile(std::size_t lines, std::size_t bytes);
  void AddNewTable(const Text& name);
  void AddNewTableEntry();
  void AddNewTableLine();
  void IncTempEntryLinecount();
  void AttachEntryTo(SectionType section);
  void CloseoutTable();
  void AddNewList(const Text& name);
  void AddNewListLine();

  // ---- User variables (variables.cpp) --------------------------------------------
  bool ValidUserVarName(const Text& name);
  void AddNewUserVar(const Text& name, UserVarFlavorType flavor);
  void SetUserVarNumber(int var, double value);
  double NumberValue(int var);
  double UserVarNumber(const Text& name);
  Text TextValue(int var);
  double VarAsReal(int var);
  double VarAsReal(const Text& name);

  // ---- Table and statement execution (interpreter_*.cpp) ---------------------------
  // `named`: the table's number when the caller has already looked the name up.
  void ExecuteTable(TextView TableToRun, int HowManyTimes, int named = ERRORCODE);
  // ExecuteTable in one of its two forms: an observed run writes debug lines
  // and counts calls, passes and choices; a plain one spends nothing on either.
  template <bool kObserved>
  void ExecuteTableAs(TextView TableToRun, int HowManyTimes, int named);
  void ExecuteEntry(int entry);
  void TraceKeyword(OpCodeType opcode);  // the debug line of a statement about to run

  // ---- Expressions and dice (expressions.cpp, dice.cpp) ----------------------------
  char32_t TestNextChar(TextView TextToCheck, int WhereToLook);
  double WithBonus(double total, const DiceType& dice);  // the term's + - * / bonus

  // ---- Output (formatter.cpp) ------------------------------------------------------
  // `compiledText`: the number of OutputText in TextOp when it is one, else 0.
  void WriteOut(const Text& OutputText, OperandFlavorType OutputFlavor, int compiledText = 0);

  // ---- Reader and compiler helpers (reader.cpp, reader_lines.cpp, compiler.cpp)
  // The line at hand. The prepared line (tabs to spaces, trimmed) that error
  // messages quote is ReaderState::linesource: they quote less than it keeps.
  struct ReaderLine {
    Text raw;       // as read, kept only while debug lines are on: trace lines show it
    Text working;   // what is left of the prepared line as words are taken off
    OpCodeType keyword = OpCodeType::undefined;
  };
  // Reads a plain entry line (a range and a print text, all printable ASCII)
  // straight from its bytes; false, having changed nothing, for any other line.
  bool ReadPlainEntryLine(std::string_view bytes);
  // Finishes the entry before a range line, as the range starts a new one.
  void FinishEntryBeforeRange();
  void SetEntryRange(int low, int high);
  void TraceLine(std::string_view label, const Text& rest);
  void ReadTableModeLine(ReaderLine& line);
  void ReadBeforeFirstTable(ReaderLine& line);
  void ReadListModeLine(ReaderLine& line);
  void ReadTableHeader(ReaderLine& line, bool beforeFirstTable);
  void ReadRange(ReaderLine& line, Text& rangeText);
  void NumberAutoEntry(Text& working);
  OpCodeType StatementKeyword(ReaderLine& line);
  void ReadChanceLine(ReaderLine& line);
  void ReadConditionLine(ReaderLine& line);
  void ReadStatementBehind(ReaderLine& line, ChanceStateType state);
  void AddTestStatement(OpCodeType opcode);
  void DeclareVariable(Text& working);
  // Reads an include file: a name that ends in .tbl (any case), which
  // `appendExtension` adds when it is missing; anything else ends the run.
  void IncludeFile(Text name, bool appendExtension);
  std::string TopFolder() const;  // the top file's folder, with its separator
  // A path as an error line quotes it: the top file's folder whole, the rest bounded.
  Text QuotedPath(const std::string& path) const;
  void CompletePendingEvenRoll();
  struct StatementShape;  // how the compiler reads one kind of statement (compiler.cpp)
  static const StatementShape* ShapeOf(OpCodeType keyword);
  void CompileOperand(const StatementShape& shape, int operand, Text& words);
  // Irregular statements, read after their regular operands.
  void CompileRoll(Text& text);
  void CompilePrintText(Text& text);
  // CompilePrintText for a text of printable ASCII, stored as its bytes;
  // `expands` says whether it holds one of ExpansionChars.
  void CompilePrintBytes(std::string_view text, bool expands);
  void PointAtPrintText(int text, bool expands);  // operand 1 of the last statement
  void CompileLockout(Text& text);
  void CompileClear(Text& text);
  void CompileResetTable(Text& text);
  void CompileLineNumber(Text& text);
  void CompileTextStatement(Text& text);
  void CompileSpaces(Text& text);
  void CompileGosub(Text& text);
  void CompileTest(Text& text);
  // ---- end of reader and compiler helpers

  // ---- Interpreter helpers (interpreter_*.cpp, variable_statements.cpp) ----
  // True when the pass ended in a reroll before any ranged entry ran.
  template <bool kObserved>
  bool MakePass(int table);
  // The entry at or after `e` (up to `last`) where a pass goes on, given that
  // the ranges rise in order from `e` on; last + 1 when none can hold the roll.
  int NextEntryHolding(const TableHeaderType& header, int e, int last, int roll) const;
  // Decides which tables take plain passes in this run (run_driver.cpp).
  void MarkPlainTables();
  // The parts of a table call that every form of it shares.
  void EnterTable(TextView TableToRun);
  double StartPasses(int table, int HowManyTimes);
  void StartPass(int table, TextView TableToRun, long long charge);
  void CountPass(TableRun& tableRun, TextView TableToRun);  // StartPass after its host and step checks
  void LeaveTable(double callersMoreRolls);
  // A call that may take CallLeafTable: one pass of a leaf table
  // (plain_tables.h), looked up already, from within another table (so no
  // top-level reset is due), with no gosub roll in place of its own.
  bool IsLeafCall(int HowManyTimes, int named) const {
    return HowManyTimes == 1 && named != ERRORCODE && run_.GosubDepth >= 1 &&
           run_.Tables[size_t(named)].LeafCalls && run_.Tables[size_t(named)].OverrideRoll.empty();
  }
  void CallLeafTable(TextView TableToRun, int table);
  // The same call when no limit it checks can end it (CallLeafTable otherwise).
  void CallLeafTableInBudget(TextView TableToRun, int table);
  long long OnePassCallCharges(int table) const;  // for TableRun::OnePassCallSteps
  // Whether a call from a text written onto the line of a table of one chosen
  // entry may take CallOneChoiceFromText (Expander::CallTable otherwise):
  // ExecuteTable would take CallLeafTableInBudget or CallPlainTableInBudget
  // for it, and that would find the call in budget. Inline: the walk over a
  // text's plan asks at every table call. (A debug or counted run, which
  // takes none of these calls, marks no table as one of one chosen entry.)
  bool OneChoiceCallFromTextFits(int table) const {
    if (table == ERRORCODE || run_.GosubDepth < 1) return false;
    const TableRun& called = run_.Tables[size_t(table)];
    return called.OneChoicePasses && called.OverrideRoll.empty() && OnePassCallFits(called.OnePassCallSteps);
  }
  void CallOneChoiceFromText(TextView TableToRun, int table);
  void RunChoice(int table, TableRun& tableRun, RollChoice& choice);
  void PrintChosenEntry(int table, const RollChoice& choice);
  void RunOneChoicePassFromText(TextView TableToRun, int table);
  struct CallersPlace {
    bool appendFlag, trailingPlus;
    int table, line;
  };
  CallersPlace CallersPlaceNow();
  void BackToCaller(const CallersPlace& caller);
  void MakeOneStepCall(TableRun& tableRun, int table);
  double RunOnePassInBudget(TextView TableToRun, int table);
  void RunChosenPrints(int table, const TableEntryType& entry);
  void CountAbortChecksOfOnePassCall(TextView TableToRun, int table);
  void AskHostAtThePass(TextView TableToRun, int table);
  // One pass of another plain table, the same way (ExecuteTableAs otherwise).
  bool IsPlainCall(int HowManyTimes, int named) const;
  void CallPlainTableInBudget(TextView TableToRun, int table);
  // Whether a call of one pass, from within a table, may take the in-budget
  // form (CallLeafTableInBudget): its depth stays below the limit, and
  // `steps`, the most it charges before anything it runs can charge, fit in
  // the budget left.
  bool OnePassCallFits(long long steps) const {
    return run_.GosubDepth + 1 < MAXGOSUBDEPTH && run_.StepsTaken <= request_.limits.maxSteps - steps;
  }
  double StartOnePassInBudget(TextView TableToRun, int table, const TableHeaderType& header);
  // The passes of a plain table's call; one pass, and the runs of its entries.
  void MakePlainPasses(int table, TextView TableToRun);
  void MakeOneEntryPasses(int table, TextView TableToRun, TableRun& tableRun, int entry);
  // The passes of a plain table rolled by one plain die, its other entries
  // ordered: what stays the same for every pass read once for all of them.
  void MakeOneDiePasses(int table, TextView TableToRun, TableRun& tableRun, const TableHeaderType& header);
  void RunOneDieEntry(int table, int e, int roll, TableRun& tableRun);
  void MakePlainPass(int table);
  void MakeOneChoicePass(int table);  // MakePlainPass of a table no entry can roll again
  void RunPlainEntry(int table, int e, int first, int roll, TableRun& tableRun);
  void StartPlainStatement(const TableLineType& line, int table);
  void RunPlainRoll(int table, const TableEntryType& entry, TableRun& tableRun);
  void RunPlainPrints(int table, const TableEntryType& entry);
  void RunPlainPrint(int table, const TableLineType& line);
  void RunPlainSet(int table, const TableLineType& line);  // of a table plain but for its sets
  int FirstEntryReaching(int from, int to, int roll) const;
  bool LineMayRun(ChanceStateType state);
  const Text& OperandText(const TableLineType& line, int operand) const {
    return program_.OperandText(line, operand);
  }
  double OperandValue(const TableLineType& line, int operand);
  int OperandInteger(const TableLineType& line, int operand);
  OOBactionType ActionOperand(const TableLineType& line, int operand);
  int IntegerPart(double value);
  // The nearest integer, halves to the even neighbour. Inline: every roll rounds.
  int RoundedInteger(double value) {
    // Dice and whole-number sums, nearly every roll, need no rounding.
    if (value > -2147483648.0 && value < 2147483647.0 && value == double(int(value))) return int(value);
    return RoundedFarInteger(value);
  }
  int RoundedFarInteger(double value);  // RoundedInteger of any other value
  uint32_t SeedState(double value);
  void DoRoll(const TableLineType& line);
  void DoChance(const TableLineType& line);
  void DoIf(const TableLineType& line);
  void DoGosub(const TableLineType& line);
  void DoLockout(int from, int to);
  void DoClear(int from, int to);
  void DoResetTable(const Text& name);
  void DoTimestamp();
  void ExecuteVariableStatement(const TableLineType& line);
  void StoreNumber(const TableLineType& line, int var, double value, bool throughSet);
  void DoConstrain(const TableLineType& line, int var);
  void DoLookup(const TableLineType& line);
  void DoSpaces(const TableLineType& line);
  // ---- End of interpreter helpers ------------------------------------------

  class Expander;  // the walk of text expansion over one text (text_expansion.cpp)
  class ReadingRules;  // what every reading of expressions and dice shares (rolling.h)
  class Rolling;   // expressions and dice read as the roller reads them (rolling.h)
  class OddsReading;  // ... and as the odds calculator reads them (odds_reading.cpp)

  EngineHost& host_;
  RandomGenerator& random_;
  RunRequest request_;
  EnginePreferences prefs_;
  bool observed_ = false;  // debug lines or counts: the run takes the interpreter's observed form
  bool plainPassesAllowed_ = true;  // see AllowPlainPasses
  Program program_;
  ReaderState reader_;
  RunState run_;
  Formatter out_{host_, *this};
};

}  // namespace rollwright
