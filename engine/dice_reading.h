// How a dice term is read ("<h3|4d6+2>"), written once for every kind of
// number a reader computes with: the roller reads numbers and rolls nested
// terms at once; the odds calculator reads distributions of numbers. So both
// follow the same characters, states, defaults and errors.
//
// A `Reading` gives:
//   Number, Count, Field, Term  what an expression gives, the parser's number,
//                       one field of the record and the record (HiLo, Number,
//                       RollType, Sides, Op, Bonus; default-constructed with
//                       the notation's defaults)
//   Fail(code, info)    ends the run with an engine error (never returns)
//   NextChar(text, at)  the character at `at`, or the look-ahead error
//   Whole(n), AppendCountDigit(count, digit), Truncated(number), Replace(old, new)
//   DiceVariable(ref), DiceTerm(text, Index), Parenthesised(text, Index)
//                       the values of "{name}", a nested term and "(...)"
//   Fixed(n), Keep(count, rule), Store(count, rule, tooLarge)
//                       a field from a number, or from the count put through
//                       `rule`; Store refuses a result above MaxInt
#pragma once

#include <algorithm>

#include "dice.h"
#include "errors.h"
#include "expression_reading.h"

namespace rollwright {

inline char32_t AsciiLower(char32_t c) { return (c >= U'A' && c <= U'Z') ? c + 32 : c; }

// Reads the term at `Index` (its "<"); `Index` ends after its ">", or past the
// end of the text when the term is not closed.
// Inlined into each reading's entry point: the roller runs it for every roll.
template <class Reading>
[[gnu::always_inline]] inline typename Reading::Term ReadDiceTerm(Reading& r, TextView PassedString, int& Index) {
  using Count = typename Reading::Count;
  const int length = int(PassedString.size());
  if (length == 0 || Index < 1 || Index > length)
    r.Fail(erEvalExIssue, U"String empty or string length < Index in dice string");

  typename Reading::Term dice{};
  Count Accumulator = r.Whole(0);
  ParseDiceStateType state = LFstart;
  long long hiloSign = 1;  // "h" keeps the highest dice, "l" the lowest

  auto fail = [&](const char32_t* info) { r.Fail(erEvalExIssue, info); };
  auto startNumber = [&] {
    if (state == LFstart) state = LFnum;
  };

  ++Index;  // past the "<"
  if (Index > length) fail(U"End of string, no there there");

  while (Index <= length) {
    const char32_t c = AsciiLower(PassedString[size_t(Index - 1)]);
    switch (c) {
      case U'0': case U'1': case U'2': case U'3': case U'4':
      case U'5': case U'6': case U'7': case U'8': case U'9':
        r.AppendCountDigit(Accumulator, int(c - U'0'));
        startNumber();
        break;
      case U'{': {
        const TextView reference = VariableReference(r, PassedString, Index);
        r.Replace(Accumulator, r.Truncated(r.DiceVariable(reference)));
        startNumber();
        Index += int(reference.size());  // right after the "}"
        continue;
      }
      case U'<':
        r.Replace(Accumulator, r.Truncated(r.DiceTerm(PassedString, Index)));  // Index after its ">"
        startNumber();
        continue;
      case U'(': {
        int inner = Index + 1;
        r.Replace(Accumulator, r.Truncated(r.Parenthesised(PassedString, inner)));
        startNumber();
        Index = inner + 1;  // past the matching ")"
        continue;
      }
      case U'h': case U'l':
        if (state != LFstart) fail(U"H or L not first character in line");
        hiloSign = c == U'h' ? 1 : -1;
        dice.HiLo = r.Fixed(hiloSign);
        state = LFhilo;
        break;
      case U'|': {
        if (state != LFhilo) fail(U"| not follwing H or L");
        // A count below 1 keeps one die. Keeping more dice than are rolled
        // keeps them all, so the clamp changes nothing.
        dice.HiLo = r.Keep(Accumulator, [sign = hiloSign](long long count) {
          return std::clamp(sign * std::max(count, 1LL), -(long long)MaxInt, (long long)MaxInt);
        });
        Accumulator = r.Whole(0);
        state = LFnum;
        break;
      }
      case U'd': case U'o':
        if (state != LFstart && state != LFnum) fail(U"D or O when not LFstart/LFnum");
        dice.Number = r.Store(Accumulator, [](long long n) { return n == 0 ? 1 : n; }, TooManyDice);
        Accumulator = r.Whole(0);
        if (c == U'o') {
          const char32_t next = r.NextChar(PassedString, Index + 1);
          if (next == U'+') {
            dice.RollType = rfOpenHigh;
            ++Index;
          } else if (next == U'-') {
            dice.RollType = rfOpenLow;
            ++Index;
          } else {
            dice.RollType = rfOpen;
          }
        }
        state = LFsides;
        break;
      case U'+': case U'-': case U'*': case U'/':
        if (state != LFstart && state != LFnum && state != LFsides)
          fail(U"+-*/ found where it should not be");
        dice.Sides = r.Store(Accumulator, [](long long s) { return s == 0 ? 6 : s; }, TooManySides);
        Accumulator = r.Whole(0);
        dice.Op = c == U'+' ? 1 : c == U'-' ? 2 : c == U'*' ? 3 : kDivideOp;
        state = LFbonus;
        break;
      case U'>': {
        if (state != LFnum && state != LFsides && state != LFbonus) fail(U"Premature end of line");
        // A positive number finishes the field being read; 0 or less leaves its default.
        constexpr DiceType defaults{};
        auto orDefault = [](int fallback) {
          return [fallback](long long n) { return n > 0 ? n : (long long)fallback; };
        };
        if (state == LFnum)
          dice.Number = r.Store(Accumulator, orDefault(defaults.Number), TooManyDice);
        else if (state == LFsides)
          dice.Sides = r.Store(Accumulator, orDefault(defaults.Sides), TooManySides);
        else
          dice.Bonus = r.Store(Accumulator, orDefault(defaults.Bonus), BonusTooLarge);
        ++Index;
        return dice;
      }
      default:
        break;  // forgiving: spaces, "x", other letters and punctuation
    }
    ++Index;
  }
  return dice;  // no ">": the number still being read is dropped
}

}  // namespace rollwright
