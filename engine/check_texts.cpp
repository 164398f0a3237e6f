// Checks of texts that can only fail when they run, whatever is rolled: an
// expression the engine cannot read (a dice term that does not parse, a "{"
// without "}", a division by a literal zero: the odds calculator reads it by
// the roller's own rules), and a "{" without "}" in a printed text.
// Owners: reads Program only.
#include <vector>

#include "expression_odds.h"
#include "table_check.h"

namespace rollwright {
namespace {

class TextUses : public UsesCheck {
 public:
  explicit TextUses(std::vector<CheckFinding>& findings) : findings_(findings) {}

  void UnclosedBrace(SourcePlace place) override {
    findings_.push_back({place, U"'{' without '}': the variable has no name, and the run ends there"});
  }
  void Expression(TextView text, SourcePlace place) override {
    const Text& failure = FailureOf(text);
    if (!failure.empty())
      findings_.push_back({place, U"expression " + Text(text) + U" always fails when it runs: " + failure});
  }

 private:
  // Why every evaluation of `text` ends the run; empty when some may not.
  // Large files repeat their expressions, so each text is read once.
  const Text& FailureOf(TextView text) {
    if (auto known = failures_.find(text); known != failures_.end()) return known->second;
    auto known = failures_.emplace(Text(text), Text()).first;
    const OddsAnswer answer = ExpressionOdds(ToUtf8(text));
    if (answer.problem == OddsAnswer::Problem::Invalid) {
      std::string message = answer.message;
      if (message.starts_with("ERROR: ")) message.erase(0, 7);
      known->second = FromUtf8(message);
    }
    return known->second;
  }

  std::vector<CheckFinding>& findings_;
  TextMap<Text> failures_;
};

}  // namespace

std::unique_ptr<UsesCheck> TextCheck(std::vector<CheckFinding>& findings) {
  return std::make_unique<TextUses>(findings);
}

}  // namespace rollwright
