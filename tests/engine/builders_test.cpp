// The structure builders: tables, entries and their sections, lists, operands, name look-ups.
#include <gtest/gtest.h>

#include "capture_host.h"

namespace rollwright {
namespace {

using testing::CaptureHost;

// Drives the builders the way the reader does for each kind of line.
struct BuilderFixture {
  CaptureHost host;
  RandomGenerator random{1};
  Engine engine{host, random};

  BuilderFixture() { engine.Reading().ClearAutoEntry(); }

  // Turns the debug switch on: the engine takes its preferences at the start of a run.
  void EnableDebug() {
    host.prefs.debugcode = true;
    host.prefs.parseonly = true;
    engine.ProcessTable(testing::Request(testing::WriteTempFile("empty.tbl", "")));
    host.lines.clear();
  }

  void Table(const Text& name) {
    if (engine.Reading().TempEntry.NumLines > 0 && engine.Compiled().NumTableHeaders() > 0)
      engine.AttachEntryTo(engine.Reading().Section);
    engine.AddNewTable(name);
  }
  void Statement(const Text& source) {
    engine.Reading().linesource = source;
    engine.AddNewTableLine();
    engine.Compiled().TableLine[engine.Compiled().NumTableLines()].Opcode = OpCodeType::printout;
    engine.IncTempEntryLinecount();
  }
  void Range(int low, int high) {
    if (engine.Reading().TempEntry.NumLines > 0) {
      if (engine.Reading().Section == sePrelim) {
        engine.AttachEntryTo(sePrelim);
        engine.Reading().Section = seMain;
      } else if (engine.Reading().Section == seMain) {
        engine.AttachEntryTo(seMain);
      }
    }
    engine.Reading().TempEntry.Low = low;
    engine.Reading().TempEntry.High = high;
    engine.Reading().TempEntry.Ranged = true;
    engine.Compiled().TableHeader[engine.Compiled().NumTableHeaders()].TotalRangedEntries += 1;
  }
  void InitBlock(std::initializer_list<Text> statements) {
    engine.Reading().Section = seInit;
    for (const Text& s : statements) Statement(s);
    engine.AttachEntryTo(seInit);
    engine.Reading().Section = sePrelim;
  }
  // A roll statement whose text is "even".
  int EvenRoll() {
    engine.AddNewTextOp();
    engine.Reading().AutoEntryRollOp = engine.Compiled().NumTextOps();
    engine.Reading().AutoEntryLow = engine.Reading().AutoEntryHigh = 0;
    return engine.Reading().AutoEntryRollOp;
  }

  const TableHeaderType& Header(int n) const { return engine.Compiled().TableHeader[n]; }
  const TableEntryType& Entry(int n) const { return engine.Compiled().TableEntry[n]; }
};

// ---- Tables and entries ------------------------------------------------------

TEST(builders_tables, a_new_table_starts_clean) {
  BuilderFixture f;
  f.engine.Reading().Section = seInit;
  f.engine.Reading().TempEntry.NumLines = 3;
  f.engine.Reading().TempEntry.Low = 4;
  Text name = U"Treasure Of The Ancient Dragon Kings";  // 36 characters
  f.engine.AddNewTable(name);

  ASSERT_EQ(f.engine.Compiled().NumTableHeaders(), 1);
  const TableHeaderType& t = f.Header(1);
  EXPECT_EQ(t.Name, U"treasure of the ancient dragon k");
  EXPECT_EQ(t.OriginalName, U"Treasure Of The Ancient Dragon K");
  EXPECT_EQ(t.NumInits, 0);
  EXPECT_EQ(t.NumRegulars, 0);
  EXPECT_EQ(t.TotalRangedEntries, 0);
  EXPECT_TRUE(f.engine.Reading().AtLeastOneTable);
  EXPECT_EQ(f.engine.Reading().Section, sePrelim);
  EXPECT_EQ(f.engine.Reading().TempEntry.NumLines, 0);
  EXPECT_EQ(f.engine.Reading().TempEntry.Low, ERRORCODE);
  EXPECT_EQ(f.engine.Reading().TempEntry.High, MaxInt);
}

TEST(builders_entries, statements_before_the_first_range_head_the_regular_run) {
  BuilderFixture f;
  f.Table(U"Treasure");
  f.Statement(U"You find:");
  f.Statement(U".roll <1d6>");
  f.Range(1, 3);
  f.Statement(U"gold");
  f.Range(4, 6);
  f.Statement(U"gems");
  f.engine.CloseoutTable();

  const TableHeaderType& t = f.Header(1);
  EXPECT_EQ(t.NumRegulars, 3);  // two ranges and the unranged head
  EXPECT_EQ(t.TotalRangedEntries, 2);
  ASSERT_EQ(f.engine.Compiled().NumTableEntries(), 3);
  const TableEntryType& head = f.Entry(t.FirstRegular);
  EXPECT_EQ(head.Low, ERRORCODE);
  EXPECT_EQ(head.High, MaxInt);
  EXPECT_FALSE(head.Ranged);
  EXPECT_EQ(head.FirstLine, 1);
  EXPECT_EQ(head.NumLines, 2);
  struct Expected {
    int low, high, firstLine;
  };
  const Expected ranged[] = {{1, 3, 3}, {4, 6, 4}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TableEntryType& e = f.Entry(t.FirstRegular + 1 + i);
    EXPECT_EQ(e.Low, ranged[i].low);
    EXPECT_EQ(e.High, ranged[i].high);
    EXPECT_TRUE(e.Ranged);
    EXPECT_EQ(e.FirstLine, ranged[i].firstLine);
    EXPECT_EQ(e.NumLines, 1);
    EXPECT_EQ(e.Backlink, 1);
  }
  EXPECT_EQ(head.Backlink, 1);
  EXPECT_EQ(f.engine.Reading().TempEntry.NumLines, 0);
}

TEST(builders_entries, a_table_that_starts_with_a_range_has_only_ranged_entries) {
  BuilderFixture f;
  f.Table(U"Weather");
  for (int i = 1; i <= 4; ++i) {
    f.Range(i, i);
    f.Statement(U"weather " + IntToText(i));
  }
  f.engine.CloseoutTable();

  const TableHeaderType& t = f.Header(1);
  EXPECT_EQ(t.NumRegulars, 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.Entry(t.FirstRegular + i).Low, i + 1);
    EXPECT_EQ(f.Entry(t.FirstRegular + i).FirstLine, i + 1);
  }
}

TEST(builders_entries, a_later_init_block_replaces_an_earlier_one) {
  BuilderFixture f;
  f.EnableDebug();  // source texts are kept for the listing
  f.Table(U"Npc");
  f.InitBlock({U".set hp 10"});
  f.InitBlock({U".set hp 20", U".set mp 5"});
  f.Range(1, 2);
  f.Statement(U"orc");
  f.engine.CloseoutTable();

  const TableHeaderType& t = f.Header(1);
  EXPECT_EQ(t.NumInits, 1);
  const TableEntryType& init = f.Entry(t.FirstInit);
  EXPECT_EQ(init.NumLines, 2);
  EXPECT_EQ(f.engine.Compiled().SourceTexts[f.engine.Compiled().TableLine[init.FirstLine].sourcetext], U".set hp 20");
  EXPECT_EQ(t.NumRegulars, 1);
  EXPECT_EQ(f.Entry(t.FirstRegular).Low, 1);
}

TEST(builders_entries, a_later_unranged_entry_starts_the_regular_run_again) {
  // An include line closes the table while its unranged statements are still
  // open; the included file may carry on with more of them.
  BuilderFixture f;
  f.Table(U"Treasure");
  f.Statement(U"You find:");
  f.engine.CloseoutTable();
  f.Statement(U".roll <1d6>");
  f.Range(1, 6);
  f.Statement(U"gold");
  f.engine.CloseoutTable();

  const TableHeaderType& t = f.Header(1);
  ASSERT_EQ(f.engine.Compiled().NumTableEntries(), 3);
  EXPECT_EQ(t.FirstRegular, 2);
  EXPECT_EQ(t.NumRegulars, 2);
  EXPECT_EQ(f.Entry(2).Low, ERRORCODE);
  EXPECT_EQ(f.Entry(3).Low, 1);
}

TEST(builders_entries, each_table_keeps_its_own_entries) {
  BuilderFixture f;
  f.Table(U"First");
  f.Range(1, 2);
  f.Statement(U"a");
  f.Range(3, 4);
  f.Statement(U"b");
  f.Table(U"Second");  // attaches First's last entry to First
  f.Statement(U"c");
  f.engine.CloseoutTable();

  EXPECT_EQ(f.Header(1).NumRegulars, 2);
  EXPECT_EQ(f.Entry(f.Header(1).FirstRegular + 1).Backlink, 1);
  EXPECT_EQ(f.Entry(f.Header(1).FirstRegular + 1).Low, 3);
  EXPECT_EQ(f.Header(2).NumRegulars, 1);
  EXPECT_EQ(f.Entry(f.Header(2).FirstRegular).Backlink, 2);
  EXPECT_EQ(f.Entry(f.Header(2).FirstRegular).Low, ERRORCODE);
}

TEST(builders_entries, closing_inside_an_init_block_attaches_nothing) {
  BuilderFixture f;
  f.Table(U"Npc");
  f.engine.Reading().Section = seInit;
  f.Statement(U".set hp 10");
  f.engine.CloseoutTable();
  EXPECT_EQ(f.engine.Compiled().NumTableEntries(), 0);
}

// Which tables get an ordered run of entries, and which of those a direct index
// by roll: the golden runs ordered_ranges and ordered_sparse_ranges depend on it.
TEST(builders_entries, ordered_ranges_are_found_once_the_file_is_read) {
  BuilderFixture f;
  f.host.prefs.parseonly = true;
  const std::string path = testing::WriteTempFile(
      "ordered.tbl",
      ".table Dense\n.roll <1d6>\n1 a\n2-3 b\n4 c\n5-6 d\n"
      ".table Sparse\n1-100 a\n200 b\n300-900 c\n1000 d\n"
      ".table Unordered\n1 a\n3 b\n2 c\n4 d\n5 e\n"
      ".table Short\n1 a\n2 b\n3 c\n");
  f.engine.ProcessTable(testing::Request(path));
  const TableHeaderType& dense = f.Header(1);
  EXPECT_EQ(dense.OrderedFrom, dense.FirstRegular + 1);  // after the unranged roll entry
  EXPECT_EQ(dense.RollIndexLow, 1);
  EXPECT_EQ(dense.RollIndex, (std::vector<int>{2, 3, 3, 4, 5, 5}));
  EXPECT_EQ(f.Header(2).OrderedFrom, f.Header(2).FirstRegular);
  EXPECT_TRUE(f.Header(2).RollIndex.empty());
  EXPECT_EQ(f.Header(3).OrderedFrom, 0);  // "3, 2" breaks the order; two entries after it are too few
  EXPECT_EQ(f.Header(4).OrderedFrom, 0);
}

// ---- Even rolls --------------------------------------------------------------

TEST(builders_even_roll, the_roll_text_counts_the_auto_entries_when_the_table_ends) {
  struct Case {
    const char* name;
    bool byNextTable;  // else by the end of the file
  };
  for (Case c : {Case{"next table", true}, Case{"end of file", false}}) {
    SCOPED_TRACE(c.name);
    BuilderFixture f;
    f.Table(U"Loot");
    int op = f.EvenRoll();
    for (int i = 1; i <= 5; ++i) {
      f.engine.Reading().AutoEntryLow = f.engine.Reading().AutoEntryHigh = i;
      f.Range(i, i);
      f.Statement(U"item " + IntToText(i));
    }
    EXPECT_EQ(f.engine.Compiled().TextOp[op], U"");  // still open while the table is read
    if (c.byNextTable) f.Table(U"Next");
    else f.engine.CloseoutTable();
    EXPECT_EQ(f.engine.Compiled().TextOp[op], U"<1d5>");
    EXPECT_EQ(f.engine.Reading().AutoEntryRollOp, ERRORCODE);
    EXPECT_EQ(f.engine.Reading().AutoEntryLow, ERRORCODE);
    EXPECT_EQ(f.engine.Reading().AutoEntryHigh, ERRORCODE);
    EXPECT_EQ(f.Header(1).NumRegulars, 5);
  }
}

TEST(builders_even_roll, a_table_without_an_even_roll_leaves_text_operands_alone) {
  BuilderFixture f;
  f.Table(U"Loot");
  f.engine.CreateTextOp(U"<1d6>", 1);
  f.engine.CloseoutTable();
  f.Table(U"Next");
  EXPECT_EQ(f.engine.Compiled().TextOp[1], U"<1d6>");
}

// ---- Lines, lists and operands -----------------------------------------------

TEST(builders_lines, source_texts_are_kept_only_for_the_debug_listing) {
  BuilderFixture f;
  f.Table(U"Loot");
  f.engine.Reading().linesource = U"a gold ring";
  f.engine.AddNewTableLine();
  EXPECT_EQ(f.engine.Compiled().TableLine[1].sourcetext, 0);
}

TEST(builders_lines, a_new_line_is_a_dummy_with_its_source_text) {
  BuilderFixture f;
  f.EnableDebug();  // source texts are kept for the listing
  f.Table(U"Loot");
  f.engine.Reading().linesource = U"~  padded text~";
  f.engine.AddNewTableLine();
  ASSERT_EQ(f.engine.Compiled().NumTableLines(), 1);
  const TableLineType& line = f.engine.Compiled().TableLine[1];
  EXPECT_EQ(f.engine.Compiled().SourceTexts[line.sourcetext], U"~  padded text~");
  EXPECT_EQ(line.SourceLine, MaxInt);
  EXPECT_EQ(line.AlsoState, csNone);
  EXPECT_EQ(line.Opcode, OpCodeType::dummy);
  EXPECT_EQ(line.Operand1Flavor, ofNoneYet);
  EXPECT_EQ(line.Operand3Link, 0);
  EXPECT_EQ(f.engine.Reading().TempEntry.NumLines, 0);  // counted only by IncTempEntryLinecount
}

TEST(builders_lines, debug_lines_trace_lines_list_lines_and_closing) {
  BuilderFixture f;
  f.EnableDebug();
  f.Table(U"Treasure");
  f.Statement(U"Gold coins");
  f.engine.AddNewList(U"Gems");
  f.engine.Reading().linesource = U"1 ruby";
  f.engine.AddNewListLine();
  f.engine.CloseoutTable();
  std::vector<std::string> expected = {
      "Adding line Gold coins as #1 in table treasure",
      "Adding list line 1 ruby as #1 in list gems",
      "AttachEntryTo: sePrelim in CloseoutTable",
  };
  EXPECT_EQ(f.host.lines, expected) << testing::Joined(f.host.lines);
}

TEST(builders_lines, no_debug_lines_while_debug_is_off) {
  BuilderFixture f;
  f.Table(U"Treasure");
  f.Statement(U"Gold coins");
  f.engine.AddNewList(U"Gems");
  f.engine.AddNewListLine();
  f.engine.CloseoutTable();
  EXPECT_TRUE(f.host.lines.empty()) << testing::Joined(f.host.lines);
}

TEST(builders_lists, a_new_list_and_list_line) {
  BuilderFixture f;
  f.engine.AddNewList(U"Gems Of The Deep And Of The Mountains");
  ASSERT_EQ(f.engine.Compiled().NumListHeaders(), 1);
  EXPECT_EQ(f.engine.Compiled().ListHeader[1].Name, U"gems of the deep and of the moun");
  EXPECT_EQ(f.engine.Compiled().ListHeader[1].FirstLine, 0);
  EXPECT_EQ(f.engine.Compiled().ListHeader[1].NumLines, 0);
  f.engine.AddNewListLine();
  const ListLineType& line = f.engine.Compiled().ListLine[1];
  EXPECT_EQ(line.SourceLine, MaxInt);
  EXPECT_EQ(line.Low, ERRORCODE);
  EXPECT_EQ(line.High, MaxInt);
  EXPECT_EQ(line.Xlate, U"");
}

TEST(builders_lists, more_lists_than_the_initial_pool_are_all_found) {
  BuilderFixture f;
  for (int i = 1; i <= 40; ++i) f.engine.AddNewList(U"List" + IntToText(i));
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(f.engine.Compiled().ListNamed(U"LIST" + IntToText(i)), i);
}

struct OperandCase {
  const char* name;
  Text text;
  Text stored;
};

const OperandCase kExpressionCases[] = {
    {"once", U"once", U"1"},
    {"twice_in_capitals", U"TWICE", U"2"},
    {"thrice_capitalised", U"Thrice", U"3"},
    {"word_that_only_begins_with_twice", U"twice more", U"twice more"},
    {"word_that_only_begins_with_once", U"onceover", U"onceover"},
    {"twice_with_a_trailing_space", U"twice ", U"twice "},
    {"dice", U"<1d6>+2", U"<1d6>+2"},
    {"empty", U"", U""},
};

class builders_expression_operand : public ::testing::TestWithParam<OperandCase> {};

TEST_P(builders_expression_operand, reads_count_words_as_numbers) {
  const OperandCase& c = GetParam();
  BuilderFixture f;
  f.Table(U"Loot");
  f.Statement(U".gosub Loot");
  f.engine.CreateExpressionOp(c.text, 2);
  const TableLineType& line = f.engine.Compiled().TableLine[1];
  EXPECT_EQ(line.Operand2Flavor, ofExpression);
  EXPECT_EQ(f.engine.Compiled().TextOp[line.Operand2Link], c.stored);
}

INSTANTIATE_TEST_SUITE_P(builders, builders_expression_operand, ::testing::ValuesIn(kExpressionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(builders_operands, each_builder_points_its_operand_at_a_new_value) {
  BuilderFixture f;
  f.engine.AddNewUserVar(U"Gold", uvInteger);
  f.Table(U"Loot");
  f.Statement(U".add 5 to gold");
  f.engine.CreateNumberOp(3.5, 1);
  f.engine.CreateTextOp(U"  Gold ~", 2);
  f.engine.StuffUserVar(U"{GOLD}", 3);
  const TableLineType& line = f.engine.Compiled().TableLine[1];
  EXPECT_EQ(line.Operand1Flavor, ofNumber);
  EXPECT_EQ(f.engine.Compiled().NumberOp[line.Operand1Link], 3.5);
  EXPECT_EQ(line.Operand2Flavor, ofTextPlus);
  EXPECT_EQ(f.engine.Compiled().TextOp[line.Operand2Link], U"  Gold ~");  // unchanged
  EXPECT_EQ(line.Operand3Flavor, ofVar);
  EXPECT_EQ(line.Operand3Link, 1);
}

TEST(builders_operands, an_unknown_variable_links_to_the_spare_slot) {
  BuilderFixture f;
  f.Table(U"Loot");
  f.Statement(U".add 5 to silver");
  f.engine.StuffUserVar(U"silver", 1);
  EXPECT_EQ(f.engine.Compiled().TableLine[1].Operand1Flavor, ofVar);
  EXPECT_EQ(f.engine.Compiled().TableLine[1].Operand1Link, 0);
}

TEST(builders_operands, a_position_outside_one_to_three_changes_no_line) {
  for (int position : {0, 4, -1}) {
    SCOPED_TRACE(position);
    BuilderFixture f;
    f.Table(U"Loot");
    f.Statement(U".noop");
    f.engine.CreateNumberOp(1, position);
    f.engine.CreateTextOp(U"x", position);
    f.engine.CreateExpressionOp(U"2", position);
    f.engine.StuffUserVar(U"x", position);
    const TableLineType& line = f.engine.Compiled().TableLine[1];
    EXPECT_EQ(line.Operand1Flavor, ofNoneYet);
    EXPECT_EQ(line.Operand2Flavor, ofNoneYet);
    EXPECT_EQ(line.Operand3Flavor, ofNoneYet);
    EXPECT_EQ(f.engine.Compiled().NumNumberOps(), 1);  // the values are still stored
    EXPECT_EQ(f.engine.Compiled().NumTextOps(), 2);
  }
}

// ---- Name look-ups -----------------------------------------------------------

struct LookUpCase {
  const char* name;
  Text lookedUp;
  int number;
};

// Defined in this order: Treasure, Ärger, a 40-character name, loot, LOOT.
const Text kForty = U"Abcdefghij Klmnopqrst Uvwxyzabcd Efghijk";
const LookUpCase kLookUpCases[] = {
    {"exact", U"Treasure", 1},
    {"other_case", U"TREASURE", 1},
    {"non_ascii_lower", U"\u00E4rger", 2},
    {"non_ascii_upper", U"\u00C4RGER", 2},
    {"long_name_by_its_first_32_characters", kForty.substr(0, 32), 3},
    {"long_name_by_its_first_32_in_capitals", U"ABCDEFGHIJ KLMNOPQRST UVWXYZABCD", 3},
    {"long_name_in_full_is_not_found", kForty, ERRORCODE},
    {"last_of_equal_names_wins", U"Loot", 5},
    {"unknown_name", U"dragon", ERRORCODE},
    {"empty_name", U"", ERRORCODE},
    {"name_with_a_trailing_space", U"treasure ", ERRORCODE},
};

class builders_look_up : public ::testing::TestWithParam<LookUpCase> {};

TEST_P(builders_look_up, tables_and_lists_by_name) {
  const LookUpCase& c = GetParam();
  BuilderFixture f;
  for (const Text& name : {Text(U"Treasure"), Text(U"\u00C4rger"), kForty, Text(U"loot"), Text(U"LOOT")}) {
    f.engine.AddNewTable(name);
    f.engine.AddNewList(name);
  }
  EXPECT_EQ(f.engine.Compiled().TableNamed(c.lookedUp), c.number);
  EXPECT_EQ(f.engine.Compiled().ListNamed(c.lookedUp), c.number);
}

INSTANTIATE_TEST_SUITE_P(builders, builders_look_up, ::testing::ValuesIn(kLookUpCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(builders_look_up, tables_and_lists_have_separate_names) {
  BuilderFixture f;
  f.engine.AddNewTable(U"Gems");
  EXPECT_EQ(f.engine.Compiled().ListNamed(U"Gems"), ERRORCODE);
  f.engine.AddNewList(U"Loot");
  EXPECT_EQ(f.engine.Compiled().TableNamed(U"Loot"), ERRORCODE);
}

}  // namespace
}  // namespace rollwright
