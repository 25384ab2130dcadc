// SPDX-License-Identifier: GPL-3.0-or-later
// Background work for the input list, brought back to the owning thread by queued calls.
#include "ThumbnailLoader.h"

#include "InputExpansion.h"
#include "Prefetcher.h"

#include <QFileInfo>
#include <QMetaObject>

namespace lumvale {

namespace {

QString CountKey(const QString& folder, bool subfolders) {
  return (subfolders ? QStringLiteral("r:") : QStringLiteral("f:")) + folder;
}

}  // namespace

TThumbnailLoader::TThumbnailLoader(int side, int64_t cacheBytes, QObject* parent)
    : QObject(parent), side_(side) {
  // Counted in kilobytes, so that a large cache fits QCache's int.
  thumbnails_.setMaxCost(int(std::min<int64_t>(cacheBytes >> 10, INT32_MAX)));
  pool_.setMaxThreadCount(TPrefetcher::DefaultThreads());
}

TThumbnailLoader::~TThumbnailLoader() {
  Forget();
  Wait();
}

template <class Work>
void TThumbnailLoader::Start(Work work) {
  // The newest request first; a wrap of the counter after two billion requests only reorders.
  pool_.start(std::move(work), ++priority_ & 0x3fffffff);
}

const TThumbnail* TThumbnailLoader::Thumbnail(const QString& path) {
  if (const TThumbnail* made = thumbnails_.object(path)) return made;
  if (making_.contains(path)) return nullptr;
  making_.insert(path);
  const int side = side_, generation = generation_;
  Start([this, path, side, generation] {
    auto made = std::make_shared<TThumbnail>(MakeThumbnail(path, side));
    QMetaObject::invokeMethod(
        this,
        [this, path, made, generation] {
          if (generation != generation_) return;
          making_.remove(path);
          const int cost = std::max<int>(1, int(made->picture.sizeInBytes() >> 10));
          thumbnails_.insert(path, new TThumbnail(*made), cost);
          emit ThumbnailReady(path);
        },
        Qt::QueuedConnection);
  });
  return nullptr;
}

const TFolderCount* TThumbnailLoader::Count(const QString& folder, bool subfolders) {
  const QString key = CountKey(folder, subfolders);
  const auto counted = counts_.constFind(key);
  if (counted != counts_.constEnd()) return &*counted;
  if (counting_.contains(key)) return nullptr;
  counting_.insert(key);
  const int generation = generation_;
  Start([this, folder, subfolders, key, generation] {
    TFolderCount count;
    for (const TRunFile& file : ExpandEntries({FolderPattern(folder)}, subfolders)) {
      ++count.photos;
      count.bytes += QFileInfo(file.path).size();
    }
    QMetaObject::invokeMethod(
        this,
        [this, folder, subfolders, key, count, generation] {
          if (generation != generation_) return;
          counting_.remove(key);
          counts_.insert(key, count);
          emit CountReady(folder, subfolders);
        },
        Qt::QueuedConnection);
  });
  return nullptr;
}

void TThumbnailLoader::MeasureFiles(const QStringList& paths) {
  // Only the newest measure counts: an older one may finish after it.
  const int generation = ++measure_;
  Start([this, paths, generation] {
    int existing = 0;
    qint64 bytes = 0;
    for (const QString& path : paths) {
      const QFileInfo info(path);
      if (!info.isFile()) continue;
      ++existing;
      bytes += info.size();
    }
    QMetaObject::invokeMethod(
        this,
        [this, existing, bytes, generation] {
          if (generation == measure_) emit SizesReady(existing, bytes);
        },
        Qt::QueuedConnection);
  });
}

void TThumbnailLoader::Forget() {
  pool_.clear();
  ++generation_;
  making_.clear();
  counting_.clear();
  // Counts go stale when the list changes (a folder may have been filled meanwhile).
  counts_.clear();
}

void TThumbnailLoader::Wait() {
  pool_.waitForDone();
}

}  // namespace lumvale
