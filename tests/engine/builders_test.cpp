// The structure builders, as the reader drives them: tables, entries and their
// sections, even rolls, statements, lists, and the look-ups by name.
#include "name_index.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "capture_host.h"

namespace rollwright {
namespace {

using testing::KeptRun;
using testing::TempFolder;

// The program read from one file (parse-only), kept to look into.
struct Read {
  // Wraps a path so the constructor for an already written file cannot be mixed up with the one
  // that takes source text.
  struct File {
    std::string path;
  };
  // Reads `source` as test.tbl.
  explicit Read(const std::string& source, bool debug = true)
      : Read(File{testing::WriteTempFile("test.tbl", source)}, debug) {}
  // Reads the file through KeptRun. Both option sets stop before any pass. EXPECT rather than
  // ASSERT lets the test go on and prints the run's error if reading failed.
  Read(const File& file, bool debug) : run(file.path, Options(debug)) {
    EXPECT_TRUE(run.finished) << run.error;
  }

  // With debug on, a parse-only run keeps source texts and sends debug lines to run.host.lines.
  // With debug off, count 0 keeps neither.
  static testing::RunOptions Options(bool debug) {
    // Without debug lines a run of count 0 reads the file and runs no pass.
    return debug ? testing::RunOptions{.parseOnly = true} : testing::RunOptions{.count = 0};
  }
  // The compiled program. Its tables and entries are numbered from 1, so Header(1) is the first
  // table.
  const Program& program() const { return run.engine.Compiled(); }
  const TableHeaderType& Header(int n) const { return program().TableHeader[n]; }
  const TableEntryType& Entry(int n) const { return program().TableEntry[n]; }

  KeptRun run;
};

// ---- Tables and entries ------------------------------------------------------

TEST(builders_tables, a_new_table_starts_clean) {
  // The name has 34 characters. Name keeps the first 32 in lower case, and OriginalName keeps the
  // same 32 in their own case.
  Read r(".table TreasureOfTheAncientDragonKingsXyz\n");  // 34 characters
  ASSERT_EQ(r.program().NumTableHeaders(), 1);
  const TableHeaderType& t = r.Header(1);
  EXPECT_EQ(t.Name, U"treasureoftheancientdragonkingsx");
  EXPECT_EQ(t.OriginalName, U"TreasureOfTheAncientDragonKingsX");
  EXPECT_EQ(t.NumInits, 0);
  EXPECT_EQ(t.NumRegulars, 0);
  EXPECT_EQ(t.TotalRangedEntries, 0);
  // After reading, the reader's temporary entry is reset to Low ERRORCODE and High MaxInt, the
  // same values an unranged entry carries.
  const ReaderState& reader = r.run.engine.Reading();
  EXPECT_TRUE(reader.AtLeastOneTable);
  EXPECT_EQ(reader.Section, sePrelim);
  EXPECT_EQ(reader.TempEntry.NumLines, 0);
  EXPECT_EQ(reader.TempEntry.Low, ERRORCODE);
  EXPECT_EQ(reader.TempEntry.High, MaxInt);
}

TEST(builders_entries, statements_before_the_first_range_head_the_regular_run) {
  // "You find:" and ".roll <1d6>" are statements 1 and 2, and they form the unranged head. The
  // ranges are statements 3 and 4.
  Read r(".table Treasure\nYou find:\n.roll <1d6>\n1-3 gold\n4-6 gems\n");
  const TableHeaderType& t = r.Header(1);
  // NumRegulars counts the unranged head, while TotalRangedEntries counts only the ranged entries.
  EXPECT_EQ(t.NumRegulars, 3);  // two ranges and the unranged head
  EXPECT_EQ(t.TotalRangedEntries, 2);
  ASSERT_EQ(r.program().NumTableEntries(), 3);
  const TableEntryType& head = r.Entry(t.FirstRegular);
  EXPECT_EQ(head.Low, ERRORCODE);
  EXPECT_EQ(head.High, MaxInt);
  EXPECT_FALSE(head.Ranged);
  EXPECT_EQ(head.FirstLine, 1);
  EXPECT_EQ(head.NumLines, 2);
  // Backlink holds the number of the owning table, here 1.
  EXPECT_EQ(head.Backlink, 1);
  struct Expected {
    int low, high, firstLine;
  };
  const Expected ranged[] = {{1, 3, 3}, {4, 6, 4}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TableEntryType& e = r.Entry(t.FirstRegular + 1 + i);
    EXPECT_EQ(e.Low, ranged[i].low);
    EXPECT_EQ(e.High, ranged[i].high);
    EXPECT_TRUE(e.Ranged);
    EXPECT_EQ(e.FirstLine, ranged[i].firstLine);
    EXPECT_EQ(e.NumLines, 1);
    EXPECT_EQ(e.Backlink, 1);
  }
}

// When the first statement has a range, no unranged head is made. Entry i therefore has Low i+1
// and starts at statement i+1.
TEST(builders_entries, a_table_that_starts_with_a_range_has_only_ranged_entries) {
  Read r(".table Weather\n1 weather 1\n2 weather 2\n3 weather 3\n4 weather 4\n");
  const TableHeaderType& t = r.Header(1);
  EXPECT_EQ(t.NumRegulars, 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.Entry(t.FirstRegular + i).Low, i + 1);
    EXPECT_EQ(r.Entry(t.FirstRegular + i).FirstLine, i + 1);
  }
}

// NumInits stays 1, and the init entry holds only the second block's two statements. Its first
// source text is readable because debug keeps source texts.
TEST(builders_entries, a_later_init_block_replaces_an_earlier_one) {
  Read r(
      ".var hp\n.var mp\n.table Npc\n.init\n.set hp 10\n.endinit\n"
      ".init\n.set hp 20\n.set mp 5\n.endinit\n1-2 orc\n");
  const TableHeaderType& t = r.Header(1);
  EXPECT_EQ(t.NumInits, 1);
  const TableEntryType& init = r.Entry(t.FirstInit);
  EXPECT_EQ(init.NumLines, 2);
  EXPECT_EQ(r.program().SourceTextOf(init.FirstLine), ".set hp 20");
  EXPECT_EQ(t.NumRegulars, 1);
  EXPECT_EQ(r.Entry(t.FirstRegular).Low, 1);
}

TEST(builders_entries, a_later_unranged_entry_starts_the_regular_run_again) {
  // An include line closes the table while its unranged statements are still
  // open; the included file may carry on with more of them.
  TempFolder folder;
  folder.Write("more.tbl", ".roll <1d6>\n1-6 gold\n");
  Read r(Read::File{folder.Write("top.tbl", ".table Treasure\nYou find:\n.include more\n")}, true);
  const TableHeaderType& t = r.Header(1);
  ASSERT_EQ(r.program().NumTableEntries(), 3);
  // Entry 1 is the "You find:" head closed by the include. The unranged entry begun in more.tbl,
  // entry 2, starts the regular run again, which leaves entry 1 outside the count of 2.
  EXPECT_EQ(t.FirstRegular, 2);
  EXPECT_EQ(t.NumRegulars, 2);
  EXPECT_EQ(r.Entry(2).Low, ERRORCODE);
  EXPECT_EQ(r.Entry(3).Low, 1);
}

// Each entry's Backlink names its own table. The second table's only entry, "c", has no range, so
// its Low is ERRORCODE.
TEST(builders_entries, each_table_keeps_its_own_entries) {
  Read r(".table First\n1-2 a\n3-4 b\n.table Second\nc\n");
  EXPECT_EQ(r.Header(1).NumRegulars, 2);
  EXPECT_EQ(r.Entry(r.Header(1).FirstRegular + 1).Backlink, 1);
  EXPECT_EQ(r.Entry(r.Header(1).FirstRegular + 1).Low, 3);
  EXPECT_EQ(r.Header(2).NumRegulars, 1);
  EXPECT_EQ(r.Entry(r.Header(2).FirstRegular).Backlink, 2);
  EXPECT_EQ(r.Entry(r.Header(2).FirstRegular).Low, ERRORCODE);
}

// An init block with no .endinit before the file ends leaves no entry at all.
TEST(builders_entries, a_file_that_ends_inside_an_init_block_attaches_nothing) {
  Read r(".var hp\n.table Npc\n.init\n.set hp 10\n");
  EXPECT_EQ(r.program().NumTableEntries(), 0);
}

// Which tables get an ordered run of entries, and which of those a direct index
// by roll: the golden runs ordered_ranges and ordered_sparse_ranges depend on it.
// The index is built only for a run that may make passes.
TEST(builders_entries, ordered_ranges_are_found_once_the_file_is_read) {
  // Dense has an unranged roll entry, then ranges that run on without a gap. Sparse rises but
  // leaves gaps. Unordered falls at "3, 2". Short has three entries.
  const std::string source =
      ".table Dense\n.roll <1d6>\n1 a\n2-3 b\n4 c\n5-6 d\n"
      ".table Sparse\n1-100 a\n200 b\n300-900 c\n1000 d\n"
      ".table Unordered\n1 a\n3 b\n2 c\n4 d\n5 e\n"
      ".table Short\n1 a\n2 b\n3 c\n";
  Read r(source);
  // The parse-only run makes no passes and so builds no roll index. The second run, with count 1,
  // builds it.
  EXPECT_TRUE(r.Header(1).RollIndex.empty());  // no passes, no index
  testing::KeptRun passes(testing::WriteTempFile("test.tbl", source), {.count = 1});
  ASSERT_TRUE(passes.finished) << passes.error;
  const Program& program = passes.engine.Compiled();
  const TableHeaderType& dense = program.TableHeader[1];
  EXPECT_EQ(dense.OrderedFrom, dense.FirstRegular + 1);  // after the unranged roll entry
  EXPECT_EQ(dense.RollIndexLow, 1);
  // Rolls 1 to 6, starting from RollIndexLow 1, map to entry numbers. Entry 1 is the roll head, so
  // roll 1 gives entry 2, rolls 2 and 3 give entry 3 ("2-3 b"), roll 4 gives entry 4 and rolls 5
  // and 6 give entry 5.
  EXPECT_EQ(dense.RollIndex, (std::vector<int>{2, 3, 3, 4, 5, 5}));
  // Sparse is ordered from its first entry, since it has no head, but it gets no direct index.
  EXPECT_EQ(program.TableHeader[2].OrderedFrom, program.TableHeader[2].FirstRegular);
  EXPECT_TRUE(program.TableHeader[2].RollIndex.empty());
  // "3, 2" breaks the order; two entries after it are too few.
  for (const TableHeaderType* header : {&r.Header(3), &program.TableHeader[3], &r.Header(4),
                                        &program.TableHeader[4]})
    EXPECT_EQ(header->OrderedFrom, 0);
  // The ordered run is found the same way whether or not passes follow.
  EXPECT_EQ(r.Header(1).OrderedFrom, dense.OrderedFrom);
}

// ---- Even rolls --------------------------------------------------------------

TEST(builders_even_roll, the_roll_text_counts_the_auto_entries_when_the_table_ends) {
  // The table is closed once by the next table and once by the end of the file. Both must give the
  // same result.
  for (const char* after : {".table Next\n", ""}) {  // ended by the next table, or by the file
    SCOPED_TRACE(after);
    // Four auto entries give a roll of <1d5>. The sides add up as 1+1+2+1 when the ".2" entry
    // takes two of them.
    Read r(std::string(".table Loot\n.roll even\n.e item 1\n.e item 2\n.2 item 3\n.e item 4\n") +
           after);
    const TableLineType& roll = r.program().TableLine[1];
    ASSERT_EQ(roll.Opcode, OpCodeType::roll);
    EXPECT_EQ(r.program().TextOp[roll.Operand1Link], U"<1d5>");
    // Once the table has closed, every auto-entry field of the reader is back to ERRORCODE.
    EXPECT_EQ(r.run.engine.Reading().AutoEntryRollOp, ERRORCODE);
    EXPECT_EQ(r.run.engine.Reading().AutoEntryLow, ERRORCODE);
    EXPECT_EQ(r.run.engine.Reading().AutoEntryHigh, ERRORCODE);
    EXPECT_EQ(r.Header(1).NumRegulars, 5);  // the roll's unranged entry and four auto entries
  }
}

TEST(builders_even_roll, a_table_without_an_even_roll_keeps_its_roll_text) {
  Read r(".table Loot\n.roll <1d6>\n1 a\n.table Next\n");
  // The roll text stays as written when the table has no even roll.
  EXPECT_EQ(r.program().TextOp[r.program().TableLine[1].Operand1Link], U"<1d6>");
}

// ---- Lines and lists -------------------------------------------------------------

TEST(builders_lines, source_texts_are_kept_only_for_the_debug_listing) {
  // With debug off, no source text is kept, and SourceTextOf gives "".
  Read quiet(".table Loot\na gold ring\n", /*debug=*/false);
  EXPECT_EQ(quiet.program().SourceTextOf(1), "");
  Read listed(".table Loot\na gold ring\n");
  EXPECT_EQ(listed.program().SourceTextOf(1), "a gold ring");
}

TEST(builders_lines, a_statement_that_compiles_to_nothing_is_a_dummy) {
  Read r(".table Loot\n\n.test to the castle\n");
  ASSERT_EQ(r.program().NumTableLines(), 1);
  const TableLineType& line = r.program().TableLine[1];
  EXPECT_EQ(r.program().SourceTextOf(1), ".test to the castle");
  EXPECT_EQ(line.SourceLine, 3);
  EXPECT_EQ(line.AlsoState, csNone);
  EXPECT_EQ(line.Opcode, OpCodeType::dummy);
  EXPECT_EQ(line.Operand1Flavor, ofNoneYet);
  EXPECT_EQ(line.Operand3Link, 0);
}

TEST(builders_lines, debug_lines_trace_lines_list_lines_and_closing) {
  Read list(".table Treasure\nGold coins\n.list Gems\n1 ruby\n");
  const std::vector<std::string>& lines = list.run.host.lines;
  // Finds the first line equal to the given text. Comparing two iterators then checks which debug
  // line came first.
  auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
  ASSERT_NE(at("Adding line Gold coins as #1 in table treasure"), lines.end())
      << testing::Joined(lines);
  ASSERT_NE(at("Adding list line 1 ruby as #1 in list gems"), lines.end());
  EXPECT_LT(at("Adding line Gold coins as #1 in table treasure"),
            at("Adding list line 1 ruby as #1 in list gems"));

  // A file that ends inside a table still produces the closing debug line, which names the
  // sePrelim section.
  Read closed(".table Treasure\nGold coins\n");  // the file ends inside the table
  EXPECT_NE(std::find(closed.run.host.lines.begin(), closed.run.host.lines.end(),
                      "AttachEntryTo: sePrelim in CloseoutTable"),
            closed.run.host.lines.end());
}

TEST(builders_lines, no_debug_lines_while_debug_is_off) {
  Read r(".table Treasure\nGold coins\n.list Gems\n1 ruby\n", /*debug=*/false);
  EXPECT_TRUE(r.run.host.lines.empty()) << testing::Joined(r.run.host.lines);
}

TEST(builders_lists, a_new_list_and_list_line) {
  // "-2--1" is a range whose low and high are both negative. The list name is cut to 32 characters
  // and lowered, as table names are.
  Read r(".table t\n.list GemsOfTheDeepAndOfTheMountainsXyz\n-2--1 ruby\n");
  ASSERT_EQ(r.program().NumListHeaders(), 1);
  const ListHeaderType& list = r.program().ListHeader[1];
  EXPECT_EQ(list.Name, U"gemsofthedeepandofthemountainsxy");
  EXPECT_EQ(list.FirstLine, 1);
  EXPECT_EQ(list.NumLines, 1);
  const ListLineType& line = r.program().ListLine[1];
  EXPECT_EQ(line.SourceLine, 3);
  EXPECT_EQ(line.Low, -2);
  EXPECT_EQ(line.High, -1);
  EXPECT_EQ(line.Xlate, U"ruby");
}

TEST(builders_lists, more_lists_than_the_initial_pool_are_all_found) {
  std::string source = ".table t\n";
  // Forty lists, each named in mixed case. Every one must be found again by its upper-case name.
  for (int i = 1; i <= 40; ++i) source += ".list List" + std::to_string(i) + "\n1 x\n";
  Read r(source);
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(r.program().ListNamed(U"LIST" + IntToText(i)), i);
}

// ---- Name look-ups -----------------------------------------------------------

struct LookUpCase {
  const char* name;
  Text lookedUp;
  int number;
};

// Defined in this order: Treasure, Ärger, a 40-character name.
const Text kForty = U"AbcdefghijKlmnopqrstUvwxyzabcdEfghijklmn";
// Look-ups ignore case, non-ASCII letters included. A long name is found only by its first 32
// characters, in any case, and the full 40 are not found. A trailing space is not trimmed, and an
// empty or unknown name gives ERRORCODE.
const LookUpCase kLookUpCases[] = {
    {"exact", U"Treasure", 1},
    {"other_case", U"TREASURE", 1},
    {"non_ascii_lower", U"\u00E4rger", 2},
    {"non_ascii_upper", U"\u00C4RGER", 2},
    {"long_name_by_its_first_32_characters", kForty.substr(0, 32), 3},
    {"long_name_by_its_first_32_in_capitals", U"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF", 3},
    {"long_name_in_full_is_not_found", kForty, ERRORCODE},
    {"unknown_name", U"dragon", ERRORCODE},
    {"empty_name", U"", ERRORCODE},
    {"name_with_a_trailing_space", U"treasure ", ERRORCODE},
};

class builders_look_up : public ::testing::TestWithParam<LookUpCase> {};

TEST_P(builders_look_up, tables_and_lists_by_name) {
  const LookUpCase& c = GetParam();
  std::string tables, lists;
  // The same three names are defined as tables and as lists in the same order, so one expected
  // number holds for both look-ups.
  for (const Text& name : {Text(U"Treasure"), Text(U"\u00C4rger"), kForty}) {
    tables += ".table " + ToUtf8(name) + "\n";
    lists += ".list " + ToUtf8(name) + "\n1 x\n";
  }
  Read r(tables + lists);
  EXPECT_EQ(r.program().TableNamed(c.lookedUp), c.number);
  EXPECT_EQ(r.program().ListNamed(c.lookedUp), c.number);
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(builders, builders_look_up, ::testing::ValuesIn(kLookUpCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A name defined only as a table is not found as a list, and the other way round.
TEST(builders_look_up, tables_and_lists_have_separate_names) {
  Read r(".table Gems\n.list Loot\n1 x\n");
  EXPECT_EQ(r.program().ListNamed(U"Gems"), ERRORCODE);
  EXPECT_EQ(r.program().TableNamed(U"Loot"), ERRORCODE);
}

// Setting a name again in another case replaces its number. Find's second argument is returned
// when the name is absent. The hundred further names make the index grow around the first one, and
// Clear removes every name.
TEST(name_index, the_last_of_equal_names_wins_and_case_does_not_matter) {
  NameIndex index;
  index.Set(U"loot", 4);
  index.Set(U"LOOT", 5);
  for (int i = 0; i < 100; ++i) index.Set(U"table" + IntToText(i), 10 + i);  // grows around them
  EXPECT_EQ(index.Find(U"Loot", -1), 5);
  EXPECT_EQ(index.Find(U"TABLE42", -1), 52);
  EXPECT_EQ(index.Find(U"lootx", -1), -1);
  index.Clear();
  EXPECT_EQ(index.Find(U"loot", -1), -1);
}

}  // namespace
}  // namespace rollwright
