// The reader's state: the file stack, where reading stands, and the table
// entry being built. It lives for the reading of one run's files.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>

#include "records.h"
#include "table_file.h"
#include "text.h"

namespace rollwright {

// The table entry being built, in plain fields: the reader changes them line
// by line, which the program's packed entries would make dearer. A new entry is
// unranged, as TableEntryType's are.
struct EntryBeingRead {
  int Low = ERRORCODE;
  int High = MaxInt;
  int FirstLine = 0;
  int NumLines = 0;
  bool Ranged = false;

  // The entry as the program keeps it, in table `table`.
  TableEntryType Finished(int table) const {
    return TableEntryType{.Low = Low, .High = High, .FirstLine = FirstLine, .Ranged = Ranged,
                          .Backlink = table, .NumLines = NumLines};
  }
};

// The line counter the host shows while a file is read ("1234 lines read."),
// kept as text and counted up in place: every line of a big file sets it, and
// writing the number afresh each time cost more than reading a plain line's
// range.
class LineCounterText {
 public:
  // The counter's text for `lines`, valid until the next call.
  std::string_view For(int lines) {
    // Compared in long long: lines_ may be the largest int.
    if ((long long)lines == (long long)lines_ + 1 && CountUp()) {
      lines_ = lines;
    } else {
      lines_ = lines;
      digits_ = std::size_t(std::to_chars(text_, text_ + kMostDigits, lines).ptr - text_);
      kSuffix.copy(text_ + digits_, kSuffix.size());
    }
    return std::string_view(text_, digits_ + kSuffix.size());
  }

 private:
  static constexpr std::string_view kSuffix = " lines read.";
  static constexpr std::size_t kMostDigits = 11;  // "-2147483648"

  // Adds one to the digits where they stand; false when that needs one digit
  // more, or the text is not yet written.
  bool CountUp() {
    if (digits_ == 0) return false;
    for (std::size_t i = digits_; i-- > 0;) {
      if (text_[i] != '9') {
        ++text_[i];
        return true;
      }
      text_[i] = '0';
    }
    return false;
  }

  int lines_ = 0;
  std::size_t digits_ = 0;
  char text_[kMostDigits + kSuffix.size()] = {};
};

struct ReaderState {
  // ---- The file stack ---------------------------------------------------------
  std::array<TableFile, MAXINCLUDEDEPTH + 1> TableFiles;  // slots 1..7
  int TFtop = 0;                   // the slot being read; slot 1 is the top file
  std::size_t TableBytesRead = 0;  // bytes of all the files read in this run
  bool InExclude = false;          // between .exclude and .endexclude of the top file

  // ---- Where reading stands ----------------------------------------------------
  int CurrentLineNum = 0;         // the line last read, within its own file
  int SourceFile = 0;             // the number of the file being read (Program::SourceFiles)
  int CumulativeLineNum = 0;      // lines read in the run, over all files
  LineCounterText LineCounter;    // the host's text of CumulativeLineNum
  Text linesource;                // the line being compiled, cut to the line-text limit
  bool RecycleLine = false;       // the next turn of the reading loop takes linesource again
  UnitType TypeOfUnit = utTable;  // a table or a list is being read
  Text ListName;                  // the list being read, as written (error messages name it)

  // ---- The table being built ---------------------------------------------------
  bool AtLeastOneTable = false;
  SectionType Section = sePrelim;  // the section of the entry being built
  EntryBeingRead TempEntry;        // the entry being built
  // The statement being compiled stands behind a condition, chance, otherwise
  // or also keyword on the same line, and the AlsoState it then gets.
  bool DoingPredicate = false;
  ChanceStateType ChanceState = csNone;
  // A pending even roll: the number of its text (filled in when the table
  // ends) and the range of the last auto entry; ERRORCODE when none.
  int AutoEntryRollOp = ERRORCODE;
  int AutoEntryLow = ERRORCODE, AutoEntryHigh = ERRORCODE;

  bool ReadingTopFile() const { return TFtop == 1; }
  // Closes every file of the stack and empties it.
  void CloseFiles() {
    for (TableFile& file : TableFiles) file.Close();
    TFtop = 0;
  }
  void ClearAutoEntry() { AutoEntryRollOp = AutoEntryLow = AutoEntryHigh = ERRORCODE; }
};

}  // namespace rollwright
