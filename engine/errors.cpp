// The single error path of the engine.
// Owners: the Formatter writes the error line; ReaderState closes its files.
#include <algorithm>
#include <filesystem>

#include "engine.h"

namespace rollwright {

// Turns an error code into the sentence the error line shows, with `info` spliced in where the
// code has one; erIncludeTooDeep and a few others ignore `info`, and any code not listed still
// shows it through the default.
Text ErrorMessage(ErrorType code, const Text& info) {
  switch (code) {
    case erBadFileName: return U"Invalid INCLUDE file name: " + info;
    case erNoSuchFile: return U"No such file: " + info;
    case erIncludeTooDeep: return U"INCLUDE greater than " + IntToText(MAXINCLUDEDEPTH) + U" files";
    case erPrematureRange: return U"Range found before first .Table";
    case erPrematureKeyword: return U"Keyword " + info + U" not valid before first .Table";
    case erInvalidKeyword: return U"Invalid keyword " + info + U" found";
    case erInvalidInPredicate: return U"Keyword " + info + U" not valid after .if or .chanceof";
    case erZeroLength: return U"No valid command found after range \"" + info + U"\"";
    case erNoPredicate: return U"No command found after " + info;
    case erNoValidEntry: return U"Not enough valid words found";
    case erDuplicateTableName: return U"There is already a table named " + info;
    case erDuplicateListName: return U"There is already a list named " + info;
    case erBadUserVarName: return U"Bad user variable name: " + info;
    case erDuplicateUserVar: return U"There is already a variable named " + info;
    case erNoSuchUserVar: return U"No such user variable: " + info;
    case erUserVarIsText: return U"Cannot use text variable: " + info + U" here";
    case erUserVarIsNumber: return U"Cannot use number variable: " + info + U" here";
    case erInvalidUserVar: return U"Invalid user variable " + info;
    case erInvalidUserVarType: return U"Invalid user variable type: " + info;
    case erBadDice: return U"Invalid dice string";
    case erBadRange: return U"Invalid range: " + info;
    case erBadLimit: return U"Invalid limit: " + info;
    case erInvalidValueSet: return U"Invalid value: " + info;
    case erInvalidListLine: return U"Invalid line in list " + info;
    case erExpectedMore: return U"Expected more content in line: " + info;
    case erInvalidOperand: return U"Invalid operand: " + info;
    case erInvalidOperator: return U"Invalid operator read: " + info;
    case erInvalidIntegerPlaces:
      return U"Attempted to set PLACES for integer user variable " + info;
    case erNotAutoEntry: return U"Table " + info + U" has a defined roll, not auto-entry";
    case erGenericBuildError: return U"Undefined build error: " + info;
    case erNotRegularFile: return U"Not a table file: " + info;
    case erStopExecuted: return U"STOP command executed";
    case erNoEntriesLeft: return U"No valid entries left in table " + info;
    case erInvalidLimitValues: return U"Invalid limit: " + info;
    case erEvalExIssue: return U"Expression evaluator issue: " + info;
    case erVarReadOnly: return U"System variable " + info + U" is read-only";
    case erWrongUserVarFlavor: return U"Incorrect user var type, user var number " + info;
    case erDivideByZero: return U"Attempted division by zero";
    case erInfiniteLoop: return U"Infinite loop detected in table " + info;
    case erGosubTooDeep: return U"Recursion too deep in table " + info;
    case erNeedsNewerVersion:
      return U"A newer version of Rollwright (" + info + U" or greater) is required";
    case erNoSuchTableRT: return U"No such table as  " + info + U"  called during run";
    case erNoSuchListRT: return U"No such list as  " + info + U"  called during run";
    case erNoSuchUserVarRT: return U"No such user variable as  " + info + U"  used during run";
    case erInvalidUserVarIndex: return U"%% Invalid user variable index: " + info;
    case erBadArithmetic: return U"Invalid arithmetic result: " + info;
    case erLimitExceeded: return U"Limit exceeded: " + info;
    case erNoTableInFile: return U"The file holds no table to run";
    case erTestError: return U"Test error raised";
    default: return U"Unknown error, possible information: " + info;
  }
}

// Makes control characters visible in place by mapping each C0 code to its picture in the U+2400
// block, so a tab (0x09) becomes U+2409; DEL has its own picture at U+2421, and every other
// character stays as it is.
void ShowControls(Text& text) {
  for (char32_t& c : text) {
    if (c < 0x20) c = 0x2400 + c;  // NUL becomes U+2400, a line feed U+240A
    else if (c == 0x7F) c = 0x2421;
  }
}

// Quotes at most kQuotedInputLimit characters of user input, controls made visible, and adds an
// ellipsis only when something was cut; input of exactly the limit gets none.
Text QuotedInput(TextView input) {
  Text quoted(input.substr(0, kQuotedInputLimit));
  ShowControls(quoted);
  if (input.size() > kQuotedInputLimit) quoted += U'\u2026';
  return quoted;
}

// The codes whose info the engine builds itself (file paths and limit messages) rather than
// copying from the table file; DropDeadOf passes their info whole instead of cutting it down with
// QuotedInput.
bool ComposesItsInfo(ErrorType code) {
  switch (code) {
    case erNoSuchFile:
    case erBadFileName:
    case erNotRegularFile:
    case erLimitExceeded:
      return true;
    default:
      return false;
  }
}

namespace {

// Only a real error other than STOP gets the "ERROR: " prefix; aborts, conversion errors and STOP
// keep their message bare.
std::string HeadlineOf(RunEndKind kind, ErrorType code, const std::string& message) {
  if (kind != RunEndKind::Error || code == erStopExecuted) return message;
  return "ERROR: " + message;
}

}  // namespace

EngineError::EngineError(RunEndKind kind, ErrorType code, std::string message, std::string file,
                         int line)
    : std::runtime_error(kind == RunEndKind::Error ? HeadlineOf(kind, code, message) + " in " +
                                                         file + " at line " + std::to_string(line)
                                                   : message),
      kind_(kind),
      code_(code),
      message_(std::move(message)),
      file_(std::move(file)),
      line_(line) {}

// The same headline as what() without the file and line.
std::string EngineError::Headline() const { return HeadlineOf(kind_, code_, message_); }

// Closes the run window first, then builds the error, writes its line, closes the files and
// throws, so the line is written before the throw unwinds the run; the file is shown as a full
// path only with the verbose preference on, otherwise as its file name.
void Engine::DropDeadOf(ErrorType ErrorFound, const Text& InfoText, int LineFoundOn) {
  host_.CloseRunWindow();
  const std::string& path = request_.path;
  const std::string shown =
      prefs_.prefVerbose ? path : std::filesystem::path(path).filename().string();
  const Text info = ComposesItsInfo(ErrorFound) ? InfoText : QuotedInput(InfoText);
  // The file name as the error line shows it: a path that is no UTF-8 is read
  // as Windows-1252, as a table file would be. It is the user's own choice, so
  // it is shown whole, its control characters made visible as in quoted input.
  Text file = FromUtf8(shown);
  ShowControls(file);
  const EngineError error(RunEndKind::Error, ErrorFound, ToUtf8(ErrorMessage(ErrorFound, info)),
                          ToUtf8(file), LineFoundOn);

  // Every error line but STOP's starts with "%% "; the second argument is true only for
  // erLimitExceeded.
  out_.WriteErrorLine(
      FromUtf8(ErrorFound == erStopExecuted ? error.what() : "%% " + std::string(error.what())),
      ErrorFound == erLimitExceeded);

  reader_.CloseFiles();
  throw error;
}

// Writes no error line and leaves the file name empty; the line number is where reading stands,
// not the run's current line.
void Engine::RaiseConversionError(const Text& word) {
  reader_.CloseFiles();
  host_.CloseRunWindow();
  std::string message = "'";
  message += ToUtf8(QuotedInput(word));
  message += "' is not a valid integer value";
  throw EngineError(RunEndKind::ConversionError, erGenericBuildError, message, {},
                    reader_.CurrentLineNum);
}

// With maxSteps at 1000 the info reads "more than 1000 steps of work in one run"; as a limit error
// it is not cut by QuotedInput.
void Engine::ExceedStepLimit() {
  DropDeadOf(erLimitExceeded,
             U"more than " + IntToText(request_.limits.maxSteps) + U" steps of work in one run",
             run_.CurrentLine);
}

void Engine::ExceedOutputLimit(const Text& what) {
  DropDeadOf(erLimitExceeded, what, run_.CurrentLine);
}

// Keeps the line in progress and closes the files, then throws without writing an error line.
void Engine::RaiseAbort() {
  out_.KeepLineInProgress();
  reader_.CloseFiles();
  throw EngineError(RunEndKind::Aborted, erGenericBuildError, "Run aborted", {}, run_.CurrentLine);
}

}  // namespace rollwright
