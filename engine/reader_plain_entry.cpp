// The reader's fast path for the commonest line of a large table file: a
// range and a print text in printable ASCII ("12 A rusty sword"), read from
// the line's bytes without decoding them to engine text and back.
// Owners: reads and writes ReaderState, writes Program.
#include <cstdint>

#include "engine.h"
#include "keywords.h"
#include "scanner.h"

namespace rollwright {
namespace {

// Bytes 0x20 to 0x7E only. Such a line reads the same as UTF-8 and as
// Windows-1252, and preparing it only trims its spaces: it has no tab to turn
// into a space and no control character to trim. The bytes outside are
// gathered with an or rather than searched for, so that the loop runs on
// vector instructions.
bool IsPrintableAscii(std::string_view bytes) {
  uint8_t outside = 0;
  for (char c : bytes) outside |= uint8_t(uint8_t(static_cast<uint8_t>(c) - 0x20u) > 0x5Eu);
  return outside == 0;
}

std::string_view TrimSpaces(std::string_view bytes) {
  const std::size_t first = bytes.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return bytes.substr(first, bytes.find_last_not_of(' ') - first + 1);
}

}  // namespace

// What the plain path does with such a line, in the same order: ReadRange
// finishes the entry before and sets the range, then DoKeywordStuff and
// CompilePrintText compile the print statement. What it skips is only what
// such a line never needs: decoding (it is ASCII), tab and control handling
// (there are none), keyword look-up (the text starts with an implicit print
// character), and the trace lines (the path is not taken with debug lines on).
// ReaderState::linesource is left as it was: only error messages, debug
// lines and re-read lines quote it, and none of them can follow from such a
// line before the next line sets it. A range the plain path would refuse
// (beyond 32 bits) is left to the plain path, which reports it.
bool Engine::ReadPlainEntryLine(std::string_view bytes, ReaderLine& line) {
  if (DebugOn() || reader_.TypeOfUnit != utTable || !reader_.AtLeastOneTable ||
      (reader_.InExclude && !reader_.ReadingTopFile()) || !IsPrintableAscii(bytes))
    return false;
  bytes = TrimSpaces(bytes);
  std::size_t rangeEnd = 0;
  while (rangeEnd < bytes.size() && RangeChars.Contains(char32_t(bytes[rangeEnd]))) ++rangeEnd;
  if (rangeEnd == 0 || rangeEnd == bytes.size() ||
      !ImplicitPrintChars.Contains(char32_t(bytes[rangeEnd])))
    return false;
  line.range.clear();
  for (char c : bytes.substr(0, rangeEnd))
    if (c != ' ') line.range += char32_t(c);
  int low, high;
  if (ParseRange(line.range, low, high).result != RangeReading::Read) return false;

  reader_.DoingPredicate = false;
  reader_.ChanceState = csNone;
  FinishEntryBeforeRange();
  SetEntryRange(low, high);
  const int n = BeginStatement();
  program_.TableLine[n].Opcode = OpCodeType::printout;
  CompilePrintBytes(bytes.substr(rangeEnd));
  reader_.DoingPredicate = false;
  return true;
}

}  // namespace rollwright
