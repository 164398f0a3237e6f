// The keyword table, the word tables and operator symbols, and the classification sets.
#include "keywords.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "capture_host.h"

namespace rollwright {
namespace {

using enum OpCodeType;

// One keyword spelled as the language spells it, with the opcode the table must give it. Two
// spellings may share an opcode, as .var and .variable or .else and .otherwise do.
struct KeywordCase {
  Text keyword;
  OpCodeType opcode;
};

// The language's keywords, as the README documents them.
const KeywordCase kLanguage[] = {
    {U".table", table},          {U".list", list},
    {U".endlist", endlist},      {U".init", init},
    {U".endinit", endinit},      {U".seed", seed},
    {U".variable", variable},    {U".var", variable},
    {U".include", include},      {U".exclude", exclude},
    {U".endexclude", endexc},    {U".endfile", endfile},
    {U".test", test},            {U".noop", noop},
    {U".truncate", truncate},    {U".round", roundvar},
    {U".roll", roll},            {U".over", over},
    {U".under", under},          {U".morethan", morethan},
    {U".lockout", lockout},      {U".clear", clear},
    {U".reset", resettable},     {U".print", printout},
    {U".timestamp", timestamp},  {U".linenumber", linenumber},
    {U".linewidth", linewidth},  {U".indent", indent},
    {U".hang", hangindent},      {U".outdent", outdent},
    {U".formfeed", formfeed},    {U".blankline", blankline},
    {U".set", assignment},       {U".lookup", lookup},
    {U".add", add},              {U".subtract", subtract},
    {U".multiply", multiply},    {U".divide", divide},
    {U".square", square},        {U".squareroot", squareroot},
    {U".increase", increase},    {U".decrease", decrease},
    {U".forcepos", forcepos},    {U".forceneg", forceneg},
    {U".maximize", maximize},    {U".minimize", minimize},
    {U".constrain", constrain},  {U".text", assigns},
    {U".join", joins},           {U".erase", erases},
    {U".spaces", spaces},        {U".chanceof", chanceeq},
    {U".if", ifthen},            {U".ifyes", ifyes},
    {U".ifno", ifno},            {U".otherwise", otherwise},
    {U".else", otherwise},       {U".also", also},
    {U".gosub", gosubtable},     {U".do", gosubtable},
    {U".return", return_},       {U".stop", stop},
    {U".version", versionlimit}, {U".autoentry", autoentry},
    {U".places", places},        {U".defaultplaces", defaultplaces},
    {U".rollover", rollover},    {U".screen", screenout},
    {U".fillin", fillin},        {U".clearscreen", clearscreen},
    {U".ask", ask},              {U".reroll", reroll},
    {U".goto", gototable},       {U".restart", restart},
    {U".pause", pause},
};

// A miss comes back as a null row and becomes OpCodeType::invalid. That lets EXPECT_EQ compare a
// value instead of dereferencing null.
OpCodeType OpcodeOf(const Text& word) {
  const KeywordTableType* row = FindKeyword(word);
  return row == nullptr ? OpCodeType::invalid : row->Opcode;
}

// Each listed keyword is tried as written and fully upper-cased, for example ".gosub" and
// ".GOSUB". The mixed-case checks after the loop show that case is ignored letter by letter, not
// only for all-lower or all-upper words.
TEST(keywords_find, every_keyword_of_the_language_in_any_case) {
  for (const KeywordCase& c : kLanguage) {
    SCOPED_TRACE(ToUtf8(c.keyword));
    EXPECT_EQ(OpcodeOf(c.keyword), c.opcode);
    EXPECT_EQ(OpcodeOf(UpperCase(c.keyword)), c.opcode);
  }
  EXPECT_EQ(OpcodeOf(U".Test"), test);
  EXPECT_EQ(OpcodeOf(U".GoSub"), gosubtable);
}

// This is the reverse of the test above: every row the table holds must have a keyword in
// kLanguage with the same opcode. Together the two tests make the table and the list agree both
// ways. The lookup here is an exact == match, so rows must be spelled in kLanguage's case.
TEST(keywords_find, the_table_holds_no_keyword_beyond_the_language) {
  for (const KeywordTableType& row : KeywordTable()) {
    SCOPED_TRACE(ToUtf8(Text(row.Keyword)));
    auto same = [&](const KeywordCase& c) { return c.keyword == row.Keyword; };
    const KeywordCase* match = std::find_if(std::begin(kLanguage), std::end(kLanguage), same);
    ASSERT_NE(match, std::end(kLanguage));
    EXPECT_EQ(match->opcode, row.Opcode);
  }
}

// These are near misses that must all fail: a prefix (.e), a keyword with a letter added
// (.tables), a keyword without its dot, the dot alone, the empty word, a non-ASCII letter after
// the dot, and a digit after it.
TEST(keywords_find, a_word_that_is_no_keyword_is_not_found) {
  // Auto entries and ".do nothing" are the reader's and compiler's business.
  for (Text word : {Text(U".e"), Text(U".Entry"), Text(U".tables"), Text(U"table"), Text(U"."),
                    Text(U""), Text(U".nothing"), Text(U".\uFF34ABLE"), Text(U".3")}) {
    SCOPED_TRACE(ToUtf8(word));
    EXPECT_EQ(FindKeyword(word), nullptr);
  }
  // The reader ends the run on such a word, naming it and the line it stands on.
  auto result = testing::RunSource(".table t\n\n.Tables x\n", {.parseOnly = true});
  EXPECT_EQ(result.error, "ERROR: Invalid keyword .Tables found in test.tbl at line 3");
}

// Matching ignores case but not surrounding spaces, so "after " with a trailing space gives
// ekInvalid. The empty word and any unknown word such as "around" also give ekInvalid, as does
// "invalid" itself.
TEST(keywords_words, extra_words_in_any_case) {
  struct Case {
    Text word;
    ExtraCodeType code;
  };
  for (const Case& c : {Case{U"AFTER", ekAfter}, Case{U"before", ekBefore}, Case{U"Text", ekText},
                        Case{U"decimal", ekDecimal}, Case{U"format", ekFormat},
                        Case{U"invalid", ekInvalid}, Case{U"around", ekInvalid},
                        Case{U"", ekInvalid}, Case{U"after ", ekInvalid}}) {
    SCOPED_TRACE(ToUtf8(c.word));
    EXPECT_EQ(XlateExtra(c.word), c.code);
  }
}

TEST(keywords_words, morethan_actions_in_any_case) {
  struct Case {
    Text word;
    MorethanActionType code;
  };
  // "stop" is a keyword elsewhere but is not a morethan action, and the empty word is not one
  // either.
  for (const Case& c : {Case{U"Reroll", moReroll}, Case{U"IGNORE", moIgnore}, Case{U"next", moNext},
                        Case{U"stop", moInvalid}, Case{U"", moInvalid}}) {
    SCOPED_TRACE(ToUtf8(c.word));
    EXPECT_EQ(XlateMorethan(c.word), c.code);
  }
}

TEST(keywords_words, comparison_operators) {
  struct Case {
    Text text;
    OperatorType op;
  };
  // Only the six listed spellings are operators. The reversed forms => and =<, == and !=, an
  // operator with a trailing space, the empty text and a word like gt all give opNone.
  for (const Case& c : {Case{U"<", opLT}, Case{U"<=", opLE}, Case{U"=", opEQ}, Case{U"<>", opNE},
                        Case{U">=", opGE}, Case{U">", opGT}, Case{U"=>", opNone},
                        Case{U"==", opNone}, Case{U"=<", opNone}, Case{U"!=", opNone},
                        Case{U"< ", opNone}, Case{U"", opNone}, Case{U"gt", opNone}}) {
    SCOPED_TRACE(ToUtf8(c.text));
    EXPECT_EQ(XlateOperator(c.text), c.op);
  }
}

TEST(keywords_words, null_words) {
  // The match is exact-case, so "To" is not a null word although "to" is. Words that look like
  // filler, such as "the" or "or", are not in the set.
  for (Text word : {U"and", U"by", U"from", U"is", U"on", U"percent", U"times", U"to", U"with"})
    EXPECT_TRUE(IsNullWord(word)) << ToUtf8(word);
  for (Text word : {U"", U"the", U"an", U"or", U"once", U"To"})
    EXPECT_FALSE(IsNullWord(word)) << ToUtf8(word);
}

TEST(keywords_sets, statement_starts_and_range_characters_never_overlap) {
  // The reader tells a range line from a statement by its first character.
  for (char32_t c = 0; c < 300; ++c) {
    SCOPED_TRACE(int(c));
    // For each of the first 300 code points, a character may start a range line or a statement (an
    // implicit-print character or the dot), but never both.
    EXPECT_FALSE(RangeChars.Contains(c) && (ImplicitPrintChars.Contains(c) || c == U'.'));
  }
  // Space, minus and ASCII digits start range lines. Plus, tab, the dot and a non-ASCII digit do
  // not.
  for (char32_t c : {U' ', U'-', U'0', U'9'}) EXPECT_TRUE(RangeChars.Contains(c));
  for (char32_t c : {U'+', U'\t', U'.', U'\u0661'}) EXPECT_FALSE(RangeChars.Contains(c));
}

// Conditions themselves (the chance and if forms, otherwise, also) and structural keywords may not
// follow a condition. Plain actions, including return_, stop and noop, may.
TEST(keywords_sets, a_predicate_never_carries_another_predicate) {
  for (OpCodeType op : {chanceeq, chancele, chancege, ifthen, ifyes, ifno, otherwise, also})
    EXPECT_FALSE(ValidPredicate.Contains(op)) << ShowOpcode(op);
  for (OpCodeType op : {table, list, init, endinit, include, variable})
    EXPECT_FALSE(ValidPredicate.Contains(op)) << ShowOpcode(op);
  for (OpCodeType op : {printout, gosubtable, assignment, stop, noop, test, return_})
    EXPECT_TRUE(ValidPredicate.Contains(op)) << ShowOpcode(op);
}

// Only table, variable, include, the exclude block and noop are accepted ahead of the first table.
// List, init, print, roll, endfile and seed are not.
TEST(keywords_sets, what_may_stand_before_the_first_table) {
  for (OpCodeType op : {table, variable, include, exclude, endexc, noop})
    EXPECT_TRUE(ValidKeywordsBeforeTable.Contains(op)) << ShowOpcode(op);
  for (OpCodeType op : {list, init, printout, roll, endfile, seed})
    EXPECT_FALSE(ValidKeywordsBeforeTable.Contains(op)) << ShowOpcode(op);
}

// A list runs until the next table, list or endlist. Init, print, variable and endfile do not end
// it.
TEST(keywords_sets, what_ends_a_list) {
  for (OpCodeType op : {table, list, endlist}) EXPECT_TRUE(UnitEnds.Contains(op)) << ShowOpcode(op);
  for (OpCodeType op : {init, printout, variable, endfile})
    EXPECT_FALSE(UnitEnds.Contains(op)) << ShowOpcode(op);
}

// Vowels holds only the ten ASCII vowel letters, so y and accented letters are out. LegitExpStart
// accepts an opening parenthesis, minus, ASCII digits, < and {. It refuses plus, a bracket,
// letters, a closing parenthesis, space and non-ASCII digits.
TEST(keywords_sets, vowels_and_expression_starts) {
  for (char32_t c : Text(U"AEIOUaeiou")) EXPECT_TRUE(Vowels.Contains(c));
  for (char32_t c : Text(U"yYbB\u00C4\u00E9")) EXPECT_FALSE(Vowels.Contains(c));
  for (char32_t c : Text(U"(-0123456789<{")) EXPECT_TRUE(LegitExpStart.Contains(c));
  for (char32_t c : Text(U"+[a) \u0661")) EXPECT_FALSE(LegitExpStart.Contains(c));
}

}  // namespace
}  // namespace rollwright
