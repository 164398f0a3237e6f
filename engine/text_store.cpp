// The store of compiled statement texts (see text_store.h).
#include "text_store.h"

#include <cassert>

#include "large_blocks.h"

namespace rollwright {

void TextStore::Reset() {
  bytes_.clear();
  spans_.assign(1, Span{});
  decoded_.clear();
}

void TextStore::ReserveMore(int texts, std::size_t bytes) {
  spans_.reserve(spans_.size() + size_t(texts));
  bytes_.reserve(bytes_.size() + bytes);
  // The bytes stay a string, which AppendUtf8 writes to; they are advised as
  // they lie, which leaves out the partial huge pages at their two ends.
  AdviseLargeBlock(bytes_.data(), bytes_.capacity());
}

int TextStore::Add() {
  spans_.push_back(Span{uint32_t(bytes_.size()), 0});
  return Count();
}

int TextStore::AddUtf8(std::string_view utf8) {
  spans_.push_back(Span{uint32_t(bytes_.size()), uint32_t(utf8.size())});
  bytes_.append(utf8);
  return Count();
}

void TextStore::Set(int number, TextView text) {
  assert(Holds(number));
  // The old bytes stay behind unused: texts are replaced only while a file is
  // read, and only a few of them (the roll of an even table, a line-number format).
  Span& span = spans_[size_t(number)];
  span.offset = uint32_t(bytes_.size());
  AppendUtf8(bytes_, text);
  span.length = uint32_t(bytes_.size() - span.offset);
  if (size_t(number) < decoded_.size() && decoded_[size_t(number)]) *decoded_[size_t(number)] = text;
}

const Text& TextStore::Decode(int number) const {
  assert(number >= 0 && number <= Count());
  const size_t n = size_t(number);
  if (decoded_.size() <= n) decoded_.resize(spans_.size());
  const Span& span = spans_[n];
  decoded_[n] = std::make_unique<Text>();
  // Written by AppendUtf8, so always valid UTF-8.
  DecodeBytesInto(std::string_view(bytes_).substr(span.offset, span.length), true, *decoded_[n]);
  return *decoded_[n];
}

}  // namespace rollwright
