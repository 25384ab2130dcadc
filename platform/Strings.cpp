// SPDX-License-Identifier: GPL-3.0-or-later
#include "Strings.h"

#include <QRegularExpression>

namespace lumvale {

// Notify emits Changed at once, or only marks it as pending while a BeginUpdate is open.
void TStrings::Add(const QString& line, QObject* object) {
  lines_.push_back({line, object});
  Notify();
}

void TStrings::Clear() {
  lines_.clear();
  Notify();
}

QString TStrings::Text() const {
  QStringList parts;
  for (const Entry& e : lines_) parts << e.text;
  return parts.join(QStringLiteral("\r\n"));
}

// Example: "a\r\nb\n" splits into "a", "b" and "", which keeps two lines; an empty text makes
// none, where split would give one empty line.
void TStrings::SetText(const QString& text) {
  lines_.clear();
  if (!text.isEmpty()) {
    QStringList parts = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (parts.last().isEmpty()) parts.removeLast();  // a final line break ends the last line
    for (const QString& line : parts) lines_.push_back({line, nullptr});
  }
  Notify();
}

void TStrings::Assign(const TStrings& other) {
  lines_ = other.lines_;
  Notify();
}

void TStrings::EndUpdate() {
  // Only the EndUpdate that closes the outermost BeginUpdate emits, and only if a change came in
  // between.
  if (--updating_ == 0 && pending_) {
    pending_ = false;
    emit Changed();
  }
}

void TStrings::Notify() {
  if (updating_ > 0) {
    pending_ = true;
  } else {
    emit Changed();
  }
}

QObject* TCollection::Add(QObject* item) {
  // The collection becomes the item's Qt parent and so deletes it along with itself.
  item->setParent(this);
  items_.push_back(item);
  return item;
}

}  // namespace lumvale
