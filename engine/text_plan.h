// A compiled text cut into the pieces that text expansion walks through.
//
// Print and roll texts of compiled statements never change while tables run,
// and a table may run them a million times. Each is cut up once per run, when
// it is first run: from then on expanding it scans no characters for their
// meaning, looks up none of the tables and variables it names (all declared
// when the file was read) and reads none of its dice.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "records.h"
#include "text.h"
#include "utf8_text.h"

namespace rollwright {

// The agreement escapes that write one of two suffixes, by whether the last
// number is 1 ("\y": "y" or "ies"); the suffix takes the case of the letter.
struct AgreementSuffix {
  char32_t letter;
  std::string_view one, other;
};
inline constexpr AgreementSuffix kAgreementSuffixes[] = {
    {U'e', "", "es"}, {U'y', "y", "ies"}, {U'f', "f", "ves"}, {U'w', "fe", "ves"},
    {U'i', "us", "i"}, {U'a', "a", "e"},  {U'd', "d", "dren"}, {U'm', "um", "a"},
    {U'o', "oo", "ee"}, {U'v', "s", "ve"}, {U'r', "is", "are"},
};

struct TextPiece {
  enum class Kind : uint8_t {
    Literal,    // characters without a meaning of their own
    TableCall,  // "[name]"
    LoneDice,   // "<3d6+2>": one plain dice term
    Variable,   // "{name}"
    // The escapes that nearly every agreeing text holds, each cut once:
    Plural,       // "\s": a plural ending unless the last number is 1
    VerbEnding,   // "\z": the same ending when the last number is 1
    Ordinal,      // "\t": "st", "nd", "rd" or "th"
    Agreement,    // one of kAgreementSuffixes, numbered by `suffix`
    CaseRequest,  // "\C" or "\c": the case of the next literal character
    Article,      // "\n" or "\N": "a" becomes "an" before a vowel
    Other,        // any other construct, expanded as it stands
  };
  Kind kind = Kind::Literal;
  uint32_t begin = 0;       // where the piece starts in the text, counted from 0
  uint32_t end = 0;         // one past where it ends (for a call: past the "]")
  uint32_t nameLength = 0;  // TableCall: the name starts after the "["
  int table = ERRORCODE;    // TableCall: the table named, looked up once
  DiceType dice;            // LoneDice
  int variable = 0;         // Variable: the variable named, looked up once (0: none)
  // Literal: where its characters lie, already encoded, in the plan's `utf8`.
  // Article: the whitespace right after it, which it holds at once (none: 0).
  uint32_t utf8Begin = 0, utf8Length = 0;
  char32_t letter = 0;  // an escape: its letter, whose case its suffix takes
  uint8_t suffix = 0;   // Agreement: the index in kAgreementSuffixes
  bool blank = false;   // Literal: all of it is whitespace (held for a pending article)
  // Literal: a "\s" or "\z" right after it, joined to it when the plan was
  // made (its letter is then `letter`), and the length of the ending its last
  // letters take, whose bytes follow the literal's in the plan's `utf8`. 0: none.
  uint8_t endingLength = 0;
  char32_t last = 0;  // Literal: its last character, which becomes the last one written
};

// "es", "zes" or "s" after a word whose last letter, in lower case, is
// `last`; `before()` gives the letter before that, in lower case, and is
// asked for only after "h" and "z".
template <typename Before>
std::string_view PluralEndingAfter(char32_t last, Before before) {
  if (last == U's' || last == U'x') return "es";
  if (last == U'h') {
    const char32_t letter = before();
    return letter == U'c' || letter == U's' ? "es" : "s";
  }
  if (last == U'z') return before() == U'z' ? "es" : "zes";
  return "s";
}

// A literal piece of up to this many bytes is copied as one block.
inline constexpr size_t kLiteralBlock = OutputBytes::kBlock;

struct TextPlan {
  TextPlan() = default;
  // A copy of `utf8` would not keep its padding.
  TextPlan(const TextPlan&) = delete;
  TextPlan& operator=(const TextPlan&) = delete;

  TextView text;  // the text that was cut up
  // The whole text is one plain dice term, as roll texts usually are.
  bool loneDice = false;
  DiceType dice;
  std::vector<TextPiece> pieces;
  // The literal pieces as output takes them, one after another. Its storage
  // holds kLiteralBlock zero bytes past its end, so that a short piece can be
  // copied as one block of that size (OutputBytes::AppendBlock).
  std::string utf8;
  // For a pending article or case request settled by this text when it is
  // written as it stands (one literal piece): whether its first character
  // that is not whitespace is a vowel, and the bytes of its first character.
  bool startsWithVowel = false;
  uint8_t firstCharacterBytes = 0;

  // The text has no construct at all: `utf8` is all of it.
  bool IsOneLiteral() const {
    return pieces.size() == 1 && pieces[0].kind == TextPiece::Kind::Literal && pieces[0].endingLength == 0;
  }
  // The text is one dice term: its one piece is LoneDice.
  bool IsOneRoll() const { return pieces.size() == 1 && pieces[0].kind == TextPiece::Kind::LoneDice; }
};

struct Program;

// Cuts a text into its pieces; the tables it calls are looked up in `program`.
std::unique_ptr<TextPlan> MakeTextPlan(TextView text, const Program& program);

// The word an expression at `at` in printed text takes: up to the next
// whitespace, cut after its last `closer`.
TextView ExpressionWord(TextView text, size_t at, char32_t closer);

}  // namespace rollwright
