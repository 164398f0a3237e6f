// The engine's records, enumerations and constants: the plain data that a table
// file is compiled into. Behaviour lives in the engine's operations, not here.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "opcodes.h"
#include "text.h"

namespace rollwright {

// None / not found / not set, wherever a number is expected.
constexpr int ERRORCODE = -2147483647;
// The open upper end of a range, and a line number not yet set.
constexpr int MaxInt = INT_MAX;

constexpr int MAXINCLUDEDEPTH = 7;  // the top file and six nested includes
constexpr int MAXGOSUBDEPTH = 64;
constexpr int MAXTABLELOOPS = 5000;

constexpr char32_t NULLCHAR = U'\0';

constexpr size_t kNameLimit = 32;       // names of tables, lists and variables
constexpr size_t kLineTextLimit = 255;  // stored source lines and list words
constexpr int kDefaultVarPlaces = 2;    // decimals a decimal variable shows

enum OperandFlavorType : unsigned char {
  ofNoneYet,
  ofNumber,
  ofText,
  ofTextPlus,
  ofVar,
  ofExpression
};
enum SectionType : unsigned char { seInit, sePrelim, seMain };
enum UnitType : unsigned char { utTable, utList };
enum OOBactionType : unsigned char { OOBnone, OOBreroll, OOBignore, OOBnext };
enum UserVarFlavorType : unsigned char { uvUnknown, uvInteger, uvDecimal, uvText };
enum RollFlavorType : unsigned char { rfNormal, rfOpen, rfOpenLow, rfOpenHigh };
enum ChanceStateType : unsigned char { csNone, csTrue, csOtherwise };
enum ChanceResultType : unsigned char { crNone, crTrue, crFalse };
enum AutoFindType : unsigned char { afEntry, afNumber, afKeyword };
enum OperatorType : unsigned char { opNone, opGT, opGE, opEQ, opNE, opLE, opLT };
enum MorethanActionType : unsigned char { moInvalid, moReroll, moIgnore, moNext };
enum ExtraCodeType : unsigned char { ekText, ekDecimal, ekBefore, ekAfter, ekFormat, ekInvalid };
enum ParseDiceStateType : unsigned char { LFstart, LFhilo, LFnum, LFsides, LFbonus };
enum ParseRangeStateType : unsigned char { lrLowStart, lrLow, lrHighStart, lrHigh };

// The name of a variable flavor as the listing prints it.
std::string_view ShowUserVarFlavor(UserVarFlavorType flavor);

struct TableHeaderType {
  Text Name;          // lower case, at most 32 characters
  Text OriginalName;  // as written
  int SourceLine = 0;  // where its .table line stands, within its file
  int SourceFile = 0;  // that file's number in the program's SourceFiles
  int FirstInit = 0;
  int NumInits = 0;
  int FirstRegular = 0;
  int NumRegulars = 0;
  int TotalRangedEntries = 0;
  // The first regular entry from which both ends of the ranges never fall
  // again to the last one (0: none); a pass searches those entries instead of
  // looking at each. Set once the file is read.
  int OrderedFrom = 0;
  // For the usual dense ranges of those entries (1, 2, 3-4, ...): by roll from
  // RollIndexLow on, the first of them whose high end reaches the roll.
  int RollIndexLow = 0;
  std::vector<int> RollIndex;
};

// A new entry is unranged (it runs on every roll) until a range is given.
struct TableEntryType {
  int Low = ERRORCODE;
  int High = MaxInt;
  int FirstLine = 0;
  int NumLines = 0;
  int Backlink = 0;
  bool Ranged = false;
};

// A large file holds one of these per statement, so the small fields sit
// together and the source text is kept elsewhere.
struct TableLineType {
  // The number of the source line's text (at most 255 characters) in the
  // engine's SourceTexts, 0 when not kept: only the listing shows it, so it is
  // kept only when debug lines are on.
  int sourcetext = 0;
  int SourceLine = 0;  // within its file
  int SourceFile = 0;  // the file's number in the program's SourceFiles
  ChanceStateType AlsoState = csNone;
  OpCodeType Opcode = OpCodeType::table;
  OperandFlavorType Operand1Flavor = ofNoneYet;
  OperandFlavorType Operand2Flavor = ofNoneYet;
  OperandFlavorType Operand3Flavor = ofNoneYet;
  int Operand1Link = 0;
  int Operand2Link = 0;
  int Operand3Link = 0;
};

struct ListHeaderType {
  Text Name;
  Text OriginalName;
  int FirstLine = 0;
  int NumLines = 0;
};

struct ListLineType {
  int SourceLine = 0;
  int SourceFile = 0;
  int Low = 0;
  int High = 0;
  Text Xlate;
};

// A variable's declaration; its value is the run's (run_state.h).
struct UserVarType {
  Text Name;
  UserVarFlavorType Flavor = uvUnknown;
  int Places = 0;
  int SourceLine = 0;  // where it is declared, within its file; 0 for the system variables
  int SourceFile = 0;
};

struct DiceType {
  int HiLo = 0;
  int Number = 1;
  RollFlavorType RollType = rfNormal;
  int Sides = 6;
  int Op = 0;  // 0 none, 1 add, 2 subtract, 3 multiply, 4 divide
  int Bonus = 0;
};

struct KeywordTableType {
  std::u32string_view Keyword;
  OpCodeType Opcode;
};
struct ExtraKeywordTableType {
  std::u32string_view Keyword;
  ExtraCodeType ExtraCode;
};
struct MorethanActionTableType {
  std::u32string_view Keyword;
  MorethanActionType Code;
};

}  // namespace rollwright
