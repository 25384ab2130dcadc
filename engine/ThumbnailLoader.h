// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Thumbnail.h"

#include <QCache>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <cstdint>
#include <memory>

namespace lumvale {

// The photos a folder entry stands for.
struct TFolderCount {
  int photos = 0;
  int64_t bytes = 0;
};

// Makes thumbnails, counts the photos of folders and sums the sizes of files on worker threads,
// and keeps what they made for the thread that owns it (the window's). Each result comes back
// as a queued signal naming what it is for; results of work started before Forget() are
// dropped. Asking again for something being made starts nothing: the newest request is made
// first, so that the rows a user scrolls to come before those scrolled past.
class TThumbnailLoader final : public QObject {
  Q_OBJECT

 public:
  // side: the thumbnails' size in pixels; cacheBytes: how much of them is kept.
  explicit TThumbnailLoader(int side, int64_t cacheBytes = 96 << 20, QObject* parent = nullptr);
  ~TThumbnailLoader() override;

  int Side() const { return side_; }
  // The thumbnail when it is made; else nullptr, and it is made.
  const TThumbnail* Thumbnail(const QString& path);
  // The photos of a folder (and the folders below it), when counted; else nullptr, and they are
  // counted.
  const TFolderCount* Count(const QString& folder, bool subfolders);
  // Sums the sizes of files in the background; SizesReady tells the total.
  void MeasureFiles(const QStringList& paths);
  // Drops what is waiting and what comes back of work already started; keeps what was made.
  void Forget();
  // Blocks until every started job is done (tests, and before the cache goes).
  void Wait();

 signals:
  void ThumbnailReady(const QString& path);
  void CountReady(const QString& folder, bool subfolders);
  void SizesReady(int existing, qint64 bytes);

 private:
  template <class Work>
  void Start(Work work);
  const int side_;
  QThreadPool pool_;
  QCache<QString, TThumbnail> thumbnails_;
  QSet<QString> making_;
  QHash<QString, TFolderCount> counts_;
  QSet<QString> counting_;
  int generation_ = 0;
  int measure_ = 0;
  int priority_ = 0;
};

}  // namespace lumvale
