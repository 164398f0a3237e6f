// Text on its way out: UTF-8 bytes, with their count of characters kept beside.
//
// Output leaves as UTF-8, so the line in progress and the result of expansion
// are held in that form: a finished line is then copied as it stands, not
// encoded character by character. Widths and limits count characters, which
// the count gives without decoding; nearly all output is ASCII, one byte a
// character, where byte and character positions are the same.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "text.h"

namespace rollwright {

// Whether `b` starts a character (is not a continuation byte of UTF-8).
inline bool StartsUtf8Character(char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; }

// Characters in valid UTF-8.
size_t CountUtf8Characters(std::string_view utf8);
// Bytes of the first `characters` characters of valid UTF-8 (all of it when
// it holds fewer).
size_t Utf8BytesOfCharacters(std::string_view utf8, size_t characters);

// The bytes of output text: a buffer whose appends are inline. The line in
// progress takes several appends of a few bytes at every table call; a
// std::string calls out of line for each, then memcpy, and keeps a
// terminating zero in step. No terminating zero here.
class OutputBytes {
 public:
  OutputBytes() = default;
  OutputBytes(const OutputBytes& other) { append(other.view()); }
  OutputBytes& operator=(const OutputBytes& other) {
    if (this != &other) {
      clear();
      append(other.view());
    }
    return *this;
  }
  OutputBytes(OutputBytes&& other) noexcept
      : data_(std::move(other.data_)), size_(other.size_), capacity_(other.capacity_) {
    other.size_ = other.capacity_ = 0;
  }
  OutputBytes& operator=(OutputBytes&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.size_ = other.capacity_ = 0;
    return *this;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](size_t at) const { return data_[at]; }
  std::string_view view() const { return {data_.get(), size_}; }
  void clear() { size_ = 0; }
  // Keeps the first `size` bytes (all when there are no more).
  void Truncate(size_t size) {
    if (size < size_) size_ = size;
  }
  void push_back(char b) {
    if (size_ == capacity_) Grow(1);
    data_[size_++] = b;
  }
  void append(std::string_view bytes) { CopyBytes(Extend(bytes.size()), bytes.data(), bytes.size()); }
  // The bytes of short pieces that lie in a buffer padded past its end: up to
  // kBlock of them are copied as one block of kBlock bytes, a fixed move of
  // two registers, instead of a choice among copies by length. The bytes
  // past the piece land past the size, where the next append overwrites them.
  static constexpr size_t kBlock = 32;
  // Appends `count` bytes from `from`; at least kBlock bytes from `from` on
  // must be readable.
  void AppendBlock(const char* from, size_t count) {
    if (count > kBlock) return append(std::string_view(from, count));
    if (capacity_ - size_ < kBlock) Grow(kBlock);
    std::memcpy(data_.get() + size_, from, kBlock);
    size_ += count;
  }
  // Adds `count` bytes at the end for the caller to write; returns the first.
  char* Extend(size_t count) {
    if (capacity_ - size_ < count) Grow(count);
    char* at = data_.get() + size_;
    size_ += count;
    return at;
  }
  // Drops the first `count` bytes.
  void EraseFront(size_t count) {
    if (count == 0) return;
    std::memmove(data_.get(), data_.get() + count, size_ - count);
    size_ -= count;
  }

 private:
  void Grow(size_t more);  // room for `more` bytes beyond the size, at least doubling
  // Copies `count` bytes. Nearly every piece is short, and is copied in two
  // overlapping moves of fixed size: cheaper than the call of memcpy, and no
  // byte is read outside the piece. An empty piece (rare) is tested for last,
  // with the long ones, instead of before every copy.
  static void CopyBytes(char* to, const char* from, size_t count) {
    if (count >= 8 && count <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4 && count < 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + count - 4, from + count - 4, 4);
    } else if (count - 1 < 3) {  // 1 to 3; 0 wraps around to the largest size
      to[0] = from[0];
      to[count / 2] = from[count / 2];
      to[count - 1] = from[count - 1];
    } else if (count != 0) {
      std::memcpy(to, from, count);
    }
  }
  std::unique_ptr<char[]> data_;
  size_t size_ = 0, capacity_ = 0;
};

struct Utf8Text {
  OutputBytes bytes;
  size_t characters = 0;

  bool empty() const { return bytes.empty(); }
  void clear() {
    bytes.clear();
    characters = 0;
  }
  std::string_view view() const { return bytes.view(); }
  bool IsAscii() const { return bytes.size() == characters; }

  // Bytes that are known to be UTF-8 of `count` characters (ASCII: one each).
  void AppendEncoded(std::string_view utf8, size_t count) {
    bytes.append(utf8);
    characters += count;
  }
  void AppendAscii(std::string_view ascii) { AppendEncoded(ascii, ascii.size()); }
  void Append(const Utf8Text& other) { AppendEncoded(other.view(), other.characters); }
  void Append(TextView text) {
    if (text.size() <= kShortText && AppendShortAscii(text)) return;
    AppendWide(text);
  }
  void Append(char32_t c) {
    if (c < 0x80) {
      bytes.push_back(char(c));
      ++characters;
    } else {
      Append(TextView(&c, 1));
    }
  }

  // The character `back` characters before the last one (0: the last); the
  // text must hold more than `back` characters.
  char32_t CharacterFromEnd(size_t back) const;
  // Drops the first `byteCount` bytes, holding `charCount` characters.
  void EraseFront(size_t byteCount, size_t charCount) {
    bytes.EraseFront(byteCount);
    characters -= charCount;
  }

 private:
  void AppendWide(TextView text);  // any text, encoded
  // A few characters of ASCII (a space held for an article, a short value)
  // are narrowed on the stack and appended at once: AppendUtf8 makes room
  // for any text first, which costs more than such a text.
  static constexpr size_t kShortText = 16;
  bool AppendShortAscii(TextView text) {
    char narrow[kShortText];
    for (size_t k = 0; k < text.size(); ++k) {
      if (text[k] >= 0x80) return false;
      narrow[k] = char(text[k]);
    }
    AppendAscii(std::string_view(narrow, text.size()));
    return true;
  }
};

}  // namespace rollwright
