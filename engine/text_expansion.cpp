// Text expansion: the embedded table calls, variables, expressions and escapes of printed text.
// Owners: reads Program, writes RunState and the output state it shares with the Formatter.
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "engine.h"
#include "keywords.h"
#include "numbers.h"

namespace rollwright {
namespace {

// One expanded piece may not grow beyond this: a runaway template must end the
// run with a clear error instead of exhausting memory.
constexpr size_t kMaxExpandedLength = 1'000'000;

bool IsUpperAscii(char32_t c) { return c >= U'A' && c <= U'Z'; }

// Decimal digits of a whole-numbered double, exactly, however large.
std::string_view WholeNumberDigits(double integral, char (&buf)[400]) {
  // to_chars writes what "%lld" does, without the cost of printf.
  if (std::abs(integral) < 9e18) {
    char* end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(integral)).ptr;
    return {buf, size_t(end - buf)};
  }
  int len = snprintf(buf, sizeof buf, "%.0f", integral);
  return {buf, size_t(len)};
}

// Fixed-point with `places` decimals and at most 12 significant digits; a value
// with more than 12 digits before the separator is written in scientific form.
std::string_view FixedDecimalDigits(double value, int places, char (&buf)[400]) {
  if (places < 0) places = 0;
  if (places > 18) places = 18;
  char sci[64];
  snprintf(sci, sizeof sci, "%.11e", value);  // rounded to 12 significant digits
  const char* e = sci;
  while (*e && *e != 'e') ++e;
  int exponent = *e ? std::atoi(e + 1) : 0;
  int len;
  if (exponent >= 12) {
    // Mantissa without trailing zeros, then "E" and the exponent.
    std::string_view mantissa(sci, size_t(e - sci));
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.remove_suffix(1);
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.remove_suffix(1);
    len = snprintf(buf, sizeof buf, "%.*sE%d", int(mantissa.size()), mantissa.data(), exponent);
    return {buf, size_t(len)};
  }
  // Decimals beyond the 12 significant digits are written as zeros.
  int significantDecimals = 11 - exponent;
  int decimals = places < significantDecimals ? places : significantDecimals;
  len = snprintf(buf, sizeof buf, "%.*f", decimals, value);
  if (places > decimals) {
    if (decimals == 0) buf[len++] = '.';
    for (int k = decimals; k < places; ++k) buf[len++] = '0';
    buf[len] = '\0';
  }
  std::string_view digits(buf, size_t(len));
  // A negative value that rounds to zero is written without its minus sign.
  if (digits.front() == '-' && digits.find_first_of("123456789") == std::string_view::npos)
    digits.remove_prefix(1);
  return digits;
}

}  // namespace

// One expansion: the walk over one text, with the engine state it reads and
// writes. A class of the engine's own, so that it reaches the owners through
// the one engine reference it keeps: every further reference would cost each
// expansion, and a print statement expands on every pass.
class Engine::Expander {
 public:
  // `copy` is this nesting level's buffer for keeping the text while a called
  // table runs; null when the text needs no copy (it is a compiled text, which
  // no table can change). `out`: where the result goes, ExpandedString or the
  // line in progress itself (see ExpandIntoLine).
  Expander(Engine& engine, TextView text, Text* copy, Utf8Text& out)
      : e_(engine),
        o_(engine.out_.State()),
        out_(out),
        intoLine_(&out == &o_.PrintBuffer),
        segmentStart_(out.characters),
        text_(text),
        copy_(copy) {}

  // Expands the text from where the walk stands to its end.
  void Run();
  // Expands a compiled text piece by piece, as Run would character by character.
  void RunPlanned(const TextPlan& plan);
  // ExpandIntoLine for a text that is one LoneDice piece.
  static void RollAlone(Engine& engine, TextView text, const TextPiece& piece);
  // A LoneDice piece: the dice rolled, and their total written.
  void Roll(const TextPiece& piece) {
    if (o_.Hanging_N != NULLCHAR) DropPendingArticle();
    WriteNumber(e_.RollDice(piece.dice), text_.substr(piece.begin, piece.end - piece.begin));
  }

 private:
  // Every piece of output goes through these; they keep LastChar and the length bound.
  void Append(char32_t c) {
    if (Written() >= kMaxExpandedLength) TooLong();
    out_.Append(c);
    o_.LastChar = c;
  }
  void Append(TextView text) {
    if (Written() + text.size() > kMaxExpandedLength) TooLong();
    out_.Append(text);
    // Read from the text, not from the copy just written: reading that back at
    // once would stall the processor until the copy has gone through.
    if (!text.empty()) o_.LastChar = text.back();
    else if (Written() > 0) o_.LastChar = out_.CharacterFromEnd(0);
  }
  // Characters written since the expansion began or since its last table call
  // (which takes what was written before it into the line).
  size_t Written() const { return out_.characters - segmentStart_; }
  [[noreturn]] void TooLong() {
    e_.DropDeadOf(erLimitExceeded,
                  U"expanded text longer than " + IntToText(kMaxExpandedLength) + U" characters",
                  e_.run_.CurrentLine);
  }

  int Length() const { return int(text_.size()); }
  char32_t At(int position) const { return text_[size_t(position - 1)]; }

  void AppendAscii(std::string_view ascii);
  // Appends the whitespace held for an article, as Append of the same text would.
  void AppendHeldWhitespace() {
    const std::string& held = o_.StoredWhitespace;
    if (Written() + held.size() > kMaxExpandedLength) TooLong();
    out_.AppendAscii(held);
    if (!held.empty()) o_.LastChar = char32_t(static_cast<unsigned char>(held.back()));
    else if (Written() > 0) o_.LastChar = out_.CharacterFromEnd(0);
  }
  void AppendSuffix(char32_t escapeLetter, std::string_view suffix);
  void DropPendingArticle();
  void Step();
  void LiteralRun(size_t end);
  void EncodedLiteral(const TextPiece& piece, const std::string& utf8);
  void SettlingLiteral(const TextPiece& piece, const std::string& utf8);
  void SettlingLiteralAndEnding(const TextPiece& piece, const std::string& utf8) {
    SettlingLiteral(piece, utf8);
    if (piece.endingLength != 0 && EndingWanted(piece.letter)) PluralEnding(piece.letter);
  }
  // "\s" writes its ending unless the last number is 1, "\z" (any other
  // letter of a Plural or VerbEnding piece: "\S", "\Z") only when it is.
  bool EndingWanted(char32_t letter) const {
    const bool verb = letter == U'z' || letter == U'Z';
    return (o_.EffectiveNumber == 1) == verb;
  }
  void HoldWhitespace(const TextPiece& piece, const std::string& utf8) {
    // SettlingLiteral of a piece of whitespace while an article is pending:
    // Literal holds every character of it, and nothing else happens.
    o_.StoredWhitespace.append(utf8, piece.utf8Begin, piece.utf8Length);
  }
  // An article piece's whitespace, joined to it when the plan was made: what
  // HoldWhitespace of the literal piece of whitespace alone that followed it
  // would hold, the request having just been made. Nearly always one space,
  // stored without the call that appending to the string makes.
  void HoldWhitespaceAfterArticle(const TextPiece& piece, const std::string& utf8) {
    if (piece.utf8Length == 1) o_.StoredWhitespace.push_back(utf8[piece.utf8Begin]);
    else HoldWhitespace(piece, utf8);
  }
  void Literal(char32_t c);
  void TableCall();
  void CallTable(TextView name, int table, int next);
  void CallInOneStep(const TextPiece& piece);
  void Variable();
  void WriteVariable(int var, TextView name);
  void PlannedVariable(const TextPiece& piece);
  void Expression(bool angle);
  void WriteNumber(double value, TextView source);
  void WriteWholeInt(int value) {
    e_.SetLastNumber(value);
    AppendWholeInt(value);
  }
  void AppendWholeInt(int value);
  bool WroteIntegerWithinInt(int var);
  void WriteAnyNumber(double value, TextView source);
  void Escape(char32_t letter);
  void PluralEnding(char32_t escapeLetter);
  void Agree(const AgreementSuffix& suffix, char32_t escapeLetter) {
    AppendSuffix(escapeLetter, o_.EffectiveNumber == 1 ? suffix.one : suffix.other);
  }
  void RequestCase(char32_t escapeLetter) {
    o_.UpperFlag = escapeLetter == U'C';
    o_.LowerFlag = escapeLetter == U'c';
  }
  void RequestArticle(char32_t escapeLetter) {
    o_.Hanging_N = escapeLetter;
    o_.StoredWhitespace.clear();
  }
  void OrdinalSuffix(char32_t escapeLetter);

  Engine& e_;
  OutputState& o_;  // e_'s output state, read and written at nearly every step
  Utf8Text& out_;   // the result: o_.ExpandedString or o_.PrintBuffer
  const bool intoLine_;
  size_t segmentStart_;  // out_'s characters when the expansion or its last table call ended
  TextView text_;  // the text being expanded (or our own copy of it, see TableCall)
  Text* copy_;
  int i_ = 1;      // position of the character being looked at, from 1
};

inline void Engine::Expander::AppendAscii(std::string_view ascii) {
  if (ascii.empty()) return;
  if (Written() + ascii.size() > kMaxExpandedLength) TooLong();
  out_.AppendAscii(ascii);
  o_.LastChar = char32_t(static_cast<unsigned char>(ascii.back()));
}

// The suffixes are lower-case ASCII. After a lower-case escape letter they are
// appended as they stand, with one check of the length bound for all their
// characters: it fails exactly when the check before one of them would.
inline void Engine::Expander::AppendSuffix(char32_t escapeLetter, std::string_view suffix) {
  if (suffix.empty()) return;
  if (IsUpperAscii(escapeLetter)) {
    for (char ch : suffix) Append(UpperChar(char32_t(static_cast<unsigned char>(ch))));
    return;
  }
  if (Written() + suffix.size() > kMaxExpandedLength) TooLong();
  char* to = out_.bytes.Extend(suffix.size());
  for (char ch : suffix) *to++ = ch;  // a byte or two: cheaper than memcpy
  out_.characters += suffix.size();
  o_.LastChar = char32_t(static_cast<unsigned char>(suffix.back()));
}

// A value follows a pending "a\n": no "n" is written, the held whitespace is.
inline void Engine::Expander::DropPendingArticle() {
  AppendHeldWhitespace();
  o_.StoredWhitespace.clear();
  o_.Hanging_N = NULLCHAR;
  o_.UpperFlag = o_.LowerFlag = false;
}

inline void Engine::Expander::Run() {
  while (i_ <= Length()) Step();
}

inline void Engine::Expander::RunPlanned(const TextPlan& plan) {
  // i_ is set only by the pieces that read the text from it (Other and a
  // literal settling a request); the others know where they lie.
  for (const TextPiece& piece : plan.pieces) {
    // Nearly half the pieces are literals with nothing pending: they are
    // told apart before the switch, which costs an indirect jump.
    if (piece.kind == TextPiece::Kind::Literal && o_.NothingPending()) {
      EncodedLiteral(piece, plan.utf8);
      continue;
    }
    switch (piece.kind) {
      case TextPiece::Kind::Literal:
        if (piece.blank && o_.Hanging_N != NULLCHAR) HoldWhitespace(piece, plan.utf8);
        else SettlingLiteralAndEnding(piece, plan.utf8);
        break;
      case TextPiece::Kind::TableCall:
        if (intoLine_ && e_.OneChoiceCallFromTextFits(piece.table)) CallInOneStep(piece);
        else CallTable(text_.substr(piece.begin + 1, piece.nameLength), piece.table, int(piece.end) + 1);
        break;
      case TextPiece::Kind::LoneDice: Roll(piece); break;
      case TextPiece::Kind::Variable: PlannedVariable(piece); break;
      // The escapes do what Escape does for their letters, without finding
      // the letter's meaning again; like every escape, none settles a request.
      case TextPiece::Kind::Plural:
      case TextPiece::Kind::VerbEnding:
        if (EndingWanted(piece.letter)) PluralEnding(piece.letter);
        break;
      case TextPiece::Kind::Ordinal: OrdinalSuffix(piece.letter); break;
      case TextPiece::Kind::Agreement: Agree(kAgreementSuffixes[piece.suffix], piece.letter); break;
      case TextPiece::Kind::CaseRequest: RequestCase(piece.letter); break;
      case TextPiece::Kind::Article:
        RequestArticle(piece.letter);
        if (piece.utf8Length != 0) HoldWhitespaceAfterArticle(piece, plan.utf8);
        break;
      case TextPiece::Kind::Other:
        i_ = int(piece.begin) + 1;
        Step();
        // A construct that ended elsewhere than where the next piece starts
        // (an expression in parentheses ends where the evaluator stops) leaves
        // the rest of the text to Run. The other pieces end where they say.
        if (size_t(i_ - 1) != piece.end) {
          Run();
          return;
        }
        break;
    }
  }
}

// The construct that starts at i_.
inline void Engine::Expander::Step() {
  char32_t c = At(i_);
  if ((c == U'<' || c == U'(' || c == U'{') && o_.Hanging_N != NULLCHAR) DropPendingArticle();
  switch (c) {
    case U'[': TableCall(); break;
    case U'{': Variable(); break;
    case U'<': Expression(true); break;
    case U'(':
      if (i_ < Length() && LegitExpStart.Contains(At(i_ + 1))) {
        Expression(false);
      } else {
        Append(c);
        ++i_;
      }
      break;
    case U'\\':
      if (i_ < Length()) Escape(At(i_ + 1));
      i_ += 2;
      break;
    default: {
      size_t end = FindFirstIn(text_, ExpansionChars, size_t(i_));
      LiteralRun(end == TextView::npos ? text_.size() : end);
      break;
    }
  }
}

// Plain text from i_ up to `end` (counted from 0, not included).
inline void Engine::Expander::LiteralRun(size_t end) {
  // A pending article or case request is settled character by character.
  while (size_t(i_) <= end && (o_.Hanging_N != NULLCHAR || o_.UpperFlag || o_.LowerFlag)) {
    Literal(At(i_));
    ++i_;
  }
  // The rest is copied as one piece: it is what Literal would append character by character.
  if (size_t(i_) <= end) {
    Append(text_.substr(size_t(i_ - 1), end - size_t(i_ - 1)));
    i_ = int(end) + 1;
  }
}

// A literal piece of a plan while no article or case request is pending: its
// bytes, encoded when the plan was made, are appended as they stand. LiteralRun
// would append the same characters one encoding later; nothing it settles
// character by character is pending. The ending of a "\s" or "\z" joined to
// the piece, when its number asks for it, goes with them in the same append:
// the bytes PluralEnding appends after the piece's last letters, all ASCII
// and lower case, the last an "s". One check of the length bound for both
// fails exactly when one of the two checks of the plain way would.
// The plan's `utf8` is padded past its end: the bytes are copied as a block.
inline void Engine::Expander::EncodedLiteral(const TextPiece& piece, const std::string& utf8) {
  size_t characters = piece.end - piece.begin;
  size_t bytes = piece.utf8Length;
  char32_t last = piece.last;
  if (piece.endingLength != 0 && EndingWanted(piece.letter)) {
    characters += piece.endingLength;
    bytes += piece.endingLength;
    last = U's';
  }
  if (Written() + characters > kMaxExpandedLength) TooLong();
  out_.bytes.AppendBlock(utf8.data() + piece.utf8Begin, bytes);
  out_.characters += characters;
  o_.LastChar = last;
}

// A literal piece of a plan while an article or case request is pending. The
// characters that settle the requests go through Literal one by one, as in
// LiteralRun; once nothing is pending, the rest of the piece is what LiteralRun
// would append in one piece, and its bytes, encoded when the plan was made,
// are appended as they stand.
void Engine::Expander::SettlingLiteral(const TextPiece& piece, const std::string& utf8) {
  i_ = int(piece.begin) + 1;
  const size_t end = piece.end;
  while (size_t(i_) <= end && (o_.Hanging_N != NULLCHAR || o_.UpperFlag || o_.LowerFlag)) {
    Literal(At(i_));
    ++i_;
  }
  const size_t settled = size_t(i_ - 1) - piece.begin;  // characters taken one by one
  const size_t characters = end - piece.begin - settled;
  if (characters == 0) return;
  const std::string_view bytes(utf8.data() + piece.utf8Begin, piece.utf8Length);
  const bool ascii = bytes.size() == end - piece.begin;  // a byte a character
  if (Written() + characters > kMaxExpandedLength) TooLong();
  out_.AppendEncoded(bytes.substr(ascii ? settled : Utf8BytesOfCharacters(bytes, settled)), characters);
  o_.LastChar = text_[end - 1];
}

inline void Engine::Expander::Literal(char32_t c) {
  if (o_.Hanging_N != NULLCHAR) {
    if (Whitespace.Contains(c)) {
      o_.StoredWhitespace.push_back(char(c));  // held until the request is settled
      return;
    }
    bool an = Vowels.Contains(c);
    // "x" sounds like a vowel when it stands alone or starts "X-ray".
    if ((c == U'x' || c == U'X') && i_ + 1 < Length() && (At(i_ + 1) == U' ' || At(i_ + 1) == U'-'))
      an = true;
    if (an) Append(IsUpperAscii(c) ? U'N' : U'n');
    AppendHeldWhitespace();
    o_.StoredWhitespace.clear();
    o_.Hanging_N = NULLCHAR;
  }
  if (o_.UpperFlag) {
    c = UpperChar(c);
    o_.UpperFlag = false;
  } else if (o_.LowerFlag) {
    c = LowerChar(c);
    o_.LowerFlag = false;
  }
  Append(c);
}

// "[name]": runs the table once; its output joins the line being built.
inline void Engine::Expander::TableCall() {
  // The called table may change whatever our text lives in: keep our own copy.
  if (copy_ != nullptr) {
    copy_->assign(text_);
    text_ = *copy_;
    copy_ = nullptr;
  }
  size_t found = text_.find(U']', size_t(i_));
  int close = found == TextView::npos ? 0 : int(found) - i_ + 1;  // from the "[" to the "]"
  TextView name = close > 0 ? text_.substr(size_t(i_), size_t(close - 1)) : TextView();
  CallTable(name, ERRORCODE, close > 0 ? i_ + close + 1 : Length() + 1);
}

// Runs the table `name` (numbered `table` when already looked up), then goes on at `next`.
inline void Engine::Expander::CallTable(TextView name, int table, int next) {
  o_.EmbedDepth += 1;
  if (intoLine_) {
    e_.out_.CommitExpansionToLine();
  } else {
    e_.out_.AddToPrintBuffer(o_.ExpandedString);
    o_.ExpandedString.clear();
  }

  int savedTable = e_.run_.CurrentTable;
  int savedLine = e_.run_.CurrentLine;  // later errors of this text name its own line
  bool savedAppend = o_.AppendFlag;
  bool savedTrailing = o_.TrailingPlus;
  e_.ExecuteTable(name, 1, table);
  o_.TrailingPlus = savedTrailing;
  o_.AppendFlag = savedAppend;
  e_.run_.CurrentTable = savedTable;
  e_.run_.CurrentLine = savedLine;

  // $more_rolls shows our own table's passes again (the table keeps its count).
  if (e_.program_.TableHeader.Holds(e_.run_.CurrentTable) &&
      e_.program_.UserVar.Holds(e_.program_.SVmore_rolls))
    e_.run_.Vars[e_.program_.SVmore_rolls].NumberContent =
        e_.run_.Tables[e_.run_.CurrentTable].RollsToGo;
  o_.EmbedDepth -= 1;
  if (intoLine_) e_.out_.StartExpandingIntoLine();
  segmentStart_ = out_.characters;
  i_ = next;
}

// A plan's "[name]" of a table of one chosen entry that
// Engine::OneChoiceCallFromTextFits: CallTable in one step
// (Engine::CallOneChoiceFromText). The walk over the plan goes on with the
// next piece, so the position in the text is not kept.
inline void Engine::Expander::CallInOneStep(const TextPiece& piece) {
  // The name lies within the text, as the plan found it: no bounds to check.
  const TextView name(text_.data() + piece.begin + 1, piece.nameLength);
  e_.CallOneChoiceFromText(name, piece.table);
  segmentStart_ = out_.characters;
}

// "{name}": the variable's value; numbers become the last number.
inline void Engine::Expander::Variable() {
  size_t found = text_.find(U'}', size_t(i_));
  int close = found == TextView::npos ? 0 : int(found) - i_ + 1;  // from the "{" to the "}"
  // The braced form is looked up so that even one-letter names ignore letter case.
  Text reference = close > 0 ? Text(text_.substr(size_t(i_ - 1), size_t(close + 1))) : Text();
  int var = close > 0 ? e_.program_.UserVarNamed(reference) : 0;
  WriteVariable(var, close > 0 ? text_.substr(size_t(i_), size_t(close - 1)) : TextView());
  i_ = close > 0 ? i_ + close + 1 : Length() + 1;
}

// A plan's "{name}": as Variable, with the name looked up already. Out of
// line, with WriteVariable: their buffer for digits would give the walk over
// a plan, and so every lone dice piece, a larger stack frame to set up.
[[gnu::noinline]] void Engine::Expander::PlannedVariable(const TextPiece& piece) {
  if (o_.Hanging_N != NULLCHAR) DropPendingArticle();
  if (WroteIntegerWithinInt(piece.variable)) return;
  WriteVariable(piece.variable, text_.substr(piece.begin + 1, piece.end - piece.begin - 2));
}

// WriteVariable for the common case of an integer variable whose value lies
// within an int ({guards}): its digits are those of the truncated int, which
// are the digits WholeNumberDigits gives for std::trunc of the value, and the
// last number is that int, written after the digits as WriteVariable does.
// False, having written nothing, for any other variable or value (NaN fails
// the range test).
inline bool Engine::Expander::WroteIntegerWithinInt(int var) {
  if (!e_.program_.UserVar.Holds(var) || e_.program_.UserVar[var].Flavor != uvInteger) return false;
  const double value = e_.run_.Vars[var].NumberContent;
  if (!(value >= -2147483647.0 && value <= 2147483647.0)) return false;
  const int whole = static_cast<int>(value);  // truncated toward zero
  AppendWholeInt(whole);
  e_.SetLastNumber(whole);
  return true;
}

// The value of variable `var` (named `name`, for errors); numbers become the last number.
void Engine::Expander::WriteVariable(int var, TextView name) {
  if (!e_.program_.UserVar.Holds(var)) var = 0;
  const UserVarType& v = e_.program_.UserVar[var];
  const VariableValue& value = e_.run_.Vars[var];
  char buf[400];
  switch (v.Flavor) {
    case uvInteger:
    case uvDecimal: {
      if (!std::isfinite(value.NumberContent))
        e_.DropDeadOf(erBadArithmetic, Text(name), e_.run_.CurrentLine);
      double whole = std::trunc(value.NumberContent);
      AppendAscii(v.Flavor == uvInteger ? WholeNumberDigits(whole, buf)
                                        : FixedDecimalDigits(value.NumberContent, v.Places, buf));
      e_.SetLastNumber(TruncatedToInt(whole));
      break;
    }
    case uvText: Append(value.TextContent); break;
    default: e_.DropDeadOf(erInvalidUserVar, Text(name), e_.run_.CurrentLine);
  }
}

// "<...>" and "(...": the word is cut after its last closing bracket and evaluated.
inline void Engine::Expander::Expression(bool angle) {
  TextView word = ExpressionWord(text_, size_t(i_ - 1), angle ? U'>' : U')');
  // Evaluated where it stands: evaluating runs no table and expands no text, so
  // nothing can change the text under it.
  int index = 1;
  double value = e_.Evaluate_Expression(word, index);
  WriteNumber(value, word);
  // The parenthesised form continues where the evaluator stopped, which may lie
  // before the word's end when a parenthesis closed early.
  int consumed = angle ? int(word.size()) : index - 1;
  i_ += consumed > 0 ? consumed : 1;
}

inline void Engine::Expander::WriteNumber(double value, TextView source) {
  // Nearly every number written is a dice total: a whole number well within
  // an int. Its digits are then written from the int, which skips the
  // rounding and the general conversion of WriteAnyNumber; for such a number
  // they give the same digits and the same last number. NaN fails the range test.
  if (value >= -2147483647.0 && value <= 2147483647.0) {
    const int whole = static_cast<int>(value);
    if (double(whole) == value) {
      WriteWholeInt(whole);
      return;
    }
  }
  WriteAnyNumber(value, source);
}

// Kept out of line: its buffer for any double's digits would otherwise give
// every number written, the small ones too, a large stack frame to set up.
[[gnu::noinline]] void Engine::Expander::WriteAnyNumber(double value, TextView source) {
  if (!std::isfinite(value)) e_.DropDeadOf(erBadArithmetic, Text(source), e_.run_.CurrentLine);
  // Dice and sums of whole numbers need no rounding. Below 9e15 a double
  // converts to a 64-bit integer and back exactly when it is whole: a cheaper
  // test than comparing it with std::trunc.
  const bool whole = std::abs(value) < 9e15 && value == double(static_cast<long long>(value));
  double rounded = whole ? value : RoundHalfEven(value);
  e_.SetLastNumber(TruncatedToInt(rounded));
  char buf[400];
  AppendAscii(WholeNumberDigits(rounded, buf));
}

namespace {

// Digits two at a time: a division by 100 instead of two by 10.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

// The digits of `value`, with its sign.
inline void Engine::Expander::AppendWholeInt(int value) {
  // Written backwards from `end`, then copied as one block, which may read
  // up to kBlock bytes from the first digit on: the buffer holds them.
  char digits[12 + OutputBytes::kBlock];
  char* const end = digits + 12;
  char* first = end;
  unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
  while (magnitude >= 100) {
    const unsigned pair = magnitude % 100;
    magnitude /= 100;
    first -= 2;
    first[0] = kDigitPairs[2 * pair];
    first[1] = kDigitPairs[2 * pair + 1];
  }
  if (magnitude >= 10) {
    first -= 2;
    first[0] = kDigitPairs[2 * magnitude];
    first[1] = kDigitPairs[2 * magnitude + 1];
  } else {
    *--first = char('0' + magnitude);
  }
  if (value < 0) *--first = '-';
  const size_t count = size_t(end - first);
  if (Written() + count > kMaxExpandedLength) TooLong();
  out_.bytes.AppendBlock(first, count);
  out_.characters += count;
  o_.LastChar = char32_t(end[-1]);
}

inline void Engine::Expander::Escape(char32_t letter) {
  int n = o_.EffectiveNumber;
  char32_t lower = IsUpperAscii(letter) ? LowerChar(letter) : letter;
  for (const auto& a : kAgreementSuffixes) {
    if (a.letter == lower) {
      Agree(a, letter);
      return;
    }
  }
  switch (letter) {
    case U's': case U'S': if (n != 1) PluralEnding(letter); return;
    case U'z': case U'Z': if (n == 1) PluralEnding(letter); return;
    case U't': case U'T': OrdinalSuffix(letter); return;
    case U'C': case U'c': RequestCase(letter); return;
    case U'n': case U'N': RequestArticle(letter); return;
    case U'2': case U'3': case U'4': case U'5': case U'6': case U'7': case U'8': case U'9': {
      char buf[16];
      int width = snprintf(buf, sizeof buf, "%d", n);
      for (int k = width; k < int(letter - U'0'); ++k) Append(U'0');
      return;
    }
    case U',':
      if (e_.program_.TableHeader.Holds(e_.run_.CurrentTable) &&
          e_.run_.Tables[e_.run_.CurrentTable].RollsToGo > 0)
        AppendAscii(", ");
      return;
    case U'_':
      if (o_.LastChar != U' ') Append(U' ');
      return;
    case U'\\': case U'{': case U'(': case U'<': case U'+':
    case U'~': Append(letter); return;
    default:
      return;  // unknown escapes vanish, backslash and letter both
  }
}

// "es", "zes" or "s" after the word just written, by its last two letters.
inline void Engine::Expander::PluralEnding(char32_t escapeLetter) {
  // The letter before the last is read back from the output, when asked for.
  AppendSuffix(escapeLetter, PluralEndingAfter(LowerChar(o_.LastChar), [this] {
                 return Written() >= 2 ? LowerChar(out_.CharacterFromEnd(1)) : U' ';
               }));
}

// Remainders keep the sign of the number, so negative numbers all take "th".
inline void Engine::Expander::OrdinalSuffix(char32_t escapeLetter) {
  int n = o_.EffectiveNumber;
  int hundreds = n % 100;
  std::string_view suffix = "th";
  if (hundreds < 11 || hundreds > 19) {
    switch (n % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  AppendSuffix(escapeLetter, suffix);
}

void Engine::ExpandTextPlus(TextView TextToExpand, const TextPlan* plan) {
  OutputState& out = out_.State();
  if (plan != nullptr && TextToExpand.data() == plan->text.data() && TextToExpand.size() == plan->text.size()) {
    // A compiled text lies outside out.ExpandedString and never changes: no copy is kept.
    Spend((long long)TextToExpand.size());
    out.ExpandedString.clear();  // keeps its capacity from earlier expansions
    Expander(*this, TextToExpand, nullptr, out.ExpandedString).RunPlanned(*plan);
    out.AppendFlag = out.TrailingPlus;
    return;
  }

  // Each nesting level has its own buffer for the copy of its text; a deque
  // keeps the outer levels' buffers in place as deeper levels are added.
  struct Level {
    int& depth;
    explicit Level(int& d) : depth(d) { ++depth; }
    ~Level() { --depth; }
  } level(out.ExpansionDepth);
  if (out.ExpansionCopies.size() < size_t(out.ExpansionDepth))
    out.ExpansionCopies.resize(size_t(out.ExpansionDepth));
  Text& copy = out.ExpansionCopies[size_t(out.ExpansionDepth - 1)];

  // The result is UTF-8 and the input UTF-32: clearing the result for this
  // expansion can never clear the input.
  Spend((long long)TextToExpand.size());
  out.ExpandedString.clear();  // keeps its capacity from earlier expansions
  Expander(*this, TextToExpand, &copy, out.ExpandedString).Run();
  out.AppendFlag = out.TrailingPlus;
}

void Engine::ExpandIntoLine(TextView text, const TextPlan& plan) {
  Spend((long long)text.size());
  out_.StartExpandingIntoLine();
  if (plan.IsOneRoll()) return Expander::RollAlone(*this, text, plan.pieces[0]);
  Expander(*this, text, nullptr, out_.State().PrintBuffer).RunPlanned(plan);
}

// The engine's side of a piece: one of kind ofTextPlus is expanded between the
// formatter's start and finish. Kept with the expansion, so that a compiled
// text's ExpandIntoLine is inlined into it: the Gems, Art and Magic texts
// of the vaults are each a call of it.
void Engine::WriteOut(const Text& OutputText, OperandFlavorType OutputFlavor, int compiledText) {
  TextView piece = OutputText;
  if (!out_.StartPiece(piece, OutputFlavor)) return;
  const TextPlan* plan = compiledText != 0 ? program_.PlanFor(compiledText, piece) : nullptr;
  if (OutputFlavor == ofTextPlus) {  // settles pending article and case requests itself
    if (plan != nullptr) {
      ExpandIntoLine(piece, *plan);
      OutputState& s = out_.State();
      s.AppendFlag = s.TrailingPlus;  // as FinishPiece, which would add nothing more
      out_.CommitExpansionToLine();
      return;
    }
    ExpandTextPlus(piece);
  } else if (plan != nullptr && plan->IsOneLiteral()) {
    out_.WritePlannedLiteralPiece(piece, *plan);
    return;
  } else {
    out_.WriteLiteral(piece);
  }
  out_.FinishPiece();
}

// A text that is one dice term and nothing else ("<3d6+2>", the whole of a
// table of rolls) is its one piece: no walk over the plan to find it. Out of
// line, so that the frame it needs is not set up for every other text.
[[gnu::noinline]] void Engine::Expander::RollAlone(Engine& engine, TextView text, const TextPiece& piece) {
  Expander(engine, text, nullptr, engine.out_.State().PrintBuffer).Roll(piece);
}

}  // namespace rollwright
