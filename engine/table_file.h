// One table file of the reader's file stack, handed out line by line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "text.h"

namespace rollwright {

// Most bytes of table files one run reads: a file, and a file with all it
// includes, nested or one after the other, together. A bigger file is refused
// before it is read, so a hostile file cannot exhaust memory or time.
constexpr std::size_t kMaxTableFileBytes = 64u << 20;

// The file is read twice, a block at a time, and never held whole: once when
// it is opened, to measure it and decide its encoding (UTF-8 when all of it is
// valid UTF-8, else Windows-1252), and again as its lines are read.
class TableFile {
 public:
  enum class OpenResult { Opened, Missing, NotRegular, TooLarge };

  TableFile() = default;
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;
  // A moved file passes its descriptor on; a file moved onto is closed first.
  TableFile(TableFile&& other) noexcept { *this = std::move(other); }
  TableFile& operator=(TableFile&& other) noexcept;
  ~TableFile() { Close(); }

  // Only a regular file is read: a folder, pipe or device is never opened (an
  // open alone can block or act on a device), and one above maxBytes is too
  // large. A file that does not exist or cannot be read is missing.
  OpenResult Open(const std::string& path, std::size_t maxBytes = kMaxTableFileBytes);
  // What the path of the last NotRegular answer named: "a folder", "a named
  // pipe", "a device", "a socket".
  const char* WhatItWas() const { return whatItWas_; }
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // The next line without its line ending; false at the end of the file.
  bool ReadLine(Text& line);
  // The next line's bytes without its line ending, as they stand in the file:
  // valid until the next read. Decoded, they are what ReadLine gives.
  bool ReadLineBytes(std::string_view& bytes);
  // Whether the file is read as UTF-8 (else as Windows-1252).
  bool IsUtf8() const { return utf8_; }
  bool AtEnd() const { return fd_ < 0 || (at_ >= block_.size() && unread_ == 0); }
  // Lines of the file (a last line without a line break counts).
  std::size_t LineCount() const { return lines_; }
  // Bytes of the file last opened.
  std::size_t ByteSize() const { return byteSize_; }

 private:
  // Reads the next block of the file into block_; false when nothing is left.
  bool ReadBlock();

  int fd_ = -1;
  const char* whatItWas_ = "";
  bool utf8_ = true;
  std::size_t byteSize_ = 0;
  std::size_t lines_ = 0;
  std::size_t unread_ = 0;  // bytes of the file not yet in block_
  std::string block_;       // the block being handed out
  std::size_t at_ = 0;      // where the next line starts in block_
  std::string pieces_;      // the start of a line that runs over into the next block
};

}  // namespace rollwright
