// Classification tables of the table language: opcode sets the reader tests
// statements against, the character sets, and the keyword table's rows.
#pragma once

#include <array>
#include <span>

#include "opcodes.h"
#include "records.h"
#include "text.h"

namespace rollwright {

// Keywords a file may use before its first table.
inline constexpr TOpCodeSet ValidKeywordsBeforeTable{
    OpCodeType::table, OpCodeType::variable, OpCodeType::include,
    OpCodeType::exclude, OpCodeType::endexc, OpCodeType::noop};

// Statements that a line of a table compiles; the other keywords a table line
// may begin with are structure, conditions, or recognised and not implemented.
inline constexpr TOpCodeSet EntryStatements{
    OpCodeType::seed,       OpCodeType::truncate,   OpCodeType::roundvar,   OpCodeType::roll,
    OpCodeType::over,       OpCodeType::under,      OpCodeType::morethan,   OpCodeType::lockout,
    OpCodeType::clear,      OpCodeType::resettable, OpCodeType::printout,   OpCodeType::timestamp,
    OpCodeType::linenumber, OpCodeType::linewidth,  OpCodeType::indent,     OpCodeType::hangindent,
    OpCodeType::outdent,    OpCodeType::formfeed,   OpCodeType::blankline,  OpCodeType::assignment,
    OpCodeType::lookup,     OpCodeType::add,        OpCodeType::subtract,   OpCodeType::multiply,
    OpCodeType::divide,     OpCodeType::square,     OpCodeType::squareroot, OpCodeType::increase,
    OpCodeType::decrease,   OpCodeType::forcepos,   OpCodeType::forceneg,   OpCodeType::maximize,
    OpCodeType::minimize,   OpCodeType::constrain,  OpCodeType::assigns,    OpCodeType::joins,
    OpCodeType::erases,     OpCodeType::spaces,     OpCodeType::gosubtable, OpCodeType::stop,
    OpCodeType::noop,       OpCodeType::test};

// Statements that may stand behind a condition, chance, otherwise or also keyword.
inline constexpr TOpCodeSet ValidPredicate{
    OpCodeType::places,     OpCodeType::defaultplaces, OpCodeType::truncate,
    OpCodeType::roundvar,   OpCodeType::roll,          OpCodeType::rollover,
    OpCodeType::over,       OpCodeType::under,         OpCodeType::morethan,
    OpCodeType::lockout,    OpCodeType::clear,         OpCodeType::resettable,
    OpCodeType::printout,   OpCodeType::screenout,     OpCodeType::fillin,
    OpCodeType::timestamp,  OpCodeType::linenumber,    OpCodeType::linewidth,
    OpCodeType::indent,     OpCodeType::hangindent,    OpCodeType::outdent,
    OpCodeType::formfeed,   OpCodeType::clearscreen,   OpCodeType::ask,
    OpCodeType::blankline,  OpCodeType::assignment,    OpCodeType::lookup,
    OpCodeType::add,        OpCodeType::subtract,      OpCodeType::multiply,
    OpCodeType::divide,     OpCodeType::square,        OpCodeType::squareroot,
    OpCodeType::increase,   OpCodeType::decrease,      OpCodeType::forcepos,
    OpCodeType::forceneg,   OpCodeType::maximize,      OpCodeType::minimize,
    OpCodeType::constrain,  OpCodeType::assigns,       OpCodeType::joins,
    OpCodeType::erases,     OpCodeType::spaces,        OpCodeType::reroll,
    OpCodeType::gosubtable, OpCodeType::gototable,     OpCodeType::return_,
    OpCodeType::restart,    OpCodeType::stop,          OpCodeType::pause,
    OpCodeType::noop,       OpCodeType::test};

// Keywords that end a list.
inline constexpr TOpCodeSet UnitEnds{OpCodeType::table, OpCodeType::list, OpCodeType::endlist};

// A set of characters below 256; no character beyond belongs to one.
struct TCharSet {
  std::array<bool, 256> member{};
  constexpr bool Contains(char32_t c) const { return c < 256 && member[c]; }
};
constexpr TCharSet MakeCharSet(std::u32string_view members) {
  TCharSet set;
  for (char32_t c : members) set.member[c] = true;
  return set;
}
// What separates words, everywhere words are taken apart.
inline constexpr TCharSet Whitespace = MakeCharSet(U"\t\n\r ");
// A line that starts with one of these is a comment.
inline constexpr TCharSet CommentChars = MakeCharSet(U":");
// A statement without a keyword is a print statement when it starts with one
// of these: "!" to ",", "/", and ";" to "~".
inline constexpr TCharSet ImplicitPrintChars = [] {
  TCharSet set;
  for (char32_t c = U'!'; c <= U','; ++c) set.member[c] = true;
  set.member[U'/'] = true;
  for (char32_t c = U';'; c <= U'~'; ++c) set.member[c] = true;
  return set;
}();
// Characters of a range at the start of a line.
inline constexpr TCharSet RangeChars = MakeCharSet(U" -0123456789");
// Letters that take "an" rather than "a".
inline constexpr TCharSet Vowels = MakeCharSet(U"AEIOUaeiou");
// Characters that may begin an embedded expression.
inline constexpr TCharSet LegitExpStart = MakeCharSet(U"(-0123456789<{");
// Characters that mean more than themselves in printed text: table calls,
// variables, expressions and escapes.
inline constexpr TCharSet ExpansionChars = MakeCharSet(U"[{<(\\");

// The position of the first character of `text`, from `from` on, that is in
// `set`, or npos. A table lookup per character: the scan runs over every
// character of every printed text.
inline size_t FindFirstIn(TextView text, const TCharSet& set, size_t from = 0) {
  for (size_t i = from; i < text.size(); ++i)
    if (set.Contains(text[i])) return i;
  return TextView::npos;
}

// The keyword table, in the order it is searched.
std::span<const KeywordTableType> KeywordTable();
// The row of the keyword `word` (in any letter case), or null when it is none.
const KeywordTableType* FindKeyword(TextView word);
// True for the words NextValidWord skips ("add 3 to gold"); expects lower case.
bool IsNullWord(TextView word);
// The extra word of a spaces statement (before, after, ...), in any case;
// ekInvalid for any other word.
ExtraCodeType XlateExtra(const Text& word);
// The action word of the over, under and morethan statements, in any case;
// moInvalid for any other word.
MorethanActionType XlateMorethan(const Text& word);
// A comparison operator of the if statement; opNone for any other text.
OperatorType XlateOperator(const Text& text);

}  // namespace rollwright
