// Character decoding, encoding and case mapping for engine text.
#include "text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include <charconv>
#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rollwright {
namespace {

// Windows-1252 bytes 0x80..0x9F; the five undefined bytes keep their C1 code.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t FromCp1252(unsigned char b) {
  return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char32_t(b);
}

// Reads the multi-byte UTF-8 sequence that starts at bytes[i] (a byte of 0x80
// or above) into `cp` and moves `i` past it; false for a malformed, overlong or
// surrogate sequence, or one cut off by the end.
inline bool DecodeSequence(std::string_view bytes, size_t& i, char32_t& cp) {
  const unsigned char b = bytes[i];
  int extra;
  char32_t min;
  if ((b & 0xE0) == 0xC0) {
    extra = 1;
    cp = b & 0x1F;
    min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2;
    cp = b & 0x0F;
    min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3;
    cp = b & 0x07;
    min = 0x10000;
  } else return false;
  if (i + extra >= bytes.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    unsigned char c = bytes[i + k];
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += size_t(extra) + 1;
  return true;
}

// Widens whole blocks of 16 ASCII bytes from the start of `bytes` into `to`, up
// to the first block holding any other byte; returns how many were widened.
size_t WidenAsciiBlocks(std::string_view bytes, char32_t* to) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= bytes.size(); i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
    if (_mm_movemask_epi8(b) != 0) break;  // a byte with its top bit set
    const __m128i low = _mm_unpacklo_epi8(b, zero), high = _mm_unpackhi_epi8(b, zero);
    auto* out = reinterpret_cast<__m128i*>(to + i);
    _mm_storeu_si128(out, _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high, zero));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high, zero));
  }
#else
  for (; i + 16 <= bytes.size(); i += 16) {
    unsigned char any = 0;
    for (size_t k = 0; k < 16; ++k) any |= static_cast<unsigned char>(bytes[i + k]);
    if (any >= 0x80) break;
    for (size_t k = 0; k < 16; ++k) to[i + k] = static_cast<unsigned char>(bytes[i + k]);
  }
#endif
  return i;
}

// Strict UTF-8 decoding; returns false on any malformed, overlong or surrogate sequence.
bool DecodeUtf8Strict(std::string_view bytes, Text& out) {
  // Written through a pointer into room for the worst case (one character per
  // byte), then cut to size: a push_back per character costs more than the decoding.
  out.resize(bytes.size());
  size_t i = WidenAsciiBlocks(bytes, out.data()), n = bytes.size();
  char32_t* to = out.data() + i;
  auto fail = [&] {
    out.clear();
    return false;
  };
  while (i < n) {
    unsigned char b = bytes[i];
    if (b < 0x80) {
      *to++ = b;
      ++i;
      continue;
    }
    char32_t cp;
    if (!DecodeSequence(bytes, i, cp)) return fail();
    *to++ = cp;
  }
  out.resize(size_t(to - out.data()));
  return true;
}

// Copies whole blocks of 16 ASCII characters from the start of `text` to `to`,
// one byte each, up to the first block holding any other character; returns
// how many were copied. Output lines are almost always ASCII throughout.
size_t NarrowAsciiBlocks(TextView text, char* to) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i beyondAscii = _mm_set1_epi32(~0x7F);
  for (; i + 16 <= text.size(); i += 16) {
    const auto* from = reinterpret_cast<const __m128i*>(text.data() + i);
    const __m128i a = _mm_loadu_si128(from), b = _mm_loadu_si128(from + 1);
    const __m128i c = _mm_loadu_si128(from + 2), d = _mm_loadu_si128(from + 3);
    const __m128i high = _mm_and_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), beyondAscii);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(high, _mm_setzero_si128())) != 0xFFFF) break;
    // Every value is below 0x80, so the saturating packs keep it as it is.
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), bytes);
  }
#else
  for (; i + 16 <= text.size(); i += 16) {
    char32_t any = 0;
    for (size_t k = 0; k < 16; ++k) any |= text[i + k];
    if (any >= 0x80) break;
    for (size_t k = 0; k < 16; ++k) to[i + k] = char(text[i + k]);
  }
#endif
  return i;
}

// Writes the UTF-8 of a character of 0x80 or above; returns where it ends.
// Surrogates and values beyond Unicode become U+FFFD.
char* EncodeCharacter(char32_t c, char* to) {
  if (c < 0x800) {
    *to++ = char(0xC0 | (c >> 6));
    *to++ = char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    *to++ = char(0xE0 | (c >> 12));
    *to++ = char(0x80 | ((c >> 6) & 0x3F));
    *to++ = char(0x80 | (c & 0x3F));
  } else if (c <= 0x10FFFF) {
    *to++ = char(0xF0 | (c >> 18));
    *to++ = char(0x80 | ((c >> 12) & 0x3F));
    *to++ = char(0x80 | ((c >> 6) & 0x3F));
    *to++ = char(0x80 | (c & 0x3F));
  } else {
    *to++ = char(0xEF);
    *to++ = char(0xBF);
    *to++ = char(0xBD);
  }
  return to;
}

}  // namespace

Text DecodeFileBytes(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  Text out;
  if (!DecodeUtf8Strict(bytes, out)) DecodeBytesInto(bytes, false, out);
  return out;
}

Text FromUtf8(std::string_view utf8) { return DecodeFileBytes(utf8); }

void AppendUtf8(std::string& out, TextView text) {
  // Runs of ASCII, the usual case, are written through a pointer into room made
  // for them at once; a push_back per character costs more than the encoding.
  // Text that is ASCII throughout takes one pass.
  size_t i = 0;
  {
    const size_t at = out.size();
    out.resize(at + text.size());
    char* to = out.data() + at;
    i = NarrowAsciiBlocks(text, to);
    while (i < text.size() && text[i] < 0x80) {
      to[i] = char(text[i]);
      ++i;
    }
    out.resize(at + i);
  }
  while (i < text.size()) {
    size_t run = i;
    while (run < text.size() && text[run] < 0x80) ++run;
    if (run > i) {
      const size_t at = out.size();
      out.resize(at + (run - i));
      char* to = out.data() + at;
      for (; i < run; ++i) *to++ = char(text[i]);
      if (i == text.size()) break;
    }
    char buf[kMaxUtf8Bytes];
    out.append(buf, size_t(EncodeCharacter(text[i++], buf) - buf));
  }
}

char* EncodeUtf8(TextView text, char* to) {
  size_t i = NarrowAsciiBlocks(text, to);
  to += i;
  for (; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c < 0x80) *to++ = char(c);
    else to = EncodeCharacter(c, to);
  }
  return to;
}

void StoreCut(Text& to, TextView from, size_t limit) {
  from = from.substr(0, limit);
  const std::less<const char32_t*> before;
  if (!before(from.data(), to.data()) && before(from.data(), to.data() + to.size())) {
    to.assign(from);  // a piece of itself
    return;
  }
  // Out of line, where the limit is not known: inlined where it is, the copy
  // became a block copy instruction that costs more than the names it copies.
  to.clear();
  to.append(from.data(), from.size());
}

std::string ToUtf8(TextView text) {
  std::string out;
  out.reserve(text.size());
  AppendUtf8(out, text);
  return out;
}

char32_t LowerCharBeyondAscii(char32_t c) {
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;            // Latin-1
  if (c >= 0x100 && c <= 0x137) return c | 1;                        // Latin Extended-A pairs
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c == 0x178) return 0xFF;
  if (c == 0x179 || c == 0x17B || c == 0x17D) return c + 1;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;         // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 32;                       // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

char32_t UpperCharBeyondAscii(char32_t c) {
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x137) return c & ~char32_t(1);
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : c - 1;
  if (c >= 0x14A && c <= 0x177) return c & ~char32_t(1);
  if (c == 0x17A || c == 0x17C || c == 0x17E) return c - 1;
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

Text LowerCase(TextView text) {
  Text out(text);
  for (char32_t& c : out) c = LowerChar(c);
  return out;
}

Text UpperCase(TextView text) {
  Text out(text);
  for (char32_t& c : out) c = UpperChar(c);
  return out;
}

Text IntToText(long long value) {
  char buf[24];
  char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  return Text(buf, end);
}

Text NumberToText(double value) {
  char buffer[32];
  const int length = std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return Text(buffer, buffer + length);
}

std::string_view DropByteOrderMark(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return bytes;
}

bool IsStrictUtf8(std::string_view bytes) {
  size_t i = 0, n = bytes.size();
  while (i < n) {
    // Runs of ASCII are the common case: skip them eight bytes at a time.
    while (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp;
    if (!DecodeSequence(bytes, i, cp)) return false;
  }
  return true;
}

namespace {

// Bytes in the sequence that `lead` starts; 1 for ASCII and for bytes that
// cannot start one (the check then fails on them where they stand).
size_t SequenceLength(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// Where an unfinished sequence at the end of `bytes` starts (the size when none does).
size_t UnfinishedTail(std::string_view bytes) {
  for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const unsigned char b = bytes[bytes.size() - back];
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    return SequenceLength(b) > back ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

}  // namespace

void Utf8Checker::Feed(std::string_view bytes) {
  if (!valid_) return;
  if (!carry_.empty()) {
    const size_t length = SequenceLength(static_cast<unsigned char>(carry_[0]));
    const size_t take = std::min(length - carry_.size(), bytes.size());
    carry_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (carry_.size() < length) return;  // a piece shorter than the rest of the sequence
    valid_ = IsStrictUtf8(carry_);
    carry_.clear();
  }
  const size_t tail = UnfinishedTail(bytes);
  valid_ = valid_ && IsStrictUtf8(bytes.substr(0, tail));
  carry_.assign(bytes.substr(tail));
}

void DecodeBytesInto(std::string_view bytes, bool utf8, Text& out) {
  out.clear();
  if (!utf8) {
    out.reserve(bytes.size());
    for (unsigned char b : bytes) out.push_back(FromCp1252(b));
    return;
  }
  // The bytes are known to be valid: DecodeUtf8Strict cannot fail on them.
  if (!DecodeUtf8Strict(bytes, out)) out.clear();
}

}  // namespace rollwright
