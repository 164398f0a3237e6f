// Reading table files from disk.
#include "table_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rollwright {
namespace {

// Small enough to stay in the processor's cache between the read that fills
// it and the lines taken from it, and to add little to the peak memory of
// reading a big file; large enough that a read costs little per line.
constexpr std::size_t kBlockBytes = 64u << 10;

// The block for the first pass over a file of `size` bytes: no larger than the
// file needs. Most table files are a few KiB, and a whole block would be
// allocated (by mmap, at this size) and zeroed for each one: at the start of a
// short run that is a good part of the time before the first line. A file that
// grew since it was measured is still read whole, in more blocks.
std::size_t FirstBlockBytes(std::size_t size) {
  return std::clamp<std::size_t>(size + 1, 4096, kBlockBytes);
}

// Reads up to `size` bytes, retrying interrupted reads; returns the bytes read,
// or -1 on an error.
long ReadSome(int fd, char* to, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(fd, to, size);
    if (got >= 0 || errno != EINTR) return long(got);
  }
}

// Line ends in `bytes`. memchr leaps to the next one with vector instructions;
// table lines are long enough for that to beat looking at every byte.
std::size_t CountNewlines(std::string_view bytes) {
  std::size_t count = 0;
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  while (at < end) {
    const void* found = std::memchr(at, '\n', std::size_t(end - at));
    if (found == nullptr) break;
    ++count;
    at = static_cast<const char*>(found) + 1;
  }
  return count;
}

const char* KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

TableFile::OpenResult TableFile::Open(const std::string& path, std::size_t maxBytes) {
  Close();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return OpenResult::Missing;
  if (!S_ISREG(info.st_mode)) {
    whatItWas_ = KindOfFile(info.st_mode);
    return OpenResult::NotRegular;
  }
  // Not blocking, and checked again once open: the path may have been replaced
  // by a named pipe in between, which must not hang the reader.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return OpenResult::Missing;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    whatItWas_ = KindOfFile(info.st_mode);
    ::close(fd);
    return OpenResult::NotRegular;
  }
  if (std::size_t(info.st_size) > maxBytes) {
    ::close(fd);
    return OpenResult::TooLarge;
  }

  // First pass: size, line count and encoding. The file may have grown since
  // it was measured, so the limit is checked on what is actually read.
  block_.resize(FirstBlockBytes(std::size_t(info.st_size)));
  Utf8Checker checker;
  std::size_t total = 0, lines = 0;
  char first[3] = {}, last = '\n';
  for (;;) {
    const long got = ReadSome(fd, block_.data(), block_.size());
    if (got < 0) {
      ::close(fd);
      return OpenResult::Missing;
    }
    if (got == 0) break;
    std::string_view bytes(block_.data(), std::size_t(got));
    if (total < 3) std::memcpy(first + total, bytes.data(), std::min<std::size_t>(3 - total, bytes.size()));
    total += bytes.size();
    if (total > maxBytes) {
      ::close(fd);
      return OpenResult::TooLarge;
    }
    lines += CountNewlines(bytes);
    last = bytes.back();
    checker.Feed(bytes);
  }

  // Second pass from the first byte after any byte-order mark.
  const std::string_view opening(first, std::min<std::size_t>(total, sizeof first));
  const std::size_t start = opening.size() - DropByteOrderMark(opening).size();
  if (lseek(fd, off_t(start), SEEK_SET) < 0) {
    ::close(fd);
    return OpenResult::Missing;
  }
  // The mark's bytes were checked with the rest; they are valid UTF-8 themselves.
  utf8_ = checker.Valid();
  fd_ = fd;
  byteSize_ = total;
  lines_ = lines + (total > start && last != '\n' ? 1 : 0);
  unread_ = total - start;
  block_.clear();
  at_ = 0;
  return OpenResult::Opened;
}

TableFile& TableFile::operator=(TableFile&& other) noexcept {
  if (this == &other) return *this;
  Close();
  fd_ = std::exchange(other.fd_, -1);
  utf8_ = other.utf8_;
  byteSize_ = other.byteSize_;
  lines_ = other.lines_;
  unread_ = std::exchange(other.unread_, 0);
  block_ = std::move(other.block_);
  at_ = std::exchange(other.at_, 0);
  pieces_ = std::move(other.pieces_);
  return *this;
}

void TableFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  unread_ = 0;
  at_ = 0;
  block_.clear();
  block_.shrink_to_fit();
  pieces_.clear();
  pieces_.shrink_to_fit();
}

bool TableFile::ReadBlock() {
  at_ = 0;
  block_.resize(std::min(kBlockBytes, unread_));
  const long got = block_.empty() ? 0 : ReadSome(fd_, block_.data(), block_.size());
  // A file that shrank or failed since it was measured simply ends here.
  block_.resize(got > 0 ? std::size_t(got) : 0);
  unread_ = got > 0 ? unread_ - std::size_t(got) : 0;
  return !block_.empty();
}

bool TableFile::ReadLine(Text& line) {
  std::string_view bytes;
  if (!ReadLineBytes(bytes)) return false;
  DecodeBytesInto(bytes, utf8_, line);
  return true;
}

bool TableFile::ReadLineBytes(std::string_view& bytes) {
  if (AtEnd()) return false;
  // The bytes of a line longer than a few blocks are not kept for the next one.
  if (pieces_.capacity() > 4 * kBlockBytes) std::string().swap(pieces_);
  pieces_.clear();
  bool spans = false;  // the line started in an earlier block
  for (;;) {
    if (at_ >= block_.size() && !ReadBlock()) {
      bytes = pieces_;  // the last line, without a line break
      break;
    }
    const char* from = block_.data() + at_;
    const std::size_t left = block_.size() - at_;
    const char* end = static_cast<const char*>(std::memchr(from, '\n', left));
    if (end == nullptr) {
      pieces_.append(from, left);
      spans = true;
      at_ = block_.size();
      continue;
    }
    at_ += std::size_t(end - from) + 1;
    bytes = std::string_view(from, std::size_t(end - from));
    if (spans) {
      pieces_.append(bytes);
      bytes = pieces_;
    }
    break;
  }
  if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
  return true;
}

}  // namespace rollwright
