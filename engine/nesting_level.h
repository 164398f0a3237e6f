// Bounds the nesting of expressions and dice terms, which call each other
// recursively, so that a text of thousands of "(" or "<" ends with an error
// instead of exhausting the stack.
#pragma once

#include "engine.h"

namespace rollwright {

// Deep enough for any hand-written expression.
constexpr int kMaxEvalNesting = 256;

// Counts one level for the lifetime of an evaluation, also when an error unwinds it.
class NestingLevel {
 public:
  explicit NestingLevel(Engine& engine) : engine_(engine) {
    // A constructor that throws gets no destructor call: undo the count first.
    if (++engine_.EvalDepth > kMaxEvalNesting) {
      --engine_.EvalDepth;
      engine_.DropDeadOf(erLimitExceeded,
                         U"expressions and dice terms nested more than 256 deep",
                         engine_.CurrentLine);
    }
  }
  ~NestingLevel() { --engine_.EvalDepth; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  Engine& engine_;
};

}  // namespace rollwright
