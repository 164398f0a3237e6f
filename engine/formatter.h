// The output formatter: joins pieces of text into lines, wraps them at the page
// width, puts margins and line numbers in front, and hands each finished line
// to the host, within the run's limits on output.
#pragma once

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>

#include "debug_line.h"
#include "host.h"
#include "records.h"
#include "run_request.h"
#include "text.h"
#include "text_plan.h"
#include "utf8_text.h"

namespace rollwright {

// What the formatter and text expansion share: the line being built, its
// layout, and the requests that expansion leaves pending for the next text.
struct OutputState {
  Utf8Text PrintBuffer;     // written but not yet emitted; never holds a margin
  Utf8Text ExpandedString;  // the result of the expansion in progress
  // Copies that expansions keep of their texts while a table they call runs,
  // one per nesting level, reused so that expanding allocates nothing once
  // they have grown.
  std::deque<Text> ExpansionCopies;
  int ExpansionDepth = 0;

  // The width and the margin are set through the Formatter only: it keeps
  // its bound for the wrap test in step with them.
  int OutputWidth = 80;       // the page width, margin included
  int LeftMargin = 0;         // spaces in front of every emitted line
  int NewLeftMargin = 0;      // a hanging indent, taken in after the next wrapped line
  bool AppendFlag = false;    // the next piece continues the line
  bool TrailingPlus = false;  // the piece being written ended in a joining "+"
  int EmbedDepth = 0;         // table calls from text in progress: their pieces join the line
  // An expansion writing straight onto PrintBuffer (Engine::ExpandIntoLine):
  // what lies beyond these is its own output, not yet part of the line.
  bool ExpandingIntoLine = false;
  size_t CommittedBytes = 0, CommittedCharacters = 0;

  // Requests that expansion leaves pending: an article ("a\n": its letter and
  // the whitespace met since), and the case of the next literal character.
  // Whitespace is tab, line feed, carriage return and space: the held
  // whitespace is kept as its ASCII bytes, ready to append to the line.
  char32_t Hanging_N = NULLCHAR;
  std::string StoredWhitespace;
  bool UpperFlag = false, LowerFlag = false;
  // No article or case request is pending: one test of the three together
  // instead of a branch on each, made before nearly every literal piece.
  bool NothingPending() const { return (Hanging_N | char32_t(UpperFlag) | char32_t(LowerFlag)) == 0; }
  char32_t LastChar = NULLCHAR;  // the last character expansion appended
  int EffectiveNumber = 0;       // the last number, kept in step with $last_number

  int OutputLineNumber = 0;  // of the last numbered line
  Text LineNumberPreString;
  Text LineNumberPostString = U": ";
};

// How the formatter ends a run whose output would pass a limit (through the
// engine's one error path, which writes the error line and never returns) or
// that the host asks to stop.
class OutputLimitHandler {
 public:
  [[noreturn]] virtual void ExceedOutputLimit(const Text& what) = 0;
  // The host asked to stop while a long text was being cut into lines.
  [[noreturn]] virtual void AbortWhileWriting() = 0;

 protected:
  ~OutputLimitHandler() = default;
};

class Formatter {
 public:
  Formatter(EngineHost& host, OutputLimitHandler& overflow) : host_(host), overflow_(overflow) {
    UpdateFitBound();  // a line emitted before any run keeps the default limits
  }

  // Starts a run: a fresh state for a page `width` wide, the run's limits on
  // output, and whether debug lines are written. A pending case request
  // survives: a "\C" at the end of one run still applies to the next.
  void BeginRun(int width, const RunLimits& limits, bool debug);
  // Before a table called from no other table runs: margins, joining and the
  // article request start afresh; the line in progress goes on.
  void ResetForTopLevel(int width);

  OutputState& State() { return state_; }
  const OutputState& State() const { return state_; }

  // ---- Writing a piece of text, in three steps: the engine expands a piece
  // of kind ofTextPlus between the first and the last. The first and the last
  // are inline: every print statement takes them.
  // Takes the joining "+" off either end of `piece` and finishes the line in
  // progress when the piece starts a new one. False when nothing is left of
  // the piece: the line in progress has then been emitted.
  bool StartPiece(TextView& piece, OperandFlavorType flavor) {
    OutputState& s = state_;
    s.TrailingPlus = false;
    if (EndsWithJoiningPlus(piece, flavor)) {
      piece.remove_suffix(1);
      s.TrailingPlus = true;
    }
    if (!piece.empty() && piece.front() == U'+') {
      piece.remove_prefix(1);
      s.AppendFlag = true;
    }
    // Inside a table called from text every piece continues the caller's line.
    if (!s.AppendFlag && s.EmbedDepth == 0 && !s.PrintBuffer.empty()) FlushPrintBuffer();
    if (piece.empty()) {
      FlushPrintBuffer();
      return false;
    }
    return true;
  }
  // Writes a piece that is not expanded, settling the pending article and
  // case requests on its first characters.
  void WriteLiteral(TextView piece);
  // Appends what expansion left in ExpandedString.
  void FinishPiece() {
    state_.AppendFlag = state_.TrailingPlus;
    // A literal piece leaves nothing there, but the line is wrapped all the
    // same: a called table may have changed the width.
    if (!state_.ExpandedString.empty()) {
      state_.PrintBuffer.Append(state_.ExpandedString);
      state_.ExpandedString.clear();
    }
    WrapPrintBuffer();
  }
  // WriteLiteral for a piece cut into a plan of one literal piece (`plan` is
  // the plan of `piece`): its bytes, encoded when the plan was made, are
  // appended as they stand, and a pending request is settled from what the
  // plan knows of its first characters. The same bytes WriteLiteral would encode.
  void WritePlannedLiteral(TextView piece, const TextPlan& plan) {
    const OutputState& s = state_;
    if (s.Hanging_N == NULLCHAR && !s.UpperFlag && !s.LowerFlag && s.StoredWhitespace.empty()) {
      state_.PrintBuffer.AppendEncoded(plan.utf8, piece.size());
      WrapPrintBuffer();
    } else {
      WritePlannedSettlingRequests(piece, plan);
    }
  }
  // WritePlannedLiteral and FinishPiece in one. FinishPiece's wrap is skipped
  // when the first one found nothing to emit: the line and the limits are then
  // as they were, so it would find nothing either. After lines were emitted it
  // runs, since their margins may have brought the character limit within reach.
  void WritePlannedLiteralPiece(TextView piece, const TextPlan& plan) {
    OutputState& s = state_;
    s.AppendFlag = s.TrailingPlus;  // read by no wrap, so set first as FinishPiece would
    if (s.Hanging_N != NULLCHAR || s.UpperFlag || s.LowerFlag || !s.StoredWhitespace.empty()) {
      if (SettleArticleInOneAppend(piece, plan)) return;
      WritePlannedSettlingRequests(piece, plan);
      WrapPrintBuffer();
      return;
    }
    s.PrintBuffer.AppendEncoded(plan.utf8, piece.size());
    if (LineFitsUnwrapped()) return;
    WrapFullLines();
    WrapPrintBuffer();
  }
  // WritePlannedLiteralPiece's writes to the line for a text that is one
  // literal piece (`plan` is its plan; StartPiece leaves it whole), when they
  // need no wrap: no request is pending, or an article or a case request
  // alone is, and the line still fits once the text is on it. Those writes
  // are then one append, and none of WritePlannedLiteralPiece's wraps would
  // emit or report anything. It leaves AppendFlag alone. False, having
  // written nothing, otherwise.
  bool WriteLiteralUnwrapped(const TextPlan& plan) {
    OutputState& s = state_;
    if (s.Hanging_N == NULLCHAR && !s.UpperFlag && !s.LowerFlag && s.StoredWhitespace.empty()) {
      if (!LineFitsUnwrapped(plan.text.size())) return false;
      s.PrintBuffer.AppendEncoded(plan.utf8, plan.text.size());
      return true;
    }
    return SettleArticleInOneAppend(plan.text, plan) || SettleCaseInOneAppend(plan);
  }
  // All three for a piece that is not expanded.
  void WriteText(TextView text, OperandFlavorType flavor = ofText);

  // An expansion may write straight onto the line in progress: between these
  // two, what it writes is not yet part of the line. Should the run end by an
  // error or an abort meanwhile, it is dropped again, just as a result still
  // held apart in ExpandedString would never have reached the line.
  void StartExpandingIntoLine() {
    state_.ExpandingIntoLine = true;
    state_.CommittedBytes = state_.PrintBuffer.bytes.size();
    state_.CommittedCharacters = state_.PrintBuffer.characters;
  }
  // Takes what the expansion wrote into the line and wraps it, as adding it
  // with AddToPrintBuffer would.
  void CommitExpansionToLine() {
    state_.ExpandingIntoLine = false;
    WrapPrintBuffer();
  }

  void AddToPrintBuffer(TextView text) {
    state_.PrintBuffer.Append(text);
    WrapPrintBuffer();
  }
  void AddToPrintBuffer(const Utf8Text& text) {
    state_.PrintBuffer.Append(text);
    WrapPrintBuffer();
  }
  // Emits the margin and the line in progress as a line, even when empty.
  void FlushPrintBuffer();
  // Emits a finished line as it is: no margin, no wrapping.
  void ActuallyPrint(TextView text);

  // ---- The formatting statements
  void StartNumberedLine();  // counts up and writes the number; the next piece joins it
  void SetLineNumber(int number) { state_.OutputLineNumber = number; }
  void SetLineNumberFormat(const Text& pre, const Text& post);
  // The line in progress is not finished; the new width applies from the next append.
  void SetLineWidth(int width) {
    state_.OutputWidth = width;
    UpdateFitBound();
  }
  void Indent(int margin);
  void HangingIndent(int margin) { state_.NewLeftMargin = margin; }
  void CancelIndent();
  void FormFeed();
  void BlankLine();
  void DirectLine(TextView text);

  // The error path's lines: the line in progress, `line`, and a line of the
  // margin, written past the limits on lines; pending text that would pass
  // the limit on characters is dropped. The limits no longer apply afterwards.
  // `afterLimit`: a limit of the engine ended the run. Its error line then
  // always stands between two lines of the margin: the line in progress is
  // first finished as a line of its own when the output limits allow it, and
  // dropped when they do not (it lies beyond the limit on lines).
  void WriteErrorLine(TextView line, bool afterLimit);

  // An aborted run: the line in progress is emitted as an error would emit it,
  // unless that would pass a limit on output, in which case it is dropped.
  void KeepLineInProgress();

  // The debug channel: one line straight to the host, only while debug lines
  // are on.
  bool DebugOn() const { return debug_; }
  void DebugLine(TextView text);
  void DebugLine(std::string_view ascii) {
    if (debug_) host_.AppendOutputLine(ascii);
  }
  // A debug line built piece by piece as UTF-8 (see debug_line.h), for the
  // many lines of the listing and the reader's trace: start it, append the
  // pieces with <<, then emit it. Only while debug lines are on.
  DebugLineBuilder& StartDebugLine() { return scratchLine_.Start(); }
  void EmitDebugLine() { DebugLine(scratchLine_.Line()); }

 private:
  // A trailing "+" joins the next piece unless it is escaped. In expanded text
  // the backslash is an escape character, so only an odd run of backslashes
  // escapes the plus ("\\+" is a backslash and then a joining plus). Literal
  // text has no escapes: there every trailing plus joins, so a line-number
  // format ending in a backslash still continues the numbered line.
  static bool EndsWithJoiningPlus(TextView text, OperandFlavorType flavor) {
    if (text.empty() || text.back() != U'+') return false;
    if (flavor != ofTextPlus) return true;
    size_t backslashes = 0;
    for (size_t i = text.size() - 1; i > 0 && text[i - 1] == U'\\'; --i) ++backslashes;
    return backslashes % 2 == 0;
  }
  // Emits every line of PrintBuffer that has reached the effective width.
  void WrapPrintBuffer() {
    if (LineFitsUnwrapped()) return;
    WrapFullLines();
  }
  // Nearly always the line in progress is still narrower than the page and
  // within the output limit: nothing to emit and nothing to report. That is
  // one comparison with fitBound_, which holds both conditions.
  bool LineFitsUnwrapped(size_t added = 0) const {  // `added`: characters about to be appended
    return (long long)(state_.PrintBuffer.characters + added) < fitBound_;
  }
  // Works fitBound_ out again; due after every change of the width, the
  // margin, the limits or the error state.
  void UpdateFitBound() {
    room_ = (long long)state_.OutputWidth - state_.LeftMargin;
    SetFitBound(characterLimit_ - charactersWritten_);
  }
  // fitBound_ when `left` more characters may be emitted (room_ being up to date).
  void SetFitBound(long long left) { fitBound_ = left < room_ ? left + 1 : room_; }
  // From now on no limit on output applies: the error lines are being written.
  void StopApplyingLimits();
  void WrapFullLines();  // the work of WrapPrintBuffer when there may be some
  // WriteLiteral with a request pending.
  void WriteSettlingRequests(TextView piece);
  // WritePlannedLiteralPiece settling a pending article without a case request,
  // when the line will still fit; false, doing nothing, otherwise.
  bool SettleArticleInOneAppend(TextView piece, const TextPlan& plan);
  // The same for a pending case request alone, with no whitespace held.
  bool SettleCaseInOneAppend(const TextPlan& plan);
  // WritePlannedLiteral with a request pending.
  void WritePlannedSettlingRequests(TextView piece, const TextPlan& plan);
  // Their common part: settles the requests on the first character of a piece
  // (`first`; `startsWithVowel`: its first character that is not whitespace
  // is a vowel) and appends that character.
  void SettleRequests(char32_t first, bool startsWithVowel);
  // `first` in the case a pending "\C" or "\c" asks for, the request then settled.
  char32_t TakeRequestedCase(char32_t first) {
    if (state_.UpperFlag) {
      first = UpperChar(first);
      state_.UpperFlag = false;
    }
    if (state_.LowerFlag) {
      first = LowerChar(first);
      state_.LowerFlag = false;
    }
    return first;
  }
  // The error path's first step: an expansion cut short leaves nothing on the line.
  void DropUncommittedExpansion();
  // Emits `margin` spaces (none when negative) and the text, UTF-8 of
  // `characters` characters, as one output line.
  void EmitLine(int margin, std::string_view text, size_t characters);
  // The line written straight into the host's lent block; false, writing
  // nothing, when it does not fit into the rest of the block.
  bool EmitIntoLentBlock(int margin, std::string_view text);
  // EmitLine through AppendOutputLine. Out of line: EmitLine's common case is
  // inlined where lines are emitted, and needs no frame for the call.
  [[gnu::noinline]] void EmitThroughHost(int margin, std::string_view text);
  // Whether the line in progress fits within the page and the output limits.
  bool LineInProgressFits() const;
  [[noreturn]] void ExceedLineLimit();
  [[noreturn]] void ExceedCharacterLimit();

  EngineHost& host_;
  OutputLimitHandler& overflow_;
  OutputState state_;
  RunLimits limits_;
  bool debug_ = false;
  // The limits on output as they apply now: the run's, or none (the largest
  // number) once the error lines are being written. A negative limit on
  // characters counts as -1, which lets nothing through just the same, so
  // that the characters left (characterLimit_ - charactersWritten_) are
  // worked out without overflowing.
  long long lineLimit_ = RunLimits{}.maxOutputLines;
  long long characterLimit_ = RunLimits{}.maxOutputCharacters;
  long long linesWritten_ = 0;
  long long charactersWritten_ = 0;
  long long room_ = 0;  // the page width less the margin: the characters a line holds
  // The line in progress fits unwrapped while it holds fewer characters than
  // this: room_, or, when less, one more than the characters the limit on
  // output still allows. The line only grows between two emitted lines, so the test
  // made at every append and at every table call from text is a comparison
  // of its count with this bound, which changes only when a line is emitted
  // or the layout or the limits change.
  long long fitBound_ = 0;
  // Lines emitted by wrapping: every kLinesPerAbortCheck of them the host is
  // asked whether to stop, since one long text can make a million lines.
  static constexpr unsigned kLinesPerAbortCheck = 64;
  unsigned wrappedLines_ = 0;
  std::string scratch_;  // the UTF-8 of the line being emitted, reused
  Utf8Text direct_;      // a line written as it stands (ActuallyPrint), reused
  EngineHost::OutputBuffer lent_;  // the host's own block for output lines, if it lends one
  DebugLineBuilder scratchLine_;  // the debug line being built, reused
};

}  // namespace rollwright
