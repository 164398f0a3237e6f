// The output formatter: joins pieces into lines, wraps, margins and numbers them, emits them.
#include <algorithm>
#include <climits>

#include "engine.h"
#include "keywords.h"

namespace rollwright {
namespace {

// Margins and widths accept any integer; sums are kept in range instead of overflowing.
int ClampToInt(long long value) {
  return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// A trailing "+" joins the next piece unless it is escaped. In expanded text the
// backslash is an escape character, so only an odd run of backslashes escapes the
// plus ("\\+" is a backslash and then a joining plus). Literal text has no escapes:
// there every trailing plus joins, so a line-number format ending in a backslash
// still continues the numbered line.
bool EndsWithJoiningPlus(TextView text, OperandFlavorType flavor) {
  if (text.empty() || text.back() != U'+') return false;
  if (flavor != ofTextPlus) return true;
  size_t backslashes = 0;
  for (size_t i = text.size() - 1; i > 0 && text[i - 1] == U'\\'; --i) ++backslashes;
  return backslashes % 2 == 0;
}

}  // namespace

void Engine::WriteOut(const Text& OutputText, OperandFlavorType OutputFlavor, int compiledText) {
  TextView piece = OutputText;
  TrailingPlus = false;
  if (EndsWithJoiningPlus(piece, OutputFlavor)) {
    piece.remove_suffix(1);
    TrailingPlus = true;
  }
  if (!piece.empty() && piece.front() == U'+') {
    piece.remove_prefix(1);
    AppendFlag = true;
  }
  // Inside a table called from text every piece continues the caller's line.
  if (!AppendFlag && EmbedDepth == 0 && !PrintBuffer.empty()) FlushPrintBuffer();
  if (piece.empty()) {
    FlushPrintBuffer();
    return;
  }

  if (OutputFlavor == ofTextPlus) {
    // Settles pending article and case requests itself.
    ExpandTextPlus(piece, compiledText != 0 ? program_.PlanFor(compiledText, piece) : nullptr);
  } else {
    // A pending "a\n" is settled by the first visible character of this piece.
    if (Hanging_N != NULLCHAR) {
      auto visible = std::find_if(piece.begin(), piece.end(),
                                  [&](char32_t c) { return !Whitespace.Contains(c); });
      if (visible != piece.end() && Vowels.Contains(*visible)) {
        PrintBuffer += Hanging_N;  // the letter keeps the case the author gave it
        WrapPrintBuffer();
      }
      AddToPrintBuffer(StoredWhitespace);
      Hanging_N = NULLCHAR;
      StoredWhitespace.clear();
    }
    char32_t first = piece.front();
    if (UpperFlag) {
      first = UpperChar(first);
      UpperFlag = false;
    }
    if (LowerFlag) {
      first = LowerChar(first);
      LowerFlag = false;
    }
    PrintBuffer += StoredWhitespace;
    PrintBuffer += first;
    PrintBuffer += piece.substr(1);
    WrapPrintBuffer();
  }

  AppendFlag = TrailingPlus;
  AddToPrintBuffer(ExpandedString);
  ExpandedString.clear();
}

void Engine::AddToPrintBuffer(const Text& text) {
  PrintBuffer += text;
  WrapPrintBuffer();
}

void Engine::WrapFullLines() {
  // A page wider than the pending text emits nothing: the line in progress
  // counts against the limit before it is written, or it could grow for ever.
  if (!ReportingError && CharactersWritten + (long long)PrintBuffer.size() > request_.limits.maxOutputCharacters)
    ExceedCharacterLimit();
  // Emitted lines are cut off by advancing `done`; the buffer is shortened once at
  // the end, so a long text costs time in proportion to its length.
  size_t done = 0;
  for (;;) {
    // Recomputed each pass: a hanging indent changes the margin between lines. A
    // width below 1 would never shrink the buffer, so it counts as 1.
    long long width = std::max<long long>(1, (long long)OutputWidth - LeftMargin);
    if ((long long)(PrintBuffer.size() - done) < width) break;
    if (DebugOn()) DebugReport(U"ADDTOPRINTBUFFER: " + PrintBuffer.substr(done));

    TextView window = TextView(PrintBuffer).substr(done, size_t(width));
    size_t space = window.rfind(U' ');
    size_t cut = space == TextView::npos ? window.size() : space + 1;  // the space ends the line

    // Should this line hit the output limit, the error path flushes PrintBuffer:
    // it must then hold only what has not been emitted yet.
    if (!ReportingError && LinesWritten >= request_.limits.maxOutputLines) {
      PrintBuffer.erase(0, done);
      done = 0;
      window = TextView(PrintBuffer).substr(0, cut);
    }
    EmitLine(LeftMargin, window.substr(0, cut));
    done += cut;
    if (NewLeftMargin != 0) {
      LeftMargin = ClampToInt((long long)LeftMargin + NewLeftMargin);
      NewLeftMargin = 0;
    }
  }
  PrintBuffer.erase(0, done);
}

void Engine::FlushPrintBuffer() {
  EmitLine(LeftMargin, PrintBuffer);
  PrintBuffer.clear();
}

void Engine::ActuallyPrint(const Text& text) { EmitLine(0, text); }

void Engine::EmitLine(int margin, TextView text) {
  // The error line itself and the flushes around it are written past the limits.
  if (!ReportingError && LinesWritten >= request_.limits.maxOutputLines)
    DropDeadOf(erLimitExceeded, U"more than " + IntToText(request_.limits.maxOutputLines) + U" output lines",
               run_.CurrentLine);
  const long long characters = (long long)std::max(margin, 0) + (long long)text.size();
  if (!ReportingError && CharactersWritten + characters > request_.limits.maxOutputCharacters)
    ExceedCharacterLimit();
  ++LinesWritten;
  CharactersWritten += characters;
  outputScratch_.clear();
  if (margin > 0) outputScratch_.append(size_t(margin), ' ');
  AppendUtf8(outputScratch_, text);
  host_.AppendOutputLine(outputScratch_);
}

void Engine::SetLastNumber(int TheNumber) {
  // Slot 0 is the shared spare of undeclared names, never $last_number.
  if (program_.SVlast_number >= 1 && program_.UserVar.Holds(program_.SVlast_number))
    run_.Vars[program_.SVlast_number].NumberContent = TheNumber;
  EffectiveNumber = TheNumber;
}

void Engine::ResetOutputForRun() {
  PrintBuffer.clear();
  ExpandedString.clear();
  EmbedDepth = 0;
  OutputWidth = prefs_.PrefWidth;
  LeftMargin = NewLeftMargin = 0;
  AppendFlag = TrailingPlus = false;
  Hanging_N = NULLCHAR;
  StoredWhitespace.clear();
  LastChar = NULLCHAR;
  OutputLineNumber = 0;
  LineNumberPreString.clear();
  LineNumberPostString = U": ";
  EffectiveNumber = 0;
  // UpperFlag and LowerFlag deliberately survive: a pending \C still applies.
}

void Engine::ResetOutputForTopLevel() {
  // PrintBuffer keeps its contents: the line in progress continues.
  OutputWidth = prefs_.PrefWidth;
  LeftMargin = NewLeftMargin = 0;
  AppendFlag = TrailingPlus = false;
  Hanging_N = NULLCHAR;
  StoredWhitespace.clear();
}

void Engine::NextNumberedLine() {
  // Wraps like 32-bit arithmetic instead of overflowing past the largest number.
  OutputLineNumber = int(unsigned(OutputLineNumber) + 1u);
  SetLastNumber(1);
  // The trailing plus makes the next piece continue the numbered line.
  WriteOut(LineNumberPreString + IntToText(OutputLineNumber) + LineNumberPostString + U"+", ofText);
}

void Engine::SetLineNumber(int number) { OutputLineNumber = number; }

void Engine::SetLineNumberFormat(const Text& pre, const Text& post) {
  LineNumberPreString = pre;
  LineNumberPostString = post;
}

// The line in progress is not finished; the new width applies from the next append.
void Engine::SetLineWidth(int width) { OutputWidth = width; }

void Engine::Indent(int margin) {
  if (!PrintBuffer.empty()) FlushPrintBuffer();
  LeftMargin = margin;
  NewLeftMargin = 0;
}

void Engine::HangingIndent(int margin) { NewLeftMargin = margin; }

void Engine::CancelIndent() {
  if (!PrintBuffer.empty()) FlushPrintBuffer();
  LeftMargin = 0;
  NewLeftMargin = 0;
}

void Engine::FormFeed() {
  if (!PrintBuffer.empty()) FlushPrintBuffer();
  ActuallyPrint(U"\f");
}

void Engine::BlankLine() {
  if (!PrintBuffer.empty()) FlushPrintBuffer();
  ActuallyPrint(Text());
}

void Engine::DirectLine(const Text& text) {
  if (!PrintBuffer.empty()) FlushPrintBuffer();
  ActuallyPrint(text);
}

}  // namespace rollwright
