// Cutting compiled texts into pieces, once per run (see text_plan.h).
#include "text_plan.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "dice.h"
#include "keywords.h"
#include "program.h"

namespace rollwright {

TextView ExpressionWord(TextView text, size_t at, char32_t closer) {
  size_t end = at;
  while (end < text.size() && !Whitespace.Contains(text[end])) ++end;
  TextView word = text.substr(at, end - at);
  const size_t last = word.rfind(closer);
  return last == TextView::npos ? word : word.substr(0, last + 1);
}

namespace {

// The kind of piece an escape with `letter` makes; Agreement sets `suffix`.
// The rarer escapes stay Other, for the expander to read as it stands.
TextPiece::Kind EscapeKind(char32_t letter, uint8_t& suffix) {
  const char32_t lower = letter >= U'A' && letter <= U'Z' ? letter + 32 : letter;
  for (size_t k = 0; k < std::size(kAgreementSuffixes); ++k) {
    if (kAgreementSuffixes[k].letter == lower) {
      suffix = uint8_t(k);
      return TextPiece::Kind::Agreement;
    }
  }
  switch (letter) {
    case U's': case U'S': return TextPiece::Kind::Plural;
    case U'z': case U'Z': return TextPiece::Kind::VerbEnding;
    case U't': case U'T': return TextPiece::Kind::Ordinal;
    case U'C': case U'c': return TextPiece::Kind::CaseRequest;
    case U'n': case U'N': return TextPiece::Kind::Article;
    default: return TextPiece::Kind::Other;
  }
}

// The ending a lower-case "\s" or "\z" writes right after `literal` (when its
// number asks for one), as the expander finds it from the last letters
// written: the literal's own, whatever case a pending request gave its
// first character (the ending looks at them in lower case). Empty when the
// literal does not show them all: whitespace alone (held for a pending
// article, not written), an "h" or "z" with no letter of the literal before
// it, or a letter beyond ASCII, whose case mapping is left to the expander.
std::string_view EndingJoinedTo(const TextPiece& literal, TextView text) {
  if (literal.blank) return {};
  const TextView word = text.substr(literal.begin, literal.end - literal.begin);
  const char32_t last = word.back();
  if (last >= 0x80) return {};
  const char32_t lower = LowerChar(last);
  if (lower == U'h' || lower == U'z') {
    if (word.size() < 2 || word[word.size() - 2] >= 0x80) return {};
  }
  return PluralEndingAfter(lower, [&] { return LowerChar(word[word.size() - 2]); });
}

}  // namespace

std::unique_ptr<TextPlan> MakeTextPlan(TextView text, const Program& program) {
  auto plan = std::make_unique<TextPlan>();
  plan->text = text;
  plan->loneDice = ParseLoneDice(text, plan->dice);
  // The pieces follow the expander's own reading of the text: wherever that
  // could end elsewhere, the piece is left to the expander whole (Other).
  size_t at = 0;
  while (at < text.size()) {
    TextPiece piece;
    piece.begin = uint32_t(at);
    switch (text[at]) {
      case U'[': {
        piece.kind = TextPiece::Kind::TableCall;
        const size_t close = text.find(U']', at + 1);
        if (close == TextView::npos) {
          piece.end = uint32_t(text.size());  // the rest of the text, with an empty name
        } else {
          piece.nameLength = uint32_t(close - at - 1);
          piece.end = uint32_t(close + 1);
          piece.table = program.TableNamed(text.substr(at + 1, piece.nameLength));
        }
        break;
      }
      case U'<': {
        const TextView word = ExpressionWord(text, at, U'>');
        piece.end = uint32_t(at + word.size());
        piece.kind = ParseLoneDice(word, piece.dice) ? TextPiece::Kind::LoneDice : TextPiece::Kind::Other;
        break;
      }
      case U'{': {  // a variable: up to the "}", or the rest of the text
        const size_t close = text.find(U'}', at + 1);
        if (close == TextView::npos) {
          piece.kind = TextPiece::Kind::Other;  // the expander names the error
          piece.end = uint32_t(text.size());
        } else {
          piece.kind = TextPiece::Kind::Variable;
          piece.end = uint32_t(close + 1);
          // The braced form is looked up so that even one-letter names ignore letter case.
          piece.variable = program.UserVarNamed(Text(text.substr(at, close + 1 - at)));
        }
        break;
      }
      case U'\\':  // an escape: the backslash and the letter after it
        piece.kind = TextPiece::Kind::Other;  // a backslash that ends the text too
        piece.end = uint32_t(at + 2);
        if (at + 1 < text.size()) {
          piece.letter = text[at + 1];
          piece.kind = EscapeKind(piece.letter, piece.suffix);
        }
        // "coin\s", "keep\z": the ending is known from the literal, and is
        // written with it in one append (Expander::EncodedLiteral).
        if ((piece.letter == U's' || piece.letter == U'z') && !plan->pieces.empty()) {
          TextPiece& literal = plan->pieces.back();
          const std::string_view ending =
              literal.kind == TextPiece::Kind::Literal && literal.endingLength == 0
                  ? EndingJoinedTo(literal, text)
                  : std::string_view();
          if (!ending.empty()) {
            literal.letter = piece.letter;
            literal.endingLength = uint8_t(ending.size());
            plan->utf8 += ending;
            at = piece.end;
            continue;
          }
        }
        break;
      case U'(':
        // A plain "(" is one character. An expression ends where the evaluator
        // stops; should that lie elsewhere, the expander reads on by itself.
        piece.kind = TextPiece::Kind::Other;
        piece.end = uint32_t(at + 1);
        break;
      default: {
        const size_t next = FindFirstIn(text, ExpansionChars, at + 1);
        piece.end = uint32_t(next == TextView::npos ? text.size() : next);
        piece.utf8Begin = uint32_t(plan->utf8.size());
        AppendUtf8(plan->utf8, text.substr(at, piece.end - at));
        piece.utf8Length = uint32_t(plan->utf8.size() - piece.utf8Begin);
        piece.last = text[piece.end - 1];
        piece.blank = std::all_of(text.begin() + at, text.begin() + piece.end,
                                  [](char32_t c) { return Whitespace.Contains(c); });
        // The " " of "a\n [Colour]" is always held for the article just
        // requested: the article piece holds it (Expander::RequestArticle).
        if (piece.blank && !plan->pieces.empty()) {
          TextPiece& article = plan->pieces.back();
          if (article.kind == TextPiece::Kind::Article && article.utf8Length == 0) {
            article.utf8Begin = piece.utf8Begin;
            article.utf8Length = piece.utf8Length;
            at = piece.end;
            continue;
          }
        }
        break;
      }
    }
    plan->pieces.push_back(piece);
    at = piece.end;
  }
  // The zero bytes past the end: resize keeps the storage, and the bytes past
  // the new size stay as they were written.
  const size_t utf8Size = plan->utf8.size();
  plan->utf8.append(kLiteralBlock, '\0');
  plan->utf8.resize(utf8Size);
  size_t visible = 0;
  while (visible < text.size() && Whitespace.Contains(text[visible])) ++visible;
  plan->startsWithVowel = visible < text.size() && Vowels.Contains(text[visible]);
  if (!text.empty()) plan->firstCharacterBytes = uint8_t(ToUtf8(text.substr(0, 1)).size());
  return plan;
}

}  // namespace rollwright
