// The store of compiled statement texts (see text_store.h).
#include "text_store.h"

#include <cassert>

namespace rollwright {

void TextStore::Reset() {
  bytes_.clear();
  spans_.assign(1, Span{});
  decoded_.clear();
}

void TextStore::ReserveMore(int texts, std::size_t bytes) {
  spans_.reserve(spans_.size() + size_t(texts));
  bytes_.reserve(bytes_.size() + bytes);
}

int TextStore::Add() {
  spans_.push_back(Span{uint32_t(bytes_.size()), 0});
  return Count();
}

int TextStore::AddUtf8(std::string_view utf8) {
  spans_.push_back(Span{uint32_t(bytes_.size()), uint32_t(utf8.size())});
  bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
  return Count();
}

void TextStore::Set(int number, TextView text) {
  assert(Holds(number));
  // The old bytes stay behind unused: texts are replaced only while a file is
  // read, and only a few of them (the roll of an even table, a line-number format).
  Span& span = spans_[size_t(number)];
  encoded_.clear();
  AppendUtf8(encoded_, text);
  span.offset = uint32_t(bytes_.size());
  span.length = uint32_t(encoded_.size());
  bytes_.insert(bytes_.end(), encoded_.begin(), encoded_.end());
  // A text as long as a whole file is not kept twice.
  if (encoded_.capacity() > kLargeBlockBytes) std::string().swap(encoded_);
  if (size_t(number) < decoded_.size() && decoded_[size_t(number)]) *decoded_[size_t(number)] = text;
}

const Text& TextStore::Decode(int number) const {
  assert(number >= 0 && number <= Count());
  const size_t n = size_t(number);
  if (decoded_.size() <= n) decoded_.resize(spans_.size());
  decoded_[n] = std::make_unique<Text>();
  // Written by AppendUtf8 or given as valid UTF-8.
  DecodeBytesInto(Utf8(number), true, *decoded_[n]);
  return *decoded_[n];
}

}  // namespace rollwright
