// Terminal output and abort handling for rollwright-cli.
#include "cli_host.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace rollwright {

std::atomic<bool> CliHost::interrupted{false};

CliHost::CliHost(EnginePreferences prefs, std::FILE* out, std::FILE* err)
    : prefs_(prefs), pending_(new char[kBlockCapacity]), out_(out), err_(err) {
  // Large blocks: a run of a million lines must not cost a system call per line.
  static char buffer[1 << 16];
  if (out_ == stdout) std::setvbuf(out_, buffer, _IOFBF, sizeof buffer);
}

CliHost::~CliHost() { Flush(); }

void CliHost::AppendOutputLine(std::string_view line) {
  // Lines are gathered here and handed to stdio in blocks: a call of fwrite
  // per line, with its locking, would cost more than making the line.
  if (line.size() >= kBlockCapacity - used_) WritePending();
  if (line.size() < kBlockCapacity - used_) {
    std::memcpy(pending_.get() + used_, line.data(), line.size());
    used_ += line.size();
    pending_[used_++] = '\n';
    if (used_ >= kBlockBytes) WritePending();
  } else {  // longer than the whole block
    Write(line.data(), line.size());
    Write("\n", 1);
  }
}

void CliHost::WritePending() {
  Write(pending_.get(), used_);
  used_ = 0;
}

void CliHost::Write(const char* bytes, std::size_t size) {
  // After a failure nothing more is written: the run is being stopped.
  if (size == 0 || outputError_ != 0) return;
  if (size >= kBlockBytes && WriteDirectly(bytes, size)) return;
  if (std::fwrite(bytes, 1, size, out_) != size) outputError_ = errno != 0 ? errno : EIO;
}

// A whole block goes to the file itself: fwrite would first copy it into
// stdio's buffer, which costs as much again as making the lines. What stdio
// holds from before is written first, so the bytes keep their order. False,
// writing nothing, for a stream without a file descriptor of its own.
bool CliHost::WriteDirectly(const char* bytes, std::size_t size) {
  const int fd = fileno(out_);
  if (fd < 0) return false;
  if (std::fflush(out_) != 0) {
    outputError_ = errno != 0 ? errno : EIO;
    return true;
  }
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      outputError_ = written < 0 && errno != 0 ? errno : EIO;
      return true;
    }
    bytes += written;
    size -= std::size_t(written);
  }
  return true;
}

void CliHost::Flush() {
  WritePending();
  if (outputError_ == 0 && std::fflush(out_) != 0) outputError_ = errno != 0 ? errno : EIO;
}

void CliHost::AppendScreenLine(std::string_view line) {
  Flush();
  std::fwrite(line.data(), 1, line.size(), err_);
  std::fputc('\n', err_);
}

void CliHost::SetDeadline(std::chrono::steady_clock::duration limit) {
  deadline_ = std::chrono::steady_clock::now() + limit;
}

bool CliHost::LetMessagesThrough() {
  if (deadline_ && std::chrono::steady_clock::now() >= *deadline_) deadlinePassed_ = true;
  return AbortRequested();
}

bool CliHost::AbortRequested() {
  if (interrupted.load(std::memory_order_relaxed) || outputError_ != 0) return true;
  // Reading the clock on every pass would cost more than the pass itself.
  if (deadline_ && (++checks_ & 0x3FF) == 0 && std::chrono::steady_clock::now() >= *deadline_)
    deadlinePassed_ = true;
  return deadlinePassed_;
}

}  // namespace rollwright
