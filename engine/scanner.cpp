// Scanners that cut words, ranges and numbers off the front of a line, and the
// engine's use of them where a wrong word ends the run.
// Owners: none; the engine's wrappers name the ReaderState's line in errors.
#include "scanner.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <type_traits>

#include "engine.h"
#include "keywords.h"

namespace rollwright {
namespace {

// The word found from 0-based index `from`: [begin, end) of its characters.
struct WordSpan {
  size_t begin, end;
};
WordSpan LocateWord(const Text& line, size_t from) {
  size_t i = std::min(from, line.size());
  while (i < line.size() && Whitespace.Contains(line[i])) ++i;
  size_t begin = i;
  while (i < line.size() && !Whitespace.Contains(line[i])) ++i;
  return {begin, i};
}

size_t ZeroBasedStart(int start) { return start < 1 ? 0 : size_t(start) - 1; }

// Appends a digit to a number being read, staying at MaxInt rather than
// overflowing: a range or clear bound that large means "to the end" anyway.
int AppendDigitSaturating(int number, char32_t digit) {
  long long next = (long long)number * 10 + (digit - U'0');
  return next > MaxInt ? MaxInt : int(next);
}

}  // namespace

Text NextWord(Text& line, int start) {
  WordSpan word = LocateWord(line, ZeroBasedStart(start));
  if (word.begin == word.end) {
    if (!line.empty()) line.erase(0, 1);
    return {};
  }
  Text result = line.substr(word.begin, word.end - word.begin);
  // The one character after the word (normally a space) goes with it; any
  // further whitespace stays, which print texts rely on.
  line.erase(0, std::min(line.size(), word.end + 1));
  return result;
}

Text TestNextWord(const Text& line, int start) {
  WordSpan word = LocateWord(line, ZeroBasedStart(start));
  return line.substr(word.begin, word.end - word.begin);
}

void RemoveFirstWord(Text& line) { NextWord(line, 1); }

bool TakeValidWord(Text& line, Text& word) {
  // Every NextWord shortens a non-empty line, so this ends.
  while (!line.empty()) {
    word = LowerCase(NextWord(line, 1));
    if (!IsNullWord(word)) return true;
  }
  return false;
}

Text Engine::NextValidWord(Text& line) {
  Text word;
  if (!TakeValidWord(line, word)) DropDeadOf(erNoValidEntry, {}, reader_.CurrentLineNum);
  return word;
}

int TestNextNonBlank(const Text& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (!Whitespace.Contains(text[i])) return int(i) + 1;
  return -1;
}

Text GetRangeString(Text& line, int start) {
  size_t from = std::min(ZeroBasedStart(start), line.size());
  size_t end = from;
  while (end < line.size() && RangeChars.Contains(line[end])) ++end;
  Text range;
  for (size_t i = from; i < end; ++i)
    if (line[i] != U' ') range += line[i];
  line.erase(from, end - from);
  return range;
}

namespace {

template <typename Char>
RangeReading ParseRangeOf(std::basic_string_view<Char> range, int& low, int& high) {
  enum { kFirst, kLow, kHigh } state = kFirst;
  long long lowValue = 0, highValue = 0;
  int lowSign = 1, highSign = 1;
  for (Char byteOrChar : range) {
    const char32_t c = char32_t(std::make_unsigned_t<Char>(byteOrChar));
    if (c != U'-' && !IsAsciiDigit(c)) return {RangeReading::NotADigit, c};
    switch (state) {
      case kFirst:  // "-" makes the low end negative
        if (c == U'-') lowSign = -1;
        else lowValue = c - U'0';
        state = kLow;
        break;
      case kLow:
        if (c == U'-') state = kHigh;
        else lowValue = lowValue * 10 + (c - U'0');
        break;
      case kHigh:  // a repeated "-" keeps the high end negative
        if (c == U'-') highSign = -1;
        else highValue = highValue * 10 + (c - U'0');
        break;
    }
    // A bound beyond the 32-bit range would wrap into a different range.
    if (lowValue > MaxInt || highValue > MaxInt) return {RangeReading::TooLarge};
  }
  low = int(lowSign * lowValue);
  high = int(highSign * highValue);
  if (high < low) high = low;
  return {};
}

}  // namespace

RangeReading ParseRange(std::u32string_view range, int& low, int& high) { return ParseRangeOf(range, low, high); }
RangeReading ParseRange(std::string_view range, int& low, int& high) { return ParseRangeOf(range, low, high); }

void Engine::ParseRangeString(const Text& range, int& low, int& high) {
  const RangeReading reading = ParseRange(range, low, high);
  if (reading.result == RangeReading::NotADigit) RaiseConversionError(Text(1, reading.character));
  if (reading.result == RangeReading::TooLarge)
    DropDeadOf(erBadRange, range, reader_.CurrentLineNum);
}

void GetRangeToClear(const Text& text, int& from, int& to) {
  if (text.empty()) {
    from = to = MaxInt;
    return;
  }
  WordSpan first = LocateWord(text, 0);
  if (LowerCase(TextView(text).substr(first.begin, first.end - first.begin)) == U"all") {
    from = ERRORCODE;
    to = MaxInt;
    return;
  }
  from = to = 0;
  ParseRangeStateType state = lrLowStart;
  for (char32_t c : text) {
    switch (state) {
      case lrLowStart:  // a sign in place of the first digit is skipped
        if (Whitespace.Contains(c)) break;
        state = lrLow;
        if (IsAsciiDigit(c)) from = c - U'0';
        break;
      case lrLow:
        if (IsAsciiDigit(c)) from = AppendDigitSaturating(from, c);
        else if (c == U'-') state = lrHighStart;
        break;
      case lrHighStart:
        if (Whitespace.Contains(c)) break;
        state = lrHigh;
        if (IsAsciiDigit(c)) to = c - U'0';
        break;
      case lrHigh:
        if (IsAsciiDigit(c)) to = AppendDigitSaturating(to, c);
        else if (Whitespace.Contains(c)) return;
        break;
    }
  }
}

std::optional<int> WholeNumberOf(const Text& word) {
  size_t i = 0;
  while (i < word.size() && word[i] == U' ') ++i;
  bool negative = false;
  if (i < word.size() && (word[i] == U'+' || word[i] == U'-')) negative = word[i++] == U'-';
  if (i == word.size()) return std::nullopt;
  long long value = 0;
  for (; i < word.size(); ++i) {
    if (!IsAsciiDigit(word[i])) return std::nullopt;
    value = value * 10 + (word[i] - U'0');
    if (value > (long long)INT_MAX + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return std::nullopt;
  return int(value);
}

int Engine::StrToInt(const Text& word) {
  const std::optional<int> value = WholeNumberOf(word);
  if (!value) RaiseConversionError(word);
  return *value;
}

}  // namespace rollwright
