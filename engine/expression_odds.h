// The odds calculator's front door: the exact distribution of an
// expression's value, or why it cannot be worked out.
#pragma once

#include <string>
#include <string_view>

#include "odds.h"

namespace rollwright {

struct OddsAnswer {
  enum class Problem {
    None,                // `odds` holds the distribution
    Invalid,             // the engine refuses the expression: `message` is its error
    DependsOnVariables,  // a variable's value is not known outside a run
    TooManyOutcomes,     // working it out would take minutes
  };
  Problem problem = Problem::None;
  Odds odds;
  std::string message;  // why not, when there is a problem
};

// The distribution of the value of `expression` (UTF-8, the engine's notation:
// "<3d6>+2", "(<h3|4d6>)*2"), outside any table file run.
OddsAnswer ExpressionOdds(std::string_view expression);

}  // namespace rollwright
