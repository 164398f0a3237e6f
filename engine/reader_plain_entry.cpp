// The reader's fast path for the commonest line of a large table file: a
// range and a print text in printable ASCII ("12 A rusty sword"), read from
// the line's bytes without decoding them to engine text and back.
// Owners: reads and writes ReaderState, writes Program.
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine.h"
#include "keywords.h"
#include "scanner.h"

namespace rollwright {
namespace {

// What one look at a line's bytes tells the plain path.
struct LineBytes {
  // Bytes 0x20 to 0x7E only. Such a line reads the same as UTF-8 and as
  // Windows-1252, and preparing it only trims its spaces: it has no tab to
  // turn into a space and no control character to trim.
  bool printable = true;
  // A character that means more than itself in printed text (ExpansionChars).
  // A range and the spaces around it hold none, so the whole line answers for
  // the print text after its range.
  bool expands = false;
};

// The characters of ExpansionChars, compared sixteen bytes at a time below.
constexpr char kExpansionBytes[] = {'[', '{', '<', '(', '\\'};
static_assert([] {
  for (char32_t c = 0; c < 256; ++c) {
    bool listed = false;
    for (char b : kExpansionBytes) listed = listed || c == char32_t(static_cast<unsigned char>(b));
    if (listed != ExpansionChars.Contains(c)) return false;
  }
  return true;
}(), "kExpansionBytes lists ExpansionChars");

void LookAtByte(unsigned char c, LineBytes& seen) {
  seen.printable = seen.printable && c >= 0x20 && c <= 0x7E;
  seen.expands = seen.expands || ExpansionChars.Contains(c);
}

// Every line of a big file passes here, so where the processor can (SSE2:
// every x86-64 processor) sixteen bytes are looked at at once, the last
// sixteen of the line overlapping those before; a line shorter than that one
// byte at a time.
LineBytes LookAtBytes(std::string_view bytes) {
  LineBytes seen;
#if defined(__SSE2__)
  if (bytes.size() >= 16) {
    __m128i outside = _mm_setzero_si128(), special = _mm_setzero_si128();
    const auto look = [&](std::size_t at) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
      // Signed, bytes from 0x80 are below 0x20 too.
      outside = _mm_or_si128(outside, _mm_cmplt_epi8(b, _mm_set1_epi8(0x20)));
      outside = _mm_or_si128(outside, _mm_cmpeq_epi8(b, _mm_set1_epi8(0x7F)));
      for (char e : kExpansionBytes) special = _mm_or_si128(special, _mm_cmpeq_epi8(b, _mm_set1_epi8(e)));
    };
    for (std::size_t at = 0; at + 16 < bytes.size(); at += 16) look(at);
    look(bytes.size() - 16);
    seen.printable = _mm_movemask_epi8(outside) == 0;
    seen.expands = _mm_movemask_epi8(special) != 0;
    return seen;
  }
#endif
  for (char c : bytes) LookAtByte(static_cast<unsigned char>(c), seen);
  return seen;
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
bool Engine::ReadPlainEntryLine(std::string_view bytes) {
  if (DebugOn() || reader_.TypeOfUnit != utTable || !reader_.AtLeastOneTable ||
      (reader_.InExclude && !reader_.ReadingTopFile()))
    return false;
  const LineBytes seen = LookAtBytes(bytes);
  if (!seen.printable) return false;
  bytes = TrimSpaces(bytes);
  std::size_t rangeEnd = 0;
  while (rangeEnd < bytes.size() && RangeChars.Contains(char32_t(bytes[rangeEnd]))) ++rangeEnd;
  if (rangeEnd == 0 || rangeEnd == bytes.size() ||
      !ImplicitPrintChars.Contains(char32_t(bytes[rangeEnd])))
    return false;
  // The range without its spaces, as the plain path reads it; a longer one,
  // spaces and all, is left to the plain path.
  char range[32];
  if (rangeEnd > sizeof range) return false;
  std::size_t rangeLength = 0;
  for (char c : bytes.substr(0, rangeEnd))
    if (c != ' ') range[rangeLength++] = c;
  int low, high;
  if (ParseRange(std::string_view(range, rangeLength), low, high).result != RangeReading::Read) return false;

  reader_.DoingPredicate = false;
  reader_.ChanceState = csNone;
  FinishEntryBeforeRange();
  SetEntryRange(low, high);
  const int n = BeginStatement();
  program_.TableLine[n].Opcode = OpCodeType::printout;
  CompilePrintBytes(bytes.substr(rangeEnd), seen.expands);
  reader_.DoingPredicate = false;
  return true;
}

}  // namespace rollwright
