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

// The widest numbers the compact records below hold, each kept by a limit
// that reports going beyond it: the item limit is kept at or below kMostItems
// (Engine::CheckItemLimit), so no pool of records outgrows it; texts and
// numbers that statements link to stop at kMostLinked (Engine::AddNewTableLine);
// the file size limit keeps line numbers below kMostLineNumber; the reader
// reads no more than kMostSourceFiles files.
constexpr int kMostItems = (1 << 20) - 1;
constexpr int kMostLinked = (1 << 21) - 1;
constexpr int kMostLineNumber = (1 << 27) - 1;
constexpr int kMostSourceFiles = (1 << 13) - 1;

// A new entry is unranged (it runs on every roll) until a range is given. A
// large file holds one per line, so it is packed into 16 bytes: the range in
// full, the numbers of statements and tables in bit-fields that read as int.
// The fields a pass reads are placed to be read in two or three instructions:
// NumLines at the top of its word, FirstLine at the bottom of its own; the
// table, which each statement reads once, crosses the two (placed the other
// way round, the hoard and 3d6+2 runs took 2 % more instructions).
struct __attribute__((packed, aligned(4))) TableEntryType {
  int Low = ERRORCODE;
  int High = MaxInt;
  int FirstLine : 21 = 0;
  bool Ranged : 1 = false;
  int Backlink : 21 = 0;  // the table that holds the entry
  int NumLines : 21 = 0;
};
static_assert(sizeof(TableEntryType) == 16);

// A large file holds one of these per statement, so it is packed into 16
// bytes of bit-fields, which read as int (signed, so that overloads for int
// take them as they took int) and as their enumerations. Every statement that
// runs reads the fields of its first 8 bytes, each placed to be read in two
// instructions (a byte of its own, or the top of a word); the rest cross words
// as they must. A field of an enumeration lies within one byte, where GCC has
// always placed it. The source text the debug listing shows is kept apart
// (Program::SourceTextOf).
struct __attribute__((packed, aligned(4))) TableLineType {
  OpCodeType Opcode : 7 = OpCodeType::table;
  int : 1;
  ChanceStateType AlsoState : 2 = csNone;
  int Operand1Link : 22 = 0;
  OperandFlavorType Operand1Flavor : 3 = ofNoneYet;
  int : 1;
  int SourceLine : 28 = 0;  // within its file
  OperandFlavorType Operand2Flavor : 3 = ofNoneYet;
  OperandFlavorType Operand3Flavor : 3 = ofNoneYet;
  int Operand2Link : 22 = 0;
  int Operand3Link : 22 = 0;
  int SourceFile : 14 = 0;  // the file's number in the program's SourceFiles
};
static_assert(sizeof(TableLineType) == 16);
static_assert(int(OpCodeType::snake) < (1 << 7), "opcodes fit the statement's field");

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
