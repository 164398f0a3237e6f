// Text inside the engine: one char32_t per character, converted at the edges.
//
// Table files arrive as UTF-8 or as Windows-1252; output leaves as UTF-8. Keeping
// whole characters inside means positions, widths and the 32/255-character limits
// all count characters, and no scanner ever splits a multi-byte sequence.
#pragma once

#include <string>
#include <string_view>

namespace rollwright {

using Text = std::u32string;
using TextView = std::u32string_view;

// Decodes the bytes of a table file: UTF-8 when they are valid UTF-8 (a leading
// byte-order mark is dropped), otherwise Windows-1252.
Text DecodeFileBytes(std::string_view bytes);

// Decodes UTF-8 text from outside (command lines, paths); invalid input is taken
// as Windows-1252, like a table file.
Text FromUtf8(std::string_view utf8);

// The pieces of DecodeFileBytes, for decoding a file one line at a time: the
// byte-order mark is dropped, the whole file is checked once, and each line is
// then decoded on demand (a line break never falls inside a UTF-8 sequence).
std::string_view DropByteOrderMark(std::string_view bytes);
bool IsStrictUtf8(std::string_view bytes);

// IsStrictUtf8 over bytes that arrive in pieces, as a file read block by block:
// a sequence may be split between two pieces.
class Utf8Checker {
 public:
  void Feed(std::string_view bytes);
  // True when everything fed was valid UTF-8 and no sequence was left unfinished.
  bool Valid() const { return valid_ && carry_.empty(); }

 private:
  bool valid_ = true;
  std::string carry_;  // the start of a sequence that the next piece finishes
};
// Decodes bytes as UTF-8 (they must be valid) or as Windows-1252 into `out`.
void DecodeBytesInto(std::string_view bytes, bool utf8, Text& out);

std::string ToUtf8(TextView text);
void AppendUtf8(std::string& out, TextView text);
// Writes the UTF-8 of `text` from `to`, which has room for kMaxUtf8Bytes a
// character; returns where it ends.
inline constexpr size_t kMaxUtf8Bytes = 4;
char* EncodeUtf8(TextView text, char* to);

// Case mapping for Latin, Greek and Cyrillic letters; every other character is
// its own lower and upper case.
// ASCII, nearly every character a table file holds, is mapped where it is used.
char32_t LowerCharBeyondAscii(char32_t c);
char32_t UpperCharBeyondAscii(char32_t c);
inline char32_t LowerChar(char32_t c) {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
  return LowerCharBeyondAscii(c);
}
inline char32_t UpperChar(char32_t c) {
  if (c < 0x80) return (c >= U'a' && c <= U'z') ? c - 32 : c;
  return UpperCharBeyondAscii(c);
}
Text LowerCase(TextView text);
Text UpperCase(TextView text);

inline bool IsAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
inline bool IsAsciiLetter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Decimal form of an integer, "-" in front when negative.
Text IntToText(long long value);

// Up to 15 significant digits of any number, as in listings and messages.
Text NumberToText(double value);

// Replaces `to` with `from` cut to `limit` characters, reusing its storage:
// cheaper than assign, which must allow for `from` lying inside `to`.
void StoreCut(Text& to, TextView from, size_t limit);

// Cuts a text to at most `limit` characters (the name and line-text limits).
inline Text CutTo(TextView text, size_t limit) {
  return Text(text.substr(0, limit));
}

}  // namespace rollwright
