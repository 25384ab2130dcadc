// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>

#include <functional>

namespace lumvale {

class TThumbnailLoader;

// The input list: its items' text is the entry a run expands; it shows a hint while empty.
class TInputList final : public QListWidget {
  Q_OBJECT

 public:
  using QListWidget::QListWidget;
  // The hint, in the current language.
  QString hint;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Paints an entry as a photo: its thumbnail, name, folder, pixel size and file size, and the
// last run's result; a folder entry with a folder icon, its path and how many photos it stands
// for. What is not known yet is asked of the loader and painted when it comes.
class TInputDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // subfolders: whether folder entries include their sub-folders now.
  TInputDelegate(TThumbnailLoader& loader, std::function<bool()> subfolders, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // The second line of an entry, as painted.
  QString Details(const QString& entry) const;

 private:
  TThumbnailLoader& loader_;
  std::function<bool()> subfolders_;
};

}  // namespace lumvale
