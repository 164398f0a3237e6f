// Reading table files from disk.
#include "table_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <utility>

namespace rollwright {

TableFile::OpenResult TableFile::Open(const std::string& path, std::size_t maxBytes) {
  Close();
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return OpenResult::Missing;
  if (std::size_t(info.st_size) > maxBytes) return OpenResult::TooLarge;
  std::ifstream in(path, std::ios::binary);
  if (!in) return OpenResult::Missing;
  std::string bytes;
  bytes.resize(std::size_t(info.st_size));
  in.read(bytes.data(), std::streamsize(bytes.size()));
  bytes.resize(std::size_t(in.gcount()));
  // The file may have grown between stat and read; read what is left, within the limit.
  char extra[4096];
  while (in.read(extra, sizeof extra) || in.gcount() > 0) {
    bytes.append(extra, std::size_t(in.gcount()));
    if (bytes.size() > maxBytes) return OpenResult::TooLarge;
  }
  byteSize_ = bytes.size();
  // The encoding is decided for the whole file, as DecodeFileBytes does.
  const std::size_t mark = bytes.size() - DropByteOrderMark(bytes).size();
  content_ = std::move(bytes);
  content_.erase(0, mark);
  utf8_ = IsStrictUtf8(content_);
  pos_ = 0;
  open_ = true;
  return OpenResult::Opened;
}

void TableFile::Close() {
  open_ = false;
  content_.clear();
  content_.shrink_to_fit();
  pos_ = 0;
}

std::size_t TableFile::LineCount() const {
  std::size_t lines = std::size_t(std::count(content_.begin(), content_.end(), '\n'));
  return lines + (!content_.empty() && content_.back() != '\n' ? 1 : 0);
}

bool TableFile::ReadLine(Text& line) {
  if (AtEnd()) return false;
  std::size_t end = content_.find('\n', pos_);
  if (end == std::string::npos) end = content_.size();
  std::size_t stop = end;
  if (stop > pos_ && content_[stop - 1] == '\r') --stop;
  DecodeBytesInto(std::string_view(content_).substr(pos_, stop - pos_), utf8_, line);
  pos_ = end + 1;
  return true;
}

}  // namespace rollwright
