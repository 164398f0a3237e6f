#include "text.h"

#include "utf8_text.h"

#include <gtest/gtest.h>

namespace rollwright {
namespace {

TEST(text_decoding, utf8_and_windows_1252_give_the_same_characters) {
  EXPECT_EQ(DecodeFileBytes("Caf\xC3\xA9"), U"Caf\u00E9");
  EXPECT_EQ(DecodeFileBytes("Caf\xE9"), U"Caf\u00E9");
  EXPECT_EQ(DecodeFileBytes("\xEF\xBB\xBFGold"), U"Gold");  // byte-order mark dropped
  EXPECT_EQ(DecodeFileBytes("\x80 \x93quoted\x94"), U"\u20AC \u201Cquoted\u201D");
  EXPECT_EQ(DecodeFileBytes("\xF0\x9F\x90\x89"), U"\U0001F409");  // kept, never replaced
}

TEST(text_decoding, malformed_utf8_falls_back_to_windows_1252) {
  EXPECT_EQ(DecodeFileBytes("\xC3"), U"\u00C3");              // truncated sequence
  EXPECT_EQ(DecodeFileBytes("\xC0\xAF"), U"\u00C0\u00AF");    // overlong form
  EXPECT_EQ(DecodeFileBytes("\xED\xA0\x80").size(), 3u);      // encoded surrogate
  EXPECT_EQ(DecodeFileBytes(std::string_view("a\0b", 3)), std::u32string(U"a\0b", 3));
}

// Bytes fed in pieces are judged as the whole would be, wherever a piece ends.
TEST(text_decoding, utf8_checked_in_pieces_agrees_with_the_whole) {
  const std::string_view samples[] = {
      "plain ascii",        "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x89", "\xC3",
      "ab\xE2\x82",          "\xC0\xAF",            "\xED\xA0\x80",
      "\xF0\x9F\x90\x89\x89", "\xE9t\xE9",           "\xF8\x88\x80\x80\x80",
  };
  for (std::string_view whole : samples) {
    for (size_t piece = 1; piece <= 4; ++piece) {
      SCOPED_TRACE(::testing::Message() << "sample " << ::testing::PrintToString(std::string(whole))
                                      << ", pieces of " << piece);
      Utf8Checker checker;
      for (size_t at = 0; at < whole.size(); at += piece) checker.Feed(whole.substr(at, piece));
      EXPECT_EQ(checker.Valid(), IsStrictUtf8(whole));
    }
  }
}

TEST(text_store_cut, cuts_and_copies_even_a_piece_of_itself) {
  Text to = U"old contents";
  StoreCut(to, U"a new table name", 5);
  EXPECT_EQ(to, U"a new");
  StoreCut(to, TextView(to).substr(2), 255);  // the source lies inside the target
  EXPECT_EQ(to, U"new");
}

TEST(text_encoding, round_trips_every_plane) {
  Text sample = U"a\u00E9\u20AC\U0001F409";
  EXPECT_EQ(FromUtf8(ToUtf8(sample)), sample);
  EXPECT_EQ(ToUtf8(U"\u00E9"), "\xC3\xA9");
}

// ASCII is converted many characters at a time; a letter beyond it may stand
// anywhere in such a block, or after it, and must come out the same.
TEST(text_encoding, letters_beyond_ascii_anywhere_in_long_ascii_runs) {
  const Text letters[] = {U"\u00E9", U"\u20AC", U"\U0001F409"};
  for (const Text& letter : letters) {
    for (size_t length = 0; length <= 40; ++length) {
      for (size_t at = 0; at <= length; ++at) {
        Text text(length, U'a');
        for (size_t i = 0; i < length; ++i) text[i] = char32_t(U'a' + i % 26);
        text.insert(at, letter);
        std::string utf8;
        for (char32_t c : text) utf8 += ToUtf8(Text(1, c));  // one character at a time
        SCOPED_TRACE(::testing::Message() << "length " << length << ", letter at " << at);
        EXPECT_EQ(ToUtf8(text), utf8);
        EXPECT_EQ(FromUtf8(utf8), text);
      }
    }
  }
}

// Output bytes copy short pieces in overlapping moves and grow as they go:
// every length, from every offset, must arrive whole and in order.
// Each piece is appended as it stands, and from a buffer padded past its end
// (AppendBlock), whose padding must never reach the bytes kept.
TEST(output_bytes, pieces_of_every_length_arrive_in_order) {
  std::string source;
  for (int k = 0; k < 64; ++k) source.push_back(char(33 + (k * 7) % 90));
  const std::string padded = source + std::string(OutputBytes::kBlock, '#');
  for (const bool block : {false, true}) {
    SCOPED_TRACE(block ? "AppendBlock" : "append");
    OutputBytes bytes;
    std::string expected;
    for (size_t length = 0; length <= 40; ++length) {
      for (size_t from = 0; from + length <= source.size(); from += 5) {
        const std::string_view piece = std::string_view(source).substr(from, length);
        if (block) bytes.AppendBlock(padded.data() + from, length);
        else bytes.append(piece);
        expected.append(piece);
        if (block && length % 3 == 0) {  // lands right after the piece, not after its block
          bytes.push_back('!');
          expected.push_back('!');
        }
      }
    }
    ASSERT_EQ(bytes.view(), expected);
    bytes.EraseFront(3);
    expected.erase(0, 3);
    bytes.push_back('!');
    expected.push_back('!');
    EXPECT_EQ(bytes.view(), expected);
    bytes.Truncate(10);
    EXPECT_EQ(bytes.view(), expected.substr(0, 10));
    bytes.Truncate(50);  // never longer than it is
    EXPECT_EQ(bytes.size(), 10u);
    const OutputBytes copy = bytes;
    EXPECT_EQ(copy.view(), bytes.view());
  }
}

TEST(output_bytes, wide_text_is_encoded_as_utf8_with_its_count) {
  // A surrogate and a value beyond Unicode become U+FFFD.
  Text text = U"a\u00e9\u0431\U0001F600" + Text(40, U'x');
  text += char32_t(0xD800);
  text += char32_t(0x110000);
  Utf8Text out;
  out.Append(text);
  EXPECT_EQ(out.view(), ToUtf8(text));
  EXPECT_EQ(out.view().substr(out.view().size() - 6), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(out.characters, text.size());
}

TEST(text_case, non_ascii_letters_match_without_regard_to_case) {
  EXPECT_EQ(LowerCase(U"\u00C4RGER \u0152UVRE \u0416"), U"\u00E4rger \u0153uvre \u0436");
  EXPECT_EQ(UpperCase(U"\u00E4\u00FF\u03B1"), U"\u00C4\u0178\u0391");
  EXPECT_EQ(LowerChar(U'\u00D7'), U'\u00D7');  // multiplication sign is no letter
  EXPECT_EQ(LowerChar(U'\U0001F409'), U'\U0001F409');
}

}  // namespace
}  // namespace rollwright
