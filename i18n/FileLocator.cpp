// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileLocator.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <mutex>

namespace lumvale {

// Kept in the executable even though the program only reads its last 8 bytes; volatile, so that
// the compiler cannot assume those bytes stay 0.
[[gnu::used]] const volatile unsigned char EmbeddedTableSignature[44] = {
    '6', '6', '3', '7', 'D', 'B', '2', 'E', '-', '6', '2', 'E', '1', '-', '4',
    'A', '6', '0', '-', 'A', 'C', '1', '9', '-', 'C', '2', '3', '8', '6', '7',
    '0', '4', '6', 'A', '8', '9', 0,   0,   0,   0,   0,   0,   0,   0};

// The eight bytes after the 36 characters are read as a little-endian number: the loop starts at
// the last byte, so byte 43 ends up most significant, and byte 36 = 0x10 with the rest 0 gives 16.
uint64_t EmbeddedTableOffset() {
  uint64_t offset = 0;
  for (int i = 7; i >= 0; --i) offset = offset << 8 | EmbeddedTableSignature[36 + i];
  return offset;
}

namespace {

// Embedded names compare without regard to case, with either separator.
QString Folded(const QString& name) {
  // This is the key of embeddedFiles_, so "Dir\A.mo" and "dir/a.MO" meet as one entry, both in
  // lookups and in the duplicate check of the scan.
  return QString(name).replace(u'\\', u'/').toLower();
}

// A table whose entries exceed these is taken as damaged.
constexpr uint64_t kMaxNameLength = 4096;
constexpr size_t kMaxEntries = 4096;

// The number is little-endian. A short read returns false without touching value.
bool ReadU64(QFile& file, uint64_t& value) {
  unsigned char bytes[8];
  if (file.read(reinterpret_cast<char*>(bytes), 8) != 8) return false;
  value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
  return true;
}

}  // namespace

TFileLocator::TFileLocator(QString executablePath) : executablePath_(std::move(executablePath)) {}

TFileLocator::~TFileLocator() = default;

// Each entry holds next, offset and size (8 bytes each), then the name, which runs up to next. A
// next of 0 ends the chain; for example, an entry at 100 with next 130 has its name in bytes 124
// to 129.
void TFileLocator::ScanEmbeddedFiles(uint64_t tableOffset) {
  if (tableOffset == 0) return;
  baseDirectory_ = QFileInfo(executablePath_).absolutePath() + u'/';
  QFile file(executablePath_);
  if (!file.open(QIODevice::ReadOnly)) return;
  const auto fileSize = uint64_t(file.size());
  uint64_t current = tableOffset;
  while (embeddedFiles_.size() < kMaxEntries) {
    uint64_t next = 0, offset = 0, size = 0;
    if (current > fileSize || !file.seek(qint64(current)) || !ReadU64(file, next) || next == 0) {
      return;
    }
    if (!ReadU64(file, offset) || !ReadU64(file, size)) return;
    const uint64_t nameStart = current + 24;
    // Because next must lie at least 24 bytes past current, the chain only moves forward through
    // the file, so the loop always ends, even below kMaxEntries.
    if (next < nameStart || next - nameStart > kMaxNameLength || next > fileSize) return;
    const QByteArray raw = file.read(qint64(next - nameStart));
    if (uint64_t(raw.size()) != next - nameStart) return;
    // Blanks and control characters go from both ends (every byte up to and including 0x20).
    qsizetype from = 0, to = raw.size();
    while (from < to && uchar(raw[from]) <= 0x20) ++from;
    while (to > from && uchar(raw[to - 1]) <= 0x20) --to;
    const QString name = QString::fromUtf8(raw.mid(from, to - from));
    // The test is written as a subtraction so that offset + size cannot overflow.
    if (offset > fileSize || size > fileSize - offset) return;
    // An entry is only added if its folded name is new; a repeat ends the scan and keeps the
    // entries read so far.
    if (!embeddedFiles_.emplace(Folded(name), Embedded{name, {int64_t(offset), int64_t(size)}})
             .second) {
      return;  // a repeated name: the chain leads back
    }
    current = next;
  }
}

const TEmbeddedFileInfo* TFileLocator::FindEmbedded(const QString& path) const {
  // The folder prefix must match exactly, with regard to case; only the rest of the path is
  // folded.
  if (baseDirectory_.isEmpty() || !path.startsWith(baseDirectory_)) return nullptr;
  const auto it = embeddedFiles_.find(Folded(path.mid(baseDirectory_.size())));
  return it == embeddedFiles_.end() ? nullptr : &it->second.info;
}

bool TFileLocator::IsEmbedded(const QString& path) const {
  return FindEmbedded(path) != nullptr;
}

TMoFile& TFileLocator::AcquireCatalogue(const QString& path) {
  QString realPath = path;
  int64_t offset = 0, size = 0;
  if (const TEmbeddedFileInfo* info = FindEmbedded(path)) {
    realPath = executablePath_;
    offset = info->offset;
    size = info->size;
  }
  // The NUL keeps the path apart from the offset, so two catalogues embedded in one executable get
  // separate readers. The size is not part of the key.
  const QString key = realPath + QChar(0) + QString::number(offset);
  std::unique_lock guard(lock_);
  auto it = openCatalogues_.find(key);
  if (it == openCatalogues_.end()) {
    // If the TMoFile constructor throws, nothing is inserted and no user is counted.
    it = openCatalogues_.emplace(key, std::make_unique<TMoFile>(realPath, offset, size)).first;
  }
  ++it->second->users;
  return *it->second;
}

void TFileLocator::ReleaseCatalogue(TMoFile& catalogue) {
  std::unique_lock guard(lock_);
  // When the last user releases a reader, erasing it destroys it through the unique_ptr. The map
  // is keyed by path, so the entry is found by scanning for its pointer.
  if (--catalogue.users > 0) return;
  for (auto it = openCatalogues_.begin(); it != openCatalogues_.end(); ++it) {
    if (it->second.get() == &catalogue) {
      openCatalogues_.erase(it);
      return;
    }
  }
}

// Map order is by folded name, so the names come out sorted without regard to case, each spelled
// as stored.
std::vector<QString> TFileLocator::EmbeddedNames() const {
  std::vector<QString> names;
  for (const auto& [folded, entry] : embeddedFiles_) names.push_back(entry.name);
  return names;
}

size_t TFileLocator::OpenCatalogueCount() const {
  std::shared_lock guard(lock_);
  return openCatalogues_.size();
}

}  // namespace lumvale
