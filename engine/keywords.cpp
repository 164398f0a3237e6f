// The keyword table and the small word tables, and the translators that read them.
// Owners: none; Xlate names the ReaderState's line in its error.
#include "keywords.h"

#include <array>

#include "engine.h"

namespace rollwright {
namespace {

using enum OpCodeType;

// Every keyword of the language, lower case with its leading ".". Several
// keywords may name one opcode. The rows from .version on are recognised so
// that the reader can name them in its trace, but they compile to nothing.
constexpr KeywordTableType Codes[] = {
    {U".table", table},
    {U".list", list},
    {U".endlist", endlist},
    {U".init", init},
    {U".endinit", endinit},
    {U".seed", seed},
    {U".variable", variable},
    {U".var", variable},
    {U".include", include},
    {U".exclude", exclude},
    {U".endexclude", endexc},
    {U".endfile", endfile},
    {U".test", test},
    {U".noop", noop},
    {U".truncate", truncate},
    {U".round", roundvar},
    {U".roll", roll},
    {U".over", over},
    {U".under", under},
    {U".morethan", morethan},
    {U".lockout", lockout},
    {U".clear", clear},
    {U".reset", resettable},
    {U".print", printout},
    {U".timestamp", timestamp},
    {U".linenumber", linenumber},
    {U".linewidth", linewidth},
    {U".indent", indent},
    {U".hang", hangindent},
    {U".outdent", outdent},
    {U".formfeed", formfeed},
    {U".blankline", blankline},
    {U".set", assignment},
    {U".lookup", lookup},
    {U".add", add},
    {U".subtract", subtract},
    {U".multiply", multiply},
    {U".divide", divide},
    {U".square", square},
    {U".squareroot", squareroot},
    {U".increase", increase},
    {U".decrease", decrease},
    {U".forcepos", forcepos},
    {U".forceneg", forceneg},
    {U".maximize", maximize},
    {U".minimize", minimize},
    {U".constrain", constrain},
    {U".text", assigns},
    {U".join", joins},
    {U".erase", erases},
    {U".spaces", spaces},
    {U".chanceof", chanceeq},
    {U".if", ifthen},
    {U".ifyes", ifyes},
    {U".ifno", ifno},
    {U".otherwise", otherwise},
    {U".else", otherwise},
    {U".also", also},
    {U".gosub", gosubtable},
    {U".do", gosubtable},  // lets a line read ".do nothing"
    {U".return", return_},
    {U".stop", stop},
    // Recognised, not implemented.
    {U".version", versionlimit},
    {U".autoentry", autoentry},
    {U".places", places},
    {U".defaultplaces", defaultplaces},
    {U".rollover", rollover},
    {U".screen", screenout},
    {U".fillin", fillin},
    {U".clearscreen", clearscreen},
    {U".ask", ask},
    {U".reroll", reroll},
    {U".goto", gototable},
    {U".restart", restart},
    {U".pause", pause},
};

// Keywords are compared with a lower-cased word, so a keyword with a capital
// letter could never match; a repeated keyword would hide its second row.
constexpr bool KeywordsAreWellFormed() {
  for (size_t i = 0; i < std::size(Codes); ++i) {
    std::u32string_view k = Codes[i].Keyword;
    if (k.size() < 2 || k.size() > kNameLimit || k[0] != U'.') return false;
    for (char32_t c : k.substr(1))
      if (!(c >= U'a' && c <= U'z')) return false;
    for (size_t j = 0; j < i; ++j)
      if (Codes[j].Keyword == k) return false;
  }
  return true;
}
static_assert(KeywordsAreWellFormed());

constexpr std::u32string_view NullWords[] = {U"and",     U"by",    U"from", U"is",  U"on",
                                             U"percent", U"times", U"to",   U"with"};

constexpr ExtraKeywordTableType ExtraCodes[] = {
    {U"text", ekText},   {U"decimal", ekDecimal}, {U"before", ekBefore},
    {U"after", ekAfter}, {U"format", ekFormat},   {U"invalid", ekInvalid},
};

constexpr MorethanActionTableType MorethanActionNames[] = {
    {U"reroll", moReroll},
    {U"ignore", moIgnore},
    {U"next", moNext},
};

}  // namespace

std::span<const KeywordTableType> KeywordTable() { return Codes; }

const KeywordTableType* FindKeyword(TextView word) {
  const Text lower = LowerCase(word);
  for (const KeywordTableType& row : Codes)
    if (row.Keyword == lower) return &row;
  return nullptr;
}

bool IsNullWord(TextView word) {
  for (std::u32string_view null : NullWords)
    if (word == null) return true;
  return false;
}

OpCodeType Engine::Xlate(const Text& word) {
  if (const KeywordTableType* row = FindKeyword(word)) return row->Opcode;
  DropDeadOf(erInvalidKeyword, word, reader_.CurrentLineNum);
}

ExtraCodeType XlateExtra(const Text& word) {
  Text lower = LowerCase(word);
  ExtraCodeType found = ekInvalid;
  for (const ExtraKeywordTableType& row : ExtraCodes)
    if (row.Keyword == lower) found = row.ExtraCode;
  return found;
}

MorethanActionType XlateMorethan(const Text& word) {
  Text lower = LowerCase(word);
  MorethanActionType found = moInvalid;
  for (const MorethanActionTableType& row : MorethanActionNames)
    if (row.Keyword == lower) found = row.Code;
  return found;
}

OperatorType XlateOperator(const Text& text) {
  if (text == U"<") return opLT;
  if (text == U"<=") return opLE;
  if (text == U"=") return opEQ;
  if (text == U"<>") return opNE;
  if (text == U">=") return opGE;
  if (text == U">") return opGT;
  return opNone;
}

}  // namespace rollwright
