// Loading a text file for View on a worker thread.
#include "ViewLoader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include <QFile>
#include <QMetaObject>
#include <QThread>

#include "TableFiles.h"
#include "text.h"

namespace rollwright {

namespace {

QString DecodeLine(std::string_view line, bool utf8) {
  // Valid UTF-8 decodes to the same characters either way; Qt's decoder is
  // the quicker one.
  if (utf8) return QString::fromUtf8(line.data(), qsizetype(line.size()));
  Text text;
  DecodeBytesInto(line, false, text);
  return QString::fromStdU32String(text);
}

// The pieces of `device` from its start, the byte-order mark dropped from the
// first; false when a piece cannot be read or `use` says stop.
bool ForEachPiece(QIODevice& device, qint64 pieceBytes,
                  const std::function<bool(std::string_view piece)>& use) {
  if (!device.seek(0)) return false;
  QByteArray piece(pieceBytes, Qt::Uninitialized);
  bool first = true;
  for (;;) {
    const qint64 got = device.read(piece.data(), pieceBytes);
    if (got < 0) return false;
    if (got == 0) return true;
    std::string_view bytes(piece.constData(), size_t(got));
    // Three bytes at least are there: a piece is never shorter unless it is
    // the whole file.
    if (first) bytes = DropByteOrderMark(bytes);
    first = false;
    if (!use(bytes)) return false;
  }
}

}  // namespace

bool ReadFileLines(QIODevice& device, qint64 pieceBytes, int batchLines,
                   const std::function<bool()>& stopped,
                   const std::function<void(QStringList&& lines)>& deliver) {
  pieceBytes = std::max<qint64>(pieceBytes, 3);
  Utf8Checker checker;
  if (!ForEachPiece(device, pieceBytes, [&](std::string_view bytes) {
        checker.Feed(bytes);
        return !stopped();
      }))
    return false;
  const bool utf8 = checker.Valid();

  QStringList batch;
  std::string carry;  // the start of a line that a later piece ends
  auto add = [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    batch << DecodeLine(line, utf8);
    if (batch.size() >= batchLines) deliver(std::exchange(batch, {}));
  };
  const bool read = ForEachPiece(device, pieceBytes, [&](std::string_view bytes) {
    while (!bytes.empty()) {
      if (stopped()) return false;
      const auto* end = static_cast<const char*>(std::memchr(bytes.data(), '\n', bytes.size()));
      if (!end) {
        carry.append(bytes);
        break;
      }
      const std::string_view part = bytes.substr(0, size_t(end - bytes.data()));
      if (carry.empty()) {
        add(part);
      } else {
        carry.append(part);
        add(carry);
        carry.clear();
      }
      bytes.remove_prefix(part.size() + 1);
    }
    return true;
  });
  if (!read) return false;
  // A last line without a line ending; a CR at its end stays, as it ends no line.
  if (!carry.empty()) batch << DecodeLine(carry, utf8);
  if (!batch.isEmpty()) deliver(std::move(batch));
  return true;
}

ViewLoader::ViewLoader(QObject* parent) : QObject(parent) {}

ViewLoader::~ViewLoader() { Stop(); }

void ViewLoader::Start(const QString& path, bool numbered) {
  Stop();
  const quint64 load = ++load_;
  auto stop = std::make_shared<std::atomic<bool>>(false);
  stop_ = stop;
  worker_ = QThread::create([this, path, numbered, load, stop] {
    auto post = [this](auto call) { QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection); };
    qsizetype numberedSoFar = 0;
    QFile file(path);
    const bool read =
        file.open(QIODevice::ReadOnly) &&
        ReadFileLines(
            file, kPieceBytes, kBatchLines, [&] { return stop->load(std::memory_order_relaxed); },
            [&](QStringList&& lines) {
              QString throb;
              if (numbered) {
                for (QString& line : lines) line = NumberedLine(numberedSoFar++, line);
                throb = ThrobberAfter(numberedSoFar - 1);
              }
              post([this, load, lines = std::move(lines), throb] { Deliver(load, lines, throb); });
            });
    if (stop->load()) return;
    post([this, load, read] { End(load, read); });
  });
  worker_->start();
}

void ViewLoader::Stop() {
  if (!worker_) return;
  stop_->store(true);
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
  ++load_;  // batches of the stopped load still on their way are dropped
}

void ViewLoader::Deliver(quint64 load, const QStringList& lines, const QString& throb) {
  if (load == load_) emit LinesLoaded(lines, throb);
}

void ViewLoader::End(quint64 load, bool readable) {
  if (load != load_) return;
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
  if (readable) emit Finished();
  else emit Failed();
}

}  // namespace rollwright
