// The output formatter: joins pieces into lines, wraps, margins and numbers them, emits them.
// Owners: the Formatter's own state.
#include "formatter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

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
  lineLimit_ = limits.maxOutputLines;
  characterLimit_ = std::max<long long>(limits.maxOutputCharacters, -1);
  linesWritten_ = charactersWritten_ = 0;
  lent_ = host_.LendOutputBuffer();
  UpdateFitBound();
}

void Formatter::ResetForTopLevel(int width) {
  state_.OutputWidth = width;
  state_.LeftMargin = state_.NewLeftMargin = 0;
  state_.AppendFlag = state_.TrailingPlus = false;
  state_.Hanging_N = NULLCHAR;
  state_.StoredWhitespace.clear();
  UpdateFitBound();
}

void Formatter::StopApplyingLimits() {
  lineLimit_ = characterLimit_ = LLONG_MAX;
  UpdateFitBound();
}

void Formatter::WriteLiteral(TextView piece) {
  OutputState& s = state_;
  // Nearly always no article or case request is pending and no whitespace is
  // held for one: the piece is then added as it stands, in one append.
  if (s.Hanging_N == NULLCHAR && !s.UpperFlag && !s.LowerFlag && s.StoredWhitespace.empty()) {
    AddToPrintBuffer(piece);
    return;
  }
  WriteSettlingRequests(piece);
}

void Formatter::WriteSettlingRequests(TextView piece) {
  const auto visible = std::find_if(piece.begin(), piece.end(),
                                    [&](char32_t c) { return !Whitespace.Contains(c); });
  SettleRequests(piece.front(), visible != piece.end() && Vowels.Contains(*visible));
  state_.PrintBuffer.Append(piece.substr(1));
  WrapPrintBuffer();
}

// The plan found the first visible character when it was made, and encoded the
// piece: nothing of it is read here but its first character.
void Formatter::WritePlannedSettlingRequests(TextView piece, const TextPlan& plan) {
  SettleRequests(piece.front(), plan.startsWithVowel);
  state_.PrintBuffer.AppendEncoded(std::string_view(plan.utf8).substr(plan.firstCharacterBytes),
                                   piece.size() - 1);
  WrapPrintBuffer();
}

// The "n" (before a vowel), the held whitespace and the piece go onto the line
// in one append, skipping the wraps that the plain way makes between them.
// Taken only when the line still fits once all of it is there: the line only
// grows between those wraps, so none of them would have emitted or reported
// anything. The bytes are those the plain way appends, its "n" being the
// request's own ASCII letter.
bool Formatter::SettleArticleInOneAppend(TextView piece, const TextPlan& plan) {
  OutputState& s = state_;
  if (s.Hanging_N == NULLCHAR || s.Hanging_N >= 0x80 || s.UpperFlag || s.LowerFlag) return false;
  const size_t an = plan.startsWithVowel ? 1 : 0;
  const size_t held = s.StoredWhitespace.size();
  const size_t characters = an + held + piece.size();
  if (!LineFitsUnwrapped(characters)) return false;
  // Nearly always one space is held, and the text is short: a byte or two
  // stored as they are and the text's bytes as one block (they are padded)
  // cost less than two calls of memcpy.
  OutputBytes& line = s.PrintBuffer.bytes;
  if (an != 0) line.push_back(char(s.Hanging_N));
  if (held == 1) line.push_back(s.StoredWhitespace[0]);
  else line.append(s.StoredWhitespace);
  line.AppendBlock(plan.utf8.data(), plan.utf8.size());
  s.PrintBuffer.characters += characters;
  s.Hanging_N = NULLCHAR;
  s.StoredWhitespace.clear();
  return true;
}

// The first character in the case asked for, then the rest of the piece from
// its encoded bytes: what WritePlannedSettlingRequests appends when no article
// is pending and no whitespace held. Taken only when the line still fits
// once all of it is there; the case changes no count of characters.
bool Formatter::SettleCaseInOneAppend(const TextPlan& plan) {
  OutputState& s = state_;
  if (s.Hanging_N != NULLCHAR || !s.StoredWhitespace.empty()) return false;
  if (!LineFitsUnwrapped(plan.text.size())) return false;
  s.PrintBuffer.Append(TakeRequestedCase(plan.text.front()));
  s.PrintBuffer.AppendEncoded(std::string_view(plan.utf8).substr(plan.firstCharacterBytes),
                              plan.text.size() - 1);
  return true;
}

void Formatter::SettleRequests(char32_t first, bool startsWithVowel) {
  OutputState& s = state_;
  // A pending "a\n" is settled by the first visible character of this piece.
  if (s.Hanging_N != NULLCHAR) {
    if (startsWithVowel) {
      s.PrintBuffer.Append(s.Hanging_N);  // the letter keeps the case the author gave it
      WrapPrintBuffer();
    }
    if (!s.StoredWhitespace.empty()) s.PrintBuffer.AppendAscii(s.StoredWhitespace);
    WrapPrintBuffer();
    s.Hanging_N = NULLCHAR;
    s.StoredWhitespace.clear();
  }
  first = TakeRequestedCase(first);
  if (!s.StoredWhitespace.empty()) s.PrintBuffer.AppendAscii(s.StoredWhitespace);
  s.PrintBuffer.Append(first);
}

void Formatter::WriteText(TextView text, OperandFlavorType flavor) {
  if (!StartPiece(text, flavor)) return;
  WriteLiteral(text);
  FinishPiece();
}

// The line goes straight into the host's block instead of through scratch_
// and AppendOutputLine: the bytes are the same and land in the same place.
// Room is checked once for the whole line, so the bytes are stored through a
// pointer without the capacity check and call that each std::string append
// would make; a line too long for the rest of the block takes the plain way.
inline bool Formatter::EmitIntoLentBlock(int margin, std::string_view text) {
  // Everything is read into locals first: a store through a char pointer may
  // alias any object, so members would be read again after every byte.
  char* const block = lent_.block;
  size_t* const used = lent_.used;
  const size_t spaces = margin > 0 ? size_t(margin) : 0;
  const size_t size = text.size();
  const char* bytes = text.data();
  const size_t start = *used;
  if (spaces + size >= lent_.capacity - start) return false;  // the "\n" needs a byte too
  const size_t blockBytes = lent_.blockBytes;
  char* out = block + start;
  if (spaces != 0) {
    std::memset(out, ' ', spaces);
    out += spaces;
  }
  // A short line (a lone number) is copied byte by byte: the call of memcpy
  // would cost more than the copy.
  if (size <= 4) {
    for (size_t i = 0; i < size; ++i) out[i] = bytes[i];
  } else {
    std::memcpy(out, bytes, size);
  }
  out[size] = '\n';
  const size_t end = size_t(out + size + 1 - block);
  *used = end;
  if (end >= blockBytes) host_.OutputGathered();
  return true;
}

inline void Formatter::EmitLine(int margin, std::string_view text, size_t characters) {
  // The error line itself and the flushes around it are written past the limits
  // (StopApplyingLimits).
  if (linesWritten_ >= lineLimit_) ExceedLineLimit();
  const long long total = (long long)std::max(margin, 0) + (long long)characters;
  const long long left = characterLimit_ - charactersWritten_;
  if (total > left) ExceedCharacterLimit();
  ++linesWritten_;
  charactersWritten_ += total;
  SetFitBound(left - total);
  if (lent_.block != nullptr && EmitIntoLentBlock(margin, text)) return;
  EmitThroughHost(margin, text);
}

void Formatter::EmitThroughHost(int margin, std::string_view text) {
  scratch_.clear();
  if (margin > 0) scratch_.append(size_t(margin), ' ');
  scratch_.append(text);
  host_.AppendOutputLine(scratch_);
}

void Formatter::WrapFullLines() {
  OutputState& s = state_;
  Utf8Text& line = s.PrintBuffer;
  // A page wider than the pending text emits nothing: the line in progress
  // counts against the limit before it is written, or it could grow for ever.
  if (charactersWritten_ + (long long)line.characters > characterLimit_)
    ExceedCharacterLimit();
  // Emitted lines are cut off by advancing `done` (bytes) and `doneCharacters`;
  // the buffer is shortened once at the end, so a long text costs time in
  // proportion to its length.
  size_t done = 0, doneCharacters = 0;
  const bool ascii = line.IsAscii();  // then every byte is a character
  for (;;) {
    // Read each pass: a hanging indent changes the margin between lines. A
    // width below 1 would never shrink the buffer, so it counts as 1.
    long long width = std::max<long long>(1, room_);
    if ((long long)(line.characters - doneCharacters) < width) break;
    std::string_view rest = line.view().substr(done);
    if (debug_) DebugLine("ADDTOPRINTBUFFER: " + std::string(rest));

    // The window is the first `width` characters; a space is one byte, and no
    // byte of a longer character equals it.
    std::string_view window =
        rest.substr(0, ascii ? size_t(width) : Utf8BytesOfCharacters(rest, size_t(width)));
    size_t space = window.rfind(' ');
    size_t cut = space == std::string_view::npos ? window.size() : space + 1;  // the space ends the line
    size_t cutCharacters = ascii ? cut : CountUtf8Characters(window.substr(0, cut));

    // Should this line hit the output limit, the error path flushes PrintBuffer:
    // it must then hold only what has not been emitted yet.
    if (linesWritten_ >= lineLimit_) {
      line.EraseFront(done, doneCharacters);
      done = doneCharacters = 0;
    }
    EmitLine(s.LeftMargin, line.view().substr(done, cut), cutCharacters);
    done += cut;
    doneCharacters += cutCharacters;
    if (++wrappedLines_ % kLinesPerAbortCheck == 0 && host_.AbortRequested()) {
      line.EraseFront(done, doneCharacters);  // what is left is the line in progress
      overflow_.AbortWhileWriting();
    }
    if (s.NewLeftMargin != 0) {
      // Margins accept any integer; the sum stays in range instead of overflowing.
      s.LeftMargin = TruncatedToInt(double(s.LeftMargin) + double(s.NewLeftMargin));
      s.NewLeftMargin = 0;
      UpdateFitBound();
    }
  }
  line.EraseFront(done, doneCharacters);
}

void Formatter::FlushPrintBuffer() {
  EmitLine(state_.LeftMargin, state_.PrintBuffer.view(), state_.PrintBuffer.characters);
  state_.PrintBuffer.clear();
}

void Formatter::ActuallyPrint(TextView text) {
  direct_.clear();
  direct_.Append(text);
  EmitLine(0, direct_.view(), direct_.characters);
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
  const long long size = (long long)s.PrintBuffer.characters;
  return size < std::max<long long>(1, (long long)s.OutputWidth - s.LeftMargin) &&
         linesWritten_ < limits_.maxOutputLines &&
         charactersWritten_ + std::max(s.LeftMargin, 0) + size <= limits_.maxOutputCharacters;
}

void Formatter::DropUncommittedExpansion() {
  OutputState& s = state_;
  if (!s.ExpandingIntoLine) return;
  s.PrintBuffer.bytes.Truncate(s.CommittedBytes);
  s.PrintBuffer.characters = s.CommittedCharacters;
  s.ExpandingIntoLine = false;
}

void Formatter::WriteErrorLine(TextView line, bool afterLimit) {
  DropUncommittedExpansion();
  if (afterLimit) {
    if (!state_.PrintBuffer.empty() && LineInProgressFits()) FlushPrintBuffer();
    state_.PrintBuffer.clear();
  }
  // A limit on output lines must not stop the error line itself from being written.
  // The two flushes around it stay within the character limit, though: a line in
  // progress (or a margin) that would pass it is dropped.
  const long long pending =
      2 * (long long)std::max(state_.LeftMargin, 0) + (long long)state_.PrintBuffer.characters;
  if (charactersWritten_ + pending > limits_.maxOutputCharacters) {
    state_.PrintBuffer.clear();
    state_.LeftMargin = 0;
  }
  StopApplyingLimits();
  FlushPrintBuffer();
  ActuallyPrint(line);
  FlushPrintBuffer();
}

void Formatter::KeepLineInProgress() {
  DropUncommittedExpansion();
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
  UpdateFitBound();
}

void Formatter::CancelIndent() { Indent(0); }

void Formatter::FormFeed() { DirectLine(U"\f"); }

void Formatter::BlankLine() { DirectLine(TextView()); }

void Formatter::DirectLine(TextView text) {
  if (!state_.PrintBuffer.empty()) FlushPrintBuffer();
  ActuallyPrint(text);
}

}  // namespace rollwright
