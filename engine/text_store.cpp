// The store of compiled statement texts (see text_store.h).
#include "text_store.h"

#include <algorithm>
#include <cassert>

namespace rollwright {

void TextStore::Reset() {
  bytes_.clear();
  filledBlock_ = nullptr;
  filledTo_ = 0;
  starts_.assign(1, 0);
  moved_.clear();
  decoded_.clear();
}

void TextStore::ReserveMore(int texts, std::size_t bytes) {
  starts_.reserve(starts_.size() + size_t(texts));
  bytes_.reserve(bytes_.size() + bytes);
}

int TextStore::Add() {
  starts_.push_back(uint32_t(bytes_.size()));
  return Count();
}

int TextStore::AddUtf8(std::string_view utf8) {
  starts_.push_back(uint32_t(bytes_.size()));
  bytes_.append(utf8.data(), utf8.size());
  if (bytes_.size() > filledTo_ || bytes_.data() != filledBlock_) FillAhead();
  return Count();
}

void TextStore::FillAhead() {
  constexpr std::size_t kStep = std::size_t(64) << 10;
  if (bytes_.data() != filledBlock_) {
    // A new block: moving the texts there wrote their pages, and a small
    // block comes from the usual allocator, which fills nothing in.
    filledBlock_ = bytes_.data();
    filledTo_ = bytes_.capacity() < kFilledBlockBytes ? bytes_.capacity() : bytes_.size();
  }
  if (bytes_.size() < filledTo_) return;
  const std::size_t to = std::min(bytes_.capacity(), bytes_.size() + kStep);
  FillPages(bytes_.data() + filledTo_, to - filledTo_);
  filledTo_ = to;
}

void TextStore::Set(int number, TextView text) {
  assert(Holds(number));
  const size_t n = size_t(number);
  if (number == Count() && !moved_.contains(number)) {
    // The last text, as a text is nearly always set: right after its Add.
    encoded_.clear();
    AppendUtf8(encoded_, text);
    bytes_.resize(starts_[n]);
    bytes_.append(encoded_.data(), encoded_.size());
    if (bytes_.size() > filledTo_ || bytes_.data() != filledBlock_) FillAhead();
    // A text as long as a whole file is not kept twice.
    if (encoded_.capacity() > kLargeBlockBytes) std::string().swap(encoded_);
  } else {
    std::string& moved = moved_[number];
    moved.clear();
    AppendUtf8(moved, text);
  }
  if (n < decoded_.size() && decoded_[n]) *decoded_[n] = text;
}

const Text& TextStore::Decode(int number) const {
  assert(number >= 0 && number <= Count());
  const size_t n = size_t(number);
  if (decoded_.size() <= n) decoded_.resize(starts_.size());
  decoded_[n] = std::make_unique<Text>();
  // Written by AppendUtf8 or given as valid UTF-8.
  DecodeBytesInto(Utf8(number), true, *decoded_[n]);
  return *decoded_[n];
}

}  // namespace rollwright
