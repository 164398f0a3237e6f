// The checks of a table file for its author: mistakes that a run meets only
// when chance leads it there (a call of a missing table, a roll no entry
// holds), found in the compiled program without running anything, and the
// report of them in the form editors read: "FILE:LINE: warning: TEXT".
// Owners: reads Program only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "program.h"
#include "program_uses.h"
#include "text.h"

namespace rollwright {

struct CheckFinding {
  SourcePlace place;
  Text message;
};

// Every finding of every check, sorted by file and line.
std::vector<CheckFinding> CheckProgram(const Program& program);

// A check that looks at the program's uses as one walk hands them over, and
// adds its findings; Finish adds those that need the whole walk.
class UsesCheck : public ProgramUses {
 public:
  virtual void Finish() {}
};

// The checks, one concern each (check_*.cpp).
std::unique_ptr<UsesCheck> CallCheck(const Program& program, std::vector<CheckFinding>& findings);
std::unique_ptr<UsesCheck> VariableCheck(const Program& program, std::vector<CheckFinding>& findings);
std::unique_ptr<UsesCheck> TextCheck(std::vector<CheckFinding>& findings);
void CheckRollCoverage(const Program& program, std::vector<CheckFinding>& findings);

// The file of a place as error lines name it: its file name, or its whole path
// with `verbosePaths`.
std::string ShownFileName(const Program& program, int file, bool verbosePaths);

// The report: one "FILE:LINE: warning: TEXT" line per finding, then a summary
// line naming the file that was read.
std::vector<std::string> CheckReport(const Program& program, const std::vector<CheckFinding>& findings,
                                     bool verbosePaths);

}  // namespace rollwright
