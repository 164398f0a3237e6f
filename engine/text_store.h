// The texts of compiled statements (print texts, roll texts, expressions),
// numbered from 1 like the record pools.
//
// A large table file holds one or more of these per statement, so they are kept
// as UTF-8, one after another in a single buffer: a 70-character line costs 70
// bytes instead of a string of its own at four bytes a character. A text is
// decoded to engine text when a run first asks for it, and kept decoded, so a
// table that runs a million times decodes its texts once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "large_blocks.h"
#include "text.h"

namespace rollwright {

class TextStore {
 public:
  // Empties the store (start of a run).
  void Reset();
  // Appends an empty text and returns its number.
  int Add();
  // Makes room for `texts` more texts of `bytes` bytes in all, so that a store
  // known to grow large grows without copying itself.
  void ReserveMore(int texts, std::size_t bytes);
  // Replaces the text of `number`; other texts keep theirs.
  void Set(int number, TextView text);
  // Appends a text given as UTF-8 (it must be valid) and returns its number:
  // Add and Set in one, without the text passing through engine text.
  int AddUtf8(std::string_view utf8);

  int Count() const { return int(starts_.size()) - 1; }
  bool Holds(int number) const { return number >= 1 && number <= Count(); }

  // The text of `number`. The reference stays valid until the store is reset;
  // a later Set of the same number changes what it reads.
  const Text& operator[](int number) const {
    const size_t n = size_t(number);
    if (n < decoded_.size() && decoded_[n]) return *decoded_[n];
    return Decode(number);
  }
  // The text of `number` as the UTF-8 it is stored in, without decoding it or
  // keeping a decoded copy: for texts read once, as the listing reads them.
  std::string_view Utf8(int number) const {
    if (!moved_.empty()) {
      const auto found = moved_.find(number);
      if (found != moved_.end()) return found->second;
    }
    const size_t n = size_t(number);
    const size_t end = n + 1 < starts_.size() ? starts_[n + 1] : bytes_.size();
    return std::string_view(bytes_.data() + starts_[n], end - starts_[n]);
  }

 private:
  const Text& Decode(int number) const;

  // Fills in the pages a step ahead of the texts of a large block.
  void FillAhead();

  // The texts one after another in the order of their numbers, each ending
  // where the next begins, so a text costs its bytes and one start. In large
  // blocks when a big file is read: a huge page for every whole 2 MiB of its
  // texts rather than a page fault for every 4 KiB. The block is sized from
  // the file, which holds more than its texts, so the pages beyond its huge
  // pages are filled in a step at a time as the texts reach them, not all.
  std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char, BlockFill::ByOwner>> bytes_;
  const char* filledBlock_ = nullptr;  // the block whose pages are filled up to filledTo_
  std::size_t filledTo_ = 0;
  std::vector<uint32_t> starts_ = std::vector<uint32_t>(1);  // slot 0 never holds a text
  // Texts replaced once later texts followed them (the roll of an even table, a
  // line-number format: a few in a file), which no longer fit their place.
  std::unordered_map<int, std::string> moved_;
  std::string encoded_;  // a text being encoded to UTF-8, before it joins bytes_
  // Decoded texts by number, null until first asked for; each text has its own
  // allocation, so that references stay put as the table grows.
  mutable std::vector<std::unique_ptr<Text>> decoded_;
};

}  // namespace rollwright
