// The checks of a table file together: their findings in file and line order,
// and the report an editor can jump from.
// Owners: reads Program only.
#include "table_check.h"

#include <algorithm>
#include <filesystem>

namespace rollwright {

std::vector<CheckFinding> CheckProgram(const Program& program) {
  std::vector<CheckFinding> findings;
  // One walk over the program for every check that reads its uses: a large
  // file has a hundred thousand texts to take apart.
  std::unique_ptr<UsesCheck> checks[] = {CallCheck(program, findings), VariableCheck(program, findings),
                                         TextCheck(findings)};
  UsesFanOut uses({checks[0].get(), checks[1].get(), checks[2].get()});
  VisitUses(program, uses);
  for (const std::unique_ptr<UsesCheck>& check : checks) check->Finish();
  CheckRollCoverage(program, findings);
  // Stable: findings of one line keep the order of the checks.
  std::stable_sort(findings.begin(), findings.end(), [](const CheckFinding& a, const CheckFinding& b) {
    return a.place.file != b.place.file ? a.place.file < b.place.file : a.place.line < b.place.line;
  });
  return findings;
}

std::string ShownFileName(const Program& program, int file, bool verbosePaths) {
  if (file < 0 || size_t(file) >= program.SourceFiles.size()) return {};
  const std::string& path = program.SourceFiles[size_t(file)];
  // A path that is no UTF-8 is read as Windows-1252, as error lines read it.
  return ToUtf8(FromUtf8(verbosePaths ? path : std::filesystem::path(path).filename().string()));
}

std::vector<std::string> CheckReport(const Program& program, const std::vector<CheckFinding>& findings,
                                     bool verbosePaths) {
  std::vector<std::string> lines;
  lines.reserve(findings.size() + 1);
  std::vector<std::string> shown;  // by file: a file has many findings
  for (size_t file = 0; file < program.SourceFiles.size(); ++file)
    shown.push_back(ShownFileName(program, int(file), verbosePaths));
  for (const CheckFinding& finding : findings)
    lines.push_back((size_t(finding.place.file) < shown.size() ? shown[size_t(finding.place.file)] : "") + ":" +
                    std::to_string(finding.place.line) + ": warning: " + ToUtf8(finding.message));
  const std::string top = ShownFileName(program, 0, verbosePaths);
  if (findings.empty()) lines.push_back(top + ": no warnings");
  else if (findings.size() == 1) lines.push_back(top + ": 1 warning");
  else lines.push_back(top + ": " + std::to_string(findings.size()) + " warnings");
  return lines;
}

}  // namespace rollwright
