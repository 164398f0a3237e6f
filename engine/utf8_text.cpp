// Output text as UTF-8 with its character count (see utf8_text.h).
#include "utf8_text.h"

namespace rollwright {

size_t CountUtf8Characters(std::string_view utf8) {
  size_t count = 0;
  for (char b : utf8) count += StartsUtf8Character(b);
  return count;
}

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
  char32_t c = lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) c = (c << 6) | (byte(at + size_t(k)) & 0x3F);
  return c;
}

}  // namespace rollwright
