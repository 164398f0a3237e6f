// One table file of the reader's file stack, read whole and handed out line by line.
#pragma once

#include <cstddef>
#include <string>

#include "text.h"

namespace rollwright {

// Most bytes of table files one run reads: a file, and a file with all it
// includes, nested or one after the other, together. A bigger file is refused
// before it is read, so a hostile file cannot exhaust memory or time.
constexpr std::size_t kMaxTableFileBytes = 64u << 20;

class TableFile {
 public:
  enum class OpenResult { Opened, Missing, TooLarge };

  // Opens and decodes the file (UTF-8, else Windows-1252). Only a regular file
  // is read; a folder or device counts as missing; one above maxBytes is too large.
  OpenResult Open(const std::string& path, std::size_t maxBytes = kMaxTableFileBytes);
  void Close();
  bool IsOpen() const { return open_; }

  // The next line without its line ending; false at the end of the file.
  bool ReadLine(Text& line);
  bool AtEnd() const { return !open_ || pos_ >= content_.size(); }
  // Lines of the file (a last line without a line break counts).
  std::size_t LineCount() const;
  // Bytes of the file last opened.
  std::size_t ByteSize() const { return byteSize_; }

 private:
  // The bytes after any byte-order mark, decoded a line at a time as they are
  // read: a whole file held as UTF-32 would take four times its size.
  std::string content_;
  bool utf8_ = true;  // valid UTF-8 as a whole, else Windows-1252
  std::size_t pos_ = 0;
  std::size_t byteSize_ = 0;
  bool open_ = false;
};

}  // namespace rollwright
