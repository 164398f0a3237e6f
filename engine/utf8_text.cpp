// Output text as UTF-8 with its character count (see utf8_text.h).
#include "utf8_text.h"

namespace rollwright {

// Each character has exactly one byte that is not a continuation byte, so counting those bytes
// counts the characters.
size_t CountUtf8Characters(std::string_view utf8) {
  size_t count = 0;
  for (char b : utf8) count += StartsUtf8Character(b);
  return count;
}

// Stops at the lead byte of the character that follows the first `characters` characters, so that
// character's bytes are not included. For "aéb" and 2 characters, it stops at the 'b' and returns
// 3.
size_t Utf8BytesOfCharacters(std::string_view utf8, size_t characters) {
  size_t at = 0;
  for (; at < utf8.size(); ++at) {
    if (StartsUtf8Character(utf8[at])) {
      if (characters == 0) return at;
      --characters;
    }
  }
  return at;
}

// 64 bytes at first, then double the capacity, unless `more` needs still more: with size 60,
// capacity 64 and `more` 100, the new capacity is 160.
void OutputBytes::Grow(size_t more) {
  size_t capacity = capacity_ < 64 ? 64 : 2 * capacity_;
  if (capacity - size_ < more) capacity = size_ + more;
  std::unique_ptr<char[]> grown(new char[capacity]);
  if (size_ != 0) std::memcpy(grown.get(), data_.get(), size_);
  data_ = std::move(grown);
  capacity_ = capacity;
}

// Makes room for the longest possible encoding first, then gives back the bytes the encoder did
// not write.
void Utf8Text::AppendWide(TextView text) {
  char* const start = bytes.Extend(kMaxUtf8Bytes * text.size());
  char* const end = EncodeUtf8(text, start);
  bytes.Truncate(bytes.size() - kMaxUtf8Bytes * text.size() + size_t(end - start));
  characters += text.size();
}

// Moves back over continuation bytes to reach each lead byte, and stops after `back` further
// characters.
char32_t Utf8Text::CharacterFromEnd(size_t back) const {
  size_t at = bytes.size();
  for (;;) {
    do --at;
    while (at > 0 && !StartsUtf8Character(bytes[at]));
    if (back-- == 0) break;
  }
  // The bytes were written by AppendUtf8: whole, valid sequences.
  const auto byte = [&](size_t k) { return char32_t(static_cast<unsigned char>(bytes[k])); };
  const char32_t lead = byte(at);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  // Keeps the payload bits of the lead byte: 5 bits for a two-byte sequence, 4 for three and 3 for
  // four. For é (C3 A9), 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 is 0xE9.
  char32_t c = lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) c = (c << 6) | (byte(at + size_t(k)) & 0x3F);
  return c;
}

}  // namespace rollwright
