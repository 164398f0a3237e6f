// The compact records: each bit-field holds the widest value its limit lets
// through, beside neighbours at their widest, and reads back what was written.
#include <gtest/gtest.h>

#include "records.h"

namespace rollwright {
namespace {

TEST(records, a_statement_holds_every_field_at_its_widest) {
  // Each field at its widest and at its least, in turn, while the others hold
  // the opposite: a field too narrow, or one that overlaps another, shows.
  for (bool widest : {true, false}) {
    SCOPED_TRACE(widest ? "widest" : "least");
    TableLineType line;
    line.Operand1Link = widest ? kMostLinked : 0;
    line.AlsoState = widest ? csOtherwise : csNone;
    line.Opcode = widest ? OpCodeType::table : OpCodeType::snake;
    line.Operand2Link = widest ? 0 : kMostLinked;
    line.Operand1Flavor = widest ? ofExpression : ofNoneYet;
    line.Operand2Flavor = widest ? ofNoneYet : ofExpression;
    line.Operand3Flavor = widest ? ofExpression : ofNoneYet;
    line.SourceLine = widest ? kMostLineNumber : 1;
    line.Operand3Link = widest ? 0 : kMostLinked;
    line.SourceFile = widest ? kMostSourceFiles : 0;

    EXPECT_EQ(line.Operand1Link, widest ? kMostLinked : 0);
    EXPECT_EQ(line.AlsoState, widest ? csOtherwise : csNone);
    EXPECT_EQ(line.Opcode, widest ? OpCodeType::table : OpCodeType::snake);
    EXPECT_EQ(line.Operand2Link, widest ? 0 : kMostLinked);
    EXPECT_EQ(line.Operand1Flavor, widest ? ofExpression : ofNoneYet);
    EXPECT_EQ(line.Operand2Flavor, widest ? ofNoneYet : ofExpression);
    EXPECT_EQ(line.Operand3Flavor, widest ? ofExpression : ofNoneYet);
    EXPECT_EQ(line.SourceLine, widest ? kMostLineNumber : 1);
    EXPECT_EQ(line.Operand3Link, widest ? 0 : kMostLinked);
    EXPECT_EQ(line.SourceFile, widest ? kMostSourceFiles : 0);
  }
}

TEST(records, an_entry_holds_its_range_in_full_and_its_numbers_at_their_widest) {
  struct Case {
    int low, high, first, lines, table;
    bool ranged;
  };
  const Case cases[] = {
      {ERRORCODE, MaxInt, kMostItems, 0, kMostItems, true},   // a new entry, last of everything
      {-MaxInt, -1, 0, kMostItems, 1, false},                 // below zero, one long entry
      {MaxInt, MaxInt, 1, 1, kMostItems, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.low);
    TableEntryType entry;
    entry.Low = c.low;
    entry.High = c.high;
    entry.FirstLine = c.first;
    entry.NumLines = c.lines;
    entry.Backlink = c.table;
    entry.Ranged = c.ranged;
    EXPECT_EQ(entry.Low, c.low);
    EXPECT_EQ(entry.High, c.high);
    EXPECT_EQ(entry.FirstLine, c.first);
    EXPECT_EQ(entry.NumLines, c.lines);
    EXPECT_EQ(entry.Backlink, c.table);
    EXPECT_EQ(entry.Ranged, c.ranged);
  }
}

TEST(records, a_new_entry_is_unranged_and_runs_on_every_roll) {
  const TableEntryType entry;
  EXPECT_EQ(entry.Low, ERRORCODE);
  EXPECT_EQ(entry.High, MaxInt);
  EXPECT_FALSE(entry.Ranged);
  EXPECT_EQ(entry.NumLines, 0);
}

}  // namespace
}  // namespace rollwright
