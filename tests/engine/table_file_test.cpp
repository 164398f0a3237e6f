// Table files are read a block at a time: lines, line endings and characters
// that straddle two blocks must come out as if the file were read whole.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "capture_host.h"
#include "table_file.h"

namespace rollwright {
namespace {

std::vector<Text> ReadAll(TableFile& file) {
  std::vector<Text> lines;
  Text line;
  while (!file.AtEnd() && file.ReadLine(line)) lines.push_back(line);
  return lines;
}

// Lines of every length from 1 to 600 bytes, each with a two-byte letter and a
// CRLF ending, cross the 64 KiB block boundaries at every kind of position:
// inside a character, between "\r" and "\n", and in the middle of plain text.
TEST(table_file, lines_crossing_blocks_read_as_written) {
  std::string bytes = "\xEF\xBB\xBF";
  std::vector<Text> expected;
  for (int n = 0; bytes.size() < 3 * (256u << 10); ++n) {
    const int length = 1 + n % 600;
    std::string line(size_t(length), char('a' + n % 26));
    line[size_t(length / 2)] = '\xC3';
    line.insert(size_t(length / 2) + 1, "\xA9");
    bytes += line + "\r\n";
    Text text(size_t(length), char32_t('a' + n % 26));
    text[size_t(length / 2)] = U'\u00E9';
    expected.push_back(text);
  }
  bytes += "last line without an ending";
  expected.push_back(U"last line without an ending");

  TableFile file;
  ASSERT_EQ(file.Open(testing::WriteTempFile("blocks.tbl", bytes)), TableFile::OpenResult::Opened);
  EXPECT_EQ(file.ByteSize(), bytes.size());
  EXPECT_EQ(file.LineCount(), expected.size());
  EXPECT_EQ(ReadAll(file), expected);
  Text none;
  EXPECT_FALSE(file.ReadLine(none));
}

// One byte that is not UTF-8, far beyond the first block, makes the whole file
// Windows-1252, the lines already past included.
TEST(table_file, one_stray_byte_anywhere_decides_the_encoding) {
  std::string bytes = "Caf\xC3\xA9\n" + std::string(600'000, 'x') + "\n\xE9t\xE9";
  TableFile file;
  ASSERT_EQ(file.Open(testing::WriteTempFile("stray.tbl", bytes)), TableFile::OpenResult::Opened);
  std::vector<Text> lines = ReadAll(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], U"Caf\u00C3\u00A9");
  EXPECT_EQ(lines[2], U"\u00E9t\u00E9");
}

TEST(table_file, counts_lines_as_the_reader_sees_them) {
  struct Case {
    std::string bytes;
    size_t lines;
  };
  const Case cases[] = {
      {"", 0}, {"\xEF\xBB\xBF", 0}, {"\n", 1}, {"a", 1}, {"a\n", 1}, {"a\nb", 2}, {"a\r\n\r\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    TableFile file;
    ASSERT_EQ(file.Open(testing::WriteTempFile("count.tbl", c.bytes)), TableFile::OpenResult::Opened);
    EXPECT_EQ(file.LineCount(), c.lines);
    EXPECT_EQ(ReadAll(file).size(), c.lines);
  }
}

TEST(table_file, refuses_what_is_not_a_readable_regular_file) {
  TableFile file;
  const auto folder = std::filesystem::temp_directory_path();
  EXPECT_EQ(file.Open((folder / "rollwright-no-such-file.tbl").string()), TableFile::OpenResult::Missing);
  // Refused before they are opened, saying what they are: a named pipe with no
  // writer would block a reader that waited for one, and a device may act on
  // being opened.
  const auto pipe = folder / ("rollwright-pipe-" + std::to_string(::getpid()) + ".tbl");
  std::filesystem::remove(pipe);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string what;
  };
  for (const Case& c : {Case{folder.string(), "a folder"}, Case{pipe.string(), "a named pipe"},
                        Case{"/dev/null", "a device"}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(file.Open(c.path), TableFile::OpenResult::NotRegular);
    EXPECT_EQ(std::string(file.WhatItWas()), c.what);
    EXPECT_FALSE(file.IsOpen());
  }
  std::filesystem::remove(pipe);
  EXPECT_EQ(file.Open(testing::WriteTempFile("big.tbl", std::string(100, 'x')), 99),
            TableFile::OpenResult::TooLarge);
}

}  // namespace
}  // namespace rollwright
