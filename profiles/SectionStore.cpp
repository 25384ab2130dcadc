// SPDX-License-Identifier: GPL-3.0-or-later
#include "SectionStore.h"

#include "Exception.h"

#include <QStandardPaths>

namespace lumvale {

QString SettingsFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Lumvale/Lumvale.ini");
}

TSectionStore::TSectionStore(QSettings& settings, QString root)
    : settings_(settings), root_(std::move(root)) {}

// Scans the stored sections on every call and returns the first that equals section ignoring case,
// so "WEB" under root "profiles" resolves to "profiles/Web" when "Web" is stored. An unknown
// section keeps the caller's spelling and so becomes a new group.
QString TSectionStore::Group(const QString& section) const {
  for (const QString& existing : ReadSections()) {
    if (existing.compare(section, Qt::CaseInsensitive) == 0) {
      return root_.isEmpty() ? existing : root_ + u'/' + existing;
    }
  }
  return root_.isEmpty() ? section : root_ + u'/' + section;
}

QString TSectionStore::ReadString(const QString& section, const QString& ident,
                                  const QString& def) const {
  const QString key = Group(section) + u'/' + ident;
  if (!settings_.contains(key)) return def;
  const QVariant value = settings_.value(key);
  // QSettings reads an INI value with an unquoted comma, such as "a, b", as a string list, so such
  // a value fails this check instead of being read as text.
  if (value.metaType().id() != QMetaType::QString) {
    throw Exception(QString::fromUtf8("Ungültiger Datentyp für '%1'").arg(ident));
  }
  return value.toString();
}

int TSectionStore::ReadInteger(const QString& section, const QString& ident, int def) const {
  bool ok = false;
  // The empty default makes a missing key fail toInt just as "abc" or "12px" do, so all of them
  // give def.
  const int value = ReadString(section, ident, QString()).toInt(&ok, 10);
  return ok ? value : def;
}

bool TSectionStore::ReadBool(const QString& section, const QString& ident, bool def) const {
  // def goes in as 1 or 0 and so comes back unchanged when the value is missing or not a number; a
  // stored "0" is false and any other integer is true.
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TSectionStore::WriteString(const QString& section, const QString& ident,
                                const QString& value) {
  settings_.setValue(Group(section) + u'/' + ident, value);
  // Kept only for Commit's error message, in the caller's spelling.
  lastSection_ = section;
}

void TSectionStore::Commit() {
  settings_.sync();
  if (settings_.status() != QSettings::NoError) {
    throw Exception(QString::fromUtf8("Erzeugung von Schlüssel %1 misslungen").arg(lastSection_));
  }
}

void TSectionStore::WriteInteger(const QString& section, const QString& ident, int value) {
  WriteString(section, ident, QString::number(value));
}

void TSectionStore::WriteBool(const QString& section, const QString& ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TSectionStore::ReadSections() const {
  if (root_.isEmpty()) return settings_.childGroups();
  settings_.beginGroup(root_);
  const QStringList groups = settings_.childGroups();
  // The group must be ended again, or later lookups through the shared QSettings would resolve
  // keys relative to root.
  settings_.endGroup();
  return groups;
}

void TSectionStore::EraseSection(const QString& section) {
  // Unlike the writes, an erase reaches the file at once, without Commit.
  settings_.remove(Group(section));
  settings_.sync();
}

}  // namespace lumvale
