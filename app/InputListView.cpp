// SPDX-License-Identifier: GPL-3.0-or-later
// The input list drawn as a list of photos. The entries stay what they are; only their look is
// made here, from what the thumbnail loader finds out in the background.
#include "InputListView.h"

#include "GnuGettext.h"
#include "InputExpansion.h"
#include "ListRoles.h"
#include "TerminalReport.h"
#include "ThumbnailLoader.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace lumvale {

namespace {

// Both drawing and row height use this: sizeHint makes each row at least this tall plus padding,
// and paint centres a square of this size at the row's left.
constexpr int kPicture = 48;  // the thumbnail's box, in the screen's pixels
constexpr int kPadding = 4;

// Returns the last path component after trailing slashes are dropped: "/a/b/" gives "b", while "/"
// is kept whole and so gives an empty name.
QString NameOf(const QString& path) {
  QString trimmed = path;
  while (trimmed.size() > 1 && trimmed.endsWith(u'/')) trimmed.chop(1);
  return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

// Returns the folder holding the path, ignoring trailing slashes: "/a/b/" gives "/a", "/a" gives
// "/" because its only slash is at index 0, and a name with no slash also gives "/".
QString ParentOf(const QString& path) {
  QString trimmed = path;
  while (trimmed.size() > 1 && trimmed.endsWith(u'/')) trimmed.chop(1);
  const qsizetype slash = trimmed.lastIndexOf(u'/');
  return slash <= 0 ? QStringLiteral("/") : trimmed.left(slash);
}

}  // namespace

void TInputList::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  // The base class paints the items first; the hint goes over the viewport only while the list has
  // no items and a hint is set.
  if (count() > 0 || hint.isEmpty()) return;
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
  painter.drawText(viewport()->rect().adjusted(12, 12, -12, -12),
                   Qt::AlignCenter | Qt::TextWordWrap, hint);
}

TInputDelegate::TInputDelegate(TThumbnailLoader& loader, std::function<bool()> subfolders,
                               QObject* parent)
    : QStyledItemDelegate(parent), loader_(loader), subfolders_(std::move(subfolders)) {}

// Two text lines with a 2-pixel gap, or the picture if taller, plus padding above and below: with
// a 16-pixel font, 34 loses to 48, giving 56 pixels. The width 200 is only a nominal hint.
QSize TInputDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  const int lines = 2 * option.fontMetrics.height() + 2;
  return {200, std::max(kPicture, lines) + 2 * kPadding};
}

// Builds the line from whatever the loader holds at this moment, so a later paint shows more once
// the count or thumbnail is known.
QString TInputDelegate::Details(const QString& entry) const {
  const QString folder = PatternFolder(entry);
  if (!folder.isEmpty()) {
    // An empty subfolders callable counts as false; the same answer goes to the loader so the
    // count matches the current setting.
    const bool below = subfolders_ && subfolders_();
    const TFolderCount* count = loader_.Count(folder, below);
    QString text = ParentOf(folder);
    // With no count yet, the parent folder is followed by a placeholder instead of a number.
    if (!count) return text + QStringLiteral(" · ") + Translate("counting photos") + QString::fromUtf8("…");
    text += QStringLiteral(" · ") +
            (below ? Translate("%1 photos with its sub-folders") : Translate("%1 photos"))
                .arg(count->photos);
    // The byte total is left out when the folder holds no photos.
    if (count->photos > 0) text += QStringLiteral(" · ") + DataSize(count->bytes);
    return text;
  }
  QString text = ParentOf(entry);
  const TThumbnail* thumbnail = loader_.Thumbnail(entry);
  // With no thumbnail from the loader only the parent folder shows; a read error replaces the
  // pixel and file size.
  if (!thumbnail) return text;
  if (!thumbnail->error.isEmpty()) return text + QStringLiteral(" · ") + Translate("cannot be read");
  return text + QStringLiteral(" · %1 × %2 · ")
                    .arg(thumbnail->size.width())
                    .arg(thumbnail->size.height()) +
         DataSize(thumbnail->bytes);
}

void TInputDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
  QStyleOptionViewItem o = option;
  initStyleOption(&o, index);
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  // The selection and focus background, without the item's own text.
  o.text.clear();
  // The icon is cleared too, so CE_ItemViewItem paints only background, selection and focus; the
  // picture and text are drawn by hand below.
  o.icon = QIcon();
  style->drawControl(QStyle::CE_ItemViewItem, &o, painter, widget);

  const QString entry = index.data(Qt::DisplayRole).toString();
  const bool folder = !PatternFolder(entry).isEmpty();
  // The box is centred vertically: a 56-pixel row puts the 48-pixel box 4 pixels below the row's
  // top.
  const QRect box(option.rect.left() + kPadding,
                  option.rect.top() + (option.rect.height() - kPicture) / 2, kPicture, kPicture);
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  if (folder) {
    style->standardIcon(QStyle::SP_DirIcon, nullptr, widget)
        .paint(painter, box.adjusted(6, 6, -6, -6));
  } else if (const TThumbnail* thumbnail = loader_.Thumbnail(entry);
             thumbnail && !thumbnail->picture.isNull()) {
    // Made for twice the box, so that it stays sharp on a screen of double density.
    QSize fitted = thumbnail->picture.size().scaled(box.size(), Qt::KeepAspectRatio);
    // Centres the fitted size in the box: a 96×64 picture fits as 48×32 and lands 8 pixels below
    // the box's top.
    const QRect target(box.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
    painter->drawImage(target, thumbnail->picture);
  } else {
    // The if-statement's thumbnail is still in scope here: a thumbnail without a picture gets the
    // warning icon, and no thumbnail yet gets the plain file icon.
    const QIcon icon = style->standardIcon(
        thumbnail ? QStyle::SP_MessageBoxWarning : QStyle::SP_FileIcon, nullptr, widget);
    icon.paint(painter, box.adjusted(10, 10, -10, -10));
  }

  const bool selected = option.state & QStyle::State_Selected;
  const QPalette::ColorGroup group =
      option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
  const QColor text =
      option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
  // The text area starts right of the picture with three paddings around it, 48 + 12 = 60 pixels
  // from the row's left.
  QRect lines = option.rect.adjusted(kPicture + 3 * kPadding, kPadding, -kPadding, -kPadding);
  const int lineHeight = option.fontMetrics.height();
  // The two lines and their 2-pixel gap are centred as one block; the second line sits one line
  // height plus 2 below the first.
  QRect first(lines.left(), lines.top() + (lines.height() - 2 * lineHeight - 2) / 2,
              lines.width(), lineHeight);
  QRect second = first.translated(0, lineHeight + 2);

  // The last run's result, at the end of the first line.
  const QString result = index.data(kResultRole).toString();
  // The result is right-aligned and takes at most half the first line; the name's rectangle then
  // ends two paddings before it.
  if (!result.isEmpty()) {
    QFont small = option.font;
    painter->setFont(small);
    // Uses the link colour except on a selection, where the highlighted text colour keeps it
    // readable.
    painter->setPen(selected ? text : option.palette.color(group, QPalette::Link));
    const int width = std::min(option.fontMetrics.horizontalAdvance(result) + 2,
                               first.width() / 2);
    const QRect place(first.right() - width, first.top(), width, lineHeight);
    painter->drawText(place, Qt::AlignRight | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(result, Qt::ElideRight, width));
    first.setRight(place.left() - 2 * kPadding);
  }

  QFont bold = option.font;
  bold.setBold(true);
  painter->setFont(bold);
  painter->setPen(text);
  const QFontMetrics boldMetrics(bold);
  // A folder entry shows its folder's last component and a file its file name, elided in the
  // middle so both ends stay visible.
  painter->drawText(first, Qt::AlignLeft | Qt::AlignVCenter,
                    boldMetrics.elidedText(NameOf(folder ? PatternFolder(entry) : entry),
                                           Qt::ElideMiddle, first.width()));
  painter->setFont(option.font);
  QColor dim = text;
  // The details line is dimmed to alpha 170 of 255, but keeps full strength on a selection.
  if (!selected) dim.setAlpha(170);
  painter->setPen(dim);
  painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
                    option.fontMetrics.elidedText(Details(entry), Qt::ElideMiddle, second.width()));
  painter->restore();
}

bool TInputDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                               const QStyleOptionViewItem& option, const QModelIndex& index) {
  // Only tool tips on a valid item are handled here; other help events go to the base class.
  if (event->type() != QEvent::ToolTip || !index.isValid()) {
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
  // The entry in full, as the run reads it, and what went wrong with it.
  const QString entry = index.data(Qt::DisplayRole).toString();
  QString tip = entry;
  // Read errors are looked up only for file entries, since folder entries have no thumbnail.
  if (PatternFolder(entry).isEmpty()) {
    if (const TThumbnail* thumbnail = loader_.Thumbnail(entry); thumbnail && !thumbnail->error.isEmpty())
      tip += u'\n' + thumbnail->error;
  }
  const QString result = index.data(kResultRole).toString();
  if (!result.isEmpty()) tip += u'\n' + result;
  QToolTip::showText(event->globalPos(), tip, view);
  // Returning true marks the event handled.
  return true;
}

}  // namespace lumvale
