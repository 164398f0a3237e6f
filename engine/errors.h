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
  erFirstRuntimeErrorCode,
  erStopExecuted, erNoEntriesLeft, erInvalidLimitValues, erEvalExIssue, erVarReadOnly,
  erWrongUserVarFlavor, erDivideByZero, erInfiniteLoop, erGosubTooDeep,
  erNeedsNewerVersion, erNoSuchTableRT, erNoSuchListRT, erNoSuchUserVarRT,
  erInvalidUserVarIndex,
  // Our own run-time codes: a computation without a finite result (square root
  // of a negative, overflow) and a limit that protects the machine from a
  // runaway or hostile table file.
  erBadArithmetic, erLimitExceeded,
  LastRuntimeErrorCode,
  erTestError,
};

// The message text of an error code with its information text.
Text ErrorMessage(ErrorType code, const Text& info);

// How a run ended early.
enum class RunEndKind {
  Error,            // an engine error: an error line was written
  ConversionError,  // a word that had to be a whole number was not; no error line
  Aborted,          // the user (or a time limit) stopped the run; no error line
};

// Thrown to end a run. No engine code catches it: each front end catches it in
// one place and maps it to an exit status or a message box.
class EngineError : public std::runtime_error {
 public:
  EngineError(RunEndKind kind, ErrorType code, int line, const std::string& message)
      : std::runtime_error(message), kind_(kind), code_(code), line_(line) {}

  RunEndKind Kind() const { return kind_; }
  ErrorType Code() const { return code_; }
  int Line() const { return line_; }

 private:
  RunEndKind kind_;
  ErrorType code_;
  int line_;
};

}  // namespace rollwright
