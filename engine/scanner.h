// Scanners that cut words, ranges and numbers off the front of a line.
// Positions count from 1, as the table language's texts do. None of them ends
// a run: where a word is wrong they say so, and the reader reports it.
#pragma once

#include <optional>
#include <string_view>

#include "text.h"

namespace rollwright {

// The next word from position `start` on, taken off the line with everything
// before it and the one character after it (further whitespace stays, which
// print texts rely on). On a line without a word the first character goes.
Text NextWord(Text& line, int start);
// The next word from `start` on, leaving the line as it is.
Text TestNextWord(const Text& line, int start);
void RemoveFirstWord(Text& line);
// The next word that is no null word ("add 3 to gold"), in lower case, into
// `word`; false when the line runs out first.
bool TakeValidWord(Text& line, Text& word);
// The position of the first character that is no whitespace, or -1.
int TestNextNonBlank(const Text& text);

// The range characters from `start` on, taken off the line, without spaces.
Text GetRangeString(Text& line, int start);
// How reading a range ended.
struct RangeReading {
  enum Result { Read, NotADigit, TooLarge } result = Read;
  char32_t character = 0;  // NotADigit: the character
};
// Reads a range ("3", "1-6", "-3--1") into low and high; a high end below the
// low end is the low end. A bound beyond 32 bits is TooLarge rather than wrapped.
RangeReading ParseRange(std::u32string_view range, int& low, int& high);
// The same for a range given as bytes (a plain entry line's, read as ASCII).
RangeReading ParseRange(std::string_view range, int& low, int& high);
// The range of a clear statement: "all", one number (its high end then 0),
// "from - to"; signs and other characters in the way are skipped.
void GetRangeToClear(const Text& text, int& from, int& to);
// A word that is a whole number: spaces, an optional sign, digits, within 32 bits.
std::optional<int> WholeNumberOf(const Text& word);

}  // namespace rollwright
