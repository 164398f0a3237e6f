// Checks of texts that can only fail when they run, whatever is rolled: a "{"
// that no "}" closes.
// Owners: reads Program only.
#include <vector>

#include "table_check.h"

namespace rollwright {
namespace {

class TextUses : public ProgramUses {
 public:
  explicit TextUses(std::vector<CheckFinding>& findings) : findings_(findings) {}

  void UnclosedBrace(SourcePlace place) override {
    findings_.push_back({place, U"'{' without '}': the variable has no name, and the run ends there"});
  }

 private:
  std::vector<CheckFinding>& findings_;
};

}  // namespace

void CheckTexts(const Program& program, std::vector<CheckFinding>& findings) {
  TextUses uses(findings);
  VisitUses(program, uses);
}

}  // namespace rollwright
