// Bounds the nesting of expressions and dice terms, which call each other
// recursively, so that a text of thousands of "(" or "<" ends with an error
// instead of exhausting the stack.
#pragma once

#include "engine.h"

namespace rollwright {

// Deep enough for any hand-written expression.
constexpr int kMaxEvalNesting = 256;

// Counts one level in `depth` for the lifetime of an evaluation, also when an
// error unwinds it; a level too deep ends the run on `line`.
class NestingLevel {
 public:
  NestingLevel(int& depth, Engine& engine, int line) : depth_(depth) {
    // A constructor that throws gets no destructor call: undo the count first.
    if (++depth_ > kMaxEvalNesting) {
      --depth_;
      engine.DropDeadOf(
          erLimitExceeded,
          U"expressions and dice terms nested more than " + IntToText(kMaxEvalNesting) + U" deep",
          line);
    }
  }
  ~NestingLevel() { --depth_; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  int& depth_;
};

}  // namespace rollwright
