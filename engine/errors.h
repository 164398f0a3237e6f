// Engine error codes, their message texts, and the one exception that ends a run.
#pragma once

#include <stdexcept>
#include <string>

#include "text.h"

namespace rollwright {

enum ErrorType : unsigned char {
  erBadFileName, erNoSuchFile, erIncludeTooDeep, erPrematureRange, erPrematureKeyword,
  erInvalidKeyword, erInvalidInPredicate, erZeroLength, erNoPredicate, erNoValidEntry,
  erDuplicateTableName, erDuplicateListName, erBadUserVarName, erDuplicateUserVar,
  erNoSuchUserVar, erUserVarIsText, erUserVarIsNumber, erInvalidUserVar,
  erInvalidUserVarType, erBadDice, erBadRange, erBadLimit, erInvalidValueSet,
  erInvalidListLine, erExpectedMore, erInvalidOperand, erInvalidOperator,
  erInvalidIntegerPlaces, erNotAutoEntry, erTooManyElements, erTooFewElements,
  erGenericBuildError,
  // An include names something that is not a regular file (a folder, a device).
  erNotRegularFile,
  erFirstRuntimeErrorCode,
  erStopExecuted, erNoEntriesLeft, erInvalidLimitValues, erEvalExIssue, erVarReadOnly,
  erWrongUserVarFlavor, erDivideByZero, erInfiniteLoop, erGosubTooDeep,
  erNeedsNewerVersion, erNoSuchTableRT, erNoSuchListRT, erNoSuchUserVarRT,
  erInvalidUserVarIndex,
  // A computation without a finite result (square root of a negative,
  // overflow), a limit that protects the machine from a runaway or hostile
  // table file, and a file that declares no table to run.
  erBadArithmetic, erLimitExceeded, erNoTableInFile,
  LastRuntimeErrorCode,
  erTestError,
};

// The message text of an error code with its information text.
Text ErrorMessage(ErrorType code, const Text& info);

// Input as an error line quotes it: at most kQuotedInputLimit characters, then
// "…", and every control character shown by its visible picture (U+2400 and
// on), so that a huge word cannot make a huge error line, a NUL byte cannot cut
// the line short where it is passed on as a C string, and a quoted line break
// cannot forge an output line.
constexpr size_t kQuotedInputLimit = 64;
Text QuotedInput(TextView input);
// Only the control characters made visible, for a text shown whole.
void ShowControls(Text& text);

// Codes whose information text the raiser composes of words that must be
// shown whole (a limit, a folder) around input it quotes itself with
// QuotedInput; the error path quotes every other information text whole.
bool ComposesItsInfo(ErrorType code);

// How a run ended early.
enum class RunEndKind {
  Error,            // an engine error: an error line was written
  ConversionError,  // a word that had to be a whole number was not; no error line
  Aborted,          // the user (or a time limit) stopped the run; no error line
};

// Thrown to end a run. No engine code catches it: each front end catches it in
// one place and maps it to an exit status or a message box, taking the parts
// it shows.
class EngineError : public std::runtime_error {
 public:
  // `message`: the error's own text ("Attempted division by zero"); `file`:
  // the table file the error line names, as it names it; `line`: its line.
  EngineError(RunEndKind kind, ErrorType code, std::string message, std::string file, int line);

  RunEndKind Kind() const { return kind_; }
  ErrorType Code() const { return code_; }
  const std::string& Message() const { return message_; }
  const std::string& File() const { return file_; }
  int Line() const { return line_; }
  // The error line without its place: "ERROR: " and the message ("STOP command
  // executed" alone for a stop); the message alone when the run ended without
  // an error line. what() is the headline with " in FILE at line N" after it.
  std::string Headline() const;

 private:
  RunEndKind kind_;
  ErrorType code_;
  std::string message_;
  std::string file_;
  int line_;
};

}  // namespace rollwright
