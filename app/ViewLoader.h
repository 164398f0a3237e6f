// Loading a text file for View without holding up the window: the file is
// read, decoded and split into lines on a worker thread and handed to the
// window in batches, so that the window keeps answering and a load holds
// little more than the lines the window has taken.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>

class QIODevice;
class QThread;

namespace rollwright {

// Reads the lines of a text file as View shows them, in pieces of
// `pieceBytes`, so that no more of the file is held than a piece and a batch
// of lines: a first pass tells whether the whole file is valid UTF-8 (else it
// is read as Windows-1252, like a table file; a byte-order mark is dropped),
// a second splits it at LF or CR LF (the last line ending starts no further
// line) and hands `deliver` the lines in batches of at most `batchLines`.
// False when the device cannot be read, or when `stopped` says so between
// lines.
bool ReadFileLines(QIODevice& device, qint64 pieceBytes, int batchLines,
                   const std::function<bool()>& stopped,
                   const std::function<void(QStringList&& lines)>& deliver);

class ViewLoader : public QObject {
  Q_OBJECT

 public:
  explicit ViewLoader(QObject* parent = nullptr);
  // A load in progress is stopped and waited for.
  ~ViewLoader() override;

  // Starts loading `path`, its lines numbered "1)  " ... when `numbered`. A
  // load in progress is stopped first: nothing of it arrives any more.
  void Start(const QString& path, bool numbered);
  void Stop();
  bool Loading() const { return worker_ != nullptr; }

  // Lines reach the window in batches of at most this many, read from the
  // file in pieces of this many bytes.
  static constexpr int kBatchLines = 20000;
  static constexpr qint64 kPieceBytes = 1 << 20;

 signals:
  // The next lines of the file in order. `throb` is the loading text that
  // numbering shows after them (empty when the lines are not numbered).
  void LinesLoaded(const QStringList& lines, const QString& throb);
  // Every line has arrived.
  void Finished();
  // The file could not be read; the lines that arrived before are all there are.
  void Failed();

 private:
  void Deliver(quint64 load, const QStringList& lines, const QString& throb);
  void End(quint64 load, bool readable);

  QThread* worker_ = nullptr;
  std::shared_ptr<std::atomic<bool>> stop_;
  quint64 load_ = 0;  // counts the loads, so that a stopped one's batches are dropped
};

}  // namespace rollwright
