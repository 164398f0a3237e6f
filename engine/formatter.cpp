// The output formatter: joins pieces into lines, wraps, margins and numbers them, emits them.
// Owners: the Formatter's own state; the engine's WriteOut also expands.
#include "formatter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine.h"
#include "keywords.h"
#include "numbers.h"

namespace rollwright {

void Formatter::BeginRun(int width, const RunLimits& limits, bool debug) {
  OutputState fresh;
  fresh.UpperFlag = state_.UpperFlag;
  fresh.LowerFlag = state_.LowerFlag;
  fresh.OutputWidth = width;
  state_ = std::move(fresh);
  limits_ = limits;
  debug_ = debug;
  writingError_ = false;
  linesWritten_ = charactersWritten_ = 0;
  lent_ = host_.LendOutputBuffer();
}

void Formatter::ResetForTopLevel(int width) {
  state_.OutputWidth = width;
  state_.LeftMargin = state_.NewLeftMargin = 0;
  state_.AppendFlag = state_.TrailingPlus = false;
  state_.Hanging_N = NULLCHAR;
  state_.StoredWhitespace.clear();
}

void Formatter::WriteLiteral(TextView piece) {
  OutputState& s = state_;
  // Nearly always no article or case request is pending and no whitespace is
  // held for one: the piece is then added as it stands, in one append.
  if (s.Hanging_N == NULLCHAR && !s.UpperFlag && !s.LowerFlag && s.StoredWhitespace.empty()) {
    AddToPrintBuffer(piece);
    return;
  }
  // A pending "a\n" is settled by the first visible character of this piece.
  if (s.Hanging_N != NULLCHAR) {
    auto visible = std::find_if(piece.begin(), piece.end(),
                                [&](char32_t c) { return !Whitespace.Contains(c); });
    if (visible != piece.end() && Vowels.Contains(*visible)) {
      s.PrintBuffer += s.Hanging_N;  // the letter keeps the case the author gave it
      WrapPrintBuffer();
    }
    AddToPrintBuffer(s.StoredWhitespace);
    s.Hanging_N = NULLCHAR;
    s.StoredWhitespace.clear();
  }
  char32_t first = piece.front();
  if (s.UpperFlag) {
    first = UpperChar(first);
    s.UpperFlag = false;
  }
  if (s.LowerFlag) {
    first = LowerChar(first);
    s.LowerFlag = false;
  }
  s.PrintBuffer += s.StoredWhitespace;
  s.PrintBuffer += first;
  s.PrintBuffer += piece.substr(1);
  WrapPrintBuffer();
}

void Formatter::WriteText(TextView text, OperandFlavorType flavor) {
  if (!StartPiece(text, flavor)) return;
  WriteLiteral(text);
  FinishPiece();
}

// The engine's side of a piece: one of kind ofTextPlus is expanded between the
// formatter's start and finish. Kept with the formatter, whose steps it inlines.
void Engine::WriteOut(const Text& OutputText, OperandFlavorType OutputFlavor, int compiledText) {
  TextView piece = OutputText;
  if (!out_.StartPiece(piece, OutputFlavor)) return;
  if (OutputFlavor == ofTextPlus)  // settles pending article and case requests itself
    ExpandTextPlus(piece, compiledText != 0 ? program_.PlanFor(compiledText, piece) : nullptr);
  else out_.WriteLiteral(piece);
  out_.FinishPiece();
}

void Formatter::WrapFullLines() {
  OutputState& s = state_;
  // A page wider than the pending text emits nothing: the line in progress
  // counts against the limit before it is written, or it could grow for ever.
  if (!writingError_ &&
      charactersWritten_ + (long long)s.PrintBuffer.size() > limits_.maxOutputCharacters)
    ExceedCharacterLimit();
  // Emitted lines are cut off by advancing `done`; the buffer is shortened once at
  // the end, so a long text costs time in proportion to its length.
  size_t done = 0;
  for (;;) {
    // Recomputed each pass: a hanging indent changes the margin between lines. A
    // width below 1 would never shrink the buffer, so it counts as 1.
    long long width = std::max<long long>(1, (long long)s.OutputWidth - s.LeftMargin);
    if ((long long)(s.PrintBuffer.size() - done) < width) break;
    if (debug_) DebugLine(U"ADDTOPRINTBUFFER: " + s.PrintBuffer.substr(done));

    TextView window = TextView(s.PrintBuffer).substr(done, size_t(width));
    size_t space = window.rfind(U' ');
    size_t cut = space == TextView::npos ? window.size() : space + 1;  // the space ends the line

    // Should this line hit the output limit, the error path flushes PrintBuffer:
    // it must then hold only what has not been emitted yet.
    if (!writingError_ && linesWritten_ >= limits_.maxOutputLines) {
      s.PrintBuffer.erase(0, done);
      done = 0;
      window = TextView(s.PrintBuffer).substr(0, cut);
    }
    EmitLine(s.LeftMargin, window.substr(0, cut));
    done += cut;
    if (++wrappedLines_ % kLinesPerAbortCheck == 0 && host_.AbortRequested()) {
      s.PrintBuffer.erase(0, done);  // what is left is the line in progress
      overflow_.AbortWhileWriting();
    }
    if (s.NewLeftMargin != 0) {
      // Margins accept any integer; the sum stays in range instead of overflowing.
      s.LeftMargin = TruncatedToInt(double(s.LeftMargin) + double(s.NewLeftMargin));
      s.NewLeftMargin = 0;
    }
  }
  s.PrintBuffer.erase(0, done);
}

void Formatter::FlushPrintBuffer() {
  EmitLine(state_.LeftMargin, state_.PrintBuffer);
  state_.PrintBuffer.clear();
}

void Formatter::EmitLine(int margin, TextView text) {
  // The error line itself and the flushes around it are written past the limits.
  if (!writingError_ && linesWritten_ >= limits_.maxOutputLines) ExceedLineLimit();
  const long long characters = (long long)std::max(margin, 0) + (long long)text.size();
  if (!writingError_ && charactersWritten_ + characters > limits_.maxOutputCharacters)
    ExceedCharacterLimit();
  ++linesWritten_;
  charactersWritten_ += characters;
  if (lent_.lines != nullptr) {
    EmitIntoLentBuffer(margin, text);
    return;
  }
  scratch_.clear();
  if (margin > 0) scratch_.append(size_t(margin), ' ');
  AppendUtf8(scratch_, text);
  host_.AppendOutputLine(scratch_);
}

// The line goes straight into the host's buffer instead of through scratch_
// and AppendOutputLine: the bytes are the same and land in the same place.
void Formatter::EmitIntoLentBuffer(int margin, TextView text) {
  std::string& lines = *lent_.lines;
  if (margin > 0) lines.append(size_t(margin), ' ');
  AppendUtf8(lines, text);
  lines.push_back('\n');
  if (lines.size() >= lent_.blockBytes) host_.OutputGathered();
}

void Formatter::ExceedLineLimit() {
  overflow_.ExceedOutputLimit(U"more than " + IntToText(limits_.maxOutputLines) + U" output lines");
  std::abort();  // the handler never returns; a call through a reference cannot say so
}

void Formatter::ExceedCharacterLimit() {
  overflow_.ExceedOutputLimit(U"more than " + IntToText(limits_.maxOutputCharacters) +
                              U" characters of output");
  std::abort();
}

bool Formatter::LineInProgressFits() const {
  const OutputState& s = state_;
  const long long size = (long long)s.PrintBuffer.size();
  return size < std::max<long long>(1, (long long)s.OutputWidth - s.LeftMargin) &&
         linesWritten_ < limits_.maxOutputLines &&
         charactersWritten_ + std::max(s.LeftMargin, 0) + size <= limits_.maxOutputCharacters;
}

void Formatter::WriteErrorLine(TextView line, bool afterLimit) {
  if (afterLimit) {
    if (!state_.PrintBuffer.empty() && LineInProgressFits()) FlushPrintBuffer();
    state_.PrintBuffer.clear();
  }
  // A limit on output lines must not stop the error line itself from being written.
  // The two flushes around it stay within the character limit, though: a line in
  // progress (or a margin) that would pass it is dropped.
  const long long pending =
      2 * (long long)std::max(state_.LeftMargin, 0) + (long long)state_.PrintBuffer.size();
  if (charactersWritten_ + pending > limits_.maxOutputCharacters) {
    state_.PrintBuffer.clear();
    state_.LeftMargin = 0;
  }
  writingError_ = true;
  FlushPrintBuffer();
  ActuallyPrint(line);
  FlushPrintBuffer();
}

void Formatter::KeepLineInProgress() {
  if (!state_.PrintBuffer.empty() && LineInProgressFits()) FlushPrintBuffer();
}

void Formatter::DebugLine(TextView text) {
  if (!debug_) return;
  scratch_.clear();
  AppendUtf8(scratch_, text);
  host_.AppendOutputLine(scratch_);
}

// ---- The formatting statements ------------------------------------------------

void Formatter::StartNumberedLine() {
  // Wraps like 32-bit arithmetic instead of overflowing past the largest number.
  state_.OutputLineNumber = int(unsigned(state_.OutputLineNumber) + 1u);
  // The trailing plus makes the next piece continue the numbered line.
  WriteText(state_.LineNumberPreString + IntToText(state_.OutputLineNumber) +
            state_.LineNumberPostString + U"+");
}

void Formatter::SetLineNumberFormat(const Text& pre, const Text& post) {
  state_.LineNumberPreString = pre;
  state_.LineNumberPostString = post;
}

void Formatter::Indent(int margin) {
  if (!state_.PrintBuffer.empty()) FlushPrintBuffer();
  state_.LeftMargin = margin;
  state_.NewLeftMargin = 0;
}

void Formatter::CancelIndent() { Indent(0); }

void Formatter::FormFeed() { DirectLine(U"\f"); }

void Formatter::BlankLine() { DirectLine(TextView()); }

void Formatter::DirectLine(TextView text) {
  if (!state_.PrintBuffer.empty()) FlushPrintBuffer();
  ActuallyPrint(text);
}

}  // namespace rollwright
